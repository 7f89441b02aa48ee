#pragma once
// The recording of a paint as an SVG picture: lines, rectangles with pen outline and brush
// fill, filled rectangles, texts at their top-left corner turned by their escapement, all
// inside the clip rectangle in force when they were drawn. Colours are written as
// rgb(R,G,B); pixel coordinates are those of the client area, lines run between pixel centres.

#include <mfc/dc.h>

#include <ostream>
#include <string>

namespace mfc {

void writeSvg(const Recording& recording, int width, int height, std::ostream& out);
// False when the file cannot be written.
[[nodiscard]] bool writeSvg(const Recording& recording, int width, int height,
                            const std::string& path);

}  // namespace mfc
