#pragma once
// Free functions the modules use around the host's database: filing of matrices and text
// styles, drawing of a modeller body's edges, scopes that change an object's open mode for the
// length of a block, closing an object, listing block table records, copying named table
// records between drawings, the product's registry key paths, a module-wide reactor switch and
// the widening of narrow names.

#include <string>

#include <qvhost/dbdefs.h>
#include <qvhost/dbid.h>
#include <qvhost/qvarray.h>
#include <qvhost/status.h>

#include "sharedmodel/export.h"

class QvDbDatabase;
class QvDbDwgFiler;
class QvDbObject;
class QvGeMatrix2d;
class QvGeMatrix3d;
class QvGiTextStyle;
class QvGiWorldDraw;

namespace OvkModeler {
class Body;
}

namespace ZeFTRootUtils {

// --- Filing ------------------------------------------------------------------------------------
// Each answers the filer's status at once when it is not eOk, else the filer's status after
// reading or writing. A matrix is filed as its coordinate system: origin, then the axes.
[[nodiscard]] SHAREDMODEL_API Vstr::ErrorStatus DwgInMatrix(QvDbDwgFiler* filer, QvGeMatrix3d& m);
[[nodiscard]] SHAREDMODEL_API Vstr::ErrorStatus DwgOutMatrix(QvDbDwgFiler* filer,
                                                             const QvGeMatrix3d& m);
[[nodiscard]] SHAREDMODEL_API Vstr::ErrorStatus DwgInMatrix(QvDbDwgFiler* filer, QvGeMatrix2d& m);
[[nodiscard]] SHAREDMODEL_API Vstr::ErrorStatus DwgOutMatrix(QvDbDwgFiler* filer,
                                                             const QvGeMatrix2d& m);
// Font file, big font file, size, x scale, obliquing, tracking, backward, upside down,
// vertical, overlined, underlined, style name. The style changes only when the whole record
// was read.
[[nodiscard]] SHAREDMODEL_API Vstr::ErrorStatus DwgInTextStyle(QvDbDwgFiler* filer,
                                                               QvGiTextStyle& style);
[[nodiscard]] SHAREDMODEL_API Vstr::ErrorStatus DwgOutTextStyle(QvDbDwgFiler* filer,
                                                                const QvGiTextStyle& style);

// --- Drawing ---------------------------------------------------------------------------------

// Draws every outline edge of every face as a two-point polyline (no normal, no marker); bridges
// and facet seams are left out. An edge between two faces is drawn once from each. Nothing is
// drawn into a null draw.
SHAREDMODEL_API void DrawAllBodyEdges(const OvkModeler::Body& body, QvGiWorldDraw* draw);

// --- Open and close ----------------------------------------------------------------------------

// Closes the caller's last open of a resident object. Opens held by others are never closed for
// them: false, and nothing closed, when the object is null, not resident, held by a transaction
// or open more than once; else whether the close gave eOk.
SHAREDMODEL_API bool ReallyClose(QvDbObject* object);

// The object is open for write for the length of the scope. An object already open for write is
// left alone; one open for read is upgraded (and downgraded again at the end); one not open is
// opened by its id for write, erased objects included (and closed at the end). When other
// holders keep read opens the host refuses the upgrade: the scope then changes nothing and
// succeeded() is false.
class SHAREDMODEL_API UpgradeOpen {
  public:
    explicit UpgradeOpen(QvDbObject* object);
    ~UpgradeOpen();
    UpgradeOpen(const UpgradeOpen&) = delete;
    UpgradeOpen& operator=(const UpgradeOpen&) = delete;

    // Whether the object is open for write now.
    bool succeeded() const;
    QvDbObject* object() const { return m_object; }

  private:
    QvDbObject* m_object;
    bool m_openedHere = false;
    bool m_upgradedHere = false;
};

// The object is open for read only for the length of the scope; a write open is restored at the
// end. An object not open for write is left alone.
class SHAREDMODEL_API DowngradeOpen {
  public:
    explicit DowngradeOpen(QvDbObject* object);
    ~DowngradeOpen();
    DowngradeOpen(const DowngradeOpen&) = delete;
    DowngradeOpen& operator=(const DowngradeOpen&) = delete;

  private:
    QvDbObject* m_object;
    bool m_closedByDowngrade = false;
    bool m_downgradedHere = false;
};

// --- Drawing contents --------------------------------------------------------------------------

// Appends the ids of the block table records of db (null: the working drawing) that ids does
// not hold yet; erased records are skipped.
SHAREDMODEL_API void EnumerateBlockTableRecords(QvDbObjectIdArray& ids, QvDbDatabase* db);

// The record of target that bears the name of the source record, copied into target when
// missing (through the host's clone across drawings, so that its references are translated).
// The source id itself when it belongs to target; the null id when target is null, the source
// is not valid or cannot be read, or the copy fails. The flag has no effect.
SHAREDMODEL_API QvDbObjectId cloneLayer(const QvDbObjectId& sourceId, QvDbDatabase* target,
                                        bool flag);
SHAREDMODEL_API QvDbObjectId cloneLineType(const QvDbObjectId& sourceId, QvDbDatabase* target,
                                           bool flag);
SHAREDMODEL_API QvDbObjectId cloneDimStyle(const QvDbObjectId& sourceId, QvDbDatabase* target,
                                           bool flag);
SHAREDMODEL_API QvDbObjectId cloneTextStyle(const QvDbObjectId& sourceId, QvDbDatabase* target,
                                            bool flag);

// --- Registry key paths ------------------------------------------------------------------------
// "SOFTWARE\Quorlin\ZEFT\2009" and the same followed by "\Loaders". False, writing nothing
// beyond what fits, when the capacity (in characters, terminator included) is too small.
[[nodiscard]] SHAREDMODEL_API bool GetVersionRegKeyPath(wchar_t* buffer, int capacity);
[[nodiscard]] SHAREDMODEL_API bool GetLoadersRegKeyPath(wchar_t* buffer, int capacity);

// --- Reactor switch (false when the module is loaded) ------------------------------------------
SHAREDMODEL_API void disableReactors(bool disable);
SHAREDMODEL_API bool reactorsDisabled();

// --- Names -------------------------------------------------------------------------------------

// A narrow name widened character by character (bytes above 127 as Latin-1). Returned by value:
// two names may be held at once. Null gives an empty text.
SHAREDMODEL_API std::wstring WidenName(const char* narrow);

}  // namespace ZeFTRootUtils

// The names under which the attribute values and table records widen their DXF names.
inline std::wstring KdAnsiToUnicode(const char* narrow) {
    return ZeFTRootUtils::WidenName(narrow);
}
// The slot number is ignored.
inline std::wstring WideDxfName(int /*slot*/, const char* narrow) {
    return ZeFTRootUtils::WidenName(narrow);
}
