// Points and vectors, 2D and 3D.

#include <cmath>

#include "qvhost/gemat2d.h"
#include "qvhost/gemat3d.h"
#include "qvhost/geplane.h"
#include "qvhost/gelinear2d.h"
#include "geinternal.h"

using qvge_detail::wrapAngle;

// ---------------------------------------------------------------- QvGeVector2d

double QvGeVector2d::length() const {
    return std::hypot(x, y);
}

double QvGeVector2d::angle() const {
    if (x == 0.0 && y == 0.0)
        return 0.0;
    return wrapAngle(std::atan2(y, x));
}

double QvGeVector2d::angleTo(const QvGeVector2d& v) const {
    if (lengthSqrd() == 0.0 || v.lengthSqrd() == 0.0)
        return 0.0;
    return wrapAngle(std::atan2(crossProduct(v), dotProduct(v)));
}

QvGeVector2d QvGeVector2d::normal(const QvGeTol& tol) const {
    const double len = length();
    if (len <= tol.equalVector() || len == 0.0)
        return kIdentity;
    return *this / len;
}

QvGeVector2d& QvGeVector2d::normalize(const QvGeTol& tol) {
    return *this = normal(tol);
}

QvGeVector2d& QvGeVector2d::rotateBy(double a) {
    const double c = std::cos(a);
    const double s = std::sin(a);
    return set(c * x - s * y, s * x + c * y);
}

QvGeVector2d& QvGeVector2d::transformBy(const QvGeMatrix2d& m) {
    return *this = m * *this;
}

bool QvGeVector2d::isZeroLength(const QvGeTol& tol) const {
    return length() <= tol.equalVector();
}

bool QvGeVector2d::isUnitLength(const QvGeTol& tol) const {
    return std::fabs(length() - 1.0) <= tol.equalVector();
}

bool QvGeVector2d::isParallelTo(const QvGeVector2d& v, const QvGeTol& tol) const {
    const QvGeVector2d a = normal(tol);
    const QvGeVector2d b = v.normal(tol);
    if (a.lengthSqrd() == 0.0 || b.lengthSqrd() == 0.0)
        return false;
    return std::fabs(a.crossProduct(b)) <= tol.equalVector();
}

bool QvGeVector2d::isCodirectionalTo(const QvGeVector2d& v, const QvGeTol& tol) const {
    return isParallelTo(v, tol) && dotProduct(v) > 0.0;
}

bool QvGeVector2d::isPerpendicularTo(const QvGeVector2d& v, const QvGeTol& tol) const {
    const QvGeVector2d a = normal(tol);
    const QvGeVector2d b = v.normal(tol);
    if (a.lengthSqrd() == 0.0 || b.lengthSqrd() == 0.0)
        return false;
    return std::fabs(a.dotProduct(b)) <= tol.equalVector();
}

bool QvGeVector2d::isEqualTo(const QvGeVector2d& v, const QvGeTol& tol) const {
    return (*this - v).length() <= tol.equalVector();
}

// ---------------------------------------------------------------- QvGePoint2d

double QvGePoint2d::distanceTo(const QvGePoint2d& p) const {
    return (*this - p).length();
}

QvGePoint2d& QvGePoint2d::transformBy(const QvGeMatrix2d& m) {
    return *this = m * *this;
}

QvGePoint2d& QvGePoint2d::rotateBy(double a, const QvGePoint2d& wrtPoint) {
    QvGeVector2d d = *this - wrtPoint;
    d.rotateBy(a);
    return *this = wrtPoint + d;
}

QvGePoint2d& QvGePoint2d::scaleBy(double factor, const QvGePoint2d& wrtPoint) {
    return *this = wrtPoint + (*this - wrtPoint) * factor;
}

QvGePoint2d& QvGePoint2d::mirror(const QvGeLinearEnt2d& line) {
    const QvGePoint2d foot = line.closestPointTo(*this);
    return *this = foot + (foot - *this);
}

bool QvGePoint2d::isEqualTo(const QvGePoint2d& p, const QvGeTol& tol) const {
    return distanceTo(p) <= tol.equalPoint();
}

