// Copying between drawings without the host's deep clone.

#include "jobsettings/dbcopy.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbsymtb.h>

#include <string>

namespace {

QvDbDatabase* resolveDatabase(QvDbDatabase* db) {
    return db ? db : qvdbHostApplicationServices()->workingDatabase();
}

// Closes an open object on every way out.
template <class T>
class OpenScope {
  public:
    explicit OpenScope(T* object = nullptr) : m_object(object) {}
    ~OpenScope() {
        if (m_object)
            m_object->close();
    }
    OpenScope(const OpenScope&) = delete;
    OpenScope& operator=(const OpenScope&) = delete;
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    T*& ref() { return m_object; }

  private:
    T* m_object;
};

template <class T>
T* openAs(const QvDbObjectId& id, QvDb::OpenMode mode) {
    T* object = nullptr;
    if (qvdbOpenObject(object, id, mode) != Vstr::eOk)
        return nullptr;
    return object;
}

// Makes an open object writable for a scope and puts it back as it was.
class WriteUpgrade {
  public:
    explicit WriteUpgrade(QvDbObject* object)
        : m_object(object), m_upgraded(!object->isWriteEnabled()) {
        m_ok = !m_upgraded || object->upgradeOpen() == Vstr::eOk;
        if (!m_ok)
            m_upgraded = false;
    }
    ~WriteUpgrade() {
        if (m_upgraded)
            (void)m_object->downgradeOpen();
    }
    WriteUpgrade(const WriteUpgrade&) = delete;
    WriteUpgrade& operator=(const WriteUpgrade&) = delete;
    bool ok() const { return m_ok; }

  private:
    QvDbObject* m_object;
    bool m_upgraded;
    bool m_ok;
};

bool sameNameNoCase(const ZEFTString& a, const ZEFTString& b) {
    return a.CompareNoCase(b.c_str()) == 0;
}

// Free names in a table for a batch of copies: a name is taken when the table holds it or an
// earlier copy of the same batch was given it (symbol names ignore letter case).
template <class Table>
std::vector<ZEFTString> freeNames(const Table* table, const std::vector<ZEFTString>& names) {
    std::vector<ZEFTString> result;
    result.reserve(names.size());
    auto taken = [&](const ZEFTString& name) {
        if (table->has(name.c_str()))
            return true;
        for (const ZEFTString& given : result) {
            if (sameNameNoCase(given, name))
                return true;
        }
        return false;
    };
    for (const ZEFTString& source : names) {
        ZEFTString candidate = source;
        for (int counter = 1; taken(candidate); ++counter)
            candidate.Format(L"%s %d", source.c_str(), counter);
        result.push_back(candidate);
    }
    return result;
}

// Clones record, renames it and adds it to the table (open for write); the new id or null.
QvDbObjectId addRenamedClone(QvDbSymbolTable* table, const QvDbSymbolTableRecord* record,
                             const ZEFTString& name) {
    std::unique_ptr<QvRxObject> made(record->clone());
    auto* copy = QvDbSymbolTableRecord::cast(made.get());
    if (!copy || copy->setName(name.c_str()) != Vstr::eOk)
        return QvDbObjectId::kNull;
    QvDbObjectId newId;
    if (table->add(newId, copy) != Vstr::eOk)
        return QvDbObjectId::kNull;
    made.release();
    copy->close();
    return newId;
}

template <class Table, class Record>
bool copyRecords(QvDbDatabase* src, QvDbDatabase* dest, const std::vector<QvDbObjectId>& ids,
                 const std::vector<ZEFTString>& sourceNames, ZeftCopyUtil::IdMap& map,
                 Vstr::ErrorStatus (QvDbDatabase::*getTable)(Table*&, QvDb::OpenMode)) {
    if (!src || !dest)
        return false;
    OpenScope<Table> table;
    if ((dest->*getTable)(table.ref(), QvDb::kForRead) != Vstr::eOk)
        return false;
    const std::vector<ZEFTString> newNames = freeNames(table.get(), sourceNames);
    WriteUpgrade upgrade(table.get());
    if (!upgrade.ok())
        return false;
    bool ok = true;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        OpenScope<Record> record(openAs<Record>(ids[i], QvDb::kForRead));
        if (!record) {
            ok = false;
            continue;
        }
        const QvDbObjectId newId = addRenamedClone(table.get(), record.get(), newNames[i]);
        if (newId.isNull())
            ok = false;
        map.emplace_back(ids[i], newId);
    }
    return ok;
}

