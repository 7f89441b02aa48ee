#pragma once
// The steps of the hatch calculation that work on face records alone: the depth order of the
// faces, normalising their outline lists into x-monotone pieces without holes, the search for
// the faces that cover each face, and cutting the covered parts out. The generator runs them in
// CalculateHatches; they are open for derived generators and for tests.

#include <map>
#include <vector>

#include "sharedmodel/export.h"
#include "sharedmodel/polygon.h"
#include "sharedmodel/projectionimpl.h"

namespace ZeftGe {

// A face record in the depth order; the record is not owned.
struct SHAREDMODEL_API HatchFace {
    long key = 0;
    FaceData* face = nullptr;
};

// Nearest to the viewer first: descending by (greatest z, greatest y, greatest x) of the
// extents; equal keys keep their order.
SHAREDMODEL_API void SortFacesByDepth(std::vector<HatchFace>& faces);

// Contours split into x-monotone pieces with every hole (outer count non-zero) subtracted.
SHAREDMODEL_API void NormalizeHatchPolygons(std::vector<Polygon>& polygons);

// Whether face `b` lies in front of face `a` where their outlines (lists 0 and 1) first meet.
SHAREDMODEL_API bool FaceCovers(const FaceData& a, const FaceData& b);

// Appends to each face's m_frontFaces the keys of the faces covering it, in depth order, and
// to those faces' m_backFaces the key of the covered one. `order` must be depth sorted. The
// indexed search only looks at faces whose boxes can overlap; the plain one scans the order as
// the reference for it.
SHAREDMODEL_API void FindCoveringFaces(const std::vector<HatchFace>& order);
SHAREDMODEL_API void FindCoveringFacesPlain(const std::vector<HatchFace>& order);

// Cuts the parts covered by list `kind` of the covering faces out of each face's list 1; with
// keepCovered the cut parts go to list 2.
SHAREDMODEL_API void CutCoveredParts(const std::vector<HatchFace>& order,
                                     const std::map<long, FaceData*>& byKey, int kind,
                                     bool keepCovered);

}  // namespace ZeftGe
