#pragma once
// Side and convexity tests of plane polygons given as point lists, closed implicitly from the
// last point back to the first.

#include <qvhost/gepnt2d.h>
#include <qvhost/qvarray.h>

#include "sharedmodel/export.h"

namespace Geom {

// Whether (x1, y1) and (x2, y2) lie on one side of the line through (lx1, ly1) and (lx2, ly2);
// a point on the line counts as on either side.
SHAREDMODEL_API bool isPointsOnOneSide(double x1, double y1, double x2, double y2, double lx1,
                                       double ly1, double lx2, double ly2);
SHAREDMODEL_API bool isPointsOnOneSide(QvGePoint2d p1, QvGePoint2d p2, QvGePoint2d l1,
                                       QvGePoint2d l2);
// Exact test: every other vertex lies on one side of every edge (cubic in the point count).
SHAREDMODEL_API bool isPolygonConvex(const QvArray<QvGePoint2d>& points);
// Every turn has the sign of the first turn that is not below the tolerance.
SHAREDMODEL_API bool isPolygonConvex(const QvArray<QvGePoint2d>& points, double tol);

}  // namespace Geom
