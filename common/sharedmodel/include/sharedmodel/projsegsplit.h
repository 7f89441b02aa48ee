#pragma once
// Splits two parallel, overlapping projection pieces into their common part and the parts that
// belong to one of them only. Tolerances are taken from the tolerance set at construction.

#include <vector>

#include "sharedmodel/export.h"
#include "sharedmodel/projseg.h"

class SHAREDMODEL_API ProjectionSegmentSplitter {
  public:
    struct Piece {
        ZeftGe::ProjectionSegment segment;
        bool overlap = false;
    };

    ProjectionSegmentSplitter();

    // True when a and b are parallel and overlap; the lists then hold the pieces. False leaves
    // both lists empty.
    bool Split(const ZeftGe::ProjectionSegment& a, const ZeftGe::ProjectionSegment& b);

    std::vector<Piece> m_first;
    std::vector<Piece> m_second;

  private:
    double m_dirTol;
    double m_lengthTol;
    double m_snapTol;
};
