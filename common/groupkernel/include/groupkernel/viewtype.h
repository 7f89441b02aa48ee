#pragma once
// Kinds of drawing view and their one shared table of view matrices.

#include <qvhost/gemat3d.h>

#include "groupkernel/export.h"

struct GROUPKERNEL_API ZeFTViewTypes {
    // 0 none, 1 to 6 the six axis views, 7 isometric, 8 dimetric, 9 explicit transformation.
    enum TViewType : int {
        kNoView = 0,
        kFrontView = 1,   // from the -Y side
        kBackView = 2,    // from the +Y side
        kTopView = 3,     // from the +Z side
        kBottomView = 4,  // from the -Z side
        kLeftView = 5,    // from the -X side
        kRightView = 6,   // from the +X side
        kIsometricView = 7,
        kDimetricView = 8,
        kExplicitView = 9,
    };

    // The matrix of a view type: types 1 to 8 their table entry, every other the identity.
    static const QvGeMatrix3d& ViewMatrix(int type);
};
