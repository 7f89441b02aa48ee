// Circular arcs in 2D and 3D.

#include <algorithm>
#include <cmath>

#include "qvhost/gearc2d.h"
#include "qvhost/gearc3d.h"
#include "qvhost/geplane.h"
#include "geinternal.h"

using qvge_detail::wrapAngle;

namespace {

// Start and end angle of an arc: an end below the start is one turn further, and a sweep is at
// most one turn.
void normaliseAngles(double& startAng, double& endAng) {
    if (!std::isfinite(startAng) || !std::isfinite(endAng)) {
        startAng = 0.0;
        endAng = QvGe::k2Pi;
        return;
    }
    if (endAng < startAng)
        endAng = startAng + (QvGe::k2Pi - std::fmod(startAng - endAng, QvGe::k2Pi));
    if (endAng - startAng > QvGe::k2Pi)
        endAng = startAng + QvGe::k2Pi;
}

// Whether the sweep angle a (any value) lies in [start, end] allowing whole turns; gives the
// matching value inside. Angular slack from a distance tolerance on the rim.
bool angleWithin(double a, double start, double end, double radius, const QvGeTol& tol,
                 double& inInterval) {
    const double slack = radius > 0.0 ? tol.equalPoint() / radius : 0.0;
    double t = start + wrapAngle(a - start);
    if (t > end + slack && t - QvGe::k2Pi >= start - slack)
        t -= QvGe::k2Pi;  // just below the start
    if (t > end + slack) {
        // Close to the start from below counts too.
        if (QvGe::k2Pi - (t - start) <= slack)
            t = start;
        else
            return false;
    }
    inInterval = std::clamp(t, start, end);
    return true;
}

// Parameter step whose chord stays within eps of a circle of this radius.
double arcStep(double radius, double eps) {
    constexpr double kMaxStep = QvGe::kPi / 4.0;
    if (!(eps > 0.0) || radius <= 0.0)
        return kMaxStep;
    if (eps >= radius)
        return kMaxStep;
    return std::min(kMaxStep, 2.0 * std::acos(1.0 - eps / radius));
}

template <class Arc, class Curve>
void splitArc(const Arc& self, double param, std::unique_ptr<Curve>& piece1,
              std::unique_ptr<Curve>& piece2) {
    piece1.reset();
    piece2.reset();
    const double tol = 1e-12;
    if (param <= self.startAng() + tol) {
        piece2 = std::make_unique<Arc>(self);
        return;
    }
    if (param >= self.endAng() - tol) {
        piece1 = std::make_unique<Arc>(self);
        return;
    }
    auto first = std::make_unique<Arc>(self);
    first->setAngles(self.startAng(), param);
    auto second = std::make_unique<Arc>(self);
    second->setAngles(param, self.endAng());
    piece1 = std::move(first);
    piece2 = std::move(second);
}

}  // namespace

// ---------------------------------------------------------------- QvGeCircArc2d

QvGeCircArc2d::QvGeCircArc2d(const QvGePoint2d& center, double radius) {
    set(center, radius);
}

QvGeCircArc2d::QvGeCircArc2d(const QvGePoint2d& center, double radius, double startAng,
                             double endAng, const QvGeVector2d& refVec, bool isClockWise) {
    set(center, radius, startAng, endAng, refVec, isClockWise);
}

QvGeCircArc2d::QvGeCircArc2d(const QvGePoint2d& p1, const QvGePoint2d& p2, const QvGePoint2d& p3) {
    set(p1, p2, p3);
}

bool QvGeCircArc2d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kCircArc2d || QvGeCurve2d::isKindOf(id);
}

std::unique_ptr<QvGeEntity2d> QvGeCircArc2d::copy() const {
    return std::make_unique<QvGeCircArc2d>(*this);
}

