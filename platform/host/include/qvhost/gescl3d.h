#pragma once
// Scale factors along the three axes (of a block reference, for instance).

#include "qvhost/getol.h"

class QvGeMatrix3d;
class QvGePoint3d;

class QVGE_EXPORT QvGeScale3d {
  public:
    static const QvGeScale3d kIdentity;

    constexpr QvGeScale3d() = default;
    constexpr explicit QvGeScale3d(double factor) : sx(factor), sy(factor), sz(factor) {}
    constexpr QvGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}

    constexpr QvGeScale3d operator*(const QvGeScale3d& s) const {
        return {sx * s.sx, sy * s.sy, sz * s.sz};
    }
    constexpr QvGeScale3d operator*(double f) const { return {sx * f, sy * f, sz * f}; }
    QvGeScale3d& operator*=(const QvGeScale3d& s) {
        sx *= s.sx;
        sy *= s.sy;
        sz *= s.sz;
        return *this;
    }
    double operator[](unsigned i) const { return i == 0 ? sx : (i == 1 ? sy : sz); }
    double& operator[](unsigned i) { return i == 0 ? sx : (i == 1 ? sy : sz); }

    // Reciprocal factors; a zero factor stays zero (no inverse exists along that axis).
    QvGeScale3d inverse() const;
    // Scaling about the origin.
    QvGeMatrix3d getMatrix() const;
    // Lengths of the matrix's first three columns, negated for sx when the matrix mirrors.
    QvGeScale3d& extractScale(const QvGeMatrix3d& m);
    bool isProportional(const QvGeTol& tol = QvGeContext::gTol) const;
    bool isEqualTo(const QvGeScale3d& s, const QvGeTol& tol = QvGeContext::gTol) const;
    bool operator==(const QvGeScale3d& s) const { return isEqualTo(s); }
    bool operator!=(const QvGeScale3d& s) const { return !isEqualTo(s); }

    QvGeScale3d& set(double x, double y, double z) {
        sx = x;
        sy = y;
        sz = z;
        return *this;
    }

    double sx = 1.0;
    double sy = 1.0;
    double sz = 1.0;
};

inline constexpr QvGeScale3d QvGeScale3d::kIdentity{1.0, 1.0, 1.0};
