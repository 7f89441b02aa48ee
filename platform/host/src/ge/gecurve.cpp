// Entity roots, parameter intervals and the generic curve operations.

#include <algorithm>
#include <cmath>

#include "qvhost/gecurv2d.h"
#include "qvhost/gecurv3d.h"
#include "qvhost/gelinear2d.h"
#include "qvhost/geplane.h"
#include "geinternal.h"

using qvge_detail::integrate;
using qvge_detail::kSearchBound;
using qvge_detail::minimizeOn;

// ---------------------------------------------------------------- QvGeInterval

QvGeInterval::QvGeInterval(double lower, double upper, double tol) : m_tol(tol) {
    set(lower, upper);
}

QvGeInterval& QvGeInterval::set(double lower, double upper) {
    m_lower = std::min(lower, upper);
    m_upper = std::max(lower, upper);
    m_boundedBelow = m_boundedAbove = true;
    return *this;
}

QvGeInterval& QvGeInterval::setUpper(double upper) {
    m_upper = upper;
    m_boundedAbove = true;
    if (m_boundedBelow && m_lower > m_upper)
        std::swap(m_lower, m_upper);
    return *this;
}

QvGeInterval& QvGeInterval::setLower(double lower) {
    m_lower = lower;
    m_boundedBelow = true;
    if (m_boundedAbove && m_lower > m_upper)
        std::swap(m_lower, m_upper);
    return *this;
}

QvGeInterval& QvGeInterval::set() {
    m_lower = m_upper = 0.0;
    m_boundedBelow = m_boundedAbove = false;
    return *this;
}

double QvGeInterval::element() const {
    if (isBounded())
        return 0.5 * (m_lower + m_upper);
    if (m_boundedBelow)
        return m_lower;
    if (m_boundedAbove)
        return m_upper;
    return 0.0;
}

double QvGeInterval::length() const {
    return isBounded() ? m_upper - m_lower : -1.0;
}

bool QvGeInterval::contains(double value) const {
    if (m_boundedBelow && value < m_lower - m_tol)
        return false;
    if (m_boundedAbove && value > m_upper + m_tol)
        return false;
    return true;
}

bool QvGeInterval::contains(const QvGeInterval& other) const {
    if (m_boundedBelow && (!other.m_boundedBelow || other.m_lower < m_lower - m_tol))
        return false;
    if (m_boundedAbove && (!other.m_boundedAbove || other.m_upper > m_upper + m_tol))
        return false;
    return true;
}

bool QvGeInterval::intersectWith(const QvGeInterval& other, QvGeInterval& result) const {
    QvGeInterval r(m_tol);
    if (m_boundedBelow || other.m_boundedBelow) {
        double lower = m_boundedBelow ? m_lower : other.m_lower;
        if (m_boundedBelow && other.m_boundedBelow)
            lower = std::max(m_lower, other.m_lower);
        r.m_lower = lower;
        r.m_boundedBelow = true;
    }
    if (m_boundedAbove || other.m_boundedAbove) {
        double upper = m_boundedAbove ? m_upper : other.m_upper;
        if (m_boundedAbove && other.m_boundedAbove)
            upper = std::min(m_upper, other.m_upper);
        r.m_upper = upper;
        r.m_boundedAbove = true;
    }
    if (r.isBounded() && r.m_lower > r.m_upper) {
        if (r.m_lower - r.m_upper > m_tol)
            return false;
        r.m_upper = r.m_lower;  // touching within the tolerance
    }
    result = r;
    return true;
}

bool QvGeInterval::operator==(const QvGeInterval& other) const {
    if (m_boundedBelow != other.m_boundedBelow || m_boundedAbove != other.m_boundedAbove)
        return false;
    if (m_boundedBelow && abs(m_lower - other.m_lower) > m_tol)
        return false;
    if (m_boundedAbove && abs(m_upper - other.m_upper) > m_tol)
        return false;
    return true;
}

// ---------------------------------------------------------------- entity roots

bool QvGeEntity2d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kEntity2d || id == type();
}

