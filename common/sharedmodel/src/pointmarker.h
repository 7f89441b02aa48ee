#pragma once
// The primitives of a point marker, shared by the markers drawn in the world XY plane and those
// drawn facing the camera of a viewport.

#include <qvhost/gepnt3d.h>
#include <qvhost/gevec3d.h>
#include <qvhost/gi.h>

namespace ZeFTPointMarker {

// Marker bits, the same values in every marker style type.
enum : Qv::UInt32 {
    kDot = 1,
    kPlus = 2,
    kCross = 4,
    kTick = 8,
    kSquare = 16,
    kCircle = 32,
};

struct Frame {
    QvGePoint3d origin;
    QvGeVector3d right;
    QvGeVector3d up;
    QvGeVector3d normal;            // of the lines, the square and the circle
    const QvGeVector3d* dotNormal;  // null: the dot is drawn without one
};

// Dot, circle, square, tick, cross and plus, in that order, each when its bit is set. size is
// the marker size s, crossHalf the half-extent of the cross along each axis.
inline void draw(const QvGiGeometry& geometry, Qv::UInt32 bits, const Frame& f, double size,
                 double crossHalf) {
    const QvGePoint3d& o = f.origin;
    const QvGeVector3d& x = f.right;
    const QvGeVector3d& u = f.up;
    const double s = size, h = crossHalf;
    auto line = [&](const QvGePoint3d& a, const QvGePoint3d& b) {
        const QvGePoint3d points[2] = {a, b};
        (void)geometry.polyline(2, points, &f.normal, -1);
    };
    if ((bits & kDot) != 0)
        (void)geometry.polyline(1, &o, f.dotNormal, -1);
    if ((bits & kCircle) != 0)
        (void)geometry.circle(o, s, f.normal);
    if ((bits & kSquare) != 0) {
        const QvGePoint3d square[5] = {o - s * x - s * u, o - s * x + s * u, o + s * x + s * u,
                                       o + s * x - s * u, o - s * x - s * u};
        (void)geometry.polyline(5, square, &f.normal, -1);
    }
    if ((bits & kTick) != 0)
        line(o, o + s * u);
    if ((bits & kCross) != 0) {
        line(o - h * x - h * u, o + h * x + h * u);
        line(o - h * x + h * u, o + h * x - h * u);
    }
    if ((bits & kPlus) != 0) {
        line(o - 2.0 * s * x, o + 2.0 * s * x);
        line(o - 2.0 * s * u, o + 2.0 * s * u);
    }
}

}  // namespace ZeFTPointMarker