// Looks names up in a source table; false when one is missing.
template <class Table>
bool idsOfNames(QvDbDatabase* src, const std::vector<ZEFTString>& names,
                std::vector<QvDbObjectId>& ids,
                Vstr::ErrorStatus (QvDbDatabase::*getTable)(Table*&, QvDb::OpenMode)) {
    if (!src)
        return false;
    OpenScope<Table> table;
    if ((src->*getTable)(table.ref(), QvDb::kForRead) != Vstr::eOk)
        return false;
    for (const ZEFTString& name : names) {
        QvDbObjectId id;
        if (table->getAt(name.c_str(), id) != Vstr::eOk)
            return false;
        ids.push_back(id);
    }
    return true;
}

ZEFTString recordName(const QvDbObjectId& id) {
    OpenScope<QvDbSymbolTableRecord> record(openAs<QvDbSymbolTableRecord>(id, QvDb::kForRead));
    return record ? ZEFTString(record->name()) : ZEFTString();
}

template <class Table>
bool tableHas(const QvDbObjectId& id, QvDbDatabase* db,
              Vstr::ErrorStatus (QvDbDatabase::*getTable)(Table*&, QvDb::OpenMode)) {
    db = resolveDatabase(db);
    if (!db || id.isNull())
        return false;
    OpenScope<Table> table;
    if ((db->*getTable)(table.ref(), QvDb::kForRead) != Vstr::eOk)
        return false;
    return table->has(id);
}

// The first record of dest's table that matches the record id of src.
template <class Table, class Record, class Match>
QvDbObjectId findMatch(QvDbDatabase* src, const QvDbObjectId& id, QvDbDatabase* dest,
                       Vstr::ErrorStatus (QvDbDatabase::*getTable)(Table*&, QvDb::OpenMode),
                       Match match) {
    if (!src || !dest || !tableHas(id, src, getTable))
        return QvDbObjectId::kNull;
    OpenScope<Record> source(openAs<Record>(id, QvDb::kForRead));
    if (!source)
        return QvDbObjectId::kNull;
    OpenScope<Table> table;
    if ((dest->*getTable)(table.ref(), QvDb::kForRead) != Vstr::eOk)
        return QvDbObjectId::kNull;
    for (const QvDbObjectId& candidateId : table->recordIds()) {
        OpenScope<Record> candidate(openAs<Record>(candidateId, QvDb::kForRead));
        if (candidate && match(source.get(), candidate.get()))
            return candidateId;
    }
    return QvDbObjectId::kNull;
}

}  // namespace

// --- Dictionaries ------------------------------------------------------------------------------

