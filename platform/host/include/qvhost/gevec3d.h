#pragma once
// 3D vector value type.

#include "qvhost/gevec2d.h"

class QvGeMatrix3d;
class QvGePlanarEnt;

class QVGE_EXPORT QvGeVector3d {
  public:
    static const QvGeVector3d kIdentity;  // the zero vector
    static const QvGeVector3d kXAxis;
    static const QvGeVector3d kYAxis;
    static const QvGeVector3d kZAxis;

    constexpr QvGeVector3d() = default;
    constexpr QvGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    // The 2D vector in the plane's (u, v) axes, taken to 3D.
    QvGeVector3d(const QvGePlanarEnt& plane, const QvGeVector2d& v);

    constexpr QvGeVector3d operator+(const QvGeVector3d& v) const {
        return {x + v.x, y + v.y, z + v.z};
    }
    constexpr QvGeVector3d operator-(const QvGeVector3d& v) const {
        return {x - v.x, y - v.y, z - v.z};
    }
    constexpr QvGeVector3d operator-() const { return {-x, -y, -z}; }
    constexpr QvGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr QvGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
    QvGeVector3d& operator+=(const QvGeVector3d& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    QvGeVector3d& operator-=(const QvGeVector3d& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    QvGeVector3d& operator*=(double s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    QvGeVector3d& operator/=(double s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    double operator[](unsigned i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](unsigned i) { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr double dotProduct(const QvGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    constexpr QvGeVector3d crossProduct(const QvGeVector3d& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    constexpr double lengthSqrd() const { return x * x + y * y + z * z; }
    double length() const;

    // Unsigned angle between the two vectors, in [0, pi]; 0 when either is of zero length.
    double angleTo(const QvGeVector3d& v) const;
    // Angle from this to v counter-clockwise seen from the tip of reference, in [0, 2 pi).
    double angleTo(const QvGeVector3d& v, const QvGeVector3d& reference) const;

    // Unit vector; the zero vector when this is of zero length by tol.
    QvGeVector3d normal(const QvGeTol& tol = QvGeContext::gTol) const;
    QvGeVector3d& normalize(const QvGeTol& tol = QvGeContext::gTol);
    // A unit vector perpendicular to this (zero for the zero vector); stable for any direction.
    QvGeVector3d perpVector() const;
    // Component of this in the plane with the given normal.
    QvGeVector3d orthoProject(const QvGeVector3d& planeNormal) const;
    QvGeVector3d& rotateBy(double angle, const QvGeVector3d& axis);
    // The rotation (through the origin) that turns this onto the direction of target, about
    // this x target. For opposite vectors it turns by pi about axis (or about perpVector()
    // when axis is zero or not perpendicular to this); the identity for a zero vector.
    QvGeMatrix3d rotateTo(const QvGeVector3d& target,
                          const QvGeVector3d& axis = QvGeVector3d(0.0, 0.0, 0.0)) const;
    // Only the linear part of the matrix applies to a vector.
    QvGeVector3d& transformBy(const QvGeMatrix3d& m);
    QvGeVector3d& negate() {
        x = -x;
        y = -y;
        z = -z;
        return *this;
    }
    QvGeVector3d& setToProduct(const QvGeMatrix3d& m, const QvGeVector3d& v);
    // Components along the plane's (u, v) axes (after projection onto the plane).
    QvGeVector2d convert2d(const QvGePlanarEnt& plane) const;
    constexpr QvGeVector2d convert2d() const { return {x, y}; }

    bool isZeroLength(const QvGeTol& tol = QvGeContext::gTol) const;
    bool isUnitLength(const QvGeTol& tol = QvGeContext::gTol) const;
    bool isParallelTo(const QvGeVector3d& v, const QvGeTol& tol = QvGeContext::gTol) const;
    bool isCodirectionalTo(const QvGeVector3d& v, const QvGeTol& tol = QvGeContext::gTol) const;
    bool isPerpendicularTo(const QvGeVector3d& v, const QvGeTol& tol = QvGeContext::gTol) const;
    bool isEqualTo(const QvGeVector3d& v, const QvGeTol& tol = QvGeContext::gTol) const;
    bool operator==(const QvGeVector3d& v) const { return isEqualTo(v); }
    bool operator!=(const QvGeVector3d& v) const { return !isEqualTo(v); }

    QvGeVector3d& set(double xx, double yy, double zz) {
        x = xx;
        y = yy;
        z = zz;
        return *this;
    }

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

constexpr QvGeVector3d operator*(double s, const QvGeVector3d& v) {
    return v * s;
}

inline constexpr QvGeVector3d QvGeVector3d::kIdentity{0.0, 0.0, 0.0};
inline constexpr QvGeVector3d QvGeVector3d::kXAxis{1.0, 0.0, 0.0};
inline constexpr QvGeVector3d QvGeVector3d::kYAxis{0.0, 1.0, 0.0};
inline constexpr QvGeVector3d QvGeVector3d::kZAxis{0.0, 0.0, 1.0};
