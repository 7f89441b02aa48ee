#pragma once
// 2D point value type.

#include "qvhost/gevec2d.h"

class QvGeMatrix2d;
class QvGeLinearEnt2d;

class QVGE_EXPORT QvGePoint2d {
  public:
    static const QvGePoint2d kOrigin;

    constexpr QvGePoint2d() = default;
    constexpr QvGePoint2d(double xx, double yy) : x(xx), y(yy) {}

    constexpr QvGePoint2d operator+(const QvGeVector2d& v) const { return {x + v.x, y + v.y}; }
    constexpr QvGePoint2d operator-(const QvGeVector2d& v) const { return {x - v.x, y - v.y}; }
    constexpr QvGeVector2d operator-(const QvGePoint2d& p) const { return {x - p.x, y - p.y}; }
    // Scaling about the origin (used for averages of points).
    constexpr QvGePoint2d operator*(double s) const { return {x * s, y * s}; }
    constexpr QvGePoint2d operator/(double s) const { return {x / s, y / s}; }
    QvGePoint2d& operator+=(const QvGeVector2d& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    QvGePoint2d& operator-=(const QvGeVector2d& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    QvGePoint2d& operator*=(double s) {
        x *= s;
        y *= s;
        return *this;
    }
    double operator[](unsigned i) const { return i == 0 ? x : y; }
    double& operator[](unsigned i) { return i == 0 ? x : y; }

    constexpr QvGeVector2d asVector() const { return {x, y}; }
    double distanceTo(const QvGePoint2d& p) const;

    QvGePoint2d& transformBy(const QvGeMatrix2d& m);
    QvGePoint2d& rotateBy(double angle, const QvGePoint2d& wrtPoint = kOrigin);
    QvGePoint2d& scaleBy(double factor, const QvGePoint2d& wrtPoint = kOrigin);
    // Mirror image across the line carrying the linear entity.
    QvGePoint2d& mirror(const QvGeLinearEnt2d& line);

    bool isEqualTo(const QvGePoint2d& p, const QvGeTol& tol = QvGeContext::gTol) const;
    bool operator==(const QvGePoint2d& p) const { return isEqualTo(p); }
    bool operator!=(const QvGePoint2d& p) const { return !isEqualTo(p); }

    QvGePoint2d& set(double xx, double yy) {
        x = xx;
        y = yy;
        return *this;
    }

    double x = 0.0;
    double y = 0.0;
};

constexpr QvGePoint2d operator*(double s, const QvGePoint2d& p) {
    return p * s;
}

inline constexpr QvGePoint2d QvGePoint2d::kOrigin{0.0, 0.0};
