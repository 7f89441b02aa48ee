#pragma once
// Dimension arrow blocks: named blocks of the drawing ("_Open", "_ArchTick", ...) drawn at the
// end of dimension lines, pointing along +X with their tip at the block origin and one unit long.
// An empty name, "_ClosedFilled" and "ClosedFilled" name the default arrow, which has no block.

#include <qvhost/dbid.h>
#include <qvhost/status.h>

class QvDbDatabase;

namespace QvDmUtil {

// The arrow block's id: the null id for the default arrow (eOk); 22 when the drawing has no
// block of that arrow yet; 3 for a name the host does not know.
Vstr::ErrorStatus findArrowId(const wchar_t* arrowName, QvDbObjectId& blockId,
                              QvDbDatabase* database = nullptr);
// As findArrowId, creating the block on the current layer when the drawing lacks it.
Vstr::ErrorStatus getArrowId(const wchar_t* arrowName, QvDbObjectId& blockId,
                             QvDbDatabase* database = nullptr);
// Arrows drawn on the line's end without shortening it (ticks, dots, boxes, none).
bool isZeroLengthArrow(const wchar_t* arrowName);

}  // namespace QvDmUtil