QvGeEntity2d& QvGeEntity2d::translateBy(const QvGeVector2d& v) {
    return transformBy(QvGeMatrix2d::translation(v));
}
QvGeEntity2d& QvGeEntity2d::rotateBy(double angle, const QvGePoint2d& wrtPoint) {
    return transformBy(QvGeMatrix2d::rotation(angle, wrtPoint));
}
QvGeEntity2d& QvGeEntity2d::mirror(const QvGeLine2d& line) {
    return transformBy(QvGeMatrix2d::mirroring(line));
}
QvGeEntity2d& QvGeEntity2d::scaleBy(double factor, const QvGePoint2d& wrtPoint) {
    return transformBy(QvGeMatrix2d::scaling(factor, wrtPoint));
}

bool QvGeEntity3d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kEntity3d || id == type();
}

QvGeEntity3d& QvGeEntity3d::translateBy(const QvGeVector3d& v) {
    return transformBy(QvGeMatrix3d::translation(v));
}
QvGeEntity3d& QvGeEntity3d::rotateBy(double angle, const QvGeVector3d& axis,
                                     const QvGePoint3d& wrtPoint) {
    return transformBy(QvGeMatrix3d::rotation(angle, axis, wrtPoint));
}
QvGeEntity3d& QvGeEntity3d::mirror(const QvGePlane& plane) {
    return transformBy(QvGeMatrix3d::mirroring(plane));
}
QvGeEntity3d& QvGeEntity3d::scaleBy(double factor, const QvGePoint3d& wrtPoint) {
    return transformBy(QvGeMatrix3d::scaling(factor, wrtPoint));
}

// ---------------------------------------------------------------- generic curve code
// Written once for both dimensions; Curve is QvGeCurve2d or QvGeCurve3d.

namespace {

template <class Curve>
QvGeInterval searchIntervalOf(const Curve& c) {
    QvGeInterval i = c.interval();
    const double lower = i.isBoundedBelow() ? i.lowerBound() : -kSearchBound;
    const double upper = i.isBoundedAbove() ? i.upperBound() : kSearchBound;
    return QvGeInterval(lower, upper, i.tolerance());
}

template <class Curve, class Point>
double numericParamOf(const Curve& c, const Point& p) {
    const QvGeInterval i = searchIntervalOf(c);
    return minimizeOn(i.lowerBound(), i.upperBound(),
                      [&](double t) { return (c.evalPoint(t) - p).lengthSqrd(); });
}

template <class Curve, class Point>
bool normalPointOf(const Curve& c, const Point& p, double& param, const QvGeTol& tol) {
    const double t = c.paramOf(p, tol);
    const QvGeInterval i = c.interval();
    const bool interior = !i.isEqualAtLower(t) && !i.isEqualAtUpper(t);
    const auto toPoint = p - c.evalPoint(t);
    const auto deriv = c.evalDeriv(t);
    const double len = toPoint.length() * deriv.length();
    // An interior minimum of the distance is a foot of a perpendicular; at a bound it must be
    // checked (a loose check: the parameter came from a numeric search).
    if (interior || len == 0.0 || std::fabs(toPoint.dotProduct(deriv)) <= 1e-9 * len) {
        param = t;
        return true;
    }
    return false;
}

template <class Curve>
double numericLength(const Curve& c, double from, double to) {
    if (from == to)
        return 0.0;
    return integrate(from, to, [&](double t) { return c.evalDeriv(t).length(); });
}

template <class Curve, class Points>
void evenSamples(const Curve& c, int numSample, Points& points) {
    points.setLogicalLength(0);
    const QvGeInterval i = c.interval();
    if (numSample <= 0 || !i.isBounded())
        return;
    if (numSample == 1) {
        points.append(c.evalPoint(i.lowerBound()));
        return;
    }
    const double lo = i.lowerBound(), hi = i.upperBound();
    for (int k = 0; k < numSample; ++k)
        points.append(c.evalPoint(k + 1 == numSample ? hi : lo + (hi - lo) * k / (numSample - 1)));
}

// A cap on the number of chords, so that a tiny tolerance cannot exhaust memory.
constexpr int kMaxChords = 1 << 16;

template <class Curve, class Points>
void chordSamples(const Curve& c, double from, double to, double step, Points& points,
                  QvGeDoubleArray& params) {
    points.setLogicalLength(0);
    params.setLogicalLength(0);
    const QvGeInterval i = searchIntervalOf(c);
    from = std::clamp(from, i.lowerBound(), i.upperBound());
    to = std::clamp(to, i.lowerBound(), i.upperBound());
    const double span = std::fabs(to - from);
    int n = 1;
    if (span > 0.0 && step > 0.0 && std::isfinite(step))
        n = static_cast<int>(std::min<double>(kMaxChords, std::ceil(span / step - 1e-9)));
    n = std::max(n, 1);
    for (int k = 0; k <= n; ++k) {
        const double t = k == n ? to : from + (to - from) * k / n;
        points.append(c.evalPoint(t));
        params.append(t);
    }
}

template <class Curve, class Box>
Box sampledBox(const Curve& c) {
    const QvGeInterval i = searchIntervalOf(c);
    Box box;
    constexpr int kSamples = 128;
    for (int k = 0; k <= kSamples; ++k)
        box.extend(c.evalPoint(i.lowerBound() + (i.upperBound() - i.lowerBound()) * k / kSamples));
    return box;
}

}  // namespace

