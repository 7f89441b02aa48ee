#pragma once
// Boolean operations on 2D contours for section hatching: the common part and the differences of
// two x-monotone contours, found by sweeping vertical slabs between the event abscissae and
// stacking the boundary chains inside each slab, and the split of a general contour into
// x-monotone pieces. Both work on vertices and chords with tolerance LengthMM(): a segment cut
// short by a slab becomes its chord (bulge 0) and keeps its attribute, from which the output
// restores arcs; a segment that stays whole keeps its bulge.

#include <vector>

#include "sharedmodel/export.h"
#include "sharedmodel/polygon.h"

namespace ZeftGe {

// True for three vertices or fewer, or when the walk along the edges changes between going
// left and going right at most twice.
SHAREDMODEL_API bool IsAxMonotonous(const Polygon& polygon);

// The polygon becomes one x-monotone piece (counter-clockwise); the other pieces replace the
// contents of `out`. An already monotone polygon (or one of fewer than four vertices) only gets
// normalised and `out` ends empty.
SHAREDMODEL_API void ConvertToAxMonotonePolygon(Polygon& polygon, std::vector<Polygon>& out);
// Decomposes every polygon in place; the additional pieces go to the end of the vector.
SHAREDMODEL_API void ConvertToAxMonotonePolygons(std::vector<Polygon>& polygons);

// For x-monotone polygons. False, with nothing appended anywhere, when the two have no common
// part; otherwise appends the common pieces, the pieces only in `polygon` and the pieces only
// in `other` to the vectors given (any may be null).
SHAREDMODEL_API bool CalcIntersection(const Polygon& polygon, const Polygon& other,
                                      std::vector<Polygon>* common, std::vector<Polygon>* thisOnly,
                                      std::vector<Polygon>* otherOnly);

// Union appends the union as pieces (both polygons when they do not meet); difference appends
// `polygon` minus `other`; intersection replaces the contents of `out` with the common pieces
// (clears it when there are none). Any other operation does nothing.
SHAREDMODEL_API void BoolOper(const Polygon& polygon, Polygon::EBoolOper operation,
                              const Polygon& other, std::vector<Polygon>& out);
// Union: the polygons of the first vector united among themselves, as non-overlapping pieces
// (the second vector is not used). Difference: every polygon of `others` subtracted from every
// polygon of `polygons`. Any other operation does nothing.
SHAREDMODEL_API void BoolOper(Polygon::EBoolOper operation, std::vector<Polygon>& polygons,
                              const std::vector<Polygon>& others);

}  // namespace ZeftGe