bool QvGeCircArc2d::isEqualTo(const QvGeEntity2d& other, const QvGeTol& tol) const {
    if (other.type() != type())
        return false;
    const auto& o = static_cast<const QvGeCircArc2d&>(other);
    return m_center.isEqualTo(o.m_center, tol) &&
           std::fabs(m_radius - o.m_radius) <= tol.equalPoint() &&
           startPoint().isEqualTo(o.startPoint(), tol) && endPoint().isEqualTo(o.endPoint(), tol) &&
           evalPoint(0.5 * (m_startAng + m_endAng))
               .isEqualTo(o.evalPoint(0.5 * (o.m_startAng + o.m_endAng)), tol);
}

QvGeCircArc2d& QvGeCircArc2d::transformBy(const QvGeMatrix2d& m) {
    const QvGeVector2d side = m_clockWise ? -m_refVec.perpVector() : m_refVec.perpVector();
    const QvGePoint2d c = m * m_center;
    const QvGeVector2d ref = m * (m_center + m_refVec) - c;
    const QvGeVector2d sideImage = m * (m_center + side) - c;
    const double scale = ref.length();
    if (scale == 0.0)
        return *this;  // a collapsing transform has no arc to give
    m_center = c;
    m_radius *= scale;
    m_refVec = ref / scale;
    m_clockWise = ref.crossProduct(sideImage) < 0.0;
    return *this;
}

QvGePoint2d QvGeCircArc2d::evalPoint(double param) const {
    const QvGeVector2d side = m_clockWise ? -m_refVec.perpVector() : m_refVec.perpVector();
    return m_center + (m_refVec * std::cos(param) + side * std::sin(param)) * m_radius;
}

QvGeVector2d QvGeCircArc2d::evalDeriv(double param) const {
    const QvGeVector2d side = m_clockWise ? -m_refVec.perpVector() : m_refVec.perpVector();
    return (side * std::cos(param) - m_refVec * std::sin(param)) * m_radius;
}

double QvGeCircArc2d::angleOfDirection(const QvGeVector2d& dir) const {
    const QvGeVector2d side = m_clockWise ? -m_refVec.perpVector() : m_refVec.perpVector();
    return wrapAngle(std::atan2(dir.dotProduct(side), dir.dotProduct(m_refVec)));
}

bool QvGeCircArc2d::paramWithin(double param, double& inInterval, const QvGeTol& tol) const {
    return angleWithin(param, m_startAng, m_endAng, m_radius, tol, inInterval);
}

double QvGeCircArc2d::paramOf(const QvGePoint2d& point, const QvGeTol&) const {
    const QvGeVector2d d = point - m_center;
    if (d.lengthSqrd() == 0.0)
        return m_startAng;  // every rim point is as close
    double t = 0.0;
    if (paramWithin(angleOfDirection(d), t, QvGeTol(0.0, 0.0)))
        return t;
    return point.distanceTo(startPoint()) <= point.distanceTo(endPoint()) ? m_startAng : m_endAng;
}

QvGePoint2d QvGeCircArc2d::closestPointTo(const QvGePoint2d& point, const QvGeTol& tol) const {
    return evalPoint(paramOf(point, tol));
}

double QvGeCircArc2d::length(double fromParam, double toParam) const {
    return (toParam - fromParam) * m_radius;
}

void QvGeCircArc2d::getSplitCurves(double param, std::unique_ptr<QvGeCurve2d>& piece1,
                                   std::unique_ptr<QvGeCurve2d>& piece2) const {
    splitArc(*this, param, piece1, piece2);
}

QvGeBoundBlock2d QvGeCircArc2d::boundBlock() const {
    QvGeBoundBlock2d box(startPoint(), endPoint());
    const QvGeVector2d axes[4] = {{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, -1.0}};
    for (const QvGeVector2d& axis : axes) {
        double t = 0.0;
        if (paramWithin(angleOfDirection(axis), t, QvGeTol(0.0, 0.0)))
            box.extend(m_center + axis * m_radius);
    }
    return box;
}

QvGeCircArc2d& QvGeCircArc2d::reverseParam() {
    const QvGeVector2d ref = (endPoint() - m_center).normal();
    const double sweep = m_endAng - m_startAng;
    if (ref.lengthSqrd() > 0.0)
        m_refVec = ref;
    m_clockWise = !m_clockWise;
    m_startAng = 0.0;
    m_endAng = sweep;
    return *this;
}

