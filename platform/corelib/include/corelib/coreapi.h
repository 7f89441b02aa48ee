#pragma once
// ZeFTCoreAPI: host helpers of the core library.

#include <qvhost/dbid.h>
#include <qvhost/status.h>

class QvDbDatabase;

namespace ZeFTCoreAPI {

// The linetype of `second` equal to linetype `id` of `first`: the record of the same name
// (names compare without regard to case, as in the host's tables; "ByLayer", "ByBlock" and
// "Continuous" are in every drawing). *result may be the variable `id` came from.
//   eOk           found and written; a null id gives a null id, an id of `second` itself
//                 is written back unchanged
//   eNullPtr      no result variable; nothing written
//   eNoDatabase   no `second`
//   eInvalidInput `id` belongs to neither `first` nor `second` (a null `first` takes any)
//   eKeyNotFound  `second` has no linetype of that name
//   eNotThatKindOfClass, eWasErased, ...: `id` cannot be opened as a linetype for read
// On every failure but eNullPtr the null id is written: an id that cannot be translated must
// not stay behind as a reference into the other drawing.
[[nodiscard]] Vstr::ErrorStatus GetEqualLinetypeId(QvDbDatabase* first, QvDbObjectId id,
                                                   QvDbDatabase* second, QvDbObjectId* result);

// System variables of the host that modules read. "viewsize" is the height of the current view
// in drawing units (1000 until the view or a test sets it). False for a null or unknown name.
[[nodiscard]] bool GetSysVar(const wchar_t* name, double& value);
// Sets a real-valued variable; false for a null or empty name.
bool SetSysVar(const wchar_t* name, double value);

}  // namespace ZeFTCoreAPI