// ---------------------------------------------------------------- QvGeCurve2d

bool QvGeCurve2d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kCurve2d || QvGeEntity2d::isKindOf(id);
}

bool QvGeCurve2d::isOn(const QvGePoint2d& point, const QvGeTol& tol) const {
    return distanceTo(point, tol) <= tol.equalPoint();
}

bool QvGeCurve2d::isOn(const QvGePoint2d& point, double& param, const QvGeTol& tol) const {
    const double t = paramOf(point, tol);
    if (evalPoint(t).distanceTo(point) > tol.equalPoint())
        return false;
    param = t;
    return true;
}

QvGePoint2d QvGeCurve2d::closestPointTo(const QvGePoint2d& point, const QvGeTol& tol) const {
    return evalPoint(paramOf(point, tol));
}

double QvGeCurve2d::paramOf(const QvGePoint2d& point, const QvGeTol&) const {
    return numericParamOf(*this, point);
}

double QvGeCurve2d::distanceTo(const QvGePoint2d& point, const QvGeTol& tol) const {
    return closestPointTo(point, tol).distanceTo(point);
}

bool QvGeCurve2d::getNormalPoint(const QvGePoint2d& point, double& param,
                                 const QvGeTol& tol) const {
    return normalPointOf(*this, point, param, tol);
}

double QvGeCurve2d::length(double fromParam, double toParam) const {
    return numericLength(*this, fromParam, toParam);
}

double QvGeCurve2d::length() const {
    const QvGeInterval i = interval();
    return i.isBounded() ? length(i.lowerBound(), i.upperBound()) : 0.0;
}

bool QvGeCurve2d::hasStartPoint(QvGePoint2d& point) const {
    const QvGeInterval i = interval();
    if (!i.isBoundedBelow())
        return false;
    point = evalPoint(i.lowerBound());
    return true;
}

bool QvGeCurve2d::hasEndPoint(QvGePoint2d& point) const {
    const QvGeInterval i = interval();
    if (!i.isBoundedAbove())
        return false;
    point = evalPoint(i.upperBound());
    return true;
}

bool QvGeCurve2d::isClosed(const QvGeTol& tol) const {
    QvGePoint2d s, e;
    return hasStartPoint(s) && hasEndPoint(e) && s.isEqualTo(e, tol);
}

void QvGeCurve2d::getSamplePoints(int numSample, QvGePoint2dArray& points) const {
    evenSamples(*this, numSample, points);
}

void QvGeCurve2d::getSamplePoints(double fromParam, double toParam, double approxEps,
                                  QvGePoint2dArray& points, QvGeDoubleArray& params) const {
    chordSamples(*this, fromParam, toParam, sampleStep(approxEps), points, params);
}

QvGeBoundBlock2d QvGeCurve2d::boundBlock() const {
    return sampledBox<QvGeCurve2d, QvGeBoundBlock2d>(*this);
}

