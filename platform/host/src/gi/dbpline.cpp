// QvDbPolyline: the light polyline, straight and arc segments by bulge, with widths.

#include "entimpl.h"

#include <qvhost/geplane.h>

#include <algorithm>
#include <cmath>
#include <memory>

QVRX_CONS_DEFINE_MEMBERS(QvDbPolyline, QvDbCurve, 0, 0, 0, L"LWPOLYLINE", nullptr)

using namespace qvent;

namespace {

constexpr Qv::Int16 kClosedFlag = 1;
constexpr Qv::Int16 kPlinegenFlag = 128;

// One segment in the polyline's own plane.
struct Seg {
    bool arc = false;
    QvGePoint2d p1, p2;
    QvGePoint2d center;
    double radius = 0.0;
    double a1 = 0.0;     // angle of p1 from the centre
    double theta = 0.0;  // included angle, positive counter-clockwise
    double length = 0.0;

    QvGePoint2d at(double t) const {
        if (!arc)
            return p1 + (p2 - p1) * t;
        const double a = a1 + theta * t;
        return {center.x + radius * std::cos(a), center.y + radius * std::sin(a)};
    }
    QvGeVector2d deriv(double t) const {
        if (!arc)
            return p2 - p1;
        const double a = a1 + theta * t;
        return QvGeVector2d(-std::sin(a), std::cos(a)) * (radius * theta);
    }
    // Counter-clockwise start and sweep of an arc segment.
    double ccwStart() const { return theta > 0.0 ? a1 : a1 + theta; }
    double sweep() const { return std::fabs(theta); }
};

Seg makeSeg(const QvDbPolyline::Vertex& v, const QvDbPolyline::Vertex& w) {
    Seg s;
    s.p1 = v.point;
    s.p2 = w.point;
    const QvGeVector2d chord = s.p2 - s.p1;
    const double c = chord.length();
    if (v.bulge == 0.0 || c == 0.0 || !std::isfinite(v.bulge)) {
        s.length = c;
        return s;
    }
    s.arc = true;
    s.theta = 4.0 * std::atan(v.bulge);
    s.radius = c / (2.0 * std::fabs(std::sin(s.theta / 2.0)));
    const QvGePoint2d mid = s.p1 + chord * 0.5;
    const QvGeVector2d left(-chord.y, chord.x);
    s.center = mid + left * ((1.0 - v.bulge * v.bulge) / (4.0 * v.bulge));
    s.a1 = std::atan2(s.p1.y - s.center.y, s.p1.x - s.center.x);
    s.length = s.radius * std::fabs(s.theta);
    return s;
}

}  // namespace

QvDbPolyline::QvDbPolyline() = default;
QvDbPolyline::~QvDbPolyline() = default;

QvGePoint3d QvDbPolyline::toWorld(const QvGePoint2d& p) const {
    return ecsToWorld(m_normal) * QvGePoint3d(p.x, p.y, m_elevation);
}

unsigned int QvDbPolyline::numVerts() const {
    assertReadEnabled();
    return static_cast<unsigned int>(m_vertices.size());
}

unsigned int QvDbPolyline::numSegments() const {
    const unsigned n = numVerts();
    if (n < 2)
        return 0;
    return m_closed ? n : n - 1;
}