QvGeCircArc2d& QvGeCircArc2d::set(const QvGePoint2d& center, double radius) {
    return set(center, radius, 0.0, QvGe::k2Pi);
}

QvGeCircArc2d& QvGeCircArc2d::set(const QvGePoint2d& center, double radius, double startAng,
                                  double endAng, const QvGeVector2d& refVec, bool isClockWise) {
    m_center = center;
    m_radius = std::fabs(radius);
    m_startAng = startAng;
    m_endAng = endAng;
    normaliseAngles(m_startAng, m_endAng);
    const QvGeVector2d ref = refVec.normal();
    m_refVec = ref.lengthSqrd() > 0.0 ? ref : QvGeVector2d::kXAxis;
    m_clockWise = isClockWise;
    return *this;
}

QvGeCircArc2d& QvGeCircArc2d::set(const QvGePoint2d& p1, const QvGePoint2d& p2,
                                  const QvGePoint2d& p3) {
    QvGe::ErrorCondition error;
    return set(p1, p2, p3, error);
}

QvGeCircArc2d& QvGeCircArc2d::set(const QvGePoint2d& p1, const QvGePoint2d& p2,
                                  const QvGePoint2d& p3, QvGe::ErrorCondition& error) {
    const QvGeTol& tol = QvGeContext::gTol;
    if (p1.isEqualTo(p2, tol)) {
        error = QvGe::kEqualArg1Arg2;
        return *this;
    }
    if (p1.isEqualTo(p3, tol)) {
        error = QvGe::kEqualArg1Arg3;
        return *this;
    }
    if (p2.isEqualTo(p3, tol)) {
        error = QvGe::kEqualArg2Arg3;
        return *this;
    }
    const QvGeVector2d a = p2 - p1, b = p3 - p1;
    const double cross = a.crossProduct(b);
    // The sine of the angle at p1 decides, so that the test does not depend on the scale.
    if (std::fabs(cross) <= tol.equalVector() * a.length() * b.length()) {
        error = QvGe::kLinearlyDependentArg1Arg2Arg3;
        return *this;
    }
    const double aa = a.lengthSqrd(), bb = b.lengthSqrd();
    const QvGeVector2d u((b.y * aa - a.y * bb) / (2.0 * cross),
                         (a.x * bb - b.x * aa) / (2.0 * cross));
    const QvGePoint2d center = p1 + u;
    const bool clockWise = cross < 0.0;
    const QvGeVector2d from = p1 - center, to = p3 - center;
    double sweep = wrapAngle(std::atan2(from.crossProduct(to), from.dotProduct(to)));
    if (clockWise)
        sweep = QvGe::k2Pi - sweep;
    set(center, u.length(), 0.0, sweep, from, clockWise);
    error = QvGe::kOk;
    return *this;
}

QvGeCircArc2d& QvGeCircArc2d::setCenter(const QvGePoint2d& center) {
    m_center = center;
    return *this;
}

QvGeCircArc2d& QvGeCircArc2d::setRadius(double radius) {
    m_radius = std::fabs(radius);
    return *this;
}

QvGeCircArc2d& QvGeCircArc2d::setAngles(double startAng, double endAng) {
    m_startAng = startAng;
    m_endAng = endAng;
    normaliseAngles(m_startAng, m_endAng);
    return *this;
}

QvGeCircArc2d& QvGeCircArc2d::setRefVec(const QvGeVector2d& refVec) {
    const QvGeVector2d ref = refVec.normal();
    if (ref.lengthSqrd() > 0.0)
        m_refVec = ref;
    return *this;
}

QvGeCircArc2d& QvGeCircArc2d::setToComplement() {
    if (isFullCircle())
        return *this;
    return setAngles(m_endAng, m_startAng + QvGe::k2Pi);
}

bool QvGeCircArc2d::isFullCircle() const {
    return m_endAng - m_startAng >= QvGe::k2Pi - 1e-12;
}

