// Draw contexts for explode and geometric extents.

#include "sharedmodel/explodecontext.h"

#include <qvhost/dbents.h>
#include <qvhost/dbhatch.h>
#include <qvhost/gearc3d.h>
#include <qvhost/gebound.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/gemat3d.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

void setThicknessOf(QvDbEntity& entity, double thickness) {
    if (auto* line = QvDbLine::cast(&entity))
        (void)line->setThickness(thickness);
    else if (auto* circle = QvDbCircle::cast(&entity))
        (void)circle->setThickness(thickness);
    else if (auto* arc = QvDbArc::cast(&entity))
        (void)arc->setThickness(thickness);
}

std::unique_ptr<QvDbEntity> cloneOf(const QvDbEntity& entity) {
    QvRxObject* copy = entity.clone();
    QvDbEntity* cloned = QvDbEntity::cast(copy);
    if (cloned == nullptr) {
        delete copy;
        return nullptr;
    }
    return std::unique_ptr<QvDbEntity>(cloned);
}

// Takes the pieces an explode handed over.
std::vector<std::unique_ptr<QvDbEntity>> takePieces(QvDbVoidPtrArray& set) {
    std::vector<std::unique_ptr<QvDbEntity>> pieces;
    for (int i = 0; i < set.length(); ++i) pieces.emplace_back(static_cast<QvDbEntity*>(set[i]));
    set.setLogicalLength(0);
    return pieces;
}

}  // namespace

ZeftDrawContextExplode::ZeftDrawContextExplode(const QvDbEntity* entity,
                                               QvDbVoidPtrArray& entitySet)
    : ZeftDrawContextBaseEx(entity), m_entitySet(entitySet) {
    setType(kExplode);
}
ZeftDrawContextExplode::~ZeftDrawContextExplode() = default;

void ZeftDrawContextExplode::append(std::unique_ptr<QvDbEntity> entity) {
    if (entity != nullptr)
        m_entitySet.append(entity.release());
}

void ZeftDrawContextExplode::appendCurve(std::unique_ptr<QvDbEntity> entity, bool withThickness) {
    if (entity == nullptr)
        return;
    SetEntityAttributes(entity.get());
    if (withThickness)
        setThicknessOf(*entity, thickness());
    append(std::move(entity));
}

void ZeftDrawContextExplode::style(QvDbEntity& piece, int applyTraits) {
    if (applyTraits == 1)
        SetEntityAttributes(&piece);
    else if (!layerId().isNull())
        (void)piece.setLayer(layerId(), true);
}

void ZeftDrawContextExplode::DrawPolyline(unsigned long count, const QvGePoint3d* points, long) {
    if (count == 0 || points == nullptr)
        return;
    if (count == 1) {
        appendCurve(std::make_unique<QvDbPoint>(points[0]), false);
        return;
    }
    if (count == 2) {
        appendCurve(std::make_unique<QvDbLine>(points[0], points[1]), true);
        return;
    }
    if (fillType() == kQvGiFillAlways) {
        QvGePoint2dArray loop;
        QvGeDoubleArray bulges;
        for (unsigned long i = 0; i < count; ++i) {
            loop.append(QvGePoint2d(points[i].x, points[i].y));
            bulges.append(0.0);
        }
        if (!points[count - 1].isEqualTo(points[0])) {
            loop.append(QvGePoint2d(points[0].x, points[0].y));
            bulges.append(0.0);
        }
        if (std::unique_ptr<QvDbHatch> hatch = CreateHatch(loop, bulges))
            appendCurve(std::move(hatch), false);
        return;
    }
    for (unsigned long i = 0; i + 1 < count; ++i)
        appendCurve(std::make_unique<QvDbLine>(points[i], points[i + 1]), true);
}

void ZeftDrawContextExplode::DrawPolyline(const QvGePoint3dArray& points, long marker) {
    const std::vector<QvGePoint3d> copy(points.asArrayPtr(), points.asArrayPtr() + points.length());
    DrawPolyline(static_cast<unsigned long>(copy.size()), copy.data(), marker);
}

void ZeftDrawContextExplode::fullCircle(const QvGePoint3d& center, double radius,
                                        const QvGeVector3d& normal) {
    if (fillType() != kQvGiFillAlways) {
        appendCurve(std::make_unique<QvDbCircle>(center, normal, radius), true);
        return;
    }
    if (radius <= ConvertMmToWorkUnits(1e-7))
        return;
    QvGeCircArc3d circle(center, normal, radius);
    QvArray<QvGeCurve3d*> edges;
    edges.append(&circle);
    QvDbIntArray types;
    types.append(QvDbHatch::kCirArc);
    if (std::unique_ptr<QvDbHatch> hatch = CreateHatch(edges, types))
        appendCurve(std::move(hatch), false);
}

