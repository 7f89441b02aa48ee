#pragma once
// DXF export of a drawing: ASCII DXF of release 2000 (AC1015) that other readers open.
//
// HEADER, CLASSES (the system's classes that have objects, and the class-defined object types
// the export itself writes), TABLES (VPORT, LTYPE, LAYER, STYLE, VIEW, UCS, APPID, DIMSTYLE,
// BLOCK_RECORD, with handles and owners), BLOCKS (model space, paper space and the named
// blocks), ENTITIES (model and paper space) and OBJECTS (the named-objects dictionary first,
// then every other object). Symbol tables, block structure and dictionaries are written by the
// export from the database; entities and the system's own objects write their own groups through
// their dxfOutFields. An object whose class has no DXF filing (it answers status 1) is still
// listed, with its handle, owner and its class's subclass marker, so that dictionaries never point
// at nothing. What a file of this release needs and the drawing does not hold (a layout per
// space, the group and plot-style dictionaries, the "ACAD" application) is added with handles
// above the drawing's handle seed; $HANDSEED is above them all.

#include <qvhost/dxfgroup.h>
#include <qvhost/status.h>

#include <string>
#include <vector>

class QvDbDatabase;

// The file's groups. On failure `message` is one line ("Cannot export DXF: ...").
[[nodiscard]] Vstr::ErrorStatus qvdbDxfOutGroups(QvDbDatabase* database,
                                                 std::vector<QvDxfGroup>& groups,
                                                 std::wstring* message = nullptr);
// The file's text.
[[nodiscard]] Vstr::ErrorStatus qvdbDxfOutText(QvDbDatabase* database, std::string& text,
                                               std::wstring* message = nullptr);
// Writes the file (temporary file and rename: a failure leaves no new file and an existing one
// untouched). Failures are also reported through qvdbFail.
[[nodiscard]] Vstr::ErrorStatus qvdbDxfOut(QvDbDatabase* database, const wchar_t* fileName,
                                           std::wstring* message = nullptr);
