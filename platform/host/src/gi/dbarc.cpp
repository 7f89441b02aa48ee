// QvDbCircle and QvDbArc: circles and arcs in the plane of their normal.

#include "entimpl.h"

#include <qvhost/geplane.h>

#include <algorithm>
#include <cmath>

QVRX_CONS_DEFINE_MEMBERS(QvDbCircle, QvDbCurve, 0, 0, 0, L"CIRCLE", nullptr)
QVRX_CONS_DEFINE_MEMBERS(QvDbArc, QvDbCurve, 0, 0, 0, L"ARC", nullptr)

using namespace qvent;

namespace {

// A circular arc from start through sweep (> 0) about normal, angles in the entity coordinate
// system.
struct Circ {
    QvGePoint3d center;
    QvGeVector3d normal;
    double radius = 1.0;
    double start = 0.0;
    double sweep = QvGe::k2Pi;

    QvGeVector3d x() const {
        QvGeVector3d xa, ya;
        ecsAxes(normal, xa, ya);
        return xa;
    }
    QvGeVector3d y() const { return normal.crossProduct(x()); }
    QvGePoint3d at(double angle) const {
        return center + x() * (radius * std::cos(angle)) + y() * (radius * std::sin(angle));
    }
    QvGeVector3d derivAt(double angle) const {
        return x() * (-radius * std::sin(angle)) + y() * (radius * std::cos(angle));
    }
    bool full() const { return sweep >= QvGe::k2Pi - 1e-15; }
    double tol() const { return 1e-9 * (1.0 + radius) / std::max(radius, 1e-300); }
    bool paramOk(double p) const { return p >= start - tol() && p <= start + sweep + tol(); }
    // Angle of a point's direction from the centre, in [0, 2 pi).
    double angleOf(const QvGePoint3d& p) const {
        const QvGeVector3d d = p - center;
        return wrapAngle(std::atan2(d.dotProduct(y()), d.dotProduct(x())));
    }
    // The parameter of a direction angle, when it lies on the arc (with tolerance).
    bool paramOfAngle(double angle, double& param) const {
        const double d = wrapAngle(angle - start);
        if (d <= sweep + tol()) {
            param = start + std::min(d, sweep);
            return true;
        }
        if (d >= QvGe::k2Pi - tol()) {
            param = start;
            return true;
        }
        return false;
    }
    Span span() const {
        Span p;
        p.kind = Span::kArc;
        p.center = center;
        p.normal = normal;
        p.xAxis = x();
        p.radius = radius;
        p.start = start;
        p.sweep = sweep;
        return p;
    }
    QvGeCircArc3d geArc() const {
        return QvGeCircArc3d(center, normal, x(), radius, start, start + sweep);
    }

    void extents(QvDbExtents& box, double thickness) const {
        auto add = [&](const QvGePoint3d& p) {
            box.addPoint(p);
            if (thickness != 0.0)
                box.addPoint(p + normal * thickness);
        };
        add(at(start));
        add(at(start + sweep));
        const QvGeVector3d xa = x(), ya = y();
        for (int axis = 0; axis < 3; ++axis) {
            const double base = std::atan2(ya[axis], xa[axis]);
            for (double a : {base, base + QvGe::kPi}) {
                double p = 0.0;
                if (paramOfAngle(wrapAngle(a), p))
                    add(at(p));
            }
        }
    }

    Vstr::ErrorStatus paramAtPoint(const QvGePoint3d& point, double& param) const {
        const QvGeVector3d d = point - center;
        const double off = d.dotProduct(normal);
        const double r = (d - normal * off).length();
        const double tolerance = pointTol(point) + 1e-9 * radius;
        if (std::fabs(off) > tolerance || std::fabs(r - radius) > tolerance)
            return Vstr::eInvalidInput;
        return paramOfAngle(angleOf(point), param) ? Vstr::eOk : Vstr::eInvalidInput;
    }

    QvGePoint3d closest(const QvGePoint3d& p, bool extend) const {
        Span arc = span();
        if (extend)
            arc.sweep = QvGe::k2Pi;
        return closestOnArc(arc, p);
    }

