// Lines, rays and segments in 2D and 3D.

#include <algorithm>
#include <cmath>
#include <limits>

#include "qvhost/gelinear2d.h"
#include "qvhost/gelinear3d.h"
#include "qvhost/geplane.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Parameter bounds of an interval, infinite where unbounded.
void boundsOf(const QvGeInterval& i, double& lo, double& hi) {
    lo = i.isBoundedBelow() ? i.lowerBound() : -kInf;
    hi = i.isBoundedAbove() ? i.upperBound() : kInf;
}

// Whether param lies in the interval, with a tolerance given as a distance along a direction
// of length dirLength.
bool withinBounds(const QvGeInterval& i, double param, double dirLength, const QvGeTol& tol) {
    double lo, hi;
    boundsOf(i, lo, hi);
    const double slack = dirLength > 0.0 ? tol.equalPoint() / dirLength : 0.0;
    return param >= lo - slack && param <= hi + slack;
}

double clampTo(const QvGeInterval& i, double t) {
    double lo, hi;
    boundsOf(i, lo, hi);
    return std::clamp(t, lo, hi);
}

// The common stretch of two colinear entities in this entity's parameters, built as the
// matching kind of entity. Shared by both dimensions: Ent is QvGeLinearEnt2d or 3d.
template <class Seg, class Ray, class Line, class Ent, class Point, class Vector>
bool overlapOf(const Ent& self, const Ent& other, const Point& base, const Vector& dir,
               std::unique_ptr<Ent>& result, const QvGeTol& tol) {
    if (!self.isColinearTo(other, tol))
        return false;
    const double dd = dir.lengthSqrd();
    auto paramOnSelf = [&](const Point& p) { return (p - base).dotProduct(dir) / dd; };
    double lo, hi;
    boundsOf(self.interval(), lo, hi);
    double olo, ohi;
    boundsOf(other.interval(), olo, ohi);
    const bool same = other.evalDeriv(0.0).dotProduct(dir) > 0.0;
    auto mapBound = [&](double b) {
        return std::isfinite(b) ? paramOnSelf(other.evalPoint(b))
                                : (same == (b > 0) ? kInf : -kInf);
    };
    double a = mapBound(olo), b = mapBound(ohi);
    if (a > b)
        std::swap(a, b);
    const double from = std::max(lo, a);
    double to = std::min(hi, b);
    const double slack = tol.equalPoint() / std::sqrt(dd);
    if (from > to + slack)
        return false;
    if (to < from)
        to = from;  // touching within the tolerance
    if (std::isfinite(from) && std::isfinite(to))
        result = std::make_unique<Seg>(self.evalPoint(from), self.evalPoint(to));
    else if (std::isfinite(from))
        result = std::make_unique<Ray>(self.evalPoint(from), dir);
    else if (std::isfinite(to))
        result = std::make_unique<Ray>(self.evalPoint(to), -dir);
    else
        result = std::make_unique<Line>(base, dir);
    return true;
}

// Split of a straight entity at a parameter; the pieces keep the kind where they can.
template <class Curve, class Seg, class Ray, class Line, class Ent>
void splitLinear(const Ent& self, double param, std::unique_ptr<Curve>& piece1,
                 std::unique_ptr<Curve>& piece2) {
    piece1.reset();
    piece2.reset();
    const QvGeInterval i = self.interval();
    if (i.isBoundedBelow() && param <= i.lowerBound() + i.tolerance()) {
        piece2.reset(static_cast<Curve*>(self.copy().release()));
        return;
    }
    if (i.isBoundedAbove() && param >= i.upperBound() - i.tolerance()) {
        piece1.reset(static_cast<Curve*>(self.copy().release()));
        return;
    }
    const auto at = self.evalPoint(param);
    const auto dir = self.evalDeriv(param);
    if (i.isBoundedBelow())
        piece1 = std::make_unique<Seg>(self.evalPoint(i.lowerBound()), at);
    else
        piece1 = std::make_unique<Ray>(at, -dir);
    if (i.isBoundedAbove())
        piece2 = std::make_unique<Seg>(at, self.evalPoint(i.upperBound()));
    else
        piece2 = std::make_unique<Ray>(at, dir);
}

}  // namespace

