// QvDbSpline: a spline through fit points.

#include "entimpl.h"

#include <qvhost/dbspline.h>

#include <algorithm>
#include <cmath>

QVRX_CONS_DEFINE_MEMBERS(QvDbSpline, QvDbCurve, 0, 0, 0, L"SPLINE", nullptr)

using namespace qvent;

namespace {

constexpr int kMaxDegree = 25;
// Points drawn per fit span: enough for a smooth look, few enough for long fits.
constexpr int kStepsPerSpan = 8;
// Point3d per fit point.
constexpr Qv::Int64 kFitPointBytes = 24;

bool finite(const QvGePoint3d& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool finite(const QvGeVector3d& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The end conditions of the curve: unit directions, since its parameter is the chord length.
QvGeVector3d direction(const QvGeVector3d& tangent) {
    return tangent.isZeroLength() ? QvGeVector3d() : tangent.normal();
}

QvGeCubicSplineCurve3d fitCurve(const QvGePoint3dArray& points, const QvGeVector3d& start,
                                const QvGeVector3d& end) {
    return QvGeCubicSplineCurve3d(points, direction(start), direction(end));
}

bool validFitData(const QvGePoint3dArray& points, int degree, double fitTolerance,
                  const QvGeVector3d& start, const QvGeVector3d& end) {
    if (degree < 1 || degree > kMaxDegree || !std::isfinite(fitTolerance) || fitTolerance < 0.0 ||
        !finite(start) || !finite(end))
        return false;
    for (const QvGePoint3d& p : points)
        if (!finite(p))
            return false;
    return fitCurve(points, start, end).numFitPoints() >= 2;
}

}  // namespace

QvDbSpline::QvDbSpline() = default;
QvDbSpline::~QvDbSpline() = default;

void QvDbSpline::refit() {
    m_curve = fitCurve(m_fitPoints, m_startTangent, m_endTangent);
}

Vstr::ErrorStatus QvDbSpline::setFitData(const QvGePoint3dArray& fitPoints, int degree,
                                         double fitTolerance, const QvGeVector3d& startTangent,
                                         const QvGeVector3d& endTangent) {
    if (!validFitData(fitPoints, degree, fitTolerance, startTangent, endTangent))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_fitPoints = fitPoints;
    m_degree = degree;
    m_fitTolerance = fitTolerance;
    m_startTangent = startTangent;
    m_endTangent = endTangent;
    refit();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbSpline::getFitData(QvGePoint3dArray& fitPoints, int& degree,
                                         double& fitTolerance, bool& tangentsExist,
                                         QvGeVector3d& startTangent,
                                         QvGeVector3d& endTangent) const {
    assertReadEnabled();
    if (!hasFitData())
        return Vstr::eInvalidInput;
    fitPoints = m_fitPoints;
    degree = m_degree;
    fitTolerance = m_fitTolerance;
    tangentsExist = !m_startTangent.isZeroLength() || !m_endTangent.isZeroLength();
    startTangent = m_startTangent;
    endTangent = m_endTangent;
    return Vstr::eOk;
}

int QvDbSpline::numFitPoints() const {
    assertReadEnabled();
    return m_fitPoints.length();
}

Vstr::ErrorStatus QvDbSpline::getFitPointAt(int index, QvGePoint3d& point) const {
    assertReadEnabled();
    if (index < 0 || index >= m_fitPoints.length())
        return Vstr::eInvalidIndex;
    point = m_fitPoints[index];
    return Vstr::eOk;
}

int QvDbSpline::degree() const {
    assertReadEnabled();
    return m_degree;
}

bool QvDbSpline::hasFitData() const {
    assertReadEnabled();
    return m_curve.numFitPoints() >= 2;
}

void QvDbSpline::getDrawPoints(QvGePoint3dArray& points) const {
    assertReadEnabled();
    points.setLogicalLength(0);
    const int n = m_curve.numFitPoints();
    if (n < 2)
        return;
    // The curve's own fit points are its knots: step through each span between them.
    double from = 0.0;
    points.append(m_curve.evalPoint(0.0));
    for (int i = 1; i < n; ++i) {
        const double to = from + m_curve.fitPointAt(i).distanceTo(m_curve.fitPointAt(i - 1));
        for (int k = 1; k <= kStepsPerSpan; ++k)
            points.append(k == kStepsPerSpan
                              ? m_curve.fitPointAt(i)
                              : m_curve.evalPoint(from + (to - from) * k / kStepsPerSpan));
        from = to;
    }
}

bool QvDbSpline::worldDraw(QvGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (worldDraw == nullptr)
        return true;
    QvGePoint3dArray points;
    getDrawPoints(points);
    if (points.length() >= 2)
        (void)worldDraw->geometry().polyline(static_cast<Qv::UInt32>(points.length()),
                                             points.asArrayPtr());
    return true;
}

Vstr::ErrorStatus QvDbSpline::getGeomExtents(QvDbExtents& extents) const {
    extents.reset();
    QvGePoint3dArray points;
    getDrawPoints(points);
    if (points.isEmpty())
        return Vstr::eInvalidExtents;
    for (const QvGePoint3d& p : points) extents.addPoint(p);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbSpline::transformBy(const QvGeMatrix3d& transform) {
    assertReadEnabled();
    QvGePoint3dArray points = m_fitPoints;
    for (QvGePoint3d& p : points) p.transformBy(transform);
    const QvGeVector3d start = transform * m_startTangent;
    const QvGeVector3d end = transform * m_endTangent;
    if (hasFitData() && !validFitData(points, m_degree, m_fitTolerance, start, end))
        return Vstr::eNotApplicable;
    assertWriteEnabled();
    m_fitPoints = points;
    m_startTangent = start;
    m_endTangent = end;
    refit();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbSpline::getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker,
                                             const QvGePoint3d& pickPoint,
                                             const QvGePoint3d& lastPoint, const QvGeMatrix3d&,
                                             QvGePoint3dArray& snapPoints, QvDbIntArray&) const {
    assertReadEnabled();
    if (!hasFitData())
        return Vstr::eOk;
    switch (osnapMode) {
        case QvDb::kOsModeEnd:
            addSnap(snapPoints, m_curve.fitPointAt(0));
            addSnap(snapPoints, m_curve.fitPointAt(m_curve.numFitPoints() - 1));
            break;
        case QvDb::kOsModeNear:
            addSnap(snapPoints, m_curve.closestPointTo(pickPoint));
            break;
        case QvDb::kOsModePerp:
            addSnap(snapPoints, m_curve.closestPointTo(lastPoint));
            break;
        default:
            break;
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbSpline::intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                            QvGePoint3dArray& points, Qv::GsMarker,
                                            Qv::GsMarker) const {
    assertReadEnabled();
    return intersectEntities(this, entity, intType, points);
}

void QvDbSpline::list() const {
    QvDbEntity::list();
    listValue(L"Degree:", m_degree);
    listValue(L"Number of fit points:", m_fitPoints.length());
    for (const QvGePoint3d& p : m_fitPoints) listPoint(L"Fit point", p);
    if (!m_startTangent.isZeroLength())
        listPoint(L"Start tangent", QvGePoint3d::kOrigin + m_startTangent);
    if (!m_endTangent.isZeroLength())
        listPoint(L"End tangent", QvGePoint3d::kOrigin + m_endTangent);
}

Vstr::ErrorStatus QvDbSpline::getStartParam(double& param) const {
    assertReadEnabled();
    if (!hasFitData())
        return Vstr::eInvalidInput;
    param = m_curve.interval().lowerBound();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbSpline::getEndParam(double& param) const {
    assertReadEnabled();
    if (!hasFitData())
        return Vstr::eInvalidInput;
    param = m_curve.interval().upperBound();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbSpline::getPointAtParam(double param, QvGePoint3d& point) const {
    assertReadEnabled();
    if (!hasFitData() || !m_curve.interval().contains(param))
        return Vstr::eInvalidInput;
    point = m_curve.evalPoint(param);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbSpline::getParamAtPoint(const QvGePoint3d& point, double& param) const {
    assertReadEnabled();
    if (!hasFitData())
        return Vstr::eInvalidInput;
    const double t = m_curve.paramOf(point);
    if (m_curve.evalPoint(t).distanceTo(point) > QvGeContext::gTol.equalPoint())
        return Vstr::eInvalidInput;
    param = t;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbSpline::getDistAtParam(double param, double& dist) const {
    assertReadEnabled();
    if (!hasFitData() || !m_curve.interval().contains(param))
        return Vstr::eInvalidInput;
    dist = m_curve.length(m_curve.interval().lowerBound(), param);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbSpline::getFirstDeriv(double param, QvGeVector3d& firstDeriv) const {
    assertReadEnabled();
    if (!hasFitData() || !m_curve.interval().contains(param))
        return Vstr::eInvalidInput;
    firstDeriv = m_curve.evalDeriv(param);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbSpline::getClosestPointTo(const QvGePoint3d& givenPoint,
                                                QvGePoint3d& pointOnCurve, bool) const {
    assertReadEnabled();
    if (!hasFitData())
        return Vstr::eInvalidInput;
    pointOnCurve = m_curve.closestPointTo(givenPoint);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbSpline::getGeCurve(QvGeCurve3d*& curve) const {
    assertReadEnabled();
    curve = nullptr;
    if (!hasFitData())
        return Vstr::eInvalidInput;
    curve = new QvGeCubicSplineCurve3d(m_curve);
    return Vstr::eOk;
}

// DWG: version, Int16 degree, Double fit tolerance, Vector3d start and end tangent, UInt32
// count, the fit points.
Vstr::ErrorStatus QvDbSpline::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbCurve::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kClassVersion);
    filer->writeInt16(static_cast<Qv::Int16>(m_degree));
    filer->writeDouble(m_fitTolerance);
    filer->writeVector3d(m_startTangent);
    filer->writeVector3d(m_endTangent);
    filer->writeUInt32(static_cast<Qv::UInt32>(m_fitPoints.length()));
    for (const QvGePoint3d& p : m_fitPoints) filer->writePoint3d(p);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbSpline::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbCurve::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    Qv::Int16 degree = 0;
    double fitTolerance = 0.0;
    QvGeVector3d start, end;
    Qv::UInt32 count = 0;
    filer->readInt16(&degree);
    filer->readDouble(&fitTolerance);
    filer->readVector3d(&start);
    filer->readVector3d(&end);
    filer->readUInt32(&count);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    // The count comes from outside: refuse one the bytes left cannot hold.
    if (static_cast<Qv::Int64>(count) > filer->bytesLeft() / kFitPointBytes)
        return Vstr::eFileCorrupt;
    QvGePoint3dArray points(static_cast<int>(count));
    for (Qv::UInt32 i = 0; i < count; ++i) {
        QvGePoint3d p;
        filer->readPoint3d(&p);
        if (filer->filerStatus() != Vstr::eOk)
            return filer->filerStatus();
        points.append(p);
    }
    // A spline without fit data (a fresh one) files and reads back as it is.
    if (count != 0 && !validFitData(points, degree, fitTolerance, start, end))
        return Vstr::eInvalidInput;
    m_fitPoints = points;
    m_degree = degree;
    m_fitTolerance = fitTolerance;
    m_startTangent = start;
    m_endTangent = end;
    refit();
    return Vstr::eOk;
}

// DXF: the fit-point form of SPLINE (no knots, no control points).
Vstr::ErrorStatus QvDbSpline::dxfOutFields(QvDbDxfFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbCurve::dxfOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeItem(100, L"AcDbSpline");
    filer->writeItem(70, static_cast<Qv::Int16>(0));
    filer->writeItem(71, static_cast<Qv::Int16>(m_degree));
    filer->writeItem(72, static_cast<Qv::Int16>(0));
    filer->writeItem(73, static_cast<Qv::Int16>(0));
    filer->writeItem(74, static_cast<Qv::Int16>(m_fitPoints.length()));
    filer->writeItem(44, m_fitTolerance);
    if (!m_startTangent.isZeroLength())
        filer->writeItem(12, m_startTangent);
    if (!m_endTangent.isZeroLength())
        filer->writeItem(13, m_endTangent);
    for (const QvGePoint3d& p : m_fitPoints) filer->writeItem(11, p);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbSpline::dxfInFields(QvDbDxfFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbCurve::dxfInFields(filer); es != Vstr::eOk)
        return es;
    DxfReader in(filer);
    if (in.entityCommon(this) != Vstr::eOk || in.subclass(L"AcDbSpline") != Vstr::eOk)
        return in.status();
    QvGePoint3dArray points;
    int degree = 3;
    double fitTolerance = 0.0;
    QvGeVector3d start, end;
    QvDxfGroup g;
    while (in.next(g)) {
        switch (g.code) {
            case 11:
                points.append(groupPoint(g));
                break;
            case 12:
                start = groupVector(g);
                break;
            case 13:
                end = groupVector(g);
                break;
            case 44:
                fitTolerance = g.value[0];
                break;
            case 71:
                degree = static_cast<int>(g.integer);
                break;
            default:
                break;  // flags, counts, knots and control points: the fit points define it
        }
    }
    if (in.status() != Vstr::eOk)
        return in.status();
    // Control points alone cannot be evaluated here: refuse rather than draw something else.
    if (points.isEmpty())
        return in.missing(11);
    if (!validFitData(points, degree, fitTolerance, start, end))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_fitPoints = points;
    m_degree = degree;
    m_fitTolerance = fitTolerance;
    m_startTangent = start;
    m_endTangent = end;
    refit();
    return Vstr::eOk;
}
