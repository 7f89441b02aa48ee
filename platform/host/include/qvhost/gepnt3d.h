#pragma once
// 3D point value type.

#include "qvhost/gepnt2d.h"
#include "qvhost/gevec3d.h"

class QvGeMatrix3d;
class QvGePlanarEnt;
class QvGeLinearEnt3d;

class QVGE_EXPORT QvGePoint3d {
  public:
    static const QvGePoint3d kOrigin;

    constexpr QvGePoint3d() = default;
    constexpr QvGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    // The 2D point in the plane's parameter space (origin, u, v), taken to 3D.
    QvGePoint3d(const QvGePlanarEnt& plane, const QvGePoint2d& p);

    constexpr QvGePoint3d operator+(const QvGeVector3d& v) const {
        return {x + v.x, y + v.y, z + v.z};
    }
    constexpr QvGePoint3d operator-(const QvGeVector3d& v) const {
        return {x - v.x, y - v.y, z - v.z};
    }
    constexpr QvGeVector3d operator-(const QvGePoint3d& p) const {
        return {x - p.x, y - p.y, z - p.z};
    }
    // Scaling about the origin (used for averages of points).
    constexpr QvGePoint3d operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr QvGePoint3d operator/(double s) const { return {x / s, y / s, z / s}; }
    QvGePoint3d& operator+=(const QvGeVector3d& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    QvGePoint3d& operator-=(const QvGeVector3d& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    QvGePoint3d& operator*=(double s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    double operator[](unsigned i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](unsigned i) { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr QvGeVector3d asVector() const { return {x, y, z}; }
    double distanceTo(const QvGePoint3d& p) const;

    QvGePoint3d& transformBy(const QvGeMatrix3d& m);
    QvGePoint3d& setToProduct(const QvGeMatrix3d& m, const QvGePoint3d& p);
    QvGePoint3d& rotateBy(double angle, const QvGeVector3d& axis,
                          const QvGePoint3d& wrtPoint = kOrigin);
    QvGePoint3d& scaleBy(double factor, const QvGePoint3d& wrtPoint = kOrigin);
    QvGePoint3d& mirror(const QvGePlanarEnt& plane);

    // Foot of the perpendicular on the plane.
    QvGePoint3d orthoProject(const QvGePlanarEnt& plane) const;
    // Point where the line through this along dir meets the plane; this itself when dir runs
    // parallel to the plane (there is no such point).
    QvGePoint3d project(const QvGePlanarEnt& plane, const QvGeVector3d& dir) const;
    // Parameters (u, v) of the point's projection onto the plane.
    QvGePoint2d convert2d(const QvGePlanarEnt& plane) const;
    constexpr QvGePoint2d convert2d() const { return {x, y}; }

    bool isEqualTo(const QvGePoint3d& p, const QvGeTol& tol = QvGeContext::gTol) const;
    bool operator==(const QvGePoint3d& p) const { return isEqualTo(p); }
    bool operator!=(const QvGePoint3d& p) const { return !isEqualTo(p); }

    QvGePoint3d& set(double xx, double yy, double zz) {
        x = xx;
        y = yy;
        z = zz;
        return *this;
    }

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

constexpr QvGePoint3d operator*(double s, const QvGePoint3d& p) {
    return p * s;
}

inline constexpr QvGePoint3d QvGePoint3d::kOrigin{0.0, 0.0, 0.0};
