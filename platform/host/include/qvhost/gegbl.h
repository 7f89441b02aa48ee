#pragma once
// Shared definitions of the geometry library: export macro, entity kinds, constants.

#define QVGE_EXPORT __attribute__((visibility("default")))

namespace QvGe {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double k2Pi = 2.0 * kPi;

// Kind of a geometry entity, answered by QvGeEntity2d/3d::type().
enum EntityId {
    kEntity2d,
    kEntity3d,
    kCurve2d,
    kCurve3d,
    kLinearEnt2d,
    kLinearEnt3d,
    kLine2d,
    kLine3d,
    kRay2d,
    kRay3d,
    kLineSeg2d,
    kLineSeg3d,
    kCircArc2d,
    kCircArc3d,
    kPolyline2d,
    kCompositeCrv2d,
    kCompositeCrv3d,
    kCubicSplineCurve3d,
    kPlanarEnt,
    kPlane,
    kBoundBlock2d,
    kBoundBlock3d,
    kClipBoundary2d,
    kExternalCurve3d,  // a curve of the boundary representation wrapping a native one
    kCone,                    // surfaces of the boundary representation (brep.h)
    kCylinder,
    kExternalSurface,
    kExternalBoundedSurface,
};

// Why a construction was refused.
enum ErrorCondition {
    kOk,
    kDegenerateGeometry,  // zero-length vector, zero radius
    kEqualArg1Arg2,
    kEqualArg1Arg3,
    kEqualArg2Arg3,
    kLinearlyDependentArg1Arg2Arg3,  // three points on one line
    kNonCoplanarGeometry,
};

// Result of QvGeClipBoundary2d::set and clipPolyline; 0 is success.
enum ClipError {
    eOk = 0,
    eInvalidClipBoundary,  // fewer than three corners, zero area or not convex
    eNotInitialized,       // clipping before a boundary was set
};

// Where a clipped polyline lay relative to the boundary.
enum ClipCondition {
    kInvalid,
    kAllSegmentsInside,
    kSegmentsIntersect,
    kAllSegmentsOutside,
};

}  // namespace QvGe
