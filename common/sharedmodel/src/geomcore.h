#pragma once
// Small plane-geometry helpers of the segment, polyline and path values; the shared ones come
// from the polygon services.

#include <qvhost/gemat3d.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/gepnt3d.h>

#include "sharedmodel/geeps.h"
#include "sharedmodel/polyutil.h"

namespace ZeftGeCore {

inline constexpr double kPi = 3.141592653589793;

inline double dotProdEps(double degrees, bool complement) {
    return ZeftGe::GetDotProdEpsForDeg(degrees, complement);
}

inline double cross(const QvGeVector2d& a, const QvGeVector2d& b) {
    return a.x * b.y - a.y * b.x;
}

inline double distanceToSegment(const QvGePoint2d& p, const QvGePoint2d& a, const QvGePoint2d& b,
                                bool* inside) {
    return ZeftGe::DistanceToSegment(p, a, b, inside);
}

inline bool isPointOnSegment(const QvGePoint2d& p, const QvGePoint2d& a, const QvGePoint2d& b,
                             bool* inside, double tol) {
    return ZeftGe::IsPointOnSegment(p, a, b, inside, tol);
}

// Signed angle from a to b in -pi..pi, positive counter-clockwise; 0 for a zero vector.
inline double signedAngle(const QvGeVector2d& a, const QvGeVector2d& b) {
    return ZeftGe::GetSignedAngle(a, b);
}

inline void transformPoint2d(QvGePoint2d& p, const QvGeMatrix3d& m) {
    ZeftGe::TransformPoint2dBy(p, m);
}

}  // namespace ZeftGeCore