    void osnap(QvDb::OsnapMode mode, bool isArc, const QvGePoint3d& pick, const QvGePoint3d& last,
               QvGePoint3dArray& out) const {
        switch (mode) {
            case QvDb::kOsModeEnd:
                if (isArc) {
                    out.append(at(start));
                    out.append(at(start + sweep));
                }
                break;
            case QvDb::kOsModeMid:
                if (isArc)
                    out.append(at(start + sweep / 2.0));
                break;
            case QvDb::kOsModeCen:
                out.append(center);
                break;
            case QvDb::kOsModeQuad:
                for (int k = 0; k < 4; ++k) {
                    double p = 0.0;
                    if (paramOfAngle(k * QvGe::kPi / 2.0, p))
                        out.append(at(p));
                }
                break;
            case QvDb::kOsModeNear:
                out.append(closest(pick, false));
                break;
            case QvDb::kOsModePerp: {
                QvGeVector3d d = last - center;
                d -= normal * d.dotProduct(normal);
                if (d.isZeroLength())
                    break;
                const QvGePoint3d foot = center + d.normal() * radius;
                double p = 0.0;
                if (paramOfAngle(angleOf(foot), p))
                    out.append(foot);
                break;
            }
            default:
                break;
        }
    }
};

// What a transform makes of a circle or arc: refused unless it is a similarity in the plane.
Vstr::ErrorStatus transformCirc(const QvGeMatrix3d& m, Circ& c, double& thickness) {
    const PlaneMap pm = mapPlane(m, c.normal);
    if (pm.degenerate || !pm.similar)
        return Vstr::eNotApplicable;
    const QvGePoint3d s = m * c.at(c.start), e = m * c.at(c.start + c.sweep);
    Circ out;
    out.center = m * c.center;
    out.normal = pm.normal;
    out.radius = c.radius * pm.scale;
    out.sweep = c.sweep;
    if (c.full()) {
        out.start = 0.0;
    } else {
        // Mirrored, the arc runs the other way about the kept normal: from the end's image.
        out.start = out.angleOf(pm.mirrored ? e : s);
    }
    thickness *= pm.normalScale;
    c = out;
    return Vstr::eOk;
}

void writeCircleGroups(QvDbDxfFiler* filer, const QvGePoint3d& center, double radius,
                       const QvGeVector3d& normal, double thickness) {
    filer->writeItem(100, L"AcDbCircle");
    if (thickness != 0.0)
        filer->writeItem(39, thickness);
    filer->writeItem(10, worldToEcs(normal) * center);
    filer->writeItem(40, radius);
    if (normal != QvGeVector3d::kZAxis)
        filer->writeItem(210, normal);
}

// The AcDbCircle groups; the centre comes back in world coordinates.
Vstr::ErrorStatus readCircleGroups(DxfReader& in, QvGePoint3d& center, double& radius,
                                   QvGeVector3d& normal, double& thickness) {
    if (in.subclass(L"AcDbCircle") != Vstr::eOk)
        return in.status();
    QvGePoint3d ocs;
    bool haveCenter = false, haveRadius = false;
    normal = QvGeVector3d::kZAxis;
    QvDxfGroup g;
    while (in.next(g)) {
        switch (g.code) {
            case 10:
                ocs = groupPoint(g);
                haveCenter = true;
                break;
            case 40:
                radius = g.value[0];
                haveRadius = true;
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
    if (!haveCenter)
        return in.missing(10);
    if (!haveRadius)
        return in.missing(40);
    if (!(radius > 0.0))
        return in.filer()->setError(Vstr::eInvalidInput, L"\nInvalid radius");
    if (!isUnitNormal(normal))
        normal = QvGeVector3d::kZAxis;
    normal = normal.normal();
    center = ecsToWorld(normal) * ocs;
    return Vstr::eOk;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Circle

QvDbCircle::QvDbCircle() = default;
QvDbCircle::QvDbCircle(const QvGePoint3d& center, const QvGeVector3d& normal, double radius)
    : m_center(center),
      m_radius(radius > 0.0 ? radius : 1.0),
      m_normal(isUnitNormal(normal) ? normal.normal() : QvGeVector3d::kZAxis) {}
QvDbCircle::~QvDbCircle() = default;

namespace {
Circ circOf(const QvGePoint3d& c, const QvGeVector3d& n, double r) {
    Circ out;
    out.center = c;
    out.normal = n;
    out.radius = r;
    return out;
}
}  // namespace

QvGePoint3d QvDbCircle::center() const {
    assertReadEnabled();
    return m_center;
}
Vstr::ErrorStatus QvDbCircle::setCenter(const QvGePoint3d& center) {
    assertWriteEnabled();
    m_center = center;
    return Vstr::eOk;
}
double QvDbCircle::radius() const {
    assertReadEnabled();
    return m_radius;
}
Vstr::ErrorStatus QvDbCircle::setRadius(double radius) {
    if (!(radius > 0.0) || !std::isfinite(radius))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_radius = radius;
    return Vstr::eOk;
}
QvGeVector3d QvDbCircle::normal() const {
    assertReadEnabled();
    return m_normal;
}
Vstr::ErrorStatus QvDbCircle::setNormal(const QvGeVector3d& normal) {
    if (!isUnitNormal(normal))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_normal = normal.normal();
    return Vstr::eOk;
}
double QvDbCircle::thickness() const {
    assertReadEnabled();
    return m_thickness;
}
Vstr::ErrorStatus QvDbCircle::setThickness(double thickness) {
    if (!std::isfinite(thickness))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_thickness = thickness;
    return Vstr::eOk;
}
double QvDbCircle::circumference() const {
    return QvGe::k2Pi * radius();
}
double QvDbCircle::diameter() const {
    return 2.0 * radius();
}

QvGeCircArc3d QvDbCircle::geArc() const {
    assertReadEnabled();
    return circOf(m_center, m_normal, m_radius).geArc();
}

bool QvDbCircle::worldDraw(QvGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (worldDraw == nullptr)
        return true;
    if (m_thickness != 0.0)
        worldDraw->subEntityTraits().setThickness(m_thickness);
    (void)worldDraw->geometry().circle(m_center, m_radius, m_normal);
    return true;
}

Vstr::ErrorStatus QvDbCircle::getGeomExtents(QvDbExtents& extents) const {
    assertReadEnabled();
    extents.reset();
    circOf(m_center, m_normal, m_radius).extents(extents, m_thickness);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbCircle::transformBy(const QvGeMatrix3d& transform) {
    assertReadEnabled();
    Circ c = circOf(m_center, m_normal, m_radius);
    double thickness = m_thickness;
    if (const Vstr::ErrorStatus es = transformCirc(transform, c, thickness); es != Vstr::eOk)
        return es;
    assertWriteEnabled();
    m_center = c.center;
    m_normal = c.normal;
    m_radius = c.radius;
    m_thickness = thickness;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbCircle::getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker,
                                             const QvGePoint3d& pickPoint,
                                             const QvGePoint3d& lastPoint, const QvGeMatrix3d&,
                                             QvGePoint3dArray& snapPoints, QvDbIntArray&) const {
    assertReadEnabled();
    circOf(m_center, m_normal, m_radius).osnap(osnapMode, false, pickPoint, lastPoint, snapPoints);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbCircle::intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                            QvGePoint3dArray& points, Qv::GsMarker,
                                            Qv::GsMarker) const {
    assertReadEnabled();
    return intersectEntities(this, entity, intType, points);
}

bool QvDbCircle::isPlanar() const {
    return true;
}

Vstr::ErrorStatus QvDbCircle::getPlane(QvGePlane& plane, QvDb::Planarity& type) const {
    assertReadEnabled();
    plane.set(m_center, m_normal);
    type = QvDb::kPlanar;
    return Vstr::eOk;
}

void QvDbCircle::list() const {
    QvDbEntity::list();
    listPoint(L"center point,", m_center);
    listValue(L"radius", m_radius);
    listValue(L"circumference", QvGe::k2Pi * m_radius);
    listValue(L"area", QvGe::kPi * m_radius * m_radius);
    if (m_thickness != 0.0)
        listValue(L"Thickness =", m_thickness);
}

bool QvDbCircle::isClosed() const {
    return true;
}
bool QvDbCircle::isPeriodic() const {
    return true;
}

Vstr::ErrorStatus QvDbCircle::getStartParam(double& param) const {
    param = 0.0;
    return Vstr::eOk;
}
Vstr::ErrorStatus QvDbCircle::getEndParam(double& param) const {
    param = QvGe::k2Pi;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbCircle::getPointAtParam(double param, QvGePoint3d& point) const {
    assertReadEnabled();
    const Circ c = circOf(m_center, m_normal, m_radius);
    if (!c.paramOk(param))
        return Vstr::eInvalidInput;
    point = c.at(param);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbCircle::getParamAtPoint(const QvGePoint3d& point, double& param) const {
    assertReadEnabled();
    return circOf(m_center, m_normal, m_radius).paramAtPoint(point, param);
}

Vstr::ErrorStatus QvDbCircle::getDistAtParam(double param, double& dist) const {
    assertReadEnabled();
    if (!circOf(m_center, m_normal, m_radius).paramOk(param))
        return Vstr::eInvalidInput;
    dist = std::clamp(param, 0.0, QvGe::k2Pi) * m_radius;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbCircle::getParamAtDist(double dist, double& param) const {
    assertReadEnabled();
    const double len = QvGe::k2Pi * m_radius;
    if (!(dist >= -1e-9 * (1.0 + len) && dist <= len * (1.0 + 1e-12) + 1e-9))
        return Vstr::eInvalidInput;
    param = std::clamp(dist / m_radius, 0.0, QvGe::k2Pi);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbCircle::getFirstDeriv(double param, QvGeVector3d& firstDeriv) const {
    assertReadEnabled();
    const Circ c = circOf(m_center, m_normal, m_radius);
    if (!c.paramOk(param))
        return Vstr::eInvalidInput;
    firstDeriv = c.derivAt(param);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbCircle::getSecondDeriv(double param, QvGeVector3d& secondDeriv) const {
    assertReadEnabled();
    const Circ c = circOf(m_center, m_normal, m_radius);
    if (!c.paramOk(param))
        return Vstr::eInvalidInput;
    secondDeriv = m_center - c.at(param);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbCircle::getClosestPointTo(const QvGePoint3d& givenPoint,
                                                QvGePoint3d& pointOnCurve, bool) const {
    assertReadEnabled();
    pointOnCurve = circOf(m_center, m_normal, m_radius).closest(givenPoint, true);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbCircle::getClosestPointTo(const QvGePoint3d& givenPoint,
                                                const QvGeVector3d& direction,
                                                QvGePoint3d& pointOnCurve, bool) const {
    assertReadEnabled();
    pointOnCurve = geArc().projClosestPointTo(givenPoint, direction);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbCircle::getArea(double& area) const {
    assertReadEnabled();
    area = QvGe::kPi * m_radius * m_radius;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbCircle::getGeCurve(QvGeCurve3d*& curve) const {
    curve = new QvGeCircArc3d(geArc());
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbCircle::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbCurve::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kClassVersion);
    filer->writePoint3d(m_center);
    filer->writeDouble(m_radius);
    filer->writeVector3d(m_normal);
    filer->writeDouble(m_thickness);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbCircle::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbCurve::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    QvGePoint3d center;
    QvGeVector3d normal;
    double radius = 0.0, thickness = 0.0;
    filer->readPoint3d(&center);
    filer->readDouble(&radius);
    filer->readVector3d(&normal);
    filer->readDouble(&thickness);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    m_center = center;
    m_radius = radius > 0.0 ? radius : 1.0;
    m_normal = isUnitNormal(normal) ? normal.normal() : QvGeVector3d::kZAxis;
    m_thickness = thickness;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbCircle::dxfOutFields(QvDbDxfFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbCurve::dxfOutFields(filer); es != Vstr::eOk)
        return es;
    writeCircleGroups(filer, m_center, m_radius, m_normal, m_thickness);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbCircle::dxfInFields(QvDbDxfFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbCurve::dxfInFields(filer); es != Vstr::eOk)
        return es;
    DxfReader in(filer);
    if (in.entityCommon(this) != Vstr::eOk)
        return in.status();
    QvGePoint3d center;
    QvGeVector3d normal;
    double radius = 0.0, thickness = 0.0;
    if (const Vstr::ErrorStatus es = readCircleGroups(in, center, radius, normal, thickness);
        es != Vstr::eOk)
        return es;
    assertWriteEnabled();
    m_center = center;
    m_radius = radius;
    m_normal = normal;
    m_thickness = thickness;
    return Vstr::eOk;
}

// ---------------------------------------------------------------------------------------------
// Arc

QvDbArc::QvDbArc() = default;
QvDbArc::QvDbArc(const QvGePoint3d& center, double radius, double startAngle, double endAngle)
    : QvDbArc(center, QvGeVector3d::kZAxis, radius, startAngle, endAngle) {}
QvDbArc::QvDbArc(const QvGePoint3d& center, const QvGeVector3d& normal, double radius,
                 double startAngle, double endAngle)
    : m_center(center),
      m_radius(radius > 0.0 ? radius : 1.0),
      m_startAngle(wrapAngle(startAngle)),
      m_endAngle(wrapAngle(endAngle)),
      m_normal(isUnitNormal(normal) ? normal.normal() : QvGeVector3d::kZAxis) {}
QvDbArc::~QvDbArc() = default;

namespace {
Circ arcOf(const QvGePoint3d& c, const QvGeVector3d& n, double r, double s, double e) {
    Circ out = circOf(c, n, r);
    out.start = s;
    const double d = wrapAngle(e - s);
    out.sweep = d > 0.0 ? d : QvGe::k2Pi;
    return out;
}
}  // namespace

QvGePoint3d QvDbArc::center() const {
    assertReadEnabled();
    return m_center;
}
Vstr::ErrorStatus QvDbArc::setCenter(const QvGePoint3d& center) {
    assertWriteEnabled();
    m_center = center;
    return Vstr::eOk;
}
double QvDbArc::radius() const {
    assertReadEnabled();
    return m_radius;
}
Vstr::ErrorStatus QvDbArc::setRadius(double radius) {
    if (!(radius > 0.0) || !std::isfinite(radius))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_radius = radius;
    return Vstr::eOk;
}
double QvDbArc::startAngle() const {
    assertReadEnabled();
    return m_startAngle;
}
Vstr::ErrorStatus QvDbArc::setStartAngle(double angle) {
    if (!std::isfinite(angle))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_startAngle = wrapAngle(angle);
    return Vstr::eOk;
}
double QvDbArc::endAngle() const {
    assertReadEnabled();
    return m_endAngle;
}
Vstr::ErrorStatus QvDbArc::setEndAngle(double angle) {
    if (!std::isfinite(angle))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_endAngle = wrapAngle(angle);
    return Vstr::eOk;
}
double QvDbArc::totalAngle() const {
    assertReadEnabled();
    return arcOf(m_center, m_normal, m_radius, m_startAngle, m_endAngle).sweep;
}
double QvDbArc::length() const {
    return totalAngle() * m_radius;
}
QvGeVector3d QvDbArc::normal() const {
    assertReadEnabled();
    return m_normal;
}
Vstr::ErrorStatus QvDbArc::setNormal(const QvGeVector3d& normal) {
    if (!isUnitNormal(normal))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_normal = normal.normal();
    return Vstr::eOk;
}
double QvDbArc::thickness() const {
    assertReadEnabled();
    return m_thickness;
}
Vstr::ErrorStatus QvDbArc::setThickness(double thickness) {
    if (!std::isfinite(thickness))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_thickness = thickness;
    return Vstr::eOk;
}

QvGeCircArc3d QvDbArc::geArc() const {
    assertReadEnabled();
    return arcOf(m_center, m_normal, m_radius, m_startAngle, m_endAngle).geArc();
}

bool QvDbArc::worldDraw(QvGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (worldDraw == nullptr)
        return true;
    if (m_thickness != 0.0)
        worldDraw->subEntityTraits().setThickness(m_thickness);
    const Circ c = arcOf(m_center, m_normal, m_radius, m_startAngle, m_endAngle);
    (void)worldDraw->geometry().circularArc(m_center, m_radius, m_normal, c.at(c.start) - m_center,
                                            c.sweep);
    return true;
}

Vstr::ErrorStatus QvDbArc::getGeomExtents(QvDbExtents& extents) const {
    assertReadEnabled();
    extents.reset();
    arcOf(m_center, m_normal, m_radius, m_startAngle, m_endAngle).extents(extents, m_thickness);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbArc::transformBy(const QvGeMatrix3d& transform) {
    assertReadEnabled();
    Circ c = arcOf(m_center, m_normal, m_radius, m_startAngle, m_endAngle);
    double thickness = m_thickness;
    if (const Vstr::ErrorStatus es = transformCirc(transform, c, thickness); es != Vstr::eOk)
        return es;
    assertWriteEnabled();
    m_center = c.center;
    m_normal = c.normal;
    m_radius = c.radius;
    m_startAngle = wrapAngle(c.start);
    m_endAngle = wrapAngle(c.start + c.sweep);
    m_thickness = thickness;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbArc::getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker,
                                          const QvGePoint3d& pickPoint,
                                          const QvGePoint3d& lastPoint, const QvGeMatrix3d&,
                                          QvGePoint3dArray& snapPoints, QvDbIntArray&) const {
    assertReadEnabled();
    arcOf(m_center, m_normal, m_radius, m_startAngle, m_endAngle)
        .osnap(osnapMode, true, pickPoint, lastPoint, snapPoints);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbArc::intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                         QvGePoint3dArray& points, Qv::GsMarker,
                                         Qv::GsMarker) const {
    assertReadEnabled();
    return intersectEntities(this, entity, intType, points);
}

bool QvDbArc::isPlanar() const {
    return true;
}

Vstr::ErrorStatus QvDbArc::getPlane(QvGePlane& plane, QvDb::Planarity& type) const {
    assertReadEnabled();
    plane.set(m_center, m_normal);
    type = QvDb::kPlanar;
    return Vstr::eOk;
}

void QvDbArc::list() const {
    QvDbEntity::list();
    listPoint(L"center point,", m_center);
    listValue(L"radius", m_radius);
    listAngle(L"start angle", m_startAngle);
    listAngle(L"end angle", m_endAngle);
    listValue(L"length", length());
    if (m_thickness != 0.0)
        listValue(L"Thickness =", m_thickness);
}

Vstr::ErrorStatus QvDbArc::getStartParam(double& param) const {
    assertReadEnabled();
    param = m_startAngle;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbArc::getEndParam(double& param) const {
    param = startAngle() + totalAngle();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbArc::getPointAtParam(double param, QvGePoint3d& point) const {
    assertReadEnabled();
    const Circ c = arcOf(m_center, m_normal, m_radius, m_startAngle, m_endAngle);
    if (!c.paramOk(param))
        return Vstr::eInvalidInput;
    point = c.at(param);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbArc::getParamAtPoint(const QvGePoint3d& point, double& param) const {
    assertReadEnabled();
    return arcOf(m_center, m_normal, m_radius, m_startAngle, m_endAngle).paramAtPoint(point, param);
}

Vstr::ErrorStatus QvDbArc::getDistAtParam(double param, double& dist) const {
    assertReadEnabled();
    const Circ c = arcOf(m_center, m_normal, m_radius, m_startAngle, m_endAngle);
    if (!c.paramOk(param))
        return Vstr::eInvalidInput;
    dist = std::clamp(param - c.start, 0.0, c.sweep) * m_radius;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbArc::getParamAtDist(double dist, double& param) const {
    assertReadEnabled();
    const Circ c = arcOf(m_center, m_normal, m_radius, m_startAngle, m_endAngle);
    const double len = c.sweep * m_radius;
    if (!(dist >= -1e-9 * (1.0 + len) && dist <= len + 1e-9 * (1.0 + len)))
        return Vstr::eInvalidInput;
    param = c.start + std::clamp(dist / m_radius, 0.0, c.sweep);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbArc::getFirstDeriv(double param, QvGeVector3d& firstDeriv) const {
    assertReadEnabled();
    const Circ c = arcOf(m_center, m_normal, m_radius, m_startAngle, m_endAngle);
    if (!c.paramOk(param))
        return Vstr::eInvalidInput;
    firstDeriv = c.derivAt(param);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbArc::getSecondDeriv(double param, QvGeVector3d& secondDeriv) const {
    assertReadEnabled();
    const Circ c = arcOf(m_center, m_normal, m_radius, m_startAngle, m_endAngle);
    if (!c.paramOk(param))
        return Vstr::eInvalidInput;
    secondDeriv = m_center - c.at(param);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbArc::getClosestPointTo(const QvGePoint3d& givenPoint,
                                             QvGePoint3d& pointOnCurve, bool extend) const {
    assertReadEnabled();
    pointOnCurve =
        arcOf(m_center, m_normal, m_radius, m_startAngle, m_endAngle).closest(givenPoint, extend);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbArc::getClosestPointTo(const QvGePoint3d& givenPoint,
                                             const QvGeVector3d& direction,
                                             QvGePoint3d& pointOnCurve, bool extend) const {
    assertReadEnabled();
    Circ c = arcOf(m_center, m_normal, m_radius, m_startAngle, m_endAngle);
    if (extend)
        c.sweep = QvGe::k2Pi;
    pointOnCurve = c.geArc().projClosestPointTo(givenPoint, direction);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbArc::getArea(double& area) const {
    // The segment between the arc and its chord.
    const double t = totalAngle();
    area = 0.5 * m_radius * m_radius * (t - std::sin(t));
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbArc::getGeCurve(QvGeCurve3d*& curve) const {
    curve = new QvGeCircArc3d(geArc());
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbArc::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbCurve::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kClassVersion);
    filer->writePoint3d(m_center);
    filer->writeDouble(m_radius);
    filer->writeDouble(m_startAngle);
    filer->writeDouble(m_endAngle);
    filer->writeVector3d(m_normal);
    filer->writeDouble(m_thickness);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbArc::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbCurve::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    QvGePoint3d center;
    QvGeVector3d normal;
    double radius = 0.0, start = 0.0, end = 0.0, thickness = 0.0;
    filer->readPoint3d(&center);
    filer->readDouble(&radius);
    filer->readDouble(&start);
    filer->readDouble(&end);
    filer->readVector3d(&normal);
    filer->readDouble(&thickness);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    m_center = center;
    m_radius = radius > 0.0 ? radius : 1.0;
    m_startAngle = wrapAngle(start);
    m_endAngle = wrapAngle(end);
    m_normal = isUnitNormal(normal) ? normal.normal() : QvGeVector3d::kZAxis;
    m_thickness = thickness;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbArc::dxfOutFields(QvDbDxfFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbCurve::dxfOutFields(filer); es != Vstr::eOk)
        return es;
    writeCircleGroups(filer, m_center, m_radius, m_normal, m_thickness);
    filer->writeItem(100, L"AcDbArc");
    filer->writeItem(50, toDegrees(m_startAngle));
    filer->writeItem(51, toDegrees(m_endAngle));
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbArc::dxfInFields(QvDbDxfFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbCurve::dxfInFields(filer); es != Vstr::eOk)
        return es;
    DxfReader in(filer);
    if (in.entityCommon(this) != Vstr::eOk)
        return in.status();
    QvGePoint3d center;
    QvGeVector3d normal;
    double radius = 0.0, thickness = 0.0;
    if (const Vstr::ErrorStatus es = readCircleGroups(in, center, radius, normal, thickness);
        es != Vstr::eOk)
        return es;
    if (in.subclass(L"AcDbArc") != Vstr::eOk)
        return in.status();
    double start = 0.0, end = 0.0;
    bool haveStart = false, haveEnd = false;
    QvDxfGroup g;
    while (in.next(g)) {
        if (g.code == 50) {
            start = toRadians(g.value[0]);
            haveStart = true;
        } else if (g.code == 51) {
            end = toRadians(g.value[0]);
            haveEnd = true;
        }
    }
    if (in.status() != Vstr::eOk)
        return in.status();
    if (!haveStart)
        return in.missing(50);
    if (!haveEnd)
        return in.missing(51);
    assertWriteEnabled();
    m_center = center;
    m_radius = radius;
    m_normal = normal;
    m_thickness = thickness;
    m_startAngle = wrapAngle(start);
    m_endAngle = wrapAngle(end);
    return Vstr::eOk;
}
