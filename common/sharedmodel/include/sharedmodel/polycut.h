#pragma once
// Cuts one contour into its parts on the two sides of a 2D line.

#include <qvhost/gelinear2d.h>

#include <vector>

#include "sharedmodel/export.h"
#include "sharedmodel/polygon.h"

namespace ZeftGe {

class SHAREDMODEL_API PolygonGeometry {
  public:
    // The polygon is referred to, not copied: it must outlive this object.
    explicit PolygonGeometry(const Polygon& polygon) : m_polygon(polygon) {}

    // Appends at most one polygon to each vector: the part left of the line (looking along its
    // direction) and the part right of it; a contour that the line crosses several times gives
    // one polygon per side whose pieces are joined along the line. Straight crossings are taken
    // on the segment; an arc is cut where the circle meets the line (once or twice, also when
    // both ends lie on one side), each piece an arc of the same circle.
    void CutByLine(const QvGeLine2d& line, std::vector<Polygon>& left,
                   std::vector<Polygon>& right) const;

  private:
    // 0 on the line, +1 left, -1 right.
    static int checkSide(const QvGeLine2d& line, const QvGePoint2d& point);

    const Polygon& m_polygon;
};

}  // namespace ZeftGe