void ZeftDrawContextExplode::DrawCircle(const QvGePoint3d& center, double radius,
                                        const QvGeVector3d& normal, long) {
    fullCircle(center, radius, normal);
}

void ZeftDrawContextExplode::DrawCircle(const QvGePoint3d& p1, const QvGePoint3d& p2,
                                        const QvGePoint3d& p3, long) {
    QvGeCircArc3d circle;
    QvGe::ErrorCondition error = QvGe::kOk;
    circle.set(p1, p2, p3, error);
    if (error != QvGe::kOk)
        return;
    fullCircle(circle.center(), circle.radius(), circle.normal());
}

void ZeftDrawContextExplode::DrawSegment(const QvGeCurve3d* curve, long marker) {
    if (curve == nullptr)
        return;
    if (curve->type() == QvGe::kCircArc3d) {
        const auto& arc = static_cast<const QvGeCircArc3d&>(*curve);
        if (arc.isClosed()) {
            DrawCircle(arc.center(), arc.radius(), arc.normal(), marker);
            return;
        }
        const double s = arc.normal().z > 0.0 ? 1.0 : -1.0;
        const double shift = GetSignedAngle(QvGeVector3d::kXAxis * s, arc.refVec());
        appendCurve(std::make_unique<QvDbArc>(arc.center(), arc.normal(), arc.radius(),
                                              arc.startAng() + s * shift, arc.endAng() + s * shift),
                    true);
    } else if (curve->type() == QvGe::kLineSeg3d) {
        const auto& line = static_cast<const QvGeLineSeg3d&>(*curve);
        appendCurve(std::make_unique<QvDbLine>(line.startPoint(), line.endPoint()), true);
    }
}

void ZeftDrawContextExplode::DrawSegment3d(const QvGeCurve3d* curve, long marker) {
    if (curve == nullptr)
        return;
    if (curve->type() != QvGe::kCircArc3d) {
        DrawSegment(curve, marker);
        return;
    }
    const auto& arc = static_cast<const QvGeCircArc3d&>(*curve);
    if (arc.isClosed()) {
        DrawSegment(curve, marker);
        return;
    }
    // Built in the world XY plane at the centre, then carried onto the arc's own axes.
    auto entity = std::make_unique<QvDbArc>(arc.center(), QvGeVector3d::kZAxis, arc.radius(),
                                            arc.startAng(), arc.endAng());
    const QvGeVector3d x = arc.refVec().normal();
    const QvGeVector3d z = arc.normal().normal();
    const QvGeVector3d y = z.crossProduct(x);
    const QvGeMatrix3d toArc =
        QvGeMatrix3d::alignCoordSys(arc.center(), QvGeVector3d::kXAxis, QvGeVector3d::kYAxis,
                                    QvGeVector3d::kZAxis, arc.center(), x, y, z);
    (void)entity->transformBy(toArc);
    appendCurve(std::move(entity), true);
}

void ZeftDrawContextExplode::DrawTextW(QvDbText& text, long marker) {
    DrawEntity(text, marker, 0, 1);
}
void ZeftDrawContextExplode::DrawTextW(QvDbMText& text, long marker) {
    DrawEntity(text, marker, 0, 0);
}
void ZeftDrawContextExplode::DrawSimpleText(QvDbMText& text, long marker) {
    DrawTextW(text, marker);
}
void ZeftDrawContextExplode::DrawSimpleText(QvDbText& text, long marker) {
    DrawTextW(text, marker);
}

void ZeftDrawContextExplode::DrawEntity(QvDbEntity& entity, long, int applyTraits, int explode) {
    auto appendClone = [&]() {
        if (std::unique_ptr<QvDbEntity> clone = cloneOf(entity)) {
            style(*clone, applyTraits);
            append(std::move(clone));
        }
    };
    auto appendAll = [&](std::vector<std::unique_ptr<QvDbEntity>>& pieces) {
        for (auto& piece : pieces) {
            style(*piece, applyTraits);
            append(std::move(piece));
        }
    };
    if (explode == 0 || QvDbHatch::cast(&entity) != nullptr) {
        appendClone();
        return;
    }
    QvDbVoidPtrArray set;
    const Vstr::ErrorStatus es = entity.explode(set);
    std::vector<std::unique_ptr<QvDbEntity>> pieces = takePieces(set);
    if (es == Vstr::eNotApplicable) {
        appendClone();
        return;
    }
    if (es != Vstr::eExplodeAgain) {
        appendAll(pieces);
        return;
    }
    // Pieces that explode further are taken apart until every piece stands on its own.
    std::vector<std::unique_ptr<QvDbEntity>> pending = std::move(pieces);
    while (!pending.empty()) {
        std::unique_ptr<QvDbEntity> piece = std::move(pending.back());
        pending.pop_back();
        QvDbVoidPtrArray subSet;
        const Vstr::ErrorStatus sub = piece->explode(subSet);
        std::vector<std::unique_ptr<QvDbEntity>> subPieces = takePieces(subSet);
        if (sub == Vstr::eNotApplicable) {
            style(*piece, applyTraits);
            append(std::move(piece));
        } else if (sub == Vstr::eExplodeAgain) {
            for (auto& p : subPieces) pending.push_back(std::move(p));
        } else {
            appendAll(subPieces);
        }
    }
}