bool QvGeCircArc2d::isInside(const QvGePoint2d& point, const QvGeTol& tol) const {
    return point.distanceTo(m_center) < m_radius - tol.equalPoint();
}

bool QvGeCircArc2d::tangent(const QvGePoint2d& point, QvGeLine2d& line, const QvGeTol& tol) const {
    double t = 0.0;
    if (m_radius == 0.0 || !isOn(point, t, tol))
        return false;
    line.set(point, evalDeriv(t).normal());
    return true;
}

bool QvGeCircArc2d::intersectWith(const QvGeLinearEnt2d& line, int& count, QvGePoint2d& p1,
                                  QvGePoint2d& p2, const QvGeTol& tol) const {
    count = 0;
    const QvGeVector2d d = line.direction();
    if (d.lengthSqrd() == 0.0)
        return false;
    const QvGePoint2d q = line.pointOnLine();
    const QvGePoint2d foot = q + d * (m_center - q).dotProduct(d);
    const double h = foot.distanceTo(m_center);
    QvGePoint2d candidates[2];
    int n = 0;
    if (h > m_radius + tol.equalPoint())
        return false;
    if (std::fabs(h - m_radius) <= tol.equalPoint()) {
        candidates[n++] = foot;
    } else {
        const double s = std::sqrt(std::max(0.0, m_radius * m_radius - h * h));
        candidates[n++] = foot - d * s;
        candidates[n++] = foot + d * s;
    }
    for (int i = 0; i < n; ++i) {
        double t = 0.0;
        if (!line.isOn(candidates[i], tol) ||
            !paramWithin(angleOfDirection(candidates[i] - m_center), t, tol))
            continue;
        (count == 0 ? p1 : p2) = candidates[i];
        ++count;
    }
    return count > 0;
}

bool QvGeCircArc2d::intersectWith(const QvGeCircArc2d& arc, int& count, QvGePoint2d& p1,
                                  QvGePoint2d& p2, const QvGeTol& tol) const {
    count = 0;
    const QvGeVector2d cc = arc.m_center - m_center;
    const double d = cc.length();
    // Concentric circles meet everywhere or nowhere: no points to report.
    if (d <= tol.equalPoint())
        return false;
    if (d > m_radius + arc.m_radius + tol.equalPoint() ||
        d < std::fabs(m_radius - arc.m_radius) - tol.equalPoint())
        return false;
    const QvGeVector2d u = cc / d;
    const double a = (m_radius * m_radius - arc.m_radius * arc.m_radius + d * d) / (2.0 * d);
    const double h2 = m_radius * m_radius - a * a;
    const QvGePoint2d base = m_center + u * a;
    QvGePoint2d candidates[2];
    int n = 0;
    if (h2 <= tol.equalPoint() * tol.equalPoint()) {
        candidates[n++] = base;
    } else {
        const double h = std::sqrt(h2);
        candidates[n++] = base + u.perpVector() * h;
        candidates[n++] = base - u.perpVector() * h;
    }
    for (int i = 0; i < n; ++i) {
        double t = 0.0;
        if (!paramWithin(angleOfDirection(candidates[i] - m_center), t, tol) ||
            !arc.paramWithin(arc.angleOfDirection(candidates[i] - arc.m_center), t, tol))
            continue;
        (count == 0 ? p1 : p2) = candidates[i];
        ++count;
    }
    return count > 0;
}

double QvGeCircArc2d::sampleStep(double approxEps) const {
    return arcStep(m_radius, approxEps);
}

// ---------------------------------------------------------------- QvGeCircArc3d

QvGeCircArc3d::QvGeCircArc3d(const QvGePoint3d& center, const QvGeVector3d& normal, double radius) {
    set(center, normal, radius);
}

QvGeCircArc3d::QvGeCircArc3d(const QvGePoint3d& center, const QvGeVector3d& normal,
                             const QvGeVector3d& refVec, double radius, double startAng,
                             double endAng) {
    set(center, normal, refVec, radius, startAng, endAng);
}