// ---------------------------------------------------------------- QvGeVector3d

QvGeVector3d::QvGeVector3d(const QvGePlanarEnt& plane, const QvGeVector2d& v) {
    QvGePoint3d origin;
    QvGeVector3d u, w;
    plane.getCoordSystem(origin, u, w);
    *this = u * v.x + w * v.y;
}

double QvGeVector3d::length() const {
    return std::sqrt(lengthSqrd());
}

double QvGeVector3d::angleTo(const QvGeVector3d& v) const {
    if (lengthSqrd() == 0.0 || v.lengthSqrd() == 0.0)
        return 0.0;
    // atan2 of |a x b| and a.b stays accurate near 0 and pi, unlike acos.
    return std::atan2(crossProduct(v).length(), dotProduct(v));
}

double QvGeVector3d::angleTo(const QvGeVector3d& v, const QvGeVector3d& reference) const {
    const double a = angleTo(v);
    if (crossProduct(v).dotProduct(reference) < 0.0)
        return a == 0.0 ? 0.0 : QvGe::k2Pi - a;
    return a;
}

QvGeVector3d QvGeVector3d::normal(const QvGeTol& tol) const {
    const double len = length();
    if (len <= tol.equalVector() || len == 0.0)
        return kIdentity;
    return *this / len;
}

QvGeVector3d& QvGeVector3d::normalize(const QvGeTol& tol) {
    return *this = normal(tol);
}

QvGeVector3d QvGeVector3d::perpVector() const {
    const double len = length();
    if (len == 0.0)
        return kIdentity;
    // Crossing with the axis least aligned with this keeps the result well conditioned.
    const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    QvGeVector3d axis = kZAxis;
    if (ax <= ay && ax <= az)
        axis = kXAxis;
    else if (ay <= az)
        axis = kYAxis;
    const QvGeVector3d p = crossProduct(axis);
    return p / p.length();
}

QvGeVector3d QvGeVector3d::orthoProject(const QvGeVector3d& planeNormal) const {
    const double nn = planeNormal.lengthSqrd();
    if (nn == 0.0)
        return *this;
    return *this - planeNormal * (dotProduct(planeNormal) / nn);
}

QvGeVector3d& QvGeVector3d::rotateBy(double a, const QvGeVector3d& axis) {
    return *this = QvGeMatrix3d::rotation(a, axis) * *this;
}

QvGeMatrix3d QvGeVector3d::rotateTo(const QvGeVector3d& target, const QvGeVector3d& axis) const {
    const double a = length();
    const double b = target.length();
    if (a == 0.0 || b == 0.0)
        return QvGeMatrix3d::kIdentity;
    const QvGeVector3d cross = crossProduct(target);
    const double sine = cross.length() / (a * b);
    const double cosine = dotProduct(target) / (a * b);
    if (sine > 1e-15 || cosine > 0.0) {
        if (sine == 0.0)
            return QvGeMatrix3d::kIdentity;
        return QvGeMatrix3d::rotation(std::atan2(sine, cosine), cross);
    }
    // Opposite: any axis normal to this gives a half turn; prefer the caller's.
    QvGeVector3d turn = axis;
    if (turn.lengthSqrd() == 0.0 || !turn.isPerpendicularTo(*this, QvGeTol(1e-10, 1e-9)))
        turn = perpVector();
    return QvGeMatrix3d::rotation(QvGe::kPi, turn);
}

QvGeVector3d& QvGeVector3d::transformBy(const QvGeMatrix3d& m) {
    return *this = m * *this;
}

QvGeVector3d& QvGeVector3d::setToProduct(const QvGeMatrix3d& m, const QvGeVector3d& v) {
    return *this = m * v;
}

QvGeVector2d QvGeVector3d::convert2d(const QvGePlanarEnt& plane) const {
    QvGePoint3d origin;
    QvGeVector3d u, v;
    plane.getCoordSystem(origin, u, v);
    // Solve this = a u + b v in the least-squares sense (u and v need not be orthogonal).
    const double uu = u.dotProduct(u), uv = u.dotProduct(v), vv = v.dotProduct(v);
    const double du = dotProduct(u), dv = dotProduct(v);
    const double d = uu * vv - uv * uv;
    if (d == 0.0)
        return QvGeVector2d::kIdentity;
    return {(du * vv - dv * uv) / d, (dv * uu - du * uv) / d};
}