namespace ZeftDictUtil {

QvDbObjectId GetCorrespondingDictionaryIdInDestDatabase(QvDbDictionary* dict, QvDbDatabase* dest,
                                                        bool create) {
    if (!dict || !dest || dict->ownerId().isNull())
        return QvDbObjectId::kNull;

    // Key path from dict up to (not including) the named-object dictionary, with each level's
    // class; collected bottom-up.
    struct Level {
        std::wstring key;
        QvRxClass* cls;
    };
    std::vector<Level> levels;
    QvDbObjectId childId = dict->objectId();
    QvRxClass* childClass = dict->isA();
    QvDbObjectId ownerId = dict->ownerId();
    while (!ownerId.isNull()) {
        OpenScope<QvDbDictionary> owner(openAs<QvDbDictionary>(ownerId, QvDb::kForRead));
        if (!owner)
            return QvDbObjectId::kNull;
        std::wstring key;
        if (owner->nameAt(childId, key) != Vstr::eOk)
            return QvDbObjectId::kNull;
        levels.push_back({key, childClass});
        childId = ownerId;
        childClass = owner->isA();
        ownerId = owner->ownerId();
    }

    QvDbObjectId currentId = dest->getNamedObjectsDictionaryId();
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        OpenScope<QvDbDictionary> current(openAs<QvDbDictionary>(currentId, QvDb::kForRead));
        if (!current)
            return QvDbObjectId::kNull;
        QvDbObjectId nextId;
        if (current->getAt(level->key.c_str(), nextId) != Vstr::eOk) {
            if (!create || current->upgradeOpen() != Vstr::eOk)
                return QvDbObjectId::kNull;
            std::unique_ptr<QvRxObject> made(level->cls ? level->cls->create() : nullptr);
            auto* object = QvDbObject::cast(made.get());
            if (!object || current->setAt(level->key.c_str(), object, nextId) != Vstr::eOk)
                return QvDbObjectId::kNull;
            made.release();
            object->close();
        }
        currentId = nextId;
    }
    return currentId;
}

QvDbObjectId GetCorrespondingDictionaryIdInDestDatabase(const QvDbObjectId& dictId,
                                                        QvDbDatabase* dest, bool create) {
    OpenScope<QvDbDictionary> dict(openAs<QvDbDictionary>(dictId, QvDb::kForRead));
    if (!dict)
        return QvDbObjectId::kNull;
    return GetCorrespondingDictionaryIdInDestDatabase(dict.get(), dest, create);
}

}  // namespace ZeftDictUtil

// --- Objects, line types, text styles ----------------------------------------------------------

namespace ZeftCopyUtil {

bool CloneDictionaryObject(QvDbObject* obj, QvDbDictionary* destDict,
                           std::unique_ptr<QvDbObject>& clone, ZEFTString& key) {
    if (!obj || !destDict)
        return false;
    std::wstring ownKey;
    {
        OpenScope<QvDbDictionary> owner(openAs<QvDbDictionary>(obj->ownerId(), QvDb::kForRead));
        if (!owner || owner->nameAt(obj->objectId(), ownKey) != Vstr::eOk)
            return false;
    }
    std::unique_ptr<QvRxObject> made(obj->clone());
    auto* copy = QvDbObject::cast(made.get());
    if (!copy)
        return false;
    const ZEFTString base(ownKey);
    ZEFTString candidate = base;
    for (long counter = 0; destDict->has(candidate.c_str()); ++counter)
        candidate.Format(L"%s %ld", base.c_str(), counter);
    made.release();
    clone.reset(copy);
    key = candidate;
    return true;
}

bool CloneDictionaryObject(const QvDbObjectId& id, QvDbDatabase* dest,
                           std::unique_ptr<QvDbObject>& clone, ZEFTString& key) {
    OpenScope<QvDbObject> obj(openAs<QvDbObject>(id, QvDb::kForRead));
    if (!obj || !dest)
        return false;
    const QvDbObjectId destDictId =
        ZeftDictUtil::GetCorrespondingDictionaryIdInDestDatabase(obj->ownerId(), dest, true);
    OpenScope<QvDbDictionary> destDict(openAs<QvDbDictionary>(destDictId, QvDb::kForWrite));
    if (!destDict)
        return false;
    return CloneDictionaryObject(obj.get(), destDict.get(), clone, key);
}

QvDbObjectId CopyDictionaryObject(QvDbObject* obj, QvDbDictionary* destDict) {
    std::unique_ptr<QvDbObject> clone;
    ZEFTString key;
    if (!CloneDictionaryObject(obj, destDict, clone, key))
        return QvDbObjectId::kNull;
    WriteUpgrade upgrade(destDict);
    QvDbObjectId newId;
    if (!upgrade.ok() || destDict->setAt(key.c_str(), clone.get(), newId) != Vstr::eOk)
        return QvDbObjectId::kNull;  // the clone is deleted with its holder
    clone.release()->close();
    return newId;
}

QvDbObjectId CopyDictionaryObject(const QvDbObjectId& id, QvDbDatabase* dest) {
    OpenScope<QvDbObject> obj(openAs<QvDbObject>(id, QvDb::kForRead));
    if (!obj || !dest)
        return QvDbObjectId::kNull;
    const QvDbObjectId destDictId =
        ZeftDictUtil::GetCorrespondingDictionaryIdInDestDatabase(obj->ownerId(), dest, true);
    OpenScope<QvDbDictionary> destDict(openAs<QvDbDictionary>(destDictId, QvDb::kForWrite));
    if (!destDict)
        return QvDbObjectId::kNull;
    return CopyDictionaryObject(obj.get(), destDict.get());
}

bool CopyVstrLineType(QvDbDatabase* src, QvDbDatabase* dest, const std::vector<QvDbObjectId>& ids,
                      IdMap& map) {
    std::vector<ZEFTString> names;
    names.reserve(ids.size());
    for (const QvDbObjectId& id : ids) names.push_back(GetLineTypeName(id));
    return copyRecords<QvDbLinetypeTable, QvDbLinetypeTableRecord>(src, dest, ids, names, map,
                                                                   &QvDbDatabase::getLinetypeTable);
}

bool CopyVstrLineType(QvDbDatabase* src, QvDbDatabase* dest, const std::vector<ZEFTString>& names,
                      NameChanges& nameChanges) {
    std::vector<QvDbObjectId> ids;
    if (!idsOfNames(src, names, ids, &QvDbDatabase::getLinetypeTable))
        return false;
    IdMap map;
    const bool copied = CopyVstrLineType(src, dest, ids, map);
    if (map.size() != names.size())
        return false;
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (map[i].second.isNull())
            continue;
        const ZEFTString given = GetLineTypeName(map[i].second);
        if (!(given == names[i]))
            nameChanges.emplace_back(names[i], given);
    }
    return copied;
}