QvGeCircArc3d::QvGeCircArc3d(const QvGePoint3d& p1, const QvGePoint3d& p2, const QvGePoint3d& p3) {
    set(p1, p2, p3);
}

bool QvGeCircArc3d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kCircArc3d || QvGeCurve3d::isKindOf(id);
}

std::unique_ptr<QvGeEntity3d> QvGeCircArc3d::copy() const {
    return std::make_unique<QvGeCircArc3d>(*this);
}

bool QvGeCircArc3d::isEqualTo(const QvGeEntity3d& other, const QvGeTol& tol) const {
    if (other.type() != type())
        return false;
    const auto& o = static_cast<const QvGeCircArc3d&>(other);
    return m_center.isEqualTo(o.m_center, tol) &&
           std::fabs(m_radius - o.m_radius) <= tol.equalPoint() &&
           m_normal.isParallelTo(o.m_normal, tol) && startPoint().isEqualTo(o.startPoint(), tol) &&
           endPoint().isEqualTo(o.endPoint(), tol) &&
           evalPoint(0.5 * (m_startAng + m_endAng))
               .isEqualTo(o.evalPoint(0.5 * (o.m_startAng + o.m_endAng)), tol);
}

QvGeCircArc3d& QvGeCircArc3d::transformBy(const QvGeMatrix3d& m) {
    const QvGePoint3d c = m * m_center;
    const QvGeVector3d ref = m * (m_center + m_refVec) - c;
    const QvGeVector3d side = m * (m_center + m_normal.crossProduct(m_refVec)) - c;
    const QvGeVector3d n = ref.crossProduct(side);
    const double scale = ref.length();
    if (scale == 0.0 || n.lengthSqrd() == 0.0)
        return *this;  // a flattening transform has no arc to give
    m_center = c;
    m_radius *= scale;
    m_refVec = ref / scale;
    // The normal follows the images of the axes, so mirroring keeps the arc's points.
    m_normal = n.normal();
    m_refVec = (m_refVec - m_normal * m_refVec.dotProduct(m_normal)).normal();
    return *this;
}

QvGePoint3d QvGeCircArc3d::evalPoint(double param) const {
    const QvGeVector3d side = m_normal.crossProduct(m_refVec);
    return m_center + (m_refVec * std::cos(param) + side * std::sin(param)) * m_radius;
}

QvGeVector3d QvGeCircArc3d::evalDeriv(double param) const {
    const QvGeVector3d side = m_normal.crossProduct(m_refVec);
    return (side * std::cos(param) - m_refVec * std::sin(param)) * m_radius;
}

double QvGeCircArc3d::angleOfDirection(const QvGeVector3d& dir) const {
    const QvGeVector3d side = m_normal.crossProduct(m_refVec);
    return wrapAngle(std::atan2(dir.dotProduct(side), dir.dotProduct(m_refVec)));
}

bool QvGeCircArc3d::paramWithin(double param, double& inInterval, const QvGeTol& tol) const {
    return angleWithin(param, m_startAng, m_endAng, m_radius, tol, inInterval);
}

double QvGeCircArc3d::paramOf(const QvGePoint3d& point, const QvGeTol&) const {
    QvGeVector3d d = point - m_center;
    d -= m_normal * d.dotProduct(m_normal);
    if (d.lengthSqrd() == 0.0)
        return m_startAng;  // on the axis: every rim point is as close
    double t = 0.0;
    if (paramWithin(angleOfDirection(d), t, QvGeTol(0.0, 0.0)))
        return t;
    return point.distanceTo(startPoint()) <= point.distanceTo(endPoint()) ? m_startAng : m_endAng;
}

QvGePoint3d QvGeCircArc3d::closestPointTo(const QvGePoint3d& point, const QvGeTol& tol) const {
    return evalPoint(paramOf(point, tol));
}

double QvGeCircArc3d::length(double fromParam, double toParam) const {
    return (toParam - fromParam) * m_radius;
}

