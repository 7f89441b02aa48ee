#pragma once
// Free geometry functions shared by the polygon classes, the oriented box, the projection code and
// the discipline modules: point-to-segment distances, extents tests, signed angles, arc bulges,
// circle approximation counts, extreme points, the convex outline of points on a plane and a
// temporary file name. Tolerances come from ZeftGe::g_eps; a tolerance below 0 means Length().
//
// Bulge convention: the ratio of the arc's sagitta to half the chord, positive for an arc on the
// right of the chord direction (counter-clockwise travel), 0 for a straight segment.

#include <corelib/zeftstring.h>
#include <qvhost/dbextents.h>
#include <qvhost/gemat3d.h>
#include <qvhost/geplane.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/qvarray.h>

#include <vector>

#include "sharedmodel/export.h"

namespace OvkModeler {
class Edge;
}  // namespace OvkModeler

namespace ZeftGe {

// Distance from the point to the straight segment a-b. Beyond either end: the distance to that
// end and `between` false. Otherwise the distance to the line; `between` (2D) tells whether the
// point lies farther than LengthMM() from the nearer end of its quarter, (3D) is true.
SHAREDMODEL_API double DistanceToSegment(const QvGePoint2d& point, const QvGePoint2d& a,
                                         const QvGePoint2d& b, bool* between = nullptr);
SHAREDMODEL_API double DistanceToSegment(const QvGePoint3d& point, const QvGePoint3d& a,
                                         const QvGePoint3d& b, bool* between = nullptr);
// DistanceToSegment below the tolerance (below 0: Length()).
SHAREDMODEL_API bool IsPointOnSegment(const QvGePoint2d& point, const QvGePoint2d& a,
                                      const QvGePoint2d& b, bool* between = nullptr,
                                      double tolerance = -1.0);
SHAREDMODEL_API bool IsPointOnSegment(const QvGePoint3d& point, const QvGePoint3d& a,
                                      const QvGePoint3d& b, bool* between = nullptr,
                                      double tolerance = -1.0);

// Each coordinate within min - Length() .. max + Length(), or with `strict` within
// min + Length() .. max - Length().
SHAREDMODEL_API bool IsPointInExtents(const QvGePoint3d& point, const QvDbExtents& extents,
                                      bool strict = false);
SHAREDMODEL_API bool IsPointInExtents(const QvGePoint2d& point, const QvGePoint2d& min,
                                      const QvGePoint2d& max, bool strict = false);
// Box a widened by the tolerance in x and y (not z) against box b.
SHAREDMODEL_API bool ExtentsIntersect(const QvDbExtents& a, const QvDbExtents& b);
SHAREDMODEL_API bool ExtentsIntersect(const QvDbExtents& a, const QvDbExtents& b, double tolerance);
// Both corners of b within a widened by the tolerance on all three axes.
SHAREDMODEL_API bool ExtentsInclude(const QvDbExtents& a, const QvDbExtents& b, double tolerance);
// False when the boxes do not share a stretch in x or y (with the tolerances); area is the
// product of both overlap lengths when both are positive, else 0.
SHAREDMODEL_API bool CalcExtentsXYSharing(const QvDbExtents& a, const QvDbExtents& b, double& area,
                                          double toleranceX, double toleranceY);

// 1 - cos(angle) with `complement`, sin(angle) without.
SHAREDMODEL_API double GetDotProdEpsForDeg(double degrees, bool complement);
// Angle between the vectors in 0..pi, negative when the turn from a to b is clockwise; 0 when
// either vector has zero length.
SHAREDMODEL_API double GetSignedAngle(const QvGeVector2d& a, const QvGeVector2d& b);
// As the 2D form for vectors in the x-y plane; otherwise scaled by the z component of the
// normal of the turn (the plain angle when that component is below 0.01 in magnitude).
SHAREDMODEL_API double GetSignedAngle(const QvGeVector3d& a, const QvGeVector3d& b);
// Scrambles the buffer in place and folds its 32-bit words into the hash.
SHAREDMODEL_API void MakeHash(long& hash, void* buffer, int count);
// Equal for edges on the same circle (centre, axis up to its sign, radius) or, for other
// edges, on the same line, values snapped to 5 decimals; meant for edges seen from above
// (heights of mostly horizontal lines are ignored).
SHAREDMODEL_API long EdgeHashValue(const OvkModeler::Edge* edge);

// Lowest and highest point along the direction; the first of equal points stays. False for no
// points or a zero direction.
SHAREDMODEL_API bool FindFahrestPoints(const QvGeVector3d& direction,
                                       const std::vector<QvGePoint3d>& points, QvGePoint3d& lowest,
                                       QvGePoint3d& highest);
SHAREDMODEL_API bool FindFahrestPoints(const QvGeVector2d& direction,
                                       const std::vector<QvGePoint2d>& points, QvGePoint2d& lowest,
                                       QvGePoint2d& highest);
SHAREDMODEL_API bool FindFahrestPoints(const QvGeVector2d& direction,
                                       const QvArray<QvGePoint2d>& points, QvGePoint2d& lowest,
                                       QvGePoint2d& highest);

// Longest side a circle approximation aims at, and the default side count.
SHAREDMODEL_API double CircleApproxMaxSegLen();
SHAREDMODEL_API int CircleApproxNum();
// Side count of a full circle of the radius: 32, doubled until the sides are at most
// CircleApproxMaxSegLen() (at most 2^10 times); halved until an arc of `angle` gets at most 512.
SHAREDMODEL_API int CircleApproxNum(double radius, double angle);

// Transforms (x, y, 0) and keeps x and y.
SHAREDMODEL_API void TransformPoint2dBy(QvGePoint2d& point, const QvGeMatrix3d& matrix);
// Where the vertical line through the point meets the plane; false when it does not.
SHAREDMODEL_API bool CastXY(const QvGePlane& plane, const QvGePoint2d& point, QvGePoint3d& out);
// Bulge of the arc of the radius from start to end (no larger than a half circle) on the side
// of the chord that `side` points to; 0 when the radius is shorter than half the chord.
SHAREDMODEL_API double GetArcBulge(const QvGePoint2d& start, const QvGePoint2d& end,
                                   const QvGeVector2d& side, double radius);
// Middle point of the arc of the bulge from start to end.
SHAREDMODEL_API QvGePoint2d GetArcMidPoint(const QvGePoint2d& start, const QvGePoint2d& end,
                                           double bulge);
// Convex outline of the points projected onto the plane, not closed.
SHAREDMODEL_API std::vector<QvGePoint3d> ProjectConvexContour(
    const std::vector<QvGePoint3d>& points, const QvGePlane& plane);
// A new unique file name in the temporary directory; the file exists afterwards.
SHAREDMODEL_API ZEFTString GetTempFilePath(const ZEFTString& prefix);

}  // namespace ZeftGe