QvDbObjectId CopyVstrLineType(QvDbDatabase* src, QvDbDatabase* dest, const QvDbObjectId& id) {
    IdMap map;
    if (!CopyVstrLineType(src, dest, std::vector<QvDbObjectId>{id}, map) || map.size() != 1)
        return QvDbObjectId::kNull;
    return map.front().second;
}

bool CopyVstrTextStyle(QvDbDatabase* src, QvDbDatabase* dest, const std::vector<ZEFTString>& names,
                       NameChanges& nameChanges) {
    std::vector<QvDbObjectId> ids;
    if (!idsOfNames(src, names, ids, &QvDbDatabase::getTextStyleTable))
        return false;
    IdMap map;
    const bool copied = copyRecords<QvDbTextStyleTable, QvDbTextStyleTableRecord>(
        src, dest, ids, names, map, &QvDbDatabase::getTextStyleTable);
    for (std::size_t i = 0; i < map.size() && i < names.size(); ++i) {
        if (map[i].second.isNull())
            continue;
        const ZEFTString given = recordName(map[i].second);
        if (!(given == names[i]))
            nameChanges.emplace_back(names[i], given);
    }
    // A style skipped or refused is a failure, not a quiet success.
    return copied && map.size() == names.size();
}

ZEFTString GetLineTypeName(const QvDbObjectId& id) {
    OpenScope<QvDbLinetypeTableRecord> record(openAs<QvDbLinetypeTableRecord>(id, QvDb::kForRead));
    return record ? ZEFTString(record->name()) : ZEFTString();
}

bool CheckIfVstrLineTypeIdExist(const QvDbObjectId& id, QvDbDatabase* db) {
    return tableHas(id, db, &QvDbDatabase::getLinetypeTable);
}

bool CheckIfVstrDimStyleIdExist(const QvDbObjectId& id, QvDbDatabase* db) {
    return tableHas(id, db, &QvDbDatabase::getDimStyleTable);
}