double QvGeCurve2d::sampleStep(double) const {
    const QvGeInterval i = searchInterval();
    return (i.upperBound() - i.lowerBound()) / 64.0;
}

QvGeInterval QvGeCurve2d::searchInterval() const {
    return searchIntervalOf(*this);
}

// ---------------------------------------------------------------- QvGeCurve3d

bool QvGeCurve3d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kCurve3d || QvGeEntity3d::isKindOf(id);
}

bool QvGeCurve3d::isOn(const QvGePoint3d& point, const QvGeTol& tol) const {
    return distanceTo(point, tol) <= tol.equalPoint();
}

bool QvGeCurve3d::isOn(const QvGePoint3d& point, double& param, const QvGeTol& tol) const {
    const double t = paramOf(point, tol);
    if (evalPoint(t).distanceTo(point) > tol.equalPoint())
        return false;
    param = t;
    return true;
}

QvGePoint3d QvGeCurve3d::closestPointTo(const QvGePoint3d& point, const QvGeTol& tol) const {
    return evalPoint(paramOf(point, tol));
}

QvGePoint3d QvGeCurve3d::projClosestPointTo(const QvGePoint3d& point,
                                            const QvGeVector3d& projectDirection,
                                            const QvGeTol& tol) const {
    const QvGeVector3d n = projectDirection.normal(tol);
    if (n.lengthSqrd() == 0.0)
        return closestPointTo(point, tol);
    const QvGeInterval i = searchInterval();
    const double t = minimizeOn(i.lowerBound(), i.upperBound(), [&](double s) {
        const QvGeVector3d d = evalPoint(s) - point;
        return (d - n * d.dotProduct(n)).lengthSqrd();
    });
    return evalPoint(t);
}

double QvGeCurve3d::paramOf(const QvGePoint3d& point, const QvGeTol&) const {
    return numericParamOf(*this, point);
}

double QvGeCurve3d::distanceTo(const QvGePoint3d& point, const QvGeTol& tol) const {
    return closestPointTo(point, tol).distanceTo(point);
}

bool QvGeCurve3d::getNormalPoint(const QvGePoint3d& point, double& param,
                                 const QvGeTol& tol) const {
    return normalPointOf(*this, point, param, tol);
}

double QvGeCurve3d::length(double fromParam, double toParam) const {
    return numericLength(*this, fromParam, toParam);
}

double QvGeCurve3d::length() const {
    const QvGeInterval i = interval();
    return i.isBounded() ? length(i.lowerBound(), i.upperBound()) : 0.0;
}

bool QvGeCurve3d::hasStartPoint(QvGePoint3d& point) const {
    const QvGeInterval i = interval();
    if (!i.isBoundedBelow())
        return false;
    point = evalPoint(i.lowerBound());
    return true;
}

bool QvGeCurve3d::hasEndPoint(QvGePoint3d& point) const {
    const QvGeInterval i = interval();
    if (!i.isBoundedAbove())
        return false;
    point = evalPoint(i.upperBound());
    return true;
}

bool QvGeCurve3d::isClosed(const QvGeTol& tol) const {
    QvGePoint3d s, e;
    return hasStartPoint(s) && hasEndPoint(e) && s.isEqualTo(e, tol);
}

void QvGeCurve3d::getSamplePoints(int numSample, QvGePoint3dArray& points) const {
    evenSamples(*this, numSample, points);
}

void QvGeCurve3d::getSamplePoints(double fromParam, double toParam, double approxEps,
                                  QvGePoint3dArray& points, QvGeDoubleArray& params) const {
    chordSamples(*this, fromParam, toParam, sampleStep(approxEps), points, params);
}

QvGeBoundBlock3d QvGeCurve3d::boundBlock() const {
    return sampledBox<QvGeCurve3d, QvGeBoundBlock3d>(*this);
}

double QvGeCurve3d::sampleStep(double) const {
    const QvGeInterval i = searchInterval();
    return (i.upperBound() - i.lowerBound()) / 64.0;
}

QvGeInterval QvGeCurve3d::searchInterval() const {
    return searchIntervalOf(*this);
}
