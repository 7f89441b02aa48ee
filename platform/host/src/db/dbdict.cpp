// QvDbDictionary and its iterator.

#include "dbimpl.h"

#include <cwchar>

QVRX_CONS_DEFINE_MEMBERS(QvDbDictionary, QvDbObject, 0, 0, 0, L"DICTIONARY", nullptr)
QVRX_NO_CONS_DEFINE_MEMBERS(QvDbDictionaryIterator, QvRxObject)

namespace {
constexpr Qv::UInt16 kDictionaryVersion = 1;
// Partial undo operation: the key held this id before (null: the key was absent).
constexpr Qv::Int32 kUndoKeyValue = 1;

bool liveEntry(const QvDbObjectId& id) {
    return id.isValid() && !id.isErased();
}

// Filers that carry only what exists: erased entries stay behind.
bool skipsErased(QvDbDwgFiler* filer) {
    const QvDb::FilerType t = filer->filerType();
    return t == QvDb::kFileFiler || t == QvDb::kDeepCloneFiler || t == QvDb::kWblockCloneFiler ||
           t == QvDb::kPurgeFiler;
}
}  // namespace

QvDbDictionary::QvDbDictionary() = default;
QvDbDictionary::~QvDbDictionary() = default;

Vstr::ErrorStatus QvDbDictionary::getAt(const wchar_t* entryName, QvDbObject*& entryObject,
                                        QvDb::OpenMode mode, bool openErasedEntry) const {
    entryObject = nullptr;
    assertReadEnabled();
    if (entryName == nullptr)
        return Vstr::eInvalidInput;
    auto it = m_entries.find(entryName);
    if (it == m_entries.end() || !it->second.isValid() ||
        (it->second.isErased() && !openErasedEntry))
        return Vstr::eKeyNotFound;
    return qvdbOpenQvDbObject(entryObject, it->second, mode, openErasedEntry);
}