void QvGeCircArc3d::getSplitCurves(double param, std::unique_ptr<QvGeCurve3d>& piece1,
                                   std::unique_ptr<QvGeCurve3d>& piece2) const {
    splitArc(*this, param, piece1, piece2);
}

QvGeBoundBlock3d QvGeCircArc3d::boundBlock() const {
    QvGeBoundBlock3d box(startPoint(), endPoint());
    const QvGeVector3d axes[3] = {QvGeVector3d::kXAxis, QvGeVector3d::kYAxis, QvGeVector3d::kZAxis};
    for (const QvGeVector3d& axis : axes) {
        // The rim point farthest along an axis lies along the axis's part in the arc's plane.
        const QvGeVector3d inPlane = (axis - m_normal * axis.dotProduct(m_normal)).normal();
        if (inPlane.lengthSqrd() == 0.0)
            continue;
        for (const QvGeVector3d& dir : {inPlane, -inPlane}) {
            double t = 0.0;
            if (paramWithin(angleOfDirection(dir), t, QvGeTol(0.0, 0.0)))
                box.extend(m_center + dir * m_radius);
        }
    }
    return box;
}

QvGeCircArc3d& QvGeCircArc3d::reverseParam() {
    const QvGeVector3d ref = (endPoint() - m_center).normal();
    const double sweep = m_endAng - m_startAng;
    if (ref.lengthSqrd() > 0.0)
        m_refVec = ref;
    m_normal = -m_normal;
    m_startAng = 0.0;
    m_endAng = sweep;
    return *this;
}

QvGeCircArc3d& QvGeCircArc3d::set(const QvGePoint3d& center, const QvGeVector3d& normal,
                                  double radius) {
    const QvGeVector3d n = normal.normal();
    const QvGeVector3d unit = n.lengthSqrd() > 0.0 ? n : QvGeVector3d::kZAxis;
    return set(center, unit, qvge_detail::arbitraryXAxis(unit), radius, 0.0, QvGe::k2Pi);
}

QvGeCircArc3d& QvGeCircArc3d::set(const QvGePoint3d& center, const QvGeVector3d& normal,
                                  const QvGeVector3d& refVec, double radius, double startAng,
                                  double endAng) {
    m_center = center;
    m_radius = std::fabs(radius);
    m_startAng = startAng;
    m_endAng = endAng;
    normaliseAngles(m_startAng, m_endAng);
    setAxes(normal, refVec);
    return *this;
}

QvGeCircArc3d& QvGeCircArc3d::setAxes(const QvGeVector3d& normal, const QvGeVector3d& refVec) {
    QvGeVector3d n = normal.normal();
    if (n.lengthSqrd() == 0.0)
        n = QvGeVector3d::kZAxis;
    QvGeVector3d ref = (refVec - n * refVec.dotProduct(n)).normal();
    if (ref.lengthSqrd() == 0.0)
        ref = qvge_detail::arbitraryXAxis(n);
    m_normal = n;
    m_refVec = ref;
    return *this;
}

QvGeCircArc3d& QvGeCircArc3d::set(const QvGePoint3d& p1, const QvGePoint3d& p2,
                                  const QvGePoint3d& p3) {
    QvGe::ErrorCondition error;
    return set(p1, p2, p3, error);
}

