#pragma once
// Exact work on region loops (CGAL's Booleans with circular arcs), kept apart so that no other
// source sees CGAL.

#include <qvhost/dbregion.h>

#include <string>
#include <vector>

namespace qvregion {

using Faces = std::vector<QvDbRegion::Face>;

// True when the loop (of non-zero length segments) neither crosses nor touches itself.
bool isSimpleLoop(const QvDbRegion::Loop& loop);

// a op b for faces in one frame. false when the operation could not be carried out (result
// untouched); message says why.
bool booleanFaces(const Faces& a, const Faces& b, QvDb::BoolOperType operation, Faces& result,
                  std::string& message);

}  // namespace qvregion
