#pragma once
// 2D vector value type.

#include "qvhost/getol.h"

class QvGeMatrix2d;

class QVGE_EXPORT QvGeVector2d {
  public:
    static const QvGeVector2d kIdentity;  // the zero vector
    static const QvGeVector2d kXAxis;
    static const QvGeVector2d kYAxis;

    constexpr QvGeVector2d() = default;
    constexpr QvGeVector2d(double xx, double yy) : x(xx), y(yy) {}

    constexpr QvGeVector2d operator+(const QvGeVector2d& v) const { return {x + v.x, y + v.y}; }
    constexpr QvGeVector2d operator-(const QvGeVector2d& v) const { return {x - v.x, y - v.y}; }
    constexpr QvGeVector2d operator-() const { return {-x, -y}; }
    constexpr QvGeVector2d operator*(double s) const { return {x * s, y * s}; }
    constexpr QvGeVector2d operator/(double s) const { return {x / s, y / s}; }
    QvGeVector2d& operator+=(const QvGeVector2d& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    QvGeVector2d& operator-=(const QvGeVector2d& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    QvGeVector2d& operator*=(double s) {
        x *= s;
        y *= s;
        return *this;
    }
    QvGeVector2d& operator/=(double s) {
        x /= s;
        y /= s;
        return *this;
    }
    double operator[](unsigned i) const { return i == 0 ? x : y; }
    double& operator[](unsigned i) { return i == 0 ? x : y; }

    constexpr double dotProduct(const QvGeVector2d& v) const { return x * v.x + y * v.y; }
    // z of the 3D cross product: positive when v lies counter-clockwise of this.
    constexpr double crossProduct(const QvGeVector2d& v) const { return x * v.y - y * v.x; }
    constexpr double lengthSqrd() const { return x * x + y * y; }
    double length() const;

    // Angle from the x axis, counter-clockwise, in [0, 2 pi); 0 for the zero vector.
    double angle() const;
    // Angle from this to v, counter-clockwise, in [0, 2 pi).
    double angleTo(const QvGeVector2d& v) const;

    // Unit vector; the zero vector when this is of zero length by tol.
    QvGeVector2d normal(const QvGeTol& tol = QvGeContext::gTol) const;
    QvGeVector2d& normalize(const QvGeTol& tol = QvGeContext::gTol);
    // This turned by +90 degrees.
    constexpr QvGeVector2d perpVector() const { return {-y, x}; }
    QvGeVector2d& rotateBy(double angle);
    QvGeVector2d& negate() {
        x = -x;
        y = -y;
        return *this;
    }
    // Only the linear part of the matrix applies to a vector.
    QvGeVector2d& transformBy(const QvGeMatrix2d& m);

    bool isZeroLength(const QvGeTol& tol = QvGeContext::gTol) const;
    bool isUnitLength(const QvGeTol& tol = QvGeContext::gTol) const;
    bool isParallelTo(const QvGeVector2d& v, const QvGeTol& tol = QvGeContext::gTol) const;
    bool isCodirectionalTo(const QvGeVector2d& v, const QvGeTol& tol = QvGeContext::gTol) const;
    bool isPerpendicularTo(const QvGeVector2d& v, const QvGeTol& tol = QvGeContext::gTol) const;
    bool isEqualTo(const QvGeVector2d& v, const QvGeTol& tol = QvGeContext::gTol) const;
    bool operator==(const QvGeVector2d& v) const { return isEqualTo(v); }
    bool operator!=(const QvGeVector2d& v) const { return !isEqualTo(v); }

    QvGeVector2d& set(double xx, double yy) {
        x = xx;
        y = yy;
        return *this;
    }

    double x = 0.0;
    double y = 0.0;
};

constexpr QvGeVector2d operator*(double s, const QvGeVector2d& v) {
    return v * s;
}

inline constexpr QvGeVector2d QvGeVector2d::kIdentity{0.0, 0.0};
inline constexpr QvGeVector2d QvGeVector2d::kXAxis{1.0, 0.0};
inline constexpr QvGeVector2d QvGeVector2d::kYAxis{0.0, 1.0};