// ---------------------------------------------------------------- QvGeLinearEnt2d

const QvGeLine2d QvGeLine2d::kXAxis(QvGePoint2d::kOrigin, QvGeVector2d::kXAxis);
const QvGeLine2d QvGeLine2d::kYAxis(QvGePoint2d::kOrigin, QvGeVector2d::kYAxis);

bool QvGeLinearEnt2d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kLinearEnt2d || QvGeCurve2d::isKindOf(id);
}

bool QvGeLinearEnt2d::isEqualTo(const QvGeEntity2d& other, const QvGeTol& tol) const {
    if (other.type() != type())
        return false;
    const auto& o = static_cast<const QvGeLinearEnt2d&>(other);
    switch (type()) {
        case QvGe::kLineSeg2d:
            return m_point.isEqualTo(o.m_point, tol) &&
                   (m_point + m_dir).isEqualTo(o.m_point + o.m_dir, tol);
        case QvGe::kRay2d:
            return m_point.isEqualTo(o.m_point, tol) && m_dir.isCodirectionalTo(o.m_dir, tol);
        default:
            return isColinearTo(o, tol);
    }
}

QvGeLinearEnt2d& QvGeLinearEnt2d::transformBy(const QvGeMatrix2d& m) {
    const QvGePoint2d p = m * m_point;
    m_dir = m * (m_point + m_dir) - p;
    m_point = p;
    return *this;
}

QvGePoint2d QvGeLinearEnt2d::closestPointTo(const QvGePoint2d& point, const QvGeTol& tol) const {
    return evalPoint(paramOf(point, tol));
}

double QvGeLinearEnt2d::paramOf(const QvGePoint2d& point, const QvGeTol&) const {
    const double dd = m_dir.lengthSqrd();
    if (dd == 0.0)
        return clampTo(interval(), 0.0);
    return clampTo(interval(), (point - m_point).dotProduct(m_dir) / dd);
}

bool QvGeLinearEnt2d::getNormalPoint(const QvGePoint2d& point, double& param,
                                     const QvGeTol& tol) const {
    const double dd = m_dir.lengthSqrd();
    if (dd == 0.0)
        return false;
    const double t = (point - m_point).dotProduct(m_dir) / dd;
    if (!withinBounds(interval(), t, std::sqrt(dd), tol))
        return false;
    param = t;
    return true;
}

double QvGeLinearEnt2d::length(double fromParam, double toParam) const {
    return (toParam - fromParam) * m_dir.length();
}

QvGeLinearEnt2d& QvGeLinearEnt2d::reverseParam() {
    if (type() == QvGe::kLineSeg2d) {
        m_point = m_point + m_dir;
        m_dir = -m_dir;
    } else if (type() == QvGe::kLine2d) {
        m_dir = -m_dir;
    }
    // A ray cannot run towards its start within [0, inf); it is left as it is.
    return *this;
}

void QvGeLinearEnt2d::getLine(QvGeLine2d& line) const {
    line.set(m_point, m_dir);
}

void QvGeLinearEnt2d::getPerpLine(const QvGePoint2d& point, QvGeLine2d& line) const {
    line.set(point, m_dir.perpVector());
}

bool QvGeLinearEnt2d::intersectWith(const QvGeLinearEnt2d& other, QvGePoint2d& point,
                                    const QvGeTol& tol) const {
    if (m_dir.lengthSqrd() == 0.0 || other.m_dir.lengthSqrd() == 0.0 || isParallelTo(other, tol))
        return false;
    const double cross = m_dir.crossProduct(other.m_dir);
    const QvGeVector2d w = other.m_point - m_point;
    const double t = w.crossProduct(other.m_dir) / cross;
    const double s = w.crossProduct(m_dir) / cross;
    if (!withinBounds(interval(), t, m_dir.length(), tol) ||
        !withinBounds(other.interval(), s, other.m_dir.length(), tol))
        return false;
    point = evalPoint(t);
    return true;
}