QvDbObjectId FindVstrLineTypeIdDestDatabase(bool flag, QvDbDatabase* src, const QvDbObjectId& id,
                                            QvDbDatabase* dest) {
    return findMatch<QvDbLinetypeTable, QvDbLinetypeTableRecord>(
        src, id, dest, &QvDbDatabase::getLinetypeTable,
        [flag](QvDbLinetypeTableRecord* a, QvDbLinetypeTableRecord* b) {
            return CompareVstrLineTypes(flag, a, b);
        });
}

QvDbObjectId FindVstrDimStyleIdDestDatabase(bool flag, QvDbDatabase* src, const QvDbObjectId& id,
                                            QvDbDatabase* dest) {
    return findMatch<QvDbDimStyleTable, QvDbDimStyleTableRecord>(
        src, id, dest, &QvDbDatabase::getDimStyleTable,
        [flag](QvDbDimStyleTableRecord* a, QvDbDimStyleTableRecord* b) {
            return CompareVstrDimStyles(flag, a, b);
        });
}

bool CompareVstrLineTypes(bool /*flag*/, QvDbLinetypeTableRecord* a, QvDbLinetypeTableRecord* b) {
    if (!a || !b)
        return false;
    return sameNameNoCase(ZEFTString(a->name()), ZEFTString(b->name()));
}

bool CompareVstrDimStyles(bool /*flag*/, QvDbDimStyleTableRecord* /*a*/,
                          QvDbDimStyleTableRecord* /*b*/) {
    return false;
}

bool FindDimStyleIdInDestDatabase(bool /*flag*/, QvDbDatabase* src, const QvDbObjectId& id,
                                  QvDbDatabase* dest, QvDbObjectId& found) {
    found = QvDbObjectId::kNull;
    if (!src || !dest)
        return false;
    ZEFTString name;
    bool haveName = false;
    {
        OpenScope<QvDbDimStyleTable> table;
        if (src->getDimStyleTable(table.ref(), QvDb::kForRead) != Vstr::eOk)
            return false;
        for (const QvDbObjectId& recordId : table->recordIds()) {
            if (recordId == id && !recordId.isErased()) {
                name = recordName(recordId);
                haveName = true;
                break;
            }
        }
    }
    if (!haveName)
        return false;
    OpenScope<QvDbDimStyleTable> table;
    if (dest->getDimStyleTable(table.ref(), QvDb::kForRead) != Vstr::eOk)
        return false;
    for (const QvDbObjectId& recordId : table->recordIds()) {
        if (!recordId.isErased() && sameNameNoCase(recordName(recordId), name)) {
            found = recordId;
            return true;
        }
    }
    return false;
}

void RemapVstrLineTypeId(ECopyMethodExist whenFound, ECopyMethodNotExist whenMissing, bool flag,
                         QvDbDatabase* src, QvDbDatabase* dest, QvDbObjectId& id) {
    const QvDbObjectId existing = FindVstrLineTypeIdDestDatabase(flag, src, id, dest);
    if (!existing.isNull()) {
        switch (whenFound) {
            case CME_USE_EXISTING:
                id = existing;
                break;
            case CME_NULL:
                id = QvDbObjectId::kNull;
                break;
            case CME_CONTINUOUS:
                id = GetContinuousLineTypeId(dest);
                break;
            case CME_COPY:
                id = CopyVstrLineType(src, dest, id);
                break;
        }
        return;
    }
    switch (whenMissing) {
        case CMNE_COPY:
            id = CopyVstrLineType(src, dest, id);
            break;
        case CMNE_NULL:
            id = QvDbObjectId::kNull;
            break;
        case CMNE_CONTINUOUS:
            id = GetContinuousLineTypeId(dest);
            break;
    }
}

bool RemapVstrLineTypeId(bool flag, QvDbDatabase* src, QvDbDatabase* dest, QvDbObjectId& id) {
    RemapVstrLineTypeId(CME_USE_EXISTING, CMNE_CONTINUOUS, flag, src, dest, id);
    return true;
}

QvDbObjectId GetContinuousLineTypeId(QvDbDatabase* db) {
    db = resolveDatabase(db);
    return db ? db->continuousLinetype() : QvDbObjectId::kNull;
}

}  // namespace ZeftCopyUtil
