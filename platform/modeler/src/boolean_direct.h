// Internal: the direct cut of a prism that passes straight through two parallel flat faces of a
// body (a through hole), done on the body's own topology without the general kernel.
#pragma once

#include "modeler/ovkmodeler.h"

namespace OvkModeler::detail {

// Subtracts `tool` from `body` when the tool is a prism whose side faces stand perpendicular on
// two opposite flat faces of the body and pass through both strictly inside them, touching no
// other face of the body. Answers false, with the body untouched, whenever any condition is not
// met; the caller then runs the general Boolean.
[[nodiscard]] bool tryThroughCut(Body& body, const Body& tool);

}  // namespace OvkModeler::detail