bool QvGeLinearEnt2d::isParallelTo(const QvGeLinearEnt2d& other, const QvGeTol& tol) const {
    return m_dir.isParallelTo(other.m_dir, tol);
}

bool QvGeLinearEnt2d::isPerpendicularTo(const QvGeLinearEnt2d& other, const QvGeTol& tol) const {
    return m_dir.isPerpendicularTo(other.m_dir, tol);
}

bool QvGeLinearEnt2d::isColinearTo(const QvGeLinearEnt2d& other, const QvGeTol& tol) const {
    if (!isParallelTo(other, tol))
        return false;
    const QvGeVector2d u = m_dir.normal();
    return std::fabs(u.crossProduct(other.m_point - m_point)) <= tol.equalPoint();
}

bool QvGeLinearEnt2d::overlap(const QvGeLinearEnt2d& other,
                              std::unique_ptr<QvGeLinearEnt2d>& result, const QvGeTol& tol) const {
    return overlapOf<QvGeLineSeg2d, QvGeRay2d, QvGeLine2d>(*this, other, m_point, m_dir, result,
                                                           tol);
}

double QvGeLinearEnt2d::sampleStep(double) const {
    return std::numeric_limits<double>::max();  // one chord is exact
}

bool QvGeLine2d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kLine2d || QvGeLinearEnt2d::isKindOf(id);
}
std::unique_ptr<QvGeEntity2d> QvGeLine2d::copy() const {
    return std::make_unique<QvGeLine2d>(*this);
}
void QvGeLine2d::getSplitCurves(double param, std::unique_ptr<QvGeCurve2d>& piece1,
                                std::unique_ptr<QvGeCurve2d>& piece2) const {
    splitLinear<QvGeCurve2d, QvGeLineSeg2d, QvGeRay2d, QvGeLine2d>(*this, param, piece1, piece2);
}
QvGeLine2d& QvGeLine2d::set(const QvGePoint2d& point, const QvGeVector2d& dir) {
    m_point = point;
    m_dir = dir;
    return *this;
}
QvGeLine2d& QvGeLine2d::set(const QvGePoint2d& p1, const QvGePoint2d& p2) {
    return set(p1, p2 - p1);
}

bool QvGeRay2d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kRay2d || QvGeLinearEnt2d::isKindOf(id);
}
std::unique_ptr<QvGeEntity2d> QvGeRay2d::copy() const {
    return std::make_unique<QvGeRay2d>(*this);
}
void QvGeRay2d::getSplitCurves(double param, std::unique_ptr<QvGeCurve2d>& piece1,
                               std::unique_ptr<QvGeCurve2d>& piece2) const {
    splitLinear<QvGeCurve2d, QvGeLineSeg2d, QvGeRay2d, QvGeLine2d>(*this, param, piece1, piece2);
}
QvGeRay2d& QvGeRay2d::set(const QvGePoint2d& point, const QvGeVector2d& dir) {
    m_point = point;
    m_dir = dir;
    return *this;
}
QvGeRay2d& QvGeRay2d::set(const QvGePoint2d& p1, const QvGePoint2d& p2) {
    return set(p1, p2 - p1);
}

