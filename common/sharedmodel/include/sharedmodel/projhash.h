#pragma once
// Curve keys of projected lines that no modeller edge gives (break lines): equal for equal
// lines. Edge keys come from EdgeHashValue (polyutil.h).

#include <qvhost/gepnt3d.h>
#include <qvhost/gevec3d.h>

#include "sharedmodel/export.h"
#include "sharedmodel/polyutil.h"

namespace ZeftGe {

// Key of the 3D line through the point along the direction, in the canonical form the straight
// edges use (foot of the perpendicular from the origin, 5 decimals, canonical direction sign).
SHAREDMODEL_API long LineHashValue(const QvGePoint3d& point, const QvGeVector3d& direction);

}  // namespace ZeftGe