QvGeCircArc3d& QvGeCircArc3d::set(const QvGePoint3d& p1, const QvGePoint3d& p2,
                                  const QvGePoint3d& p3, QvGe::ErrorCondition& error) {
    const QvGeTol& tol = QvGeContext::gTol;
    if (p1.isEqualTo(p2, tol)) {
        error = QvGe::kEqualArg1Arg2;
        return *this;
    }
    if (p1.isEqualTo(p3, tol)) {
        error = QvGe::kEqualArg1Arg3;
        return *this;
    }
    if (p2.isEqualTo(p3, tol)) {
        error = QvGe::kEqualArg2Arg3;
        return *this;
    }
    const QvGeVector3d a = p2 - p1, b = p3 - p1;
    const QvGeVector3d axb = a.crossProduct(b);
    const double cross = axb.length();
    if (cross <= tol.equalVector() * a.length() * b.length()) {
        error = QvGe::kLinearlyDependentArg1Arg2Arg3;
        return *this;
    }
    // Circumcentre: p1 + (|a|^2 b - |b|^2 a) x (a x b) / (2 |a x b|^2).
    const QvGeVector3d u =
        (b * a.lengthSqrd() - a * b.lengthSqrd()).crossProduct(axb) / (2.0 * cross * cross);
    const QvGePoint3d center = p1 + u;
    const QvGeVector3d n = axb / cross;  // p1, p2, p3 run counter-clockwise about n
    const QvGeVector3d from = p1 - center, to = p3 - center;
    const double sweep =
        wrapAngle(std::atan2(from.crossProduct(to).dotProduct(n), from.dotProduct(to)));
    set(center, n, from, u.length(), 0.0, sweep);
    error = QvGe::kOk;
    return *this;
}

QvGeCircArc3d& QvGeCircArc3d::setCenter(const QvGePoint3d& center) {
    m_center = center;
    return *this;
}

QvGeCircArc3d& QvGeCircArc3d::setRadius(double radius) {
    m_radius = std::fabs(radius);
    return *this;
}

QvGeCircArc3d& QvGeCircArc3d::setAngles(double startAng, double endAng) {
    m_startAng = startAng;
    m_endAng = endAng;
    normaliseAngles(m_startAng, m_endAng);
    return *this;
}

bool QvGeCircArc3d::isFullCircle() const {
    return m_endAng - m_startAng >= QvGe::k2Pi - 1e-12;
}

void QvGeCircArc3d::getPlane(QvGePlane& plane) const {
    plane.set(m_center, m_refVec, m_normal.crossProduct(m_refVec));
}

bool QvGeCircArc3d::tangent(const QvGePoint3d& point, QvGeLine3d& line, const QvGeTol& tol) const {
    double t = 0.0;
    if (m_radius == 0.0 || !isOn(point, t, tol))
        return false;
    line.set(point, evalDeriv(t).normal());
    return true;
}

bool QvGeCircArc3d::intersectWith(const QvGeLinearEnt3d& line, int& count, QvGePoint3d& p1,
                                  QvGePoint3d& p2, const QvGeTol& tol) const {
    count = 0;
    const QvGeVector3d d = line.direction();
    if (d.lengthSqrd() == 0.0)
        return false;
    QvGePlane plane;
    getPlane(plane);
    QvGePoint3d candidates[2];
    int n = 0;
    if (line.isParallelTo(plane, tol)) {
        if (!plane.isOn(line.pointOnLine(), tol))
            return false;
        // In the arc's plane: the chord of the line through the circle.
        const QvGePoint3d q = line.pointOnLine();
        const QvGePoint3d foot = q + d * (m_center - q).dotProduct(d);
        const double h = foot.distanceTo(m_center);
        if (h > m_radius + tol.equalPoint())
            return false;
        if (std::fabs(h - m_radius) <= tol.equalPoint()) {
            candidates[n++] = foot;
        } else {
            const double s = std::sqrt(std::max(0.0, m_radius * m_radius - h * h));
            candidates[n++] = foot - d * s;
            candidates[n++] = foot + d * s;
        }
    } else {
        QvGeLine3d carrier;
        line.getLine(carrier);
        QvGePoint3d hit;
        if (!carrier.intersectWith(plane, hit, tol))
            return false;
        if (std::fabs(hit.distanceTo(m_center) - m_radius) > tol.equalPoint())
            return false;
        candidates[n++] = hit;
    }
    for (int i = 0; i < n; ++i) {
        double t = 0.0;
        if (!line.isOn(candidates[i], tol) ||
            !paramWithin(angleOfDirection(candidates[i] - m_center), t, tol))
            continue;
        (count == 0 ? p1 : p2) = candidates[i];
        ++count;
    }
    return count > 0;
}

double QvGeCircArc3d::sampleStep(double approxEps) const {
    return arcStep(m_radius, approxEps);
}