Vstr::ErrorStatus QvDbDictionary::getAt(const wchar_t* entryName, QvDbObjectId& entryId) const {
    entryId = QvDbObjectId();
    assertReadEnabled();
    if (entryName == nullptr)
        return Vstr::eInvalidInput;
    auto it = m_entries.find(entryName);
    if (it == m_entries.end() || !liveEntry(it->second))
        return Vstr::eKeyNotFound;
    entryId = it->second;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDictionary::nameAt(QvDbObjectId objectId, std::wstring& entryName) const {
    assertReadEnabled();
    for (const auto& [key, id] : m_entries) {
        if (id == objectId && liveEntry(id)) {
            entryName = key;
            return Vstr::eOk;
        }
    }
    return Vstr::eKeyNotFound;
}

Vstr::ErrorStatus QvDbDictionary::nameAt(QvDbObjectId objectId, wchar_t*& entryName) const {
    entryName = nullptr;
    std::wstring name;
    const Vstr::ErrorStatus es = nameAt(objectId, name);
    if (es != Vstr::eOk)
        return es;
    entryName = new wchar_t[name.size() + 1];
    std::wmemcpy(entryName, name.c_str(), name.size() + 1);
    return Vstr::eOk;
}

bool QvDbDictionary::has(const wchar_t* entryName) const {
    assertReadEnabled();
    if (entryName == nullptr)
        return false;
    auto it = m_entries.find(entryName);
    return it != m_entries.end() && liveEntry(it->second);
}

bool QvDbDictionary::has(QvDbObjectId objectId) const {
    assertReadEnabled();
    for (const auto& entry : m_entries)
        if (entry.second == objectId && liveEntry(objectId))
            return true;
    return false;
}

Qv::UInt32 QvDbDictionary::numEntries() const {
    assertReadEnabled();
    Qv::UInt32 n = 0;
    for (const auto& entry : m_entries)
        if (liveEntry(entry.second))
            ++n;
    return n;
}

namespace {
// Records what key held before a change, for partial undo.
void recordKey(QvDbDictionary* dict, const std::wstring& key, QvDbObjectId before) {
    dict->assertWriteEnabled(false, true);
    if (QvDbDwgFiler* f = dict->undoFiler()) {
        f->writeInt32(qvdbClassTag(QvDbDictionary::desc()));
        f->writeInt32(kUndoKeyValue);
        f->writeString(key);
        f->writeSoftPointerId(before);
    }
}
}  // namespace

Vstr::ErrorStatus QvDbDictionary::setAt(const wchar_t* searchKey, QvDbObject* newValue,
                                        QvDbObjectId& retObjId) {
    retObjId = QvDbObjectId();
    if (searchKey == nullptr || *searchKey == L'\0')
        return Vstr::eInvalidInput;
    if (newValue == nullptr)
        return Vstr::eNullPtr;
    QvDbDatabase* db = database();
    if (db == nullptr)
        return Vstr::eNoDatabase;
    if (!isWriteEnabled())
        return Vstr::eNotOpenForWrite;
    QvDbObjectId valueId = newValue->objectId();
    if (!valueId.isNull() && valueId.database() != db)
        return Vstr::eInvalidInput;
    const std::wstring key = searchKey;
    auto it = m_entries.find(key);
    const QvDbObjectId before = it != m_entries.end() ? it->second : QvDbObjectId();
    if (!valueId.isNull() && before == valueId) {
        retObjId = valueId;
        return Vstr::eOk;
    }
    if (valueId.isNull()) {
        if (const Vstr::ErrorStatus es = db->addQvDbObject(valueId, newValue); es != Vstr::eOk)
            return es;
    }
    recordKey(this, key, before);
    // The entry replaced goes; nothing else refers to it through this dictionary.
    if (liveEntry(before)) {
        QvDbObject* old = nullptr;
        if (QvDbInternal::openObject(old, before, QvDb::kForWrite, false) == Vstr::eOk) {
            (void)old->erase(true);
            (void)old->close();
        }
    }
    m_entries[key] = valueId;
    st(newValue).owner = objectId();
    retObjId = valueId;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDictionary::remove(const wchar_t* key) {
    QvDbObjectId id;
    return remove(key, id);
}

Vstr::ErrorStatus QvDbDictionary::remove(const wchar_t* key, QvDbObjectId& returnId) {
    returnId = QvDbObjectId();
    if (key == nullptr)
        return Vstr::eInvalidInput;
    if (!isWriteEnabled())
        return Vstr::eNotOpenForWrite;
    auto it = m_entries.find(key);
    if (it == m_entries.end() || !liveEntry(it->second))
        return Vstr::eKeyNotFound;
    returnId = it->second;
    recordKey(this, it->first, it->second);
    m_entries.erase(it);
    if (QvDbObject* obj = stubObject(returnId)) {
        if (st(obj).owner == objectId())
            st(obj).owner = QvDbObjectId();
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDictionary::remove(QvDbObjectId objId) {
    assertReadEnabled();
    for (const auto& entry : m_entries) {
        if (entry.second == objId) {
            const std::wstring key = entry.first;
            return remove(key.c_str());
        }
    }
    return Vstr::eKeyNotFound;
}

Vstr::ErrorStatus QvDbDictionary::setName(const wchar_t* oldKey, const wchar_t* newKey) {
    if (oldKey == nullptr || newKey == nullptr || *newKey == L'\0')
        return Vstr::eInvalidInput;
    if (!isWriteEnabled())
        return Vstr::eNotOpenForWrite;
    auto it = m_entries.find(oldKey);
    if (it == m_entries.end() || !liveEntry(it->second))
        return Vstr::eKeyNotFound;
    if (std::wstring(oldKey) == newKey)
        return Vstr::eOk;
    auto target = m_entries.find(newKey);
    if (target != m_entries.end() && liveEntry(target->second))
        return Vstr::eDuplicateKey;
    const QvDbObjectId id = it->second;
    recordKey(this, it->first, id);
    recordKey(this, newKey, target != m_entries.end() ? target->second : QvDbObjectId());
    m_entries.erase(it);
    m_entries[newKey] = id;
    return Vstr::eOk;
}

void QvDbDictionary::setEntryId(const std::wstring& key, QvDbObjectId id) {
    if (id.isNull())
        m_entries.erase(key);
    else
        m_entries[key] = id;
}

QvDbDictionaryIterator* QvDbDictionary::newIterator(QvRx::DictIterType) const {
    assertReadEnabled();
    return new QvDbDictionaryIterator(this);
}

QvDb::DuplicateRecordCloning QvDbDictionary::mergeStyle() const {
    assertReadEnabled();
    return m_mergeStyle;
}

void QvDbDictionary::setMergeStyle(QvDb::DuplicateRecordCloning style) {
    assertWriteEnabled();
    m_mergeStyle = style;
}

bool QvDbDictionary::isTreatElementsAsHard() const {
    assertReadEnabled();
    return m_treatAsHard;
}

void QvDbDictionary::setTreatElementsAsHard(bool doIt) {
    assertWriteEnabled();
    m_treatAsHard = doIt;
}

Vstr::ErrorStatus QvDbDictionary::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    const bool skip = skipsErased(filer);
    Qv::UInt32 count = 0;
    for (const auto& entry : m_entries)
        if (!skip || liveEntry(entry.second))
            ++count;
    filer->writeUInt16(kDictionaryVersion);
    filer->writeInt16(static_cast<Qv::Int16>(m_mergeStyle));
    filer->writeBool(m_treatAsHard);
    filer->writeUInt32(count);
    for (const auto& [key, id] : m_entries) {
        if (skip && !liveEntry(id))
            continue;
        filer->writeString(key);
        if (m_treatAsHard)
            filer->writeHardOwnershipId(id);
        else
            filer->writeSoftOwnershipId(id);
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbDictionary::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    if (version > kDictionaryVersion)
        return Vstr::eMakeMeProxy;
    Qv::Int16 merge = 0;
    bool hard = true;
    Qv::UInt32 count = 0;
    filer->readInt16(&merge);
    filer->readBool(&hard);
    if (const Vstr::ErrorStatus es = filer->readUInt32(&count); es != Vstr::eOk)
        return es;
    std::map<std::wstring, QvDbObjectId> entries;
    // Each entry is read before it is stored, so a damaged count ends at the data's end.
    for (Qv::UInt32 i = 0; i < count; ++i) {
        std::wstring key;
        if (filer->readString(key) != Vstr::eOk)
            break;
        QvDbObjectId id;
        Vstr::ErrorStatus es;
        if (hard) {
            QvDbHardOwnershipId h;
            es = filer->readHardOwnershipId(&h);
            id = h;
        } else {
            QvDbSoftOwnershipId s;
            es = filer->readSoftOwnershipId(&s);
            id = s;
        }
        if (filer->filerStatus() != Vstr::eOk)
            break;
        if (es == Vstr::eOk && !id.isNull())
            entries[key] = id;
    }
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    m_mergeStyle = static_cast<QvDb::DuplicateRecordCloning>(merge);
    m_treatAsHard = hard;
    m_entries = std::move(entries);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDictionary::applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* classObj) {
    if (filer == nullptr || classObj == nullptr)
        return Vstr::eInvalidUndoFiler;
    if (classObj != QvDbDictionary::desc())
        return QvDbObject::applyPartialUndo(filer, classObj);
    Qv::Int32 op = 0;
    if (const Vstr::ErrorStatus es = filer->readInt32(&op); es != Vstr::eOk)
        return es;
    if (op != kUndoKeyValue)
        return Vstr::eInvalidUndoFiler;
    std::wstring key;
    QvDbSoftPointerId before;
    filer->readString(key);
    filer->readSoftPointerId(&before);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    auto it = m_entries.find(key);
    recordKey(this, key, it != m_entries.end() ? it->second : QvDbObjectId());
    setEntryId(key, before);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDictionary::subErase(bool erasing) {
    // The entries go with the dictionary (and come back with it).
    for (const auto& entry : m_entries) {
        QvDbObject* obj = nullptr;
        if (QvDbInternal::openObject(obj, entry.second, QvDb::kForWrite, true) != Vstr::eOk)
            continue;
        if (obj->isErased() != erasing)
            (void)obj->erase(erasing);
        (void)obj->close();
    }
    return QvDbObject::subErase(erasing);
}

void QvDbDictionary::goodbye(const QvDbObject*) {}

// ---------------------------------------------------------------------------------------------
// Iterator

QvDbDictionaryIterator::QvDbDictionaryIterator(const QvDbDictionary* dictionary) {
    if (dictionary != nullptr)
        m_snapshot = dictionary->entries();
    m_it = m_snapshot.begin();
    skipErased();
}

QvDbDictionaryIterator::~QvDbDictionaryIterator() = default;

void QvDbDictionaryIterator::skipErased() {
    while (m_it != m_snapshot.end() && !liveEntry(m_it->second)) ++m_it;
}

const wchar_t* QvDbDictionaryIterator::name() const {
    return done() ? nullptr : m_it->first.c_str();
}

QvDbObjectId QvDbDictionaryIterator::objectId() const {
    return done() ? QvDbObjectId() : m_it->second;
}

Vstr::ErrorStatus QvDbDictionaryIterator::getObject(QvDbObject*& object, QvDb::OpenMode mode) {
    object = nullptr;
    if (done())
        return Vstr::eInvalidIndex;
    return qvdbOpenQvDbObject(object, m_it->second, mode, false);
}

bool QvDbDictionaryIterator::done() const {
    return m_it == m_snapshot.end();
}

bool QvDbDictionaryIterator::next() {
    if (done())
        return false;
    ++m_it;
    skipErased();
    return !done();
}

bool QvDbDictionaryIterator::setPosition(QvDbObjectId objectId) {
    for (auto it = m_snapshot.begin(); it != m_snapshot.end(); ++it) {
        if (it->second == objectId && liveEntry(it->second)) {
            m_it = it;
            return true;
        }
    }
    return false;
}
