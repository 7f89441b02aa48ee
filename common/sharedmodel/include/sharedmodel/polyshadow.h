#pragma once
// The shadow drawn inside an opening seen from above: a crescent between the half of the contour
// facing the direction's low side and an inner curve that leaves the contour at both ends of
// that half and is deepest in its middle. For a cornered contour the crescent keeps to the
// surroundings of the corner that points most along the direction.

#include <qvhost/gevec2d.h>

#include "sharedmodel/export.h"
#include "sharedmodel/polygon.h"

namespace ZeftGe {

// `angle` (radians, 0..pi/4) sets the depth. On success `out` is replaced by the normalised
// crescent (without segments when only one contour segment takes part); on failure (angle out
// of range, zero direction, no crossing of the bisecting line, a depth below General()) the
// answer is false and `out` is left as it was.
SHAREDMODEL_API bool MakeShadow(const Polygon& contour, Polygon& out, const QvGeVector2d& direction,
                                double angle);

}  // namespace ZeftGe