bool QvGeLineSeg2d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kLineSeg2d || QvGeLinearEnt2d::isKindOf(id);
}
std::unique_ptr<QvGeEntity2d> QvGeLineSeg2d::copy() const {
    return std::make_unique<QvGeLineSeg2d>(*this);
}
void QvGeLineSeg2d::getSplitCurves(double param, std::unique_ptr<QvGeCurve2d>& piece1,
                                   std::unique_ptr<QvGeCurve2d>& piece2) const {
    splitLinear<QvGeCurve2d, QvGeLineSeg2d, QvGeRay2d, QvGeLine2d>(*this, param, piece1, piece2);
}
QvGeBoundBlock2d QvGeLineSeg2d::boundBlock() const {
    return {startPoint(), endPoint()};
}
QvGeLineSeg2d& QvGeLineSeg2d::set(const QvGePoint2d& start, const QvGePoint2d& end) {
    m_point = start;
    m_dir = end - start;
    return *this;
}
QvGeLineSeg2d& QvGeLineSeg2d::set(const QvGePoint2d& start, const QvGeVector2d& toEnd) {
    m_point = start;
    m_dir = toEnd;
    return *this;
}
void QvGeLineSeg2d::getBisector(QvGeLine2d& line) const {
    line.set(midPoint(), m_dir.perpVector());
}

// ---------------------------------------------------------------- QvGeLinearEnt3d

const QvGeLine3d QvGeLine3d::kXAxis(QvGePoint3d::kOrigin, QvGeVector3d::kXAxis);
const QvGeLine3d QvGeLine3d::kYAxis(QvGePoint3d::kOrigin, QvGeVector3d::kYAxis);
const QvGeLine3d QvGeLine3d::kZAxis(QvGePoint3d::kOrigin, QvGeVector3d::kZAxis);

bool QvGeLinearEnt3d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kLinearEnt3d || QvGeCurve3d::isKindOf(id);
}

bool QvGeLinearEnt3d::isEqualTo(const QvGeEntity3d& other, const QvGeTol& tol) const {
    if (other.type() != type())
        return false;
    const auto& o = static_cast<const QvGeLinearEnt3d&>(other);
    switch (type()) {
        case QvGe::kLineSeg3d:
            return m_point.isEqualTo(o.m_point, tol) &&
                   (m_point + m_dir).isEqualTo(o.m_point + o.m_dir, tol);
        case QvGe::kRay3d:
            return m_point.isEqualTo(o.m_point, tol) && m_dir.isCodirectionalTo(o.m_dir, tol);
        default:
            return isColinearTo(o, tol);
    }
}

QvGeLinearEnt3d& QvGeLinearEnt3d::transformBy(const QvGeMatrix3d& m) {
    const QvGePoint3d p = m * m_point;
    m_dir = m * (m_point + m_dir) - p;
    m_point = p;
    return *this;
}

QvGePoint3d QvGeLinearEnt3d::closestPointTo(const QvGePoint3d& point, const QvGeTol& tol) const {
    return evalPoint(paramOf(point, tol));
}

QvGePoint3d QvGeLinearEnt3d::projClosestPointTo(const QvGePoint3d& point,
                                                const QvGeVector3d& projectDirection,
                                                const QvGeTol& tol) const {
    const QvGeVector3d n = projectDirection.normal(tol);
    if (n.lengthSqrd() == 0.0)
        return closestPointTo(point, tol);
    const QvGeVector3d d = m_dir - n * m_dir.dotProduct(n);
    const double dd = d.lengthSqrd();
    // Seen along its own direction the entity is a single point: every point is as close.
    if (dd <= (tol.equalVector() * tol.equalVector()) * m_dir.lengthSqrd() || dd == 0.0)
        return closestPointTo(point, tol);
    QvGeVector3d w = point - m_point;
    w -= n * w.dotProduct(n);
    return evalPoint(clampTo(interval(), w.dotProduct(d) / dd));
}

double QvGeLinearEnt3d::paramOf(const QvGePoint3d& point, const QvGeTol&) const {
    const double dd = m_dir.lengthSqrd();
    if (dd == 0.0)
        return clampTo(interval(), 0.0);
    return clampTo(interval(), (point - m_point).dotProduct(m_dir) / dd);
}

bool QvGeLinearEnt3d::getNormalPoint(const QvGePoint3d& point, double& param,
                                     const QvGeTol& tol) const {
    const double dd = m_dir.lengthSqrd();
    if (dd == 0.0)
        return false;
    const double t = (point - m_point).dotProduct(m_dir) / dd;
    if (!withinBounds(interval(), t, std::sqrt(dd), tol))
        return false;
    param = t;
    return true;
}

