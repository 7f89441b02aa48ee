#pragma once
// Host arrays of geometry values.

#include "qvhost/gemat3d.h"
#include "qvhost/qvarray.h"

using QvGePoint2dArray = QvArray<QvGePoint2d>;
using QvGePoint3dArray = QvArray<QvGePoint3d>;
using QvGeVector2dArray = QvArray<QvGeVector2d>;
using QvGeVector3dArray = QvArray<QvGeVector3d>;
using QvGeMatrix3dArray = QvArray<QvGeMatrix3d>;
using QvGeDoubleArray = QvArray<double>;
using QvGeIntArray = QvArray<int>;
