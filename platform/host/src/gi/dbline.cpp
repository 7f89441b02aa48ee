// QvDbLine: a straight segment, with an optional thickness along its normal.

#include "entimpl.h"

#include <qvhost/geplane.h>

#include <algorithm>
#include <cmath>

QVRX_CONS_DEFINE_MEMBERS(QvDbLine, QvDbCurve, 0, 0, 0, L"LINE", nullptr)

using namespace qvent;

QvDbLine::QvDbLine() = default;
QvDbLine::QvDbLine(const QvGePoint3d& start, const QvGePoint3d& end) : m_start(start), m_end(end) {}
QvDbLine::~QvDbLine() = default;

QvGePoint3d QvDbLine::startPoint() const {
    assertReadEnabled();
    return m_start;
}

Vstr::ErrorStatus QvDbLine::setStartPoint(const QvGePoint3d& point) {
    assertWriteEnabled();
    m_start = point;
    return Vstr::eOk;
}

QvGePoint3d QvDbLine::endPoint() const {
    assertReadEnabled();
    return m_end;
}

Vstr::ErrorStatus QvDbLine::setEndPoint(const QvGePoint3d& point) {
    assertWriteEnabled();
    m_end = point;
    return Vstr::eOk;
}

QvGeVector3d QvDbLine::normal() const {
    assertReadEnabled();
    return m_normal;
}

Vstr::ErrorStatus QvDbLine::setNormal(const QvGeVector3d& normal) {
    if (!isUnitNormal(normal))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_normal = normal.normal();
    return Vstr::eOk;
}

double QvDbLine::thickness() const {
    assertReadEnabled();
    return m_thickness;
}

Vstr::ErrorStatus QvDbLine::setThickness(double thickness) {
    if (!std::isfinite(thickness))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_thickness = thickness;
    return Vstr::eOk;
}

bool QvDbLine::worldDraw(QvGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (worldDraw == nullptr)
        return true;
    if (m_thickness != 0.0)
        worldDraw->subEntityTraits().setThickness(m_thickness);
    const QvGePoint3d points[2] = {m_start, m_end};
    (void)worldDraw->geometry().polyline(2, points, m_thickness != 0.0 ? &m_normal : nullptr);
    return true;
}