double QvGeLinearEnt3d::length(double fromParam, double toParam) const {
    return (toParam - fromParam) * m_dir.length();
}

QvGeLinearEnt3d& QvGeLinearEnt3d::reverseParam() {
    if (type() == QvGe::kLineSeg3d) {
        m_point = m_point + m_dir;
        m_dir = -m_dir;
    } else if (type() == QvGe::kLine3d) {
        m_dir = -m_dir;
    }
    return *this;
}

void QvGeLinearEnt3d::getLine(QvGeLine3d& line) const {
    line.set(m_point, m_dir);
}

void QvGeLinearEnt3d::getPerpPlane(const QvGePoint3d& point, QvGePlane& plane) const {
    plane.set(point, m_dir);
}

bool QvGeLinearEnt3d::closestPointsTo(const QvGeLinearEnt3d& other, QvGePoint3d& onThis,
                                      QvGePoint3d& onOther, const QvGeTol& tol) const {
    if (m_dir.lengthSqrd() == 0.0 || other.m_dir.lengthSqrd() == 0.0 || isParallelTo(other, tol))
        return false;
    const QvGeVector3d w = m_point - other.m_point;
    const double a = m_dir.dotProduct(m_dir), b = m_dir.dotProduct(other.m_dir);
    const double c = other.m_dir.dotProduct(other.m_dir);
    const double d = m_dir.dotProduct(w), e = other.m_dir.dotProduct(w);
    const double denom = a * c - b * b;  // |d1 x d2|^2 > 0: not parallel
    onThis = evalPoint((b * e - c * d) / denom);
    onOther = other.evalPoint((a * e - b * d) / denom);
    return true;
}

bool QvGeLinearEnt3d::intersectWith(const QvGeLinearEnt3d& other, QvGePoint3d& point,
                                    const QvGeTol& tol) const {
    QvGePoint3d p, q;
    if (!closestPointsTo(other, p, q, tol) || p.distanceTo(q) > tol.equalPoint())
        return false;
    const double t = (p - m_point).dotProduct(m_dir) / m_dir.lengthSqrd();
    const double s = (q - other.m_point).dotProduct(other.m_dir) / other.m_dir.lengthSqrd();
    if (!withinBounds(interval(), t, m_dir.length(), tol) ||
        !withinBounds(other.interval(), s, other.m_dir.length(), tol))
        return false;
    point = p;
    return true;
}

bool QvGeLinearEnt3d::intersectWith(const QvGePlanarEnt& plane, QvGePoint3d& point,
                                    const QvGeTol& tol) const {
    const QvGeVector3d n = plane.normal();
    const double dn = m_dir.dotProduct(n);
    const double len = m_dir.length();
    if (len == 0.0 || std::fabs(dn) <= tol.equalVector() * len)
        return false;
    const double t = (plane.pointOnPlane() - m_point).dotProduct(n) / dn;
    if (!withinBounds(interval(), t, len, tol))
        return false;
    point = evalPoint(t);
    return true;
}

bool QvGeLinearEnt3d::isParallelTo(const QvGeLinearEnt3d& other, const QvGeTol& tol) const {
    return m_dir.isParallelTo(other.m_dir, tol);
}

bool QvGeLinearEnt3d::isParallelTo(const QvGePlanarEnt& plane, const QvGeTol& tol) const {
    return m_dir.isPerpendicularTo(plane.normal(), tol);
}

bool QvGeLinearEnt3d::isPerpendicularTo(const QvGeLinearEnt3d& other, const QvGeTol& tol) const {
    return m_dir.isPerpendicularTo(other.m_dir, tol);
}

bool QvGeLinearEnt3d::isColinearTo(const QvGeLinearEnt3d& other, const QvGeTol& tol) const {
    if (!isParallelTo(other, tol))
        return false;
    const QvGeVector3d u = m_dir.normal();
    return u.crossProduct(other.m_point - m_point).length() <= tol.equalPoint();
}