int ZeftDrawContextExplode::DrawShell(unsigned long, const QvGePoint3d*, unsigned long, const long*,
                                      const QvGiEdgeData*, const QvGiFaceData*,
                                      const QvGiVertexData*, const resbuf*) const {
    return 0;
}

// ---------------------------------------------------------------------------------------------

ZeftDrawContextExtents::ZeftDrawContextExtents(const QvDbEntity* entity, QvDbExtents& extents)
    : ZeftDrawContextBaseEx(entity), m_extents(extents) {
    setType(kExtents);
}
ZeftDrawContextExtents::~ZeftDrawContextExtents() = default;

void ZeftDrawContextExtents::DrawPolyline(unsigned long count, const QvGePoint3d* points, long) {
    if (count == 0 || points == nullptr)
        return;
    constexpr double big = std::numeric_limits<double>::max();
    QvGePoint3d low(big, big, big);
    QvGePoint3d high(-big, -big, -big);
    for (unsigned long i = 0; i < count; ++i) {
        low.set(std::min(low.x, points[i].x), std::min(low.y, points[i].y),
                std::min(low.z, points[i].z));
        high.set(std::max(high.x, points[i].x), std::max(high.y, points[i].y),
                 std::max(high.z, points[i].z));
    }
    m_extents.addExt(QvDbExtents(low, high));
}

void ZeftDrawContextExtents::DrawPolyline(const QvGePoint3dArray& points, long marker) {
    DrawPolyline(static_cast<unsigned long>(points.length()), points.asArrayPtr(), marker);
}

void ZeftDrawContextExtents::DrawCircle(const QvGePoint3d& center, double radius,
                                        const QvGeVector3d& normal, long marker) {
    const QvGeCircArc3d circle(center, normal, radius);
    DrawSegment(&circle, marker);
}

void ZeftDrawContextExtents::DrawCircle(const QvGePoint3d& p1, const QvGePoint3d& p2,
                                        const QvGePoint3d& p3, long marker) {
    QvGeCircArc3d circle;
    QvGe::ErrorCondition error = QvGe::kOk;
    circle.set(p1, p2, p3, error);
    if (error != QvGe::kOk)
        return;
    const QvGeCircArc3d full(circle.center(), circle.normal(), circle.radius());
    DrawSegment(&full, marker);
}

void ZeftDrawContextExtents::DrawSegment(const QvGeCurve3d* curve, long) {
    if (curve == nullptr)
        return;
    QvGePoint3d a, b;
    curve->boundBlock().getMinMaxPoints(a, b);
    const QvGePoint3d low(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const QvGePoint3d high(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    m_extents.addExt(QvDbExtents(low, high));
}

void ZeftDrawContextExtents::DrawSegment3d(const QvGeCurve3d* curve, long) {
    if (curve == nullptr)
        return;
    QvGePoint3d a, b;
    curve->boundBlock().getMinMaxPoints(a, b);
    m_extents.addPoint(a);
    m_extents.addPoint(b);
}

void ZeftDrawContextExtents::addEntityExtents(const QvDbEntity& entity) {
    QvDbExtents extents;
    if (entity.getGeomExtents(extents) == Vstr::eOk && !extents.isEmpty())
        m_extents.addExt(extents);
}

void ZeftDrawContextExtents::DrawTextW(QvDbMText& text, long) {
    addEntityExtents(text);
}
void ZeftDrawContextExtents::DrawTextW(QvDbText& text, long) {
    addEntityExtents(text);
}
void ZeftDrawContextExtents::DrawSimpleText(QvDbMText& text, long marker) {
    DrawTextW(text, marker);
}
void ZeftDrawContextExtents::DrawSimpleText(QvDbText& text, long marker) {
    DrawTextW(text, marker);
}
void ZeftDrawContextExtents::DrawEntity(QvDbEntity& entity, long, int, int) {
    addEntityExtents(entity);
}
int ZeftDrawContextExtents::DrawShell(unsigned long, const QvGePoint3d*, unsigned long, const long*,
                                      const QvGiEdgeData*, const QvGiFaceData*,
                                      const QvGiVertexData*, const resbuf*) const {
    return 0;
}
