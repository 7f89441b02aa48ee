#pragma once
// Intersection points between the curves of two curve entities, computed only for straight
// curves (lines, rays, segments) and circular arcs; other curve kinds give no points. Points are
// appended to the array, which is never emptied.

#include <qvhost/gearrays.h>

#include <vector>

#include "sharedmodel/export.h"

class QvDbEntity;
class QvGeCurve3d;
class ZeftCurveEntity;

namespace ZeftFastIntersectionUtil {

// Takes ownership of the curves of both lists: they are deleted and both lists emptied.
SHAREDMODEL_API void GetIntersectionPoints(std::vector<QvGeCurve3d*>& first,
                                           std::vector<QvGeCurve3d*>& second,
                                           QvGePoint3dArray& points);
// False when either entity gives no curves.
SHAREDMODEL_API bool GetIntersectionPoints(const ZeftCurveEntity* first,
                                           const ZeftCurveEntity* second, QvGePoint3dArray& points);
// False unless first is a curve entity of the system; then as above.
SHAREDMODEL_API bool GetIntersectionPoints(const QvDbEntity* first, const QvDbEntity* second,
                                           QvGePoint3dArray& points);
// False unless second is a curve entity of the system; then as above.
SHAREDMODEL_API bool GetIntersectionPoints(const ZeftCurveEntity* first, const QvDbEntity* second,
                                           QvGePoint3dArray& points);

}  // namespace ZeftFastIntersectionUtil
