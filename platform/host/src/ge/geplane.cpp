// Planes.

#include <cmath>

#include "qvhost/geplane.h"
#include "qvhost/gelinear3d.h"
#include "geinternal.h"

const QvGePlane QvGePlane::kXYPlane(QvGePoint3d::kOrigin, QvGeVector3d::kXAxis,
                                    QvGeVector3d::kYAxis);
const QvGePlane QvGePlane::kYZPlane(QvGePoint3d::kOrigin, QvGeVector3d::kYAxis,
                                    QvGeVector3d::kZAxis);
const QvGePlane QvGePlane::kZXPlane(QvGePoint3d::kOrigin, QvGeVector3d::kZAxis,
                                    QvGeVector3d::kXAxis);

// ---------------------------------------------------------------- QvGePlanarEnt

QvGePlanarEnt::QvGePlanarEnt() = default;

bool QvGePlanarEnt::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kPlanarEnt || QvGeEntity3d::isKindOf(id);
}

bool QvGePlanarEnt::isEqualTo(const QvGeEntity3d& other, const QvGeTol& tol) const {
    if (!other.isKindOf(QvGe::kPlanarEnt))
        return false;
    const auto& o = static_cast<const QvGePlanarEnt&>(other);
    return isCoplanarTo(o, tol) && m_normal.dotProduct(o.m_normal) > 0.0;
}

bool QvGePlanarEnt::isOn(const QvGePoint3d& point, const QvGeTol& tol) const {
    return distanceTo(point) <= tol.equalPoint();
}

QvGePlanarEnt& QvGePlanarEnt::transformBy(const QvGeMatrix3d& m) {
    const QvGePoint3d o = m * m_origin;
    // A transform that flattens the plane (a projection along it) leaves it as it was.
    setFrame(o, m * (m_origin + m_uAxis) - o, m * (m_origin + m_vAxis) - o);
    return *this;
}

bool QvGePlanarEnt::setFrame(const QvGePoint3d& origin, const QvGeVector3d& uAxis,
                             const QvGeVector3d& vAxis) {
    const QvGeVector3d n = uAxis.crossProduct(vAxis);
    const double len = n.length();
    if (len == 0.0 || len <= QvGeContext::gTol.equalVector() * uAxis.length() * vAxis.length())
        return false;
    m_origin = origin;
    m_uAxis = uAxis;
    m_vAxis = vAxis;
    m_normal = n / len;
    return true;
}

void QvGePlanarEnt::getCoordSystem(QvGePoint3d& origin, QvGeVector3d& uAxis,
                                   QvGeVector3d& vAxis) const {
    origin = m_origin;
    uAxis = m_uAxis;
    vAxis = m_vAxis;
}

QvGePoint3d QvGePlanarEnt::evalPoint(const QvGePoint2d& param) const {
    return m_origin + m_uAxis * param.x + m_vAxis * param.y;
}

QvGePoint2d QvGePlanarEnt::paramOf(const QvGePoint3d& point) const {
    // The axes need not be orthogonal: solve the 2x2 normal equations.
    const QvGeVector3d d = point - m_origin;
    const double uu = m_uAxis.dotProduct(m_uAxis), uv = m_uAxis.dotProduct(m_vAxis);
    const double vv = m_vAxis.dotProduct(m_vAxis);
    const double du = d.dotProduct(m_uAxis), dv = d.dotProduct(m_vAxis);
    const double det = uu * vv - uv * uv;  // > 0: the frame was checked when set
    return {(du * vv - dv * uv) / det, (dv * uu - du * uv) / det};
}

QvGePoint3d QvGePlanarEnt::closestPointTo(const QvGePoint3d& point) const {
    return point - m_normal * signedDistanceTo(point);
}

double QvGePlanarEnt::distanceTo(const QvGePoint3d& point) const {
    return std::fabs(signedDistanceTo(point));
}

double QvGePlanarEnt::signedDistanceTo(const QvGePoint3d& point) const {
    return (point - m_origin).dotProduct(m_normal);
}

bool QvGePlanarEnt::isParallelTo(const QvGePlanarEnt& other, const QvGeTol& tol) const {
    return m_normal.isParallelTo(other.m_normal, tol);
}

bool QvGePlanarEnt::isParallelTo(const QvGeLinearEnt3d& line, const QvGeTol& tol) const {
    return line.isParallelTo(*this, tol);
}

bool QvGePlanarEnt::isPerpendicularTo(const QvGePlanarEnt& other, const QvGeTol& tol) const {
    return m_normal.isPerpendicularTo(other.m_normal, tol);
}

bool QvGePlanarEnt::isCoplanarTo(const QvGePlanarEnt& other, const QvGeTol& tol) const {
    return isParallelTo(other, tol) && isOn(other.m_origin, tol);
}

QvGePlanarEnt& QvGePlanarEnt::reverseNormal() {
    m_vAxis = -m_vAxis;
    m_normal = -m_normal;
    return *this;
}

// ---------------------------------------------------------------- QvGePlane

bool QvGePlane::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kPlane || QvGePlanarEnt::isKindOf(id);
}

std::unique_ptr<QvGeEntity3d> QvGePlane::copy() const {
    return std::make_unique<QvGePlane>(*this);
}

QvGePlane& QvGePlane::set(const QvGePoint3d& origin, const QvGeVector3d& normal) {
    const QvGeVector3d n = normal.normal();
    if (n.lengthSqrd() == 0.0)
        return *this;
    const QvGeVector3d u = qvge_detail::arbitraryXAxis(n);
    setFrame(origin, u, n.crossProduct(u));
    return *this;
}

QvGePlane& QvGePlane::set(const QvGePoint3d& origin, const QvGeVector3d& uAxis,
                          const QvGeVector3d& vAxis) {
    setFrame(origin, uAxis, vAxis);
    return *this;
}

QvGePlane& QvGePlane::set(const QvGePoint3d& p1, const QvGePoint3d& p2, const QvGePoint3d& p3) {
    setFrame(p1, p2 - p1, p3 - p1);
    return *this;
}

QvGePlane& QvGePlane::set(double a, double b, double c, double d) {
    const QvGeVector3d n(a, b, c);
    const double nn = n.lengthSqrd();
    if (nn == 0.0)
        return *this;
    return set(QvGePoint3d::kOrigin - n * (d / nn), n);
}

void QvGePlane::getCoefficients(double& a, double& b, double& c, double& d) const {
    a = m_normal.x;
    b = m_normal.y;
    c = m_normal.z;
    d = -m_normal.dotProduct(m_origin.asVector());
}

bool QvGePlane::intersectWith(const QvGePlane& other, QvGeLine3d& line, const QvGeTol& tol) const {
    if (isParallelTo(other, tol))
        return false;
    const QvGeVector3d n1 = m_normal, n2 = other.m_normal;
    const double h1 = n1.dotProduct(m_origin.asVector());
    const double h2 = n2.dotProduct(other.m_origin.asVector());
    const double c = n1.dotProduct(n2);
    const double s2 = 1.0 - c * c;  // sin^2 of the angle: not zero, the planes are not parallel
    const double a = (h1 - h2 * c) / s2;
    const double b = (h2 - h1 * c) / s2;
    line.set(QvGePoint3d::kOrigin + n1 * a + n2 * b, n1.crossProduct(n2).normal());
    return true;
}

bool QvGePlane::intersectWith(const QvGeLinearEnt3d& line, QvGePoint3d& point,
                              const QvGeTol& tol) const {
    return line.intersectWith(*this, point, tol);
}