Vstr::ErrorStatus QvDbPolyline::addVertexAt(unsigned int index, const QvGePoint2d& point,
                                            double bulge, double startWidth, double endWidth) {
    if (index > m_vertices.size())
        return Vstr::eInvalidIndex;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(bulge))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    const double common = std::max(0.0, constantWidth());
    Vertex v;
    v.point = point;
    v.bulge = bulge;
    v.startWidth = startWidth < 0.0 ? common : startWidth;
    v.endWidth = endWidth < 0.0 ? common : endWidth;
    m_vertices.insert(m_vertices.begin() + index, v);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::removeVertexAt(unsigned int index) {
    if (index >= m_vertices.size())
        return Vstr::eInvalidIndex;
    assertWriteEnabled();
    m_vertices.erase(m_vertices.begin() + index);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::getPointAt(unsigned int index, QvGePoint2d& point) const {
    assertReadEnabled();
    if (index >= m_vertices.size())
        return Vstr::eInvalidIndex;
    point = m_vertices[index].point;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::getPointAt(unsigned int index, QvGePoint3d& point) const {
    QvGePoint2d p;
    if (const Vstr::ErrorStatus es = getPointAt(index, p); es != Vstr::eOk)
        return es;
    point = toWorld(p);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::setPointAt(unsigned int index, const QvGePoint2d& point) {
    if (index >= m_vertices.size())
        return Vstr::eInvalidIndex;
    assertWriteEnabled();
    m_vertices[index].point = point;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::getBulgeAt(unsigned int index, double& bulge) const {
    assertReadEnabled();
    if (index >= m_vertices.size())
        return Vstr::eInvalidIndex;
    bulge = m_vertices[index].bulge;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::setBulgeAt(unsigned int index, double bulge) {
    if (index >= m_vertices.size())
        return Vstr::eInvalidIndex;
    if (!std::isfinite(bulge))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_vertices[index].bulge = bulge;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::getWidthsAt(unsigned int index, double& startWidth,
                                            double& endWidth) const {
    assertReadEnabled();
    if (index >= m_vertices.size())
        return Vstr::eInvalidIndex;
    startWidth = m_vertices[index].startWidth;
    endWidth = m_vertices[index].endWidth;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::setWidthsAt(unsigned int index, double startWidth,
                                            double endWidth) {
    if (index >= m_vertices.size())
        return Vstr::eInvalidIndex;
    if (!(startWidth >= 0.0) || !(endWidth >= 0.0))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_vertices[index].startWidth = startWidth;
    m_vertices[index].endWidth = endWidth;
    return Vstr::eOk;
}

QvDbPolyline::SegType QvDbPolyline::segType(unsigned int index) const {
    const unsigned n = numVerts();
    if (n == 0)
        return kEmpty;
    if (n == 1)
        return index == 0 ? kPoint : kEmpty;
    if (index >= numSegments())
        return kEmpty;
    const Vertex& v = m_vertices[index];
    const Vertex& w = m_vertices[(index + 1) % n];
    if (v.point.isEqualTo(w.point))
        return kCoincident;
    return v.bulge != 0.0 ? kArc : kLine;
}

Vstr::ErrorStatus QvDbPolyline::getLineSegAt(unsigned int index, QvGeLineSeg3d& segment) const {
    const SegType type = segType(index);
    if (type == kEmpty || type == kPoint)
        return Vstr::eInvalidIndex;
    if (type == kArc)
        return Vstr::eInvalidInput;
    const unsigned n = numVerts();
    segment.set(toWorld(m_vertices[index].point), toWorld(m_vertices[(index + 1) % n].point));
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::getArcSegAt(unsigned int index, QvGeCircArc3d& arc) const {
    const SegType type = segType(index);
    if (type == kEmpty || type == kPoint)
        return Vstr::eInvalidIndex;
    if (type != kArc)
        return Vstr::eInvalidInput;
    const unsigned n = numVerts();
    const Seg s = makeSeg(m_vertices[index], m_vertices[(index + 1) % n]);
    const QvGePoint3d c = toWorld(s.center);
    // Clockwise segments turn about the opposite normal, so the arc still runs from the
    // segment's first vertex to its second.
    const QvGeVector3d normal = s.theta > 0.0 ? m_normal : -m_normal;
    arc.set(c, normal, toWorld(s.p1) - c, s.radius, 0.0, std::fabs(s.theta));
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::getLineSegAt(unsigned int index, QvGeLineSeg2d& segment) const {
    const SegType type = segType(index);
    if (type == kEmpty || type == kPoint)
        return Vstr::eInvalidIndex;
    if (type == kArc)
        return Vstr::eInvalidInput;
    segment.set(m_vertices[index].point, m_vertices[(index + 1) % numVerts()].point);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::getArcSegAt(unsigned int index, QvGeCircArc2d& arc) const {
    const SegType type = segType(index);
    if (type == kEmpty || type == kPoint)
        return Vstr::eInvalidIndex;
    if (type != kArc)
        return Vstr::eInvalidInput;
    const Seg s = makeSeg(m_vertices[index], m_vertices[(index + 1) % numVerts()]);
    // Angles from the x axis, in the arc's own sense, so that it starts at the first vertex.
    const double start = s.theta > 0.0 ? s.a1 : -s.a1;
    arc.set(s.center, s.radius, start, start + std::fabs(s.theta), QvGeVector2d::kXAxis,
            s.theta < 0.0);
    return Vstr::eOk;
}

bool QvDbPolyline::hasBulges() const {
    return !isOnlyLines();
}

Vstr::ErrorStatus QvDbPolyline::setClosed(bool closed) {
    assertWriteEnabled();
    m_closed = closed;
    return Vstr::eOk;
}

bool QvDbPolyline::isClosed() const {
    assertReadEnabled();
    return m_closed;
}

bool QvDbPolyline::isOnlyLines() const {
    assertReadEnabled();
    return std::all_of(m_vertices.begin(), m_vertices.end(),
                       [](const Vertex& v) { return v.bulge == 0.0; });
}

double QvDbPolyline::constantWidth() const {
    assertReadEnabled();
    if (m_vertices.empty())
        return 0.0;
    const double w = m_vertices.front().startWidth;
    for (const Vertex& v : m_vertices)
        if (v.startWidth != w || v.endWidth != w)
            return -1.0;
    return w;
}

Vstr::ErrorStatus QvDbPolyline::getConstantWidth(double& width) const {
    width = constantWidth();
    return width >= 0.0 ? Vstr::eOk : Vstr::eNotApplicable;
}

Vstr::ErrorStatus QvDbPolyline::setConstantWidth(double width) {
    if (!(width >= 0.0) || !std::isfinite(width))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    for (Vertex& v : m_vertices) v.startWidth = v.endWidth = width;
    return Vstr::eOk;
}

double QvDbPolyline::elevation() const {
    assertReadEnabled();
    return m_elevation;
}
Vstr::ErrorStatus QvDbPolyline::setElevation(double elevation) {
    if (!std::isfinite(elevation))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_elevation = elevation;
    return Vstr::eOk;
}
QvGeVector3d QvDbPolyline::normal() const {
    assertReadEnabled();
    return m_normal;
}
Vstr::ErrorStatus QvDbPolyline::setNormal(const QvGeVector3d& normal) {
    if (!isUnitNormal(normal))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_normal = normal.normal();
    return Vstr::eOk;
}
double QvDbPolyline::thickness() const {
    assertReadEnabled();
    return m_thickness;
}
Vstr::ErrorStatus QvDbPolyline::setThickness(double thickness) {
    if (!std::isfinite(thickness))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_thickness = thickness;
    return Vstr::eOk;
}
bool QvDbPolyline::hasPlinegen() const {
    assertReadEnabled();
    return m_plinegen;
}
Vstr::ErrorStatus QvDbPolyline::setPlinegen(bool on) {
    assertWriteEnabled();
    m_plinegen = on;
    return Vstr::eOk;
}

double QvDbPolyline::length() const {
    const unsigned n = numVerts();
    double total = 0.0;
    for (unsigned i = 0; i < numSegments(); ++i)
        total += makeSeg(m_vertices[i], m_vertices[(i + 1) % n]).length;
    return total;
}

// ---------------------------------------------------------------------------------------------
// Graphics and geometry

bool QvDbPolyline::worldDraw(QvGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (worldDraw == nullptr || m_vertices.empty())
        return true;
    QvGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    QvGiWorldGeometry& geometry = worldDraw->geometry();
    if (m_thickness != 0.0)
        traits.setThickness(m_thickness);
    const unsigned n = numVerts();
    if (n == 1) {
        const QvGePoint3d p = toWorld(m_vertices[0].point);
        const QvGePoint3d dot[2] = {p, p};
        (void)geometry.polyline(2, dot, &m_normal);
        return true;
    }
    const QvGeMatrix3d toW = ecsToWorld(m_normal);
    const unsigned segments = numSegments();
    // Runs of thin straight segments go out as one polyline; each segment's selection marker is
    // its index + 1.
    QvGePoint3dArray run;
    unsigned runStart = 0;
    auto flush = [&] {
        if (run.length() >= 2)
            (void)geometry.polyline(static_cast<Qv::UInt32>(run.length()), run.asArrayPtr(),
                                    &m_normal, static_cast<Qv::GsMarker>(runStart) + 1);
        run.removeAll();
    };
    for (unsigned i = 0; i < segments; ++i) {
        if (worldDraw->regenAbort())
            break;
        const Vertex& v = m_vertices[i];
        const Seg s = makeSeg(v, m_vertices[(i + 1) % n]);
        const bool wide = v.startWidth > 0.0 || v.endWidth > 0.0;
        if (!s.arc && !wide) {
            if (run.isEmpty()) {
                runStart = i;
                run.append(toWorld(s.p1));
            }
            run.append(toWorld(s.p2));
            continue;
        }
        flush();
        traits.setSelectionMarker(static_cast<Qv::GsMarker>(i) + 1);
        if (!wide) {
            const QvGePoint3d c = toWorld(s.center);
            (void)geometry.circularArc(c, s.radius, m_normal, toWorld(s.p1) - c, s.theta);
        } else {
            // A wide segment is a filled band between its two edges.
            const QvGiFillType fill = traits.fillType();
            traits.setFillType(kQvGiFillAlways);
            const int steps =
                s.arc ? std::clamp(static_cast<int>(std::ceil(s.sweep() / 0.1)), 4, 256) : 1;
            QvGePoint3dArray left, right;
            for (int k = 0; k <= steps; ++k) {
                const double t = static_cast<double>(k) / steps;
                const QvGePoint2d p = s.at(t);
                QvGeVector2d d = s.deriv(t);
                d = d.length() > 0.0 ? d / d.length() : QvGeVector2d(1.0, 0.0);
                const QvGeVector2d side(-d.y, d.x);
                const double half = (v.startWidth + (v.endWidth - v.startWidth) * t) / 2.0;
                left.append(toW *
                            QvGePoint3d(p.x + side.x * half, p.y + side.y * half, m_elevation));
                right.append(toW *
                             QvGePoint3d(p.x - side.x * half, p.y - side.y * half, m_elevation));
            }
            QvGePoint3dArray band = left;
            for (int k = right.length() - 1; k >= 0; --k) band.append(right[k]);
            (void)geometry.polygon(static_cast<Qv::UInt32>(band.length()), band.asArrayPtr());
            traits.setFillType(fill);
        }
        traits.setSelectionMarker(0);
    }
    flush();
    return true;
}

Vstr::ErrorStatus QvDbPolyline::getGeomExtents(QvDbExtents& extents) const {
    assertReadEnabled();
    extents.reset();
    if (m_vertices.empty())
        return Vstr::eInvalidExtents;
    const QvGeVector3d lift = m_normal * m_thickness;
    auto add = [&](const QvGePoint3d& p) {
        extents.addPoint(p);
        if (m_thickness != 0.0)
            extents.addPoint(p + lift);
    };
    for (const Vertex& v : m_vertices) add(toWorld(v.point));
    QvGeVector3d xa, ya;
    ecsAxes(m_normal, xa, ya);
    const unsigned n = numVerts();
    for (unsigned i = 0; i < numSegments(); ++i) {
        const Seg s = makeSeg(m_vertices[i], m_vertices[(i + 1) % n]);
        if (!s.arc)
            continue;
        const double start = s.ccwStart();
        for (int axis = 0; axis < 3; ++axis) {
            const double base = std::atan2(ya[axis], xa[axis]);
            for (double a : {base, base + QvGe::kPi}) {
                if (wrapAngle(a - start) <= s.sweep())
                    add(toWorld(QvGePoint2d(s.center.x + s.radius * std::cos(a),
                                            s.center.y + s.radius * std::sin(a))));
            }
        }
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::transformBy(const QvGeMatrix3d& transform) {
    assertReadEnabled();
    const PlaneMap pm = mapPlane(transform, m_normal);
    if (pm.degenerate)
        return Vstr::eNotApplicable;
    const bool wide = std::any_of(m_vertices.begin(), m_vertices.end(), [](const Vertex& v) {
        return v.startWidth > 0.0 || v.endWidth > 0.0;
    });
    if (!pm.similar && (!isOnlyLines() || wide))
        return Vstr::eNotApplicable;
    const QvGeMatrix3d toNew = worldToEcs(pm.normal);
    std::vector<Vertex> moved = m_vertices;
    double elevation = m_elevation;
    for (std::size_t i = 0; i < moved.size(); ++i) {
        const QvGePoint3d p = toNew * (transform * toWorld(m_vertices[i].point));
        moved[i].point.set(p.x, p.y);
        if (i == 0)
            elevation = p.z;
        if (pm.mirrored)
            moved[i].bulge = -moved[i].bulge;
        moved[i].startWidth *= pm.scale;
        moved[i].endWidth *= pm.scale;
    }
    if (moved.empty())
        elevation = (toNew * (transform * toWorld(QvGePoint2d()))).z;
    assertWriteEnabled();
    m_vertices = std::move(moved);
    m_elevation = elevation;
    m_normal = pm.normal;
    m_thickness *= pm.normalScale;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::explode(QvDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    const unsigned n = numVerts();
    std::vector<std::unique_ptr<QvDbEntity>> made;
    for (unsigned i = 0; i < numSegments(); ++i) {
        const Seg s = makeSeg(m_vertices[i], m_vertices[(i + 1) % n]);
        if (s.length == 0.0)
            continue;
        std::unique_ptr<QvDbEntity> item;
        if (s.arc) {
            const double start = s.ccwStart();
            auto arc = std::make_unique<QvDbArc>(toWorld(s.center), m_normal, s.radius, start,
                                                 start + s.sweep());
            (void)arc->setThickness(m_thickness);
            item = std::move(arc);
        } else {
            auto line = std::make_unique<QvDbLine>(toWorld(s.p1), toWorld(s.p2));
            (void)line->setNormal(m_normal);
            (void)line->setThickness(m_thickness);
            item = std::move(line);
        }
        if (const Vstr::ErrorStatus es = item->setPropertiesFrom(this); es != Vstr::eOk)
            return es;
        made.push_back(std::move(item));
    }
    for (auto& item : made) entitySet.append(item.release());
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker,
                                               const QvGePoint3d& pickPoint,
                                               const QvGePoint3d& lastPoint, const QvGeMatrix3d&,
                                               QvGePoint3dArray& snapPoints, QvDbIntArray&) const {
    assertReadEnabled();
    const unsigned n = numVerts();
    switch (osnapMode) {
        case QvDb::kOsModeEnd:
            for (const Vertex& v : m_vertices) snapPoints.append(toWorld(v.point));
            break;
        case QvDb::kOsModeMid:
            for (unsigned i = 0; i < numSegments(); ++i) {
                const Seg s = makeSeg(m_vertices[i], m_vertices[(i + 1) % n]);
                if (s.length > 0.0)
                    snapPoints.append(toWorld(s.at(0.5)));
            }
            break;
        case QvDb::kOsModeCen:
        case QvDb::kOsModeQuad:
            for (unsigned i = 0; i < numSegments(); ++i) {
                const Seg s = makeSeg(m_vertices[i], m_vertices[(i + 1) % n]);
                if (!s.arc)
                    continue;
                if (osnapMode == QvDb::kOsModeCen) {
                    snapPoints.append(toWorld(s.center));
                    continue;
                }
                for (int k = 0; k < 4; ++k) {
                    const double a = k * QvGe::kPi / 2.0;
                    if (wrapAngle(a - s.ccwStart()) <= s.sweep() + 1e-12)
                        snapPoints.append(
                            toWorld(QvGePoint2d(s.center.x + s.radius * std::cos(a),
                                                s.center.y + s.radius * std::sin(a))));
                }
            }
            break;
        case QvDb::kOsModeNear:
        case QvDb::kOsModePerp: {
            QvGePoint3d p;
            if (getClosestPointTo(osnapMode == QvDb::kOsModeNear ? pickPoint : lastPoint, p) ==
                Vstr::eOk)
                snapPoints.append(p);
            break;
        }
        default:
            break;
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                              QvGePoint3dArray& points, Qv::GsMarker,
                                              Qv::GsMarker) const {
    assertReadEnabled();
    return intersectEntities(this, entity, intType, points);
}

bool QvDbPolyline::isPlanar() const {
    return true;
}

Vstr::ErrorStatus QvDbPolyline::getPlane(QvGePlane& plane, QvDb::Planarity& type) const {
    assertReadEnabled();
    plane.set(toWorld(QvGePoint2d()), m_normal);
    type = QvDb::kPlanar;
    return Vstr::eOk;
}

void QvDbPolyline::list() const {
    QvDbEntity::list();
    qvutPrintf(L"  %ls\n", m_closed ? L"Closed" : L"Open");
    if (m_elevation != 0.0)
        listValue(L"Elevation", m_elevation);
    const double w = constantWidth();
    if (w >= 0.0)
        listValue(L"Constant width", w);
    double area = 0.0;
    (void)getArea(area);
    listValue(L"area", area);
    listValue(m_closed ? L"perimeter" : L"length", length());
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        listPoint(L"at point", toWorld(m_vertices[i].point));
        if (m_vertices[i].bulge != 0.0)
            listValue(L"bulge", m_vertices[i].bulge);
    }
}

// ---------------------------------------------------------------------------------------------
// Curve

bool QvDbPolyline::segmentParams(double param, unsigned int& segment, double& local) const {
    const unsigned segments = numSegments();
    if (segments == 0) {
        segment = 0;
        local = 0.0;
        return std::fabs(param) <= 1e-9 && !m_vertices.empty();
    }
    const double tol = 1e-9 * (1.0 + segments);
    if (!(param >= -tol && param <= segments + tol))
        return false;
    const double p = std::clamp(param, 0.0, static_cast<double>(segments));
    segment = std::min(static_cast<unsigned>(std::floor(p)), segments - 1);
    local = p - segment;
    return true;
}

Vstr::ErrorStatus QvDbPolyline::getStartParam(double& param) const {
    assertReadEnabled();
    param = 0.0;
    return m_vertices.empty() ? Vstr::eNotApplicable : Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::getEndParam(double& param) const {
    param = numSegments();
    return m_vertices.empty() ? Vstr::eNotApplicable : Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::getPointAtParam(double param, QvGePoint3d& point) const {
    assertReadEnabled();
    unsigned seg = 0;
    double local = 0.0;
    if (!segmentParams(param, seg, local))
        return Vstr::eInvalidInput;
    if (numSegments() == 0) {
        point = toWorld(m_vertices[0].point);
        return Vstr::eOk;
    }
    point = toWorld(makeSeg(m_vertices[seg], m_vertices[(seg + 1) % numVerts()]).at(local));
    return Vstr::eOk;
}

namespace {
// Local parameter of the point on the segment closest to p (in the plane), clamped to [0, 1].
double closestLocal(const Seg& s, const QvGePoint2d& p) {
    if (!s.arc) {
        const QvGeVector2d d = s.p2 - s.p1;
        const double l2 = d.lengthSqrd();
        return l2 > 0.0 ? std::clamp((p - s.p1).dotProduct(d) / l2, 0.0, 1.0) : 0.0;
    }
    const QvGeVector2d r = p - s.center;
    if (r.lengthSqrd() == 0.0)
        return 0.0;
    const double a = std::atan2(r.y, r.x);
    const double d = s.theta > 0.0 ? wrapAngle(a - s.a1) : wrapAngle(s.a1 - a);
    if (d <= s.sweep())
        return d / s.sweep();
    // Outside the arc: the nearer end.
    return p.distanceTo(s.p1) <= p.distanceTo(s.p2) ? 0.0 : 1.0;
}
}  // namespace

Vstr::ErrorStatus QvDbPolyline::getParamAtPoint(const QvGePoint3d& point, double& param) const {
    assertReadEnabled();
    if (m_vertices.empty())
        return Vstr::eInvalidInput;
    const QvGePoint3d local = worldToEcs(m_normal) * point;
    const double tol = pointTol(point);
    if (std::fabs(local.z - m_elevation) > tol)
        return Vstr::eInvalidInput;
    const QvGePoint2d p(local.x, local.y);
    const unsigned n = numVerts();
    if (numSegments() == 0) {
        if (p.distanceTo(m_vertices[0].point) > tol)
            return Vstr::eInvalidInput;
        param = 0.0;
        return Vstr::eOk;
    }
    for (unsigned i = 0; i < numSegments(); ++i) {
        const Seg s = makeSeg(m_vertices[i], m_vertices[(i + 1) % n]);
        const double t = closestLocal(s, p);
        if (s.at(t).distanceTo(p) <= tol) {
            param = i + t;
            return Vstr::eOk;
        }
    }
    return Vstr::eInvalidInput;
}

Vstr::ErrorStatus QvDbPolyline::getDistAtParam(double param, double& dist) const {
    assertReadEnabled();
    unsigned seg = 0;
    double local = 0.0;
    if (!segmentParams(param, seg, local))
        return Vstr::eInvalidInput;
    const unsigned n = numVerts();
    dist = 0.0;
    if (numSegments() == 0)
        return Vstr::eOk;
    for (unsigned i = 0; i < seg; ++i)
        dist += makeSeg(m_vertices[i], m_vertices[(i + 1) % n]).length;
    dist += local * makeSeg(m_vertices[seg], m_vertices[(seg + 1) % n]).length;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::getParamAtDist(double dist, double& param) const {
    assertReadEnabled();
    const double total = length();
    const double tol = 1e-9 * (1.0 + total);
    if (m_vertices.empty() || !(dist >= -tol && dist <= total + tol))
        return Vstr::eInvalidInput;
    const unsigned n = numVerts();
    double left = std::clamp(dist, 0.0, total);
    const unsigned segments = numSegments();
    for (unsigned i = 0; i < segments; ++i) {
        const double len = makeSeg(m_vertices[i], m_vertices[(i + 1) % n]).length;
        if (left <= len || i + 1 == segments) {
            param = i + (len > 0.0 ? std::min(left / len, 1.0) : 0.0);
            return Vstr::eOk;
        }
        left -= len;
    }
    param = 0.0;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::getFirstDeriv(double param, QvGeVector3d& firstDeriv) const {
    assertReadEnabled();
    unsigned seg = 0;
    double local = 0.0;
    if (!segmentParams(param, seg, local) || numSegments() == 0)
        return Vstr::eInvalidInput;
    const QvGeVector2d d =
        makeSeg(m_vertices[seg], m_vertices[(seg + 1) % numVerts()]).deriv(local);
    firstDeriv = ecsToWorld(m_normal) * QvGeVector3d(d.x, d.y, 0.0);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::getClosestPointTo(const QvGePoint3d& givenPoint,
                                                  QvGePoint3d& pointOnCurve, bool) const {
    assertReadEnabled();
    if (m_vertices.empty())
        return Vstr::eNotApplicable;
    // The closest point in the plane is the closest in space: the offset along the normal is
    // the same for every point of the polyline.
    const QvGePoint3d local = worldToEcs(m_normal) * givenPoint;
    const QvGePoint2d p(local.x, local.y);
    const unsigned n = numVerts();
    QvGePoint2d best = m_vertices[0].point;
    for (unsigned i = 0; i < numSegments(); ++i) {
        const Seg s = makeSeg(m_vertices[i], m_vertices[(i + 1) % n]);
        const QvGePoint2d q = s.at(closestLocal(s, p));
        if (q.distanceTo(p) < best.distanceTo(p))
            best = q;
    }
    pointOnCurve = toWorld(best);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::getClosestPointTo(const QvGePoint3d& givenPoint,
                                                  const QvGeVector3d& direction,
                                                  QvGePoint3d& pointOnCurve, bool extend) const {
    assertReadEnabled();
    if (m_vertices.empty())
        return Vstr::eNotApplicable;
    if (direction.isZeroLength() || numSegments() == 0)
        return getClosestPointTo(givenPoint, pointOnCurve, extend);
    const QvGeVector3d dir = direction.normal();
    auto seen = [&](const QvGePoint3d& q) {
        const QvGeVector3d d = q - givenPoint;
        return (d - dir * d.dotProduct(dir)).length();
    };
    bool found = false;
    double bestDistance = 0.0;
    for (unsigned i = 0; i < numSegments(); ++i) {
        QvGePoint3d q;
        if (segType(i) == kArc) {
            QvGeCircArc3d arc;
            (void)getArcSegAt(i, arc);
            q = arc.projClosestPointTo(givenPoint, dir);
        } else {
            QvGeLineSeg3d seg;
            if (getLineSegAt(i, seg) != Vstr::eOk)
                continue;
            q = seg.length() > 0.0 ? seg.projClosestPointTo(givenPoint, dir) : seg.startPoint();
        }
        if (!found || seen(q) < bestDistance) {
            found = true;
            bestDistance = seen(q);
            pointOnCurve = q;
        }
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::getArea(double& area) const {
    assertReadEnabled();
    const unsigned n = numVerts();
    double twice = 0.0;
    for (unsigned i = 0; i < n; ++i) {
        const Vertex& v = m_vertices[i];
        const Vertex& w = m_vertices[(i + 1) % n];
        twice += v.point.x * w.point.y - w.point.x * v.point.y;
        if (!m_closed && i + 1 == n)
            break;  // the closing chord only; its bulge does not count on an open polyline
        const Seg s = makeSeg(v, w);
        if (s.arc)
            twice += s.radius * s.radius * (s.theta - std::sin(s.theta));
    }
    area = std::fabs(twice) / 2.0;
    return Vstr::eOk;
}

// ---------------------------------------------------------------------------------------------
// Filing

Vstr::ErrorStatus QvDbPolyline::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbCurve::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kClassVersion);
    filer->writeInt16(
        static_cast<Qv::Int16>((m_closed ? kClosedFlag : 0) | (m_plinegen ? kPlinegenFlag : 0)));
    filer->writeDouble(m_elevation);
    filer->writeDouble(m_thickness);
    filer->writeVector3d(m_normal);
    filer->writeUInt32(static_cast<Qv::UInt32>(m_vertices.size()));
    for (const Vertex& v : m_vertices) {
        filer->writePoint2d(v.point);
        filer->writeDouble(v.bulge);
        filer->writeDouble(v.startWidth);
        filer->writeDouble(v.endWidth);
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbPolyline::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbCurve::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    Qv::Int16 flags = 0;
    double elevation = 0.0, thickness = 0.0;
    QvGeVector3d normal;
    Qv::UInt32 count = 0;
    filer->readInt16(&flags);
    filer->readDouble(&elevation);
    filer->readDouble(&thickness);
    filer->readVector3d(&normal);
    filer->readUInt32(&count);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    // The count comes from outside: no more room is taken than the bytes left can fill (a
    // vertex files at least 40 bytes), and reading stops at the first failure.
    constexpr Qv::Int64 kVertexBytes = 40;
    std::vector<Vertex> vertices;
    vertices.reserve(static_cast<std::size_t>(
        std::min<Qv::Int64>(count, std::max<Qv::Int64>(0, filer->bytesLeft() / kVertexBytes))));
    for (Qv::UInt32 i = 0; i < count; ++i) {
        Vertex v;
        filer->readPoint2d(&v.point);
        filer->readDouble(&v.bulge);
        filer->readDouble(&v.startWidth);
        filer->readDouble(&v.endWidth);
        if (filer->filerStatus() != Vstr::eOk)
            return filer->filerStatus();
        vertices.push_back(v);
    }
    m_closed = (flags & kClosedFlag) != 0;
    m_plinegen = (flags & kPlinegenFlag) != 0;
    m_elevation = elevation;
    m_thickness = thickness;
    m_normal = isUnitNormal(normal) ? normal.normal() : QvGeVector3d::kZAxis;
    m_vertices = std::move(vertices);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPolyline::dxfOutFields(QvDbDxfFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbCurve::dxfOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeItem(100, L"AcDbPolyline");
    filer->writeItem(90, static_cast<Qv::Int32>(m_vertices.size()));
    filer->writeItem(70, static_cast<Qv::Int16>((m_closed ? kClosedFlag : 0) |
                                                (m_plinegen ? kPlinegenFlag : 0)));
    const double common = constantWidth();
    if (common >= 0.0)
        filer->writeItem(43, common);
    if (m_elevation != 0.0)
        filer->writeItem(38, m_elevation);
    if (m_thickness != 0.0)
        filer->writeItem(39, m_thickness);
    for (const Vertex& v : m_vertices) {
        filer->writeItem(10, v.point);
        if (common < 0.0) {
            filer->writeItem(40, v.startWidth);
            filer->writeItem(41, v.endWidth);
        }
        if (v.bulge != 0.0)
            filer->writeItem(42, v.bulge);
    }
    if (m_normal != QvGeVector3d::kZAxis)
        filer->writeItem(210, m_normal);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbPolyline::dxfInFields(QvDbDxfFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbCurve::dxfInFields(filer); es != Vstr::eOk)
        return es;
    DxfReader in(filer);
    if (in.entityCommon(this) != Vstr::eOk || in.subclass(L"AcDbPolyline") != Vstr::eOk)
        return in.status();
    std::vector<Vertex> vertices;
    Qv::Int16 flags = 0;
    double elevation = 0.0, thickness = 0.0, common = -1.0;
    QvGeVector3d normal = QvGeVector3d::kZAxis;
    bool perVertexWidth = false;
    QvDxfGroup g;
    while (in.next(g)) {
        switch (g.code) {
            case 10: {
                Vertex v;
                v.point.set(g.value[0], g.value[1]);
                vertices.push_back(v);
                break;
            }
            case 40:
            case 41:
            case 42:
                if (vertices.empty())
                    return in.expected(10);
                if (g.code == 42)
                    vertices.back().bulge = g.value[0];
                else
                    (g.code == 40 ? vertices.back().startWidth : vertices.back().endWidth) =
                        std::max(0.0, g.value[0]);
                perVertexWidth = perVertexWidth || g.code != 42;
                break;
            case 43:
                common = std::max(0.0, g.value[0]);
                break;
            case 70:
                flags = static_cast<Qv::Int16>(g.integer);
                break;
            case 38:
                elevation = g.value[0];
                break;
            case 39:
                thickness = g.value[0];
                break;
            case 210:
                normal = groupVector(g);
                break;
            default:
                break;
        }
    }
    if (in.status() != Vstr::eOk)
        return in.status();
    if (common >= 0.0 && !perVertexWidth)
        for (Vertex& v : vertices) v.startWidth = v.endWidth = common;
    assertWriteEnabled();
    m_vertices = std::move(vertices);
    m_closed = (flags & kClosedFlag) != 0;
    m_plinegen = (flags & kPlinegenFlag) != 0;
    m_elevation = elevation;
    m_thickness = thickness;
    m_normal = isUnitNormal(normal) ? normal.normal() : QvGeVector3d::kZAxis;
    return Vstr::eOk;
}
