// The draw context interface, its composite operations and the trait-keeping base.

#include "sharedmodel/drawcontext.h"

#include <jobsettings/accessors.h>
#include <jobsettings/units.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbents.h>
#include <qvhost/dbhatch.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/dmutil.h>
#include <qvhost/gearc3d.h>
#include <qvhost/gelinear3d.h>

#include <cmath>
#include <optional>
#include <vector>

#include "sharedmodel/rootutils.h"

namespace {

QvGeVector3d flat(const QvGeVector3d& v) {
    return QvGeVector3d(v.x, v.y, 0.0);
}

// Restores the working drawing's current layer when it goes out of scope.
class CurrentLayerScope {
  public:
    explicit CurrentLayerScope(QvDbDatabase* db) : m_db(db), m_layer(db->clayer()) {}
    ~CurrentLayerScope() { (void)m_db->setClayer(m_layer); }
    CurrentLayerScope(const CurrentLayerScope&) = delete;
    CurrentLayerScope& operator=(const CurrentLayerScope&) = delete;

  private:
    QvDbDatabase* m_db;
    QvDbObjectId m_layer;
};

// Thaws a frozen layer for the length of the scope and freezes it again at the end.
class ThawedLayerScope {
  public:
    explicit ThawedLayerScope(QvDbObjectId layerId) : m_layerId(layerId) {
        QvDbLayerTableRecord* layer = nullptr;
        if (qvdbOpenObject(layer, layerId, QvDb::kForRead) != Vstr::eOk)
            return;
        m_opened = true;
        if (layer->isFrozen() && layer->upgradeOpen() == Vstr::eOk) {
            m_thawed = layer->setIsFrozen(false) == Vstr::eOk;
            (void)layer->downgradeOpen();
        }
        (void)layer->close();
    }
    ~ThawedLayerScope() {
        if (!m_thawed)
            return;
        QvDbLayerTableRecord* layer = nullptr;
        if (qvdbOpenObject(layer, m_layerId, QvDb::kForWrite) == Vstr::eOk) {
            (void)layer->setIsFrozen(true);
            (void)layer->close();
        }
    }
    ThawedLayerScope(const ThawedLayerScope&) = delete;
    ThawedLayerScope& operator=(const ThawedLayerScope&) = delete;

    bool opened() const { return m_opened; }

