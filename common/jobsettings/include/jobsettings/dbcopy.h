#pragma once
// Copying objects kept in dictionaries, line types and text styles from one drawing database
// into another without the host's deep clone. Names never collide: a copy whose name is taken in
// the destination (or by another copy of the same batch) gets a numbered name.

#include <qvhost/dbdict.h>
#include <qvhost/dbid.h>
#include <qvhost/dbobject.h>

#include <memory>
#include <utility>
#include <vector>

#include <corelib/zeftstring.h>

#include "jobsettings/export.h"

class QvDbDatabase;
class QvDbLinetypeTableRecord;
class QvDbDimStyleTableRecord;

namespace ZeftDictUtil {

// The id of the dictionary that sits at the same key path (keys from the named-object dictionary
// down) in dest as dict does in its own drawing. With create, missing levels are made with the
// class of the source level. Null when the path cannot be followed or made.
JOBSETTINGS_API QvDbObjectId GetCorrespondingDictionaryIdInDestDatabase(QvDbDictionary* dict,
                                                                        QvDbDatabase* dest,
                                                                        bool create);
JOBSETTINGS_API QvDbObjectId GetCorrespondingDictionaryIdInDestDatabase(const QvDbObjectId& dictId,
                                                                        QvDbDatabase* dest,
                                                                        bool create);

}  // namespace ZeftDictUtil

namespace ZeftCopyUtil {

// What becomes of a line type reference whose name the destination holds.
enum ECopyMethodExist : int {
    CME_USE_EXISTING = 0,  // the destination's line type
    CME_NULL = 1,          // the null id
    CME_CONTINUOUS = 2,    // the destination's continuous line type
    CME_COPY = 4,          // a copy under a free name
};

// What becomes of a line type reference whose name the destination lacks.
enum ECopyMethodNotExist : int {
    CMNE_COPY = 0,
    CMNE_NULL = 1,
    CMNE_CONTINUOUS = 2,
};

using IdMap = std::vector<std::pair<QvDbObjectId, QvDbObjectId>>;
using NameChanges = std::vector<std::pair<ZEFTString, ZEFTString>>;

// A non-resident copy of obj (handed to the caller) and the free key under which to file it in
// destDict: obj's own key, else the key followed by " 0", " 1", ...
[[nodiscard]] JOBSETTINGS_API bool CloneDictionaryObject(QvDbObject* obj, QvDbDictionary* destDict,
                                                         std::unique_ptr<QvDbObject>& clone,
                                                         ZEFTString& key);
// The same for the object of id; its destination dictionary is found (and made) in dest.
[[nodiscard]] JOBSETTINGS_API bool CloneDictionaryObject(const QvDbObjectId& id, QvDbDatabase* dest,
                                                         std::unique_ptr<QvDbObject>& clone,
                                                         ZEFTString& key);
// Clones and files the copy; the id of the copy, or null.
JOBSETTINGS_API QvDbObjectId CopyDictionaryObject(QvDbObject* obj, QvDbDictionary* destDict);
JOBSETTINGS_API QvDbObjectId CopyDictionaryObject(const QvDbObjectId& id, QvDbDatabase* dest);

// Copies line types of src into dest under free names ("name 1", "name 2", ...); map gets one
// pair (source id, new id) per id, the new id null for one that could not be added. False when
// any line type was not copied.
[[nodiscard]] JOBSETTINGS_API bool CopyVstrLineType(QvDbDatabase* src, QvDbDatabase* dest,
                                                    const std::vector<QvDbObjectId>& ids,
                                                    IdMap& map);
// The same by name; nameChanges gets (source name, new name) for each name that changed. False
// at once for a name src does not hold.
[[nodiscard]] JOBSETTINGS_API bool CopyVstrLineType(QvDbDatabase* src, QvDbDatabase* dest,
                                                    const std::vector<ZEFTString>& names,
                                                    NameChanges& nameChanges);
JOBSETTINGS_API QvDbObjectId CopyVstrLineType(QvDbDatabase* src, QvDbDatabase* dest,
                                              const QvDbObjectId& id);
// Text styles by name, as line types. False when any style was not copied.
[[nodiscard]] JOBSETTINGS_API bool CopyVstrTextStyle(QvDbDatabase* src, QvDbDatabase* dest,
                                                     const std::vector<ZEFTString>& names,
                                                     NameChanges& nameChanges);

// "" when the line type cannot be opened.
JOBSETTINGS_API ZEFTString GetLineTypeName(const QvDbObjectId& id);
// Whether id is a record of db's line type (dimension style) table; null db: the working one.
JOBSETTINGS_API bool CheckIfVstrLineTypeIdExist(const QvDbObjectId& id, QvDbDatabase* db);
JOBSETTINGS_API bool CheckIfVstrDimStyleIdExist(const QvDbObjectId& id, QvDbDatabase* db);
// The first record of dest equal (by the compare functions below) to record id of src; null
// when id is not a record of src or nothing matches. The bool is passed through.
JOBSETTINGS_API QvDbObjectId FindVstrLineTypeIdDestDatabase(bool flag, QvDbDatabase* src,
                                                            const QvDbObjectId& id,
                                                            QvDbDatabase* dest);
JOBSETTINGS_API QvDbObjectId FindVstrDimStyleIdDestDatabase(bool flag, QvDbDatabase* src,
                                                            const QvDbObjectId& id,
                                                            QvDbDatabase* dest);
// Line types compare equal by name, ignoring case; dimension styles never compare equal (use
// FindDimStyleIdInDestDatabase to match them by name).
JOBSETTINGS_API bool CompareVstrLineTypes(bool flag, QvDbLinetypeTableRecord* a,
                                          QvDbLinetypeTableRecord* b);
JOBSETTINGS_API bool CompareVstrDimStyles(bool flag, QvDbDimStyleTableRecord* a,
                                          QvDbDimStyleTableRecord* b);
// The dimension style of dest named like style id of src (ignoring case).
JOBSETTINGS_API bool FindDimStyleIdInDestDatabase(bool flag, QvDbDatabase* src,
                                                  const QvDbObjectId& id, QvDbDatabase* dest,
                                                  QvDbObjectId& found);
// Replaces id (a line type of src) by what the policies give.
JOBSETTINGS_API void RemapVstrLineTypeId(ECopyMethodExist whenFound,
                                         ECopyMethodNotExist whenMissing, bool flag,
                                         QvDbDatabase* src, QvDbDatabase* dest, QvDbObjectId& id);
// Policies CME_USE_EXISTING and CMNE_CONTINUOUS; true.
JOBSETTINGS_API bool RemapVstrLineTypeId(bool flag, QvDbDatabase* src, QvDbDatabase* dest,
                                         QvDbObjectId& id);
// The drawing's continuous line type (null db: the working one).
JOBSETTINGS_API QvDbObjectId GetContinuousLineTypeId(QvDbDatabase* db);

}  // namespace ZeftCopyUtil
