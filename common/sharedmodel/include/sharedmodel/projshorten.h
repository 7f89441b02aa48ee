#pragma once
// Break lines of shortened members: from the visible pieces that lie on a cut of the limits
// (flag 0x0008), the sides of an item's outline where the member was cut off, a straight break
// line across the outline at each such side (reaching the margin beyond it), and the pieces
// lying on a break marked overlapped. The generator runs this in PrepareShortenings.

#include <qvhost/dbextents.h>

#include <array>
#include <vector>

#include "sharedmodel/export.h"
#include "sharedmodel/projseg.h"

namespace ZeftGe {

struct SHAREDMODEL_API ShorteningRecord {
    // Lower-left, lower-right, upper-right, upper-left around the centre of the extents.
    enum EQuadrant { eLowerLeft = 0, eLowerRight = 1, eUpperRight = 2, eUpperLeft = 3 };

    QvDbExtents extents;
    std::array<QvDbExtents, 4> boxes;
    std::array<bool, 4> present{false, false, false, false};
    std::array<bool, 4> horizontal{false, false, false, false};
    std::array<bool, 4> vertical{false, false, false, false};
};

// Flags of the pieces involved.
constexpr short kSegVisible = 0x0001;
constexpr short kSegShortened = 0x0008;
constexpr short kSegBreakLine = 0x0010;
constexpr short kSegOverlapped = 0x0080;

// Fills the record from the visible shortened pieces and clears the shortened bit of every
// piece; false when no piece took part.
SHAREDMODEL_API bool CollectShortening(std::vector<ProjectionSegment>& segments,
                                       ShorteningRecord& record);
// Marks the pieces lying on a break position 0x0080 and answers the break lines to add
// (flags 0x0018, curve key of their infinite line).
SHAREDMODEL_API std::vector<ProjectionSegment> MakeBreakLines(
    const ShorteningRecord& record, std::vector<ProjectionSegment>& segments, double margin);

}  // namespace ZeftGe
