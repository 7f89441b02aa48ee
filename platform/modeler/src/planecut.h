// Internal: the cut of a body by a plane done directly on its faces, without the general kernel.
#pragma once

#include "modeler/ovkmodeler.h"

namespace OvkModeler::detail {

// Removes the part of `body` on the side the plane's normal points to and leaves the rest in
// `out`: faces crossed by the plane are clipped, and the cut closes with one cap face in the
// default colour (its edges and the new edges of the clipped faces too). False, `out` untouched,
// where the case needs the general kernel: a vertex on the plane, a face with holes or crossed
// more than once, or a cut outline that is not one loop.
bool cutByPlane(const Body& body, const Plane& plane, Body& out);

}  // namespace OvkModeler::detail
