#pragma once
// Column names of the profile record's value arrays, in record order.

namespace sectioncatalog {
const char* const* profileSectionColumns();  // MASS ... GAMMA
const char* const* profilePlateColumns();    // B_2 ... P4_T
}  // namespace sectioncatalog