  private:
    QvDbObjectId m_layerId;
    bool m_opened = false;
    bool m_thawed = false;
};

QvDbObjectId layerZeroId(QvDbDatabase* db) {
    QvDbObjectId id;
    if (db == nullptr)
        return id;
    QvDbLayerTable* table = nullptr;
    if (db->getLayerTable(table, QvDb::kForRead) != Vstr::eOk)
        return id;
    if (table->getAt(L"0", id) != Vstr::eOk)
        id = QvDbObjectId();
    (void)table->close();
    return id;
}

bool isLayerFrozen(QvDbObjectId layerId) {
    QvDbLayerTableRecord* layer = nullptr;
    if (qvdbOpenObject(layer, layerId, QvDb::kForRead) != Vstr::eOk)
        return true;
    const bool frozen = layer->isFrozen();
    (void)layer->close();
    return frozen;
}

// Creates a missing arrow block while layer "0" is current and thawed; every change of the
// drawing's layer state is undone on the way out, whatever path is taken.
Vstr::ErrorStatus createArrowOnLayerZero(const wchar_t* arrowName, QvDbObjectId& blockId) {
    QvDbDatabase* db = qvdbHostApplicationServices()->workingDatabase();
    const QvDbObjectId zero = layerZeroId(db);
    if (zero.isNull())
        return Vstr::eKeyNotFound;
    // Declared first, ended last: a current layer cannot be frozen, so the current layer is
    // restored before layer "0" is frozen again.
    ThawedLayerScope thawed(zero);
    if (!thawed.opened())
        return Vstr::eKeyNotFound;
    CurrentLayerScope current(db);
    if (const Vstr::ErrorStatus es = db->setClayer(zero); es != Vstr::eOk)
        return es;
    return QvDmUtil::getArrowId(arrowName, blockId, db);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ZeftIDrawContext::~ZeftIDrawContext() = default;

ZeftDrawContextBase::ZeftDrawContextBase(const QvDbEntity* entity) : m_entity(entity) {}
ZeftDrawContextBase::~ZeftDrawContextBase() = default;

ZeftIDrawContext::EType ZeftDrawContextBase::GetType() const {
    return m_type;
}
QvGiRegenType ZeftDrawContextBase::GetRegenType() const {
    return kQvGiStandardDisplay;
}
const int& ZeftDrawContextBase::DrawRet() const {
    return m_drawRet;
}
void ZeftDrawContextBase::SetDrawRet(int result) {
    m_drawRet = result;
}
QvGiViewport* ZeftDrawContextBase::GetQvGiViewport() const {
    return nullptr;
}

void ZeftDrawContextBase::SetEntityAttributes(QvDbEntity* entity) const {
    if (entity == nullptr)
        return;
    (void)entity->setColorIndex(color(), true);
    if (lineWeight() >= 0)
        (void)entity->setLineWeight(lineWeight(), true);
    if (!lineTypeId().isNull())
        (void)entity->setLinetype(lineTypeId(), true);
    if (lineTypeScale() > 0.0)
        (void)entity->setLinetypeScale(lineTypeScale(), true);
    if (!layerId().isNull())
        (void)entity->setLayer(layerId(), true);
}

namespace {

std::unique_ptr<QvDbHatch> newSolidHatch() {
    auto hatch = std::make_unique<QvDbHatch>();
    hatch->setDatabaseDefaults();
    (void)hatch->setNormal(QvGeVector3d::kZAxis);
    (void)hatch->setElevation(0.0);
    (void)hatch->setPattern(QvDbHatch::kPreDefined, L"SOLID");
    (void)hatch->setHatchStyle(QvDbHatch::kNormal);
    (void)hatch->setAssociative(true);
    return hatch;
}

}  // namespace

std::unique_ptr<QvDbHatch> ZeftDrawContextBase::CreateHatch(const QvArray<QvGeCurve3d*>& edges,
                                                            const QvDbIntArray& edgeTypes) {
    std::unique_ptr<QvDbHatch> hatch = newSolidHatch();
    std::vector<const QvGeCurve3d*> curves;
    std::vector<Qv::Int32> types;
    for (int i = 0; i < edges.length() && i < edgeTypes.length(); ++i) {
        curves.push_back(edges[i]);
        types.push_back(edgeTypes[i]);
    }
    (void)hatch->appendLoop(QvDbHatch::kDefault, curves, types);
    (void)hatch->evaluateHatch();
    return hatch;
}

std::unique_ptr<QvDbHatch> ZeftDrawContextBase::CreateHatch(const QvGePoint2dArray& vertices,
                                                            const QvGeDoubleArray& bulges) {
    std::unique_ptr<QvDbHatch> hatch = newSolidHatch();
    (void)hatch->appendLoop(QvDbHatch::kDefault, vertices, bulges);
    (void)hatch->evaluateHatch();
    return hatch;
}

double ZeftDrawContextBase::GetSignedAngle(const QvGeVector3d& from, const QvGeVector3d& to) const {
    const double angle = from.angleTo(to);
    if (angle == 0.0)
        return 0.0;
    const QvGePoint3d origin;
    const QvGeCircArc3d arc(origin, origin + from, origin + from + to);
    const double nz = arc.normal().z;
    const double tol = ConvertMmToWorkUnits(1e-7);
    const double factor = std::fabs(std::fabs(nz) - 1.0) > tol ? 1.0 : nz;
    const double result = angle * factor;
    return std::isnan(result) ? 0.0 : result;
}

void ZeftDrawContextBase::DrawArcFromPoints(const QvGePoint3d& start, const QvGePoint3d& end,
                                            const QvGePoint3d& center, const QvGeVector3d& normal,
                                            long marker) {
    const QvGeVector3d rs = flat(start - center);
    const QvGeVector3d re = flat(end - center);
    const double sweep = rs.angleTo(re, normal);
    const double radius = center.distanceTo(start);
    const QvGeCircArc3d arc(QvGePoint3d(center.x, center.y, 0.0), normal, rs, radius, 0.0, sweep);
    DrawSegment(&arc, marker);
}

void ZeftDrawContextBase::DrawCircArc(const QvGePoint3d& start, const QvGePoint3d& end,
                                      const QvGePoint3d& center, const QvGeVector3d& normal,
                                      int marker) {
    if (start.isEqualTo(end)) {
        DrawCircle(center, center.distanceTo(start), normal, marker);
        return;
    }
    DrawArcFromPoints(start, end, center, normal, marker);
}

void ZeftDrawContextBase::DrawFilledBoundary(ZeftITypeIterator<QvGeCurve3d*>& curves, long marker) {
    std::vector<std::unique_ptr<QvGeCurve3d>> copies;
    QvArray<QvGeCurve3d*> edges;
    QvDbIntArray types;
    for (curves.Reset(); curves; ++curves) {
        const QvGeCurve3d* curve = *curves;
        if (curve == nullptr)
            continue;
        if (curve->type() == QvGe::kCircArc3d) {
            auto arc = std::make_unique<QvGeCircArc3d>(static_cast<const QvGeCircArc3d&>(*curve));
            if (!arc->isClosed()) {
                const QvGeVector3d ref = arc->refVec();
                const QvGeVector3d normal = arc->normal();
                const double shift =
                    ref.isZeroLength() ? 0.0 : GetSignedAngle(QvGeVector3d::kXAxis, ref);
                const double start = arc->startAng();
                const double end = arc->endAng();
                arc->setAxes(normal, QvGeVector3d::kXAxis);
                if (normal.z > 0.0)
                    arc->setAngles(start + shift, end + shift);
                else
                    arc->setAngles(start - shift, end - shift);
            }
            edges.append(arc.get());
            types.append(QvDbHatch::kCirArc);
            copies.push_back(std::move(arc));
        } else if (curve->type() == QvGe::kLineSeg3d) {
            auto line = std::make_unique<QvGeLineSeg3d>(static_cast<const QvGeLineSeg3d&>(*curve));
            edges.append(line.get());
            types.append(QvDbHatch::kLine);
            copies.push_back(std::move(line));
        }
    }
    std::unique_ptr<QvDbHatch> hatch = CreateHatch(edges, types);
    if (hatch == nullptr)
        return;
    SetEntityAttributes(hatch.get());
    DrawEntity(*hatch, marker, 0, 1);
}

std::optional<QvGePoint3d> ZeftDrawContextBase::DrawArrowHead(const QvGePoint3d& start,
                                                              const QvGePoint3d& tip,
                                                              const wchar_t* arrowName, double size,
                                                              int marker, bool forceTriangle) {
    const QvDbObjectId layer = layerId();
    QvGePoint3d p1 = tip;
    QvGeVector3d v = flat(start - tip);
    if (v.isZeroLength())
        return std::nullopt;

    // An entity outside any drawing takes its arrow blocks from layer "0" of the working one.
    if (m_entity != nullptr && m_entity->objectId().isNull()) {
        const QvDbObjectId zero = layerZeroId(qvdbHostApplicationServices()->workingDatabase());
        if (zero.isNull() || isLayerFrozen(zero))
            return p1;
    }

    QvDbObjectId blockId;
    Vstr::ErrorStatus es = QvDmUtil::findArrowId(arrowName, blockId);
    if (es == Vstr::eKeyNotFound) {
        es = createArrowOnLayerZero(arrowName, blockId);
        if (es != Vstr::eOk)
            return p1;
    } else if (es != Vstr::eOk) {
        blockId = QvDbObjectId();
    }

    v = v.normal();
    if (forceTriangle || blockId.isNull()) {
        const QvGeVector3d a = v * size;
        const QvGeVector3d n = QvGeVector3d(-a.y, a.x, 0.0).normal() * size;
        const QvGeVector3d w = n * std::tan(3.0);
        QvGePoint2dArray loop;
        loop.append(QvGePoint2d(p1.x, p1.y));
        loop.append(QvGePoint2d(p1.x + a.x + w.x, p1.y + a.y + w.y));
        loop.append(QvGePoint2d(p1.x + a.x - w.x, p1.y + a.y - w.y));
        loop.append(QvGePoint2d(p1.x, p1.y));
        QvGeDoubleArray bulges;
        for (int i = 0; i < loop.length(); ++i) bulges.append(0.0);
        if (std::unique_ptr<QvDbHatch> hatch = CreateHatch(loop, bulges))
            DrawEntity(*hatch, marker, 1, 1);
        return p1 + a;
    }

    QvDbBlockReference reference(p1, blockId);
    if (reference.setScaleFactors(QvGeScale3d(size, size, 1.0)) != Vstr::eOk)
        return p1;
    const QvGeVector3d d = -v;
    (void)reference.setRotation(QvGeVector3d::kXAxis.angleTo(d, QvGeVector3d::kZAxis));
    if (m_entity != nullptr)
        (void)reference.setLayer(m_entity->layerId(), true);
    DrawEntity(reference, marker, 1, 1);
    // Drawing a block may change the layer trait.
    setLayer(layer);
    if (!QvDmUtil::isZeroLengthArrow(arrowName))
        p1 = p1 + v * size;
    return p1;
}

void ZeftDrawContextBase::DrawArrow(const QvGePoint3d& start, const QvGePoint3d& tip,
                                    const wchar_t* arrowName, double size, int marker) {
    const QvGiFillType fill = fillType();
    const Qv::UInt16 colour = color();
    setColor(colour);
    if (marker < 0)
        marker = 0;
    const QvGiRegenType regen = GetRegenType();
    const bool force = regen != kQvGiStandardDisplay && regen != kQvGiForExplode;
    const std::optional<QvGePoint3d> shaftEnd =
        DrawArrowHead(start, tip, arrowName, size, marker, force);
    if (!shaftEnd)
        return;
    setColor(colour);
    setFillType(kQvGiFillNever);
    const QvGePoint3d shaft[2] = {start, *shaftEnd};
    DrawPolyline(2, shaft, marker);
    setFillType(fill);
}

void ZeftDrawContextBase::DrawCircArrow(const QvGePoint3d& start, const QvGePoint3d& tip,
                                        const QvGePoint3d& center, const QvGeVector3d& normal,
                                        const wchar_t* arrowName, double size, int marker) {
    const QvGiFillType fill = fillType();
    const Qv::UInt16 colour = color();
    setColor(colour);
    if (marker < 0)
        marker = 0;
    if (!DrawArrowHead(start, tip, arrowName, size, marker, false))
        return;
    setColor(colour);
    setFillType(kQvGiFillNever);
    DrawArcFromPoints(start, tip, center, normal, marker);
    setFillType(fill);
}

// ---------------------------------------------------------------------------------------------

ZeftDrawContextBaseEx::ZeftDrawContextBaseEx(const QvDbEntity* entity)
    : ZeftDrawContextBase(entity) {
    if (entity != nullptr) {
        m_layer = entity->layerId();
        m_lineType = entity->linetypeId();
        m_lineWeight = entity->lineWeight();
        m_lineTypeScale = entity->linetypeScale();
    }
}
ZeftDrawContextBaseEx::~ZeftDrawContextBaseEx() = default;

Qv::UInt16 ZeftDrawContextBaseEx::color() const {
    return m_color;
}
QvGiFillType ZeftDrawContextBaseEx::fillType() const {
    return m_fillType;
}
QvDbObjectId ZeftDrawContextBaseEx::layerId() const {
    return m_layer;
}
QvDbObjectId ZeftDrawContextBaseEx::lineTypeId() const {
    return m_lineType;
}
QvDb::LineWeight ZeftDrawContextBaseEx::lineWeight() const {
    return m_lineWeight;
}
QvCmEntityColor ZeftDrawContextBaseEx::trueColor() const {
    return m_trueColor;
}
double ZeftDrawContextBaseEx::lineTypeScale() const {
    return m_lineTypeScale;
}
double ZeftDrawContextBaseEx::thickness() const {
    return m_thickness;
}
ZeftPlotStyleNameType ZeftDrawContextBaseEx::getPlotStyleNameId(QvDbObjectId& id) const {
    id = m_plotStyleId;
    return m_plotStyleType;
}
void ZeftDrawContextBaseEx::setColor(Qv::UInt16 colorIndex) {
    m_color = colorIndex;
}
void ZeftDrawContextBaseEx::setFillType(QvGiFillType type) {
    m_fillType = type;
}
void ZeftDrawContextBaseEx::setLayer(QvDbObjectId layerId) {
    m_layer = layerId;
}
void ZeftDrawContextBaseEx::setLineType(QvDbObjectId lineTypeId) {
    m_lineType = lineTypeId;
}
void ZeftDrawContextBaseEx::setLineWeight(QvDb::LineWeight weight) {
    m_lineWeight = weight;
}
void ZeftDrawContextBaseEx::setSelectionMarker(long) {}
void ZeftDrawContextBaseEx::setTrueColor(const QvCmEntityColor& color) {
    m_trueColor = color;
}
void ZeftDrawContextBaseEx::setLineTypeScale(double scale) {
    m_lineTypeScale = scale;
}
void ZeftDrawContextBaseEx::setThickness(double thickness) {
    m_thickness = thickness;
}
void ZeftDrawContextBaseEx::setPlotStyleName(ZeftPlotStyleNameType type, const QvDbObjectId& id) {
    m_plotStyleType = type;
    m_plotStyleId = id;
}
void ZeftDrawContextBaseEx::setColor(const ZeftColor& color) {
    m_color = static_cast<Qv::UInt16>(color.colorIndex());
}

// ---------------------------------------------------------------------------------------------

KdISvUnits* GetUnitService(const ZEFTString& name) {
    return ZeftFindService<KdISvUnits>(name.c_str());
}

double ConvertMmToWorkUnits(double lengthMm) {
    KdISvUnits* units = GetUnitService(ZEFTString(KdAnsiToUnicode("ZEFT_UNITS").c_str()));
    if (units == nullptr)
        return lengthMm;
    double converted = lengthMm;
    if (!units->ConvertLength(ZEFTString(L"mm"), ZEFTGetWorkUnits(), lengthMm, converted))
        return lengthMm;
    return converted;
}
