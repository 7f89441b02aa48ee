#pragma once
// Helpers shared by the sweep path's source files.

#include <qvhost/gearc3d.h>
#include <qvhost/gemat3d.h>
#include <qvhost/geplane.h>
#include <qvhost/gevec3d.h>

#include <cmath>

#include "sharedmodel/path.h"

namespace ZeFTPathImpl {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTol = 1e-05;

inline QvGeMatrix3d rotation(double angle, const QvGeVector3d& axis, const QvGePoint3d& centre) {
    return QvGeMatrix3d::rotation(angle, axis, centre);
}

inline QvGePoint3d turned(const QvGePoint3d& p, double angle, const QvGeVector3d& axis,
                          const QvGePoint3d& centre) {
    return rotation(angle, axis, centre) * p;
}

inline QvGeVector3d turned(QvGeVector3d v, double angle, const QvGeVector3d& axis) {
    return v.rotateBy(angle, axis);
}

inline bool isZero(const QvGeVector3d& v) {
    return v.isZeroLength(ZeFTPath::tolerance());
}

// The rotation that turns direction u into direction w about their common normal (the
// fallback axis when they are opposite); the identity when they are codirectional.
inline QvGeMatrix3d turnBetween(const QvGeVector3d& u, const QvGeVector3d& w,
                                const QvGeVector3d& fallbackAxis, const QvGePoint3d& through) {
    if (u.isCodirectionalTo(w, ZeFTPath::tolerance()))
        return QvGeMatrix3d::kIdentity;
    QvGeVector3d axis = u.crossProduct(w);
    if (isZero(axis))
        axis = fallbackAxis;
    return rotation(u.angleTo(w, axis), axis, through);
}

// Whether p lies on the arc (tol's equal-point distance).
bool onArc(const QvGeCircArc3d& arc, const QvGePoint3d& p, const QvGeTol& tol);
// Meeting points of an arc with a plane (0, 1 or 2), in the arc's order.
int arcPlane(const QvGeCircArc3d& arc, const QvGePlane& plane, QvGePoint3d out[2],
             const QvGeTol& tol);
// Meeting points of two arcs (0, 1 or 2).
int arcArc(const QvGeCircArc3d& a, const QvGeCircArc3d& b, QvGePoint3d out[2], const QvGeTol& tol);

}  // namespace ZeFTPathImpl
