#pragma once
// Small plane-geometry helpers shared by the segment, polyline and path values.

#include <qvhost/gemat3d.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/gepnt3d.h>

#include <cmath>

#include "sharedmodel/geeps.h"

namespace ZeftGeCore {

inline constexpr double kPi = 3.141592653589793;

// 1 - cos(angle) with the flag, else sin(angle); the angle in degrees.
inline double dotProdEps(double degrees, bool complement) {
    const double r = degrees * kPi / 180.0;
    return complement ? 1.0 - std::cos(r) : std::sin(r);
}

inline double cross(const QvGeVector2d& a, const QvGeVector2d& b) {
    return a.x * b.y - a.y * b.x;
}

// Distance from p to the straight segment a-b; inside tells whether p lies away from the end on
// its side (false beyond either end).
inline double distanceToSegment(const QvGePoint2d& p, const QvGePoint2d& a, const QvGePoint2d& b,
                                bool* inside) {
    const QvGeVector2d ab = b - a;
    const double t = (p - a).dotProduct(ab);
    const double c = ab.dotProduct(ab);
    if (t <= 0.0) {
        if (inside != nullptr)
            *inside = false;
        return p.distanceTo(a);
    }
    if (t > c) {
        if (inside != nullptr)
            *inside = false;
        return p.distanceTo(b);
    }
    if (inside != nullptr) {
        const QvGePoint2d& near = t < c / 4.0 ? a : b;
        *inside = p.distanceTo(near) > ZeftGe::g_eps.LengthMM();
    }
    return std::fabs(cross(a - p, b - p)) / std::sqrt(c);
}

inline bool isPointOnSegment(const QvGePoint2d& p, const QvGePoint2d& a, const QvGePoint2d& b,
                             bool* inside, double tol) {
    if (tol < 0.0)
        tol = ZeftGe::g_eps.Length();
    return distanceToSegment(p, a, b, inside) < tol;
}

// Signed angle from a to b in -pi..pi, positive counter-clockwise; 0 for a zero vector.
inline double signedAngle(const QvGeVector2d& a, const QvGeVector2d& b) {
    if (a.length() <= 1e-10 || b.length() <= 1e-10)
        return 0.0;
    return std::atan2(cross(a, b), a.dotProduct(b));
}

inline void transformPoint2d(QvGePoint2d& p, const QvGeMatrix3d& m) {
    QvGePoint3d q(p.x, p.y, 0.0);
    q.transformBy(m);
    p.set(q.x, q.y);
}

}  // namespace ZeftGeCore