bool QvGeLinearEnt3d::isOn(const QvGePlanarEnt& plane, const QvGeTol& tol) const {
    return plane.isOn(m_point, tol) && isParallelTo(plane, tol);
}

bool QvGeLinearEnt3d::overlap(const QvGeLinearEnt3d& other,
                              std::unique_ptr<QvGeLinearEnt3d>& result, const QvGeTol& tol) const {
    return overlapOf<QvGeLineSeg3d, QvGeRay3d, QvGeLine3d>(*this, other, m_point, m_dir, result,
                                                           tol);
}

double QvGeLinearEnt3d::sampleStep(double) const {
    return std::numeric_limits<double>::max();
}

bool QvGeLine3d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kLine3d || QvGeLinearEnt3d::isKindOf(id);
}
std::unique_ptr<QvGeEntity3d> QvGeLine3d::copy() const {
    return std::make_unique<QvGeLine3d>(*this);
}
void QvGeLine3d::getSplitCurves(double param, std::unique_ptr<QvGeCurve3d>& piece1,
                                std::unique_ptr<QvGeCurve3d>& piece2) const {
    splitLinear<QvGeCurve3d, QvGeLineSeg3d, QvGeRay3d, QvGeLine3d>(*this, param, piece1, piece2);
}
QvGeLine3d& QvGeLine3d::set(const QvGePoint3d& point, const QvGeVector3d& dir) {
    m_point = point;
    m_dir = dir;
    return *this;
}
QvGeLine3d& QvGeLine3d::set(const QvGePoint3d& p1, const QvGePoint3d& p2) {
    return set(p1, p2 - p1);
}

bool QvGeRay3d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kRay3d || QvGeLinearEnt3d::isKindOf(id);
}
std::unique_ptr<QvGeEntity3d> QvGeRay3d::copy() const {
    return std::make_unique<QvGeRay3d>(*this);
}
void QvGeRay3d::getSplitCurves(double param, std::unique_ptr<QvGeCurve3d>& piece1,
                               std::unique_ptr<QvGeCurve3d>& piece2) const {
    splitLinear<QvGeCurve3d, QvGeLineSeg3d, QvGeRay3d, QvGeLine3d>(*this, param, piece1, piece2);
}
QvGeRay3d& QvGeRay3d::set(const QvGePoint3d& point, const QvGeVector3d& dir) {
    m_point = point;
    m_dir = dir;
    return *this;
}
QvGeRay3d& QvGeRay3d::set(const QvGePoint3d& p1, const QvGePoint3d& p2) {
    return set(p1, p2 - p1);
}

bool QvGeLineSeg3d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kLineSeg3d || QvGeLinearEnt3d::isKindOf(id);
}
std::unique_ptr<QvGeEntity3d> QvGeLineSeg3d::copy() const {
    return std::make_unique<QvGeLineSeg3d>(*this);
}
void QvGeLineSeg3d::getSplitCurves(double param, std::unique_ptr<QvGeCurve3d>& piece1,
                                   std::unique_ptr<QvGeCurve3d>& piece2) const {
    splitLinear<QvGeCurve3d, QvGeLineSeg3d, QvGeRay3d, QvGeLine3d>(*this, param, piece1, piece2);
}
QvGeBoundBlock3d QvGeLineSeg3d::boundBlock() const {
    return {startPoint(), endPoint()};
}
QvGeLineSeg3d& QvGeLineSeg3d::set(const QvGePoint3d& start, const QvGePoint3d& end) {
    m_point = start;
    m_dir = end - start;
    return *this;
}
QvGeLineSeg3d& QvGeLineSeg3d::set(const QvGePoint3d& start, const QvGeVector3d& toEnd) {
    m_point = start;
    m_dir = toEnd;
    return *this;
}
void QvGeLineSeg3d::getBisector(QvGePlane& plane) const {
    plane.set(midPoint(), m_dir);
}
