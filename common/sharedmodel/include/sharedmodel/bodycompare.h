#pragma once
// Comparisons of modeller solids: element counts, a quick topological and a volume comparison, and
// areBodiesEqual, which tells whether two solids have the same shape whatever their position and
// orientation (rotations only: a mirror image is a different shape). All functions only read.

#include <modeler/ovkmodeler.h>

#include "sharedmodel/export.h"

namespace MdlrUtils {

// Each planar face is its own surface.
SHAREDMODEL_API unsigned long GetSurfaceCount(const OvkModeler::Body& body);
// Curves: the solid's edges, an edge and its partner counted once (bridges not).
SHAREDMODEL_API unsigned long GetCurveCount(const OvkModeler::Body& body);
SHAREDMODEL_API unsigned long GetFaceCount(const OvkModeler::Body& body);
SHAREDMODEL_API unsigned long GetVertexCount(const OvkModeler::Body& body);
SHAREDMODEL_API unsigned long GetEdgeCount(const OvkModeler::Body& body);
SHAREDMODEL_API void GetFaceAndEdgeCount(const OvkModeler::Body& body, unsigned long& faces,
                                         unsigned long& edges);

// Surface and curve counts equal, and at least one of face counts, loop totals and vertex counts.
SHAREDMODEL_API bool IsTopographicalyEqual(const OvkModeler::Body& a, const OvkModeler::Body& b);
// Volumes within percent of the larger (percent <= 0: within 0.001).
SHAREDMODEL_API bool IsPhysicalyEqual(const OvkModeler::Body& a, const OvkModeler::Body& b,
                                      double percent);
// Same shape up to a rotation and a translation, within tol (ratios, lengths and vectors).
SHAREDMODEL_API bool areBodiesEqual(const OvkModeler::Body& a, const OvkModeler::Body& b,
                                    double tol);

}  // namespace MdlrUtils