Vstr::ErrorStatus QvDbLine::getGeomExtents(QvDbExtents& extents) const {
    assertReadEnabled();
    extents.reset();
    extents.addPoint(m_start);
    extents.addPoint(m_end);
    if (m_thickness != 0.0) {
        extents.addPoint(m_start + m_normal * m_thickness);
        extents.addPoint(m_end + m_normal * m_thickness);
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbLine::transformBy(const QvGeMatrix3d& transform) {
    assertWriteEnabled();
    m_start.transformBy(transform);
    m_end.transformBy(transform);
    // The extrusion goes along with the line: its direction and length.
    const QvGeVector3d extrusion = transform * m_normal;
    if (!extrusion.isZeroLength()) {
        m_thickness *= extrusion.length();
        m_normal = extrusion.normal();
    } else {
        m_thickness = 0.0;
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbLine::getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker,
                                           const QvGePoint3d& pickPoint,
                                           const QvGePoint3d& lastPoint, const QvGeMatrix3d&,
                                           QvGePoint3dArray& snapPoints, QvDbIntArray&) const {
    assertReadEnabled();
    switch (osnapMode) {
        case QvDb::kOsModeEnd:
            snapPoints.append(m_start);
            snapPoints.append(m_end);
            break;
        case QvDb::kOsModeMid:
            snapPoints.append(m_start + (m_end - m_start) * 0.5);
            break;
        case QvDb::kOsModeNear: {
            QvGePoint3d p;
            if (getClosestPointTo(pickPoint, p) == Vstr::eOk)
                snapPoints.append(p);
            break;
        }
        case QvDb::kOsModePerp: {
            QvGePoint3d p;
            if (getClosestPointTo(lastPoint, p, true) == Vstr::eOk)
                snapPoints.append(p);
            break;
        }
        default:
            break;
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbLine::intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                          QvGePoint3dArray& points, Qv::GsMarker,
                                          Qv::GsMarker) const {
    assertReadEnabled();
    return intersectEntities(this, entity, intType, points);
}

bool QvDbLine::isPlanar() const {
    return true;
}

Vstr::ErrorStatus QvDbLine::getPlane(QvGePlane& plane, QvDb::Planarity& type) const {
    assertReadEnabled();
    const QvGeVector3d dir = m_end - m_start;
    const QvGeVector3d n =
        dir.isZeroLength() || dir.isPerpendicularTo(m_normal) ? m_normal : dir.perpVector();
    plane.set(m_start, n);
    type = QvDb::kLinear;
    return Vstr::eOk;
}

void QvDbLine::list() const {
    QvDbEntity::list();
    listPoint(L"from point,", m_start);
    listPoint(L"to point,", m_end);
    listValue(L"Length =", m_start.distanceTo(m_end));
    if (m_thickness != 0.0)
        listValue(L"Thickness =", m_thickness);
}

// ---------------------------------------------------------------------------------------------
// Curve

namespace {
double paramTol(double length) {
    return 1e-9 * (1.0 + length);
}
}  // namespace

Vstr::ErrorStatus QvDbLine::getStartParam(double& param) const {
    assertReadEnabled();
    param = 0.0;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbLine::getEndParam(double& param) const {
    assertReadEnabled();
    param = m_start.distanceTo(m_end);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbLine::getPointAtParam(double param, QvGePoint3d& point) const {
    assertReadEnabled();
    const double len = m_start.distanceTo(m_end);
    if (!(param >= -paramTol(len) && param <= len + paramTol(len)))
        return Vstr::eInvalidInput;
    point = len > 0.0 ? m_start + (m_end - m_start) * (std::clamp(param, 0.0, len) / len) : m_start;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbLine::getParamAtPoint(const QvGePoint3d& point, double& param) const {
    assertReadEnabled();
    const double len = m_start.distanceTo(m_end);
    if (len == 0.0) {
        if (point.distanceTo(m_start) > pointTol(point))
            return Vstr::eInvalidInput;
        param = 0.0;
        return Vstr::eOk;
    }
    const QvGeVector3d u = (m_end - m_start) / len;
    const double t = (point - m_start).dotProduct(u);
    if ((m_start + u * t).distanceTo(point) > pointTol(point) || t < -paramTol(len) ||
        t > len + paramTol(len))
        return Vstr::eInvalidInput;
    param = std::clamp(t, 0.0, len);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbLine::getDistAtParam(double param, double& dist) const {
    assertReadEnabled();
    const double len = m_start.distanceTo(m_end);
    if (!(param >= -paramTol(len) && param <= len + paramTol(len)))
        return Vstr::eInvalidInput;
    dist = std::clamp(param, 0.0, len);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbLine::getParamAtDist(double dist, double& param) const {
    return getDistAtParam(dist, param);
}

Vstr::ErrorStatus QvDbLine::getFirstDeriv(double param, QvGeVector3d& firstDeriv) const {
    double dist = 0.0;
    if (const Vstr::ErrorStatus es = getDistAtParam(param, dist); es != Vstr::eOk)
        return es;
    firstDeriv = (m_end - m_start).normal();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbLine::getSecondDeriv(double param, QvGeVector3d& secondDeriv) const {
    double dist = 0.0;
    if (const Vstr::ErrorStatus es = getDistAtParam(param, dist); es != Vstr::eOk)
        return es;
    secondDeriv = QvGeVector3d::kIdentity;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbLine::getClosestPointTo(const QvGePoint3d& givenPoint,
                                              QvGePoint3d& pointOnCurve, bool extend) const {
    assertReadEnabled();
    const QvGeVector3d d = m_end - m_start;
    const double l2 = d.lengthSqrd();
    double t = l2 > 0.0 ? (givenPoint - m_start).dotProduct(d) / l2 : 0.0;
    if (!extend)
        t = std::clamp(t, 0.0, 1.0);
    pointOnCurve = m_start + d * t;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbLine::getClosestPointTo(const QvGePoint3d& givenPoint,
                                              const QvGeVector3d& direction,
                                              QvGePoint3d& pointOnCurve, bool extend) const {
    assertReadEnabled();
    if (m_start.isEqualTo(m_end)) {
        pointOnCurve = m_start;
        return Vstr::eOk;
    }
    if (extend)
        pointOnCurve = QvGeLine3d(m_start, m_end).projClosestPointTo(givenPoint, direction);
    else
        pointOnCurve = QvGeLineSeg3d(m_start, m_end).projClosestPointTo(givenPoint, direction);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbLine::getArea(double& area) const {
    area = 0.0;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbLine::getGeCurve(QvGeCurve3d*& curve) const {
    assertReadEnabled();
    curve = new QvGeLineSeg3d(m_start, m_end);
    return Vstr::eOk;
}

// ---------------------------------------------------------------------------------------------
// Filing

Vstr::ErrorStatus QvDbLine::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbCurve::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kClassVersion);
    filer->writePoint3d(m_start);
    filer->writePoint3d(m_end);
    filer->writeVector3d(m_normal);
    filer->writeDouble(m_thickness);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbLine::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbCurve::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    QvGePoint3d start, end;
    QvGeVector3d normal;
    double thickness = 0.0;
    filer->readPoint3d(&start);
    filer->readPoint3d(&end);
    filer->readVector3d(&normal);
    filer->readDouble(&thickness);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    m_start = start;
    m_end = end;
    m_normal = isUnitNormal(normal) ? normal.normal() : QvGeVector3d::kZAxis;
    m_thickness = thickness;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbLine::dxfOutFields(QvDbDxfFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbCurve::dxfOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeItem(100, L"AcDbLine");
    if (m_thickness != 0.0)
        filer->writeItem(39, m_thickness);
    filer->writeItem(10, m_start);
    filer->writeItem(11, m_end);
    if (m_normal != QvGeVector3d::kZAxis)
        filer->writeItem(210, m_normal);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbLine::dxfInFields(QvDbDxfFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbCurve::dxfInFields(filer); es != Vstr::eOk)
        return es;
    DxfReader in(filer);
    if (in.entityCommon(this) != Vstr::eOk || in.subclass(L"AcDbLine") != Vstr::eOk)
        return in.status();
    QvGePoint3d start, end;
    QvGeVector3d normal = QvGeVector3d::kZAxis;
    double thickness = 0.0;
    bool haveStart = false, haveEnd = false;
    QvDxfGroup g;
    while (in.next(g)) {
        switch (g.code) {
            case 10:
                start = groupPoint(g);
                haveStart = true;
                break;
            case 11:
                end = groupPoint(g);
                haveEnd = true;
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
    if (!haveStart)
        return in.missing(10);
    if (!haveEnd)
        return in.missing(11);
    assertWriteEnabled();
    m_start = start;
    m_end = end;
    m_normal = isUnitNormal(normal) ? normal.normal() : QvGeVector3d::kZAxis;
    m_thickness = thickness;
    return Vstr::eOk;
}