bool QvGeVector3d::isZeroLength(const QvGeTol& tol) const {
    return length() <= tol.equalVector();
}

bool QvGeVector3d::isUnitLength(const QvGeTol& tol) const {
    return std::fabs(length() - 1.0) <= tol.equalVector();
}

bool QvGeVector3d::isParallelTo(const QvGeVector3d& v, const QvGeTol& tol) const {
    const QvGeVector3d a = normal(tol);
    const QvGeVector3d b = v.normal(tol);
    if (a.lengthSqrd() == 0.0 || b.lengthSqrd() == 0.0)
        return false;
    return a.crossProduct(b).length() <= tol.equalVector();
}

bool QvGeVector3d::isCodirectionalTo(const QvGeVector3d& v, const QvGeTol& tol) const {
    return isParallelTo(v, tol) && dotProduct(v) > 0.0;
}

bool QvGeVector3d::isPerpendicularTo(const QvGeVector3d& v, const QvGeTol& tol) const {
    const QvGeVector3d a = normal(tol);
    const QvGeVector3d b = v.normal(tol);
    if (a.lengthSqrd() == 0.0 || b.lengthSqrd() == 0.0)
        return false;
    return std::fabs(a.dotProduct(b)) <= tol.equalVector();
}

bool QvGeVector3d::isEqualTo(const QvGeVector3d& v, const QvGeTol& tol) const {
    return (*this - v).length() <= tol.equalVector();
}

// ---------------------------------------------------------------- QvGePoint3d

QvGePoint3d::QvGePoint3d(const QvGePlanarEnt& plane, const QvGePoint2d& p) {
    *this = plane.evalPoint(p);
}

double QvGePoint3d::distanceTo(const QvGePoint3d& p) const {
    return (*this - p).length();
}

QvGePoint3d& QvGePoint3d::transformBy(const QvGeMatrix3d& m) {
    return *this = m * *this;
}

QvGePoint3d& QvGePoint3d::setToProduct(const QvGeMatrix3d& m, const QvGePoint3d& p) {
    return *this = m * p;
}

QvGePoint3d& QvGePoint3d::rotateBy(double a, const QvGeVector3d& axis,
                                   const QvGePoint3d& wrtPoint) {
    return *this = QvGeMatrix3d::rotation(a, axis, wrtPoint) * *this;
}

QvGePoint3d& QvGePoint3d::scaleBy(double factor, const QvGePoint3d& wrtPoint) {
    return *this = wrtPoint + (*this - wrtPoint) * factor;
}

QvGePoint3d& QvGePoint3d::mirror(const QvGePlanarEnt& plane) {
    const QvGePoint3d foot = orthoProject(plane);
    return *this = foot + (foot - *this);
}

QvGePoint3d QvGePoint3d::orthoProject(const QvGePlanarEnt& plane) const {
    return plane.closestPointTo(*this);
}

QvGePoint3d QvGePoint3d::project(const QvGePlanarEnt& plane, const QvGeVector3d& dir) const {
    const QvGeVector3d n = plane.normal();
    const double dn = dir.dotProduct(n);
    const double dirLen = dir.length();
    // A direction (almost) in the plane has no meeting point; keep the point as it is.
    if (dirLen == 0.0 || std::fabs(dn) <= QvGeContext::gTol.equalVector() * dirLen)
        return *this;
    const double t = (plane.pointOnPlane() - *this).dotProduct(n) / dn;
    return *this + dir * t;
}

QvGePoint2d QvGePoint3d::convert2d(const QvGePlanarEnt& plane) const {
    return plane.paramOf(*this);
}

bool QvGePoint3d::isEqualTo(const QvGePoint3d& p, const QvGeTol& tol) const {
    return distanceTo(p) <= tol.equalPoint();
}
