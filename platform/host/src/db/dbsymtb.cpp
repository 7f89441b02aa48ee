// Symbol tables and their records.

#include "dbimpl.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace {
constexpr Qv::UInt16 kRecordVersion = 1;
constexpr Qv::UInt16 kTableVersion = 1;
// Partial undo operations of tables and block records.
constexpr Qv::Int32 kUndoAdded = 1;    // id was appended: take it out
constexpr Qv::Int32 kUndoRemoved = 2;  // id was taken out at index: put it back

bool skipsErased(QvDbDwgFiler* filer) {
    const QvDb::FilerType t = filer->filerType();
    return t == QvDb::kFileFiler || t == QvDb::kDeepCloneFiler || t == QvDb::kWblockCloneFiler ||
           t == QvDb::kPurgeFiler;
}

bool live(const QvDbObjectId& id) {
    return id.isValid() && !id.isErased();
}

const QvDbSymbolTableRecord* recordOf(const QvDbObjectId& id) {
    return QvDbSymbolTableRecord::cast(stubObject(id));
}

// Writes a list of owned ids (erased ones left out where the filer carries only what exists).
void writeIdList(QvDbDwgFiler* filer, const std::vector<QvDbObjectId>& ids) {
    const bool skip = skipsErased(filer);
    Qv::UInt32 count = 0;
    for (const QvDbObjectId& id : ids)
        if (!skip || live(id))
            ++count;
    filer->writeUInt32(count);
    for (const QvDbObjectId& id : ids)
        if (!skip || live(id))
            filer->writeHardOwnershipId(id);
}

Vstr::ErrorStatus readIdList(QvDbDwgFiler* filer, std::vector<QvDbObjectId>& ids) {
    Qv::UInt32 count = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt32(&count); es != Vstr::eOk)
        return es;
    std::vector<QvDbObjectId> read;
    for (Qv::UInt32 i = 0; i < count; ++i) {
        QvDbHardOwnershipId id;
        const Vstr::ErrorStatus es = filer->readHardOwnershipId(&id);
        if (filer->filerStatus() != Vstr::eOk)
            return filer->filerStatus();
        if (es == Vstr::eOk && !id.isNull())
            read.push_back(id);
    }
    ids = std::move(read);
    return Vstr::eOk;
}

void recordListChange(QvDbObject* owner, const QvRxClass* cls, Qv::Int32 op, QvDbObjectId id,
                      Qv::Int32 index) {
    owner->assertWriteEnabled(false, true);
    if (QvDbDwgFiler* f = owner->undoFiler()) {
        f->writeInt32(qvdbClassTag(cls));
        f->writeInt32(op);
        f->writeSoftPointerId(id);
        f->writeInt32(index);
    }
}

// Applies a list record; the reverse change is recorded in turn.
Vstr::ErrorStatus applyListUndo(QvDbObject* owner, const QvRxClass* cls, QvDbDwgFiler* filer,
                                std::vector<QvDbObjectId>& ids) {
    Qv::Int32 op = 0, index = 0;
    QvDbSoftPointerId id;
    filer->readInt32(&op);
    filer->readSoftPointerId(&id);
    filer->readInt32(&index);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    if (op == kUndoAdded) {
        auto it = std::find(ids.rbegin(), ids.rend(), id);
        if (it == ids.rend())
            return Vstr::eOk;
        const auto at = std::prev(it.base());
        const Qv::Int32 where = static_cast<Qv::Int32>(at - ids.begin());
        recordListChange(owner, cls, kUndoRemoved, id, where);
        ids.erase(at);
        return Vstr::eOk;
    }
    if (op == kUndoRemoved) {
        const std::size_t where =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), ids.size());
        recordListChange(owner, cls, kUndoAdded, id, static_cast<Qv::Int32>(where));
        ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(where), id);
        return Vstr::eOk;
    }
    return Vstr::eInvalidUndoFiler;
}
}  // namespace

bool qvdbSameName(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    return true;
}

QvDbObjectId qvdbFindRecord(QvDbObjectId tableId, const wchar_t* name) {
    const QvDbSymbolTable* table = QvDbSymbolTable::cast(stubObject(tableId));
    if (table == nullptr || name == nullptr || !tableId.isValid())
        return QvDbObjectId();
    for (const QvDbObjectId& id : table->recordIds()) {
        const QvDbSymbolTableRecord* r = recordOf(id);
        if (r != nullptr && live(id) && qvdbSameName(r->name(), name))
            return id;
    }
    return QvDbObjectId();
}

// ---------------------------------------------------------------------------------------------
// Record

QVRX_NO_CONS_DEFINE_MEMBERS(QvDbSymbolTableRecord, QvDbObject)
QVRX_NO_CONS_DEFINE_MEMBERS(QvDbSymbolTable, QvDbObject)
QVRX_NO_CONS_DEFINE_MEMBERS(QvDbSymbolTableIterator, QvRxObject)

QvDbSymbolTableRecord::QvDbSymbolTableRecord() = default;
QvDbSymbolTableRecord::~QvDbSymbolTableRecord() = default;

Vstr::ErrorStatus QvDbSymbolTableRecord::getName(wchar_t*& name) const {
    assertReadEnabled();
    name = new wchar_t[m_name.size() + 1];
    std::wmemcpy(name, m_name.c_str(), m_name.size() + 1);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbSymbolTableRecord::getName(const wchar_t*& name) const {
    assertReadEnabled();
    name = m_name.c_str();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbSymbolTableRecord::getName(std::wstring& name) const {
    assertReadEnabled();
    name = m_name;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbSymbolTableRecord::setName(const wchar_t* name) {
    if (name == nullptr || *name == L'\0')
        return Vstr::eInvalidInput;
    if (!isWriteEnabled())
        return Vstr::eNotOpenForWrite;
    if (const QvDbSymbolTable* table = QvDbSymbolTable::cast(stubObject(ownerId()))) {
        for (const QvDbObjectId& id : table->recordIds()) {
            const QvDbSymbolTableRecord* other = recordOf(id);
            if (other != nullptr && other != this && live(id) && qvdbSameName(other->m_name, name))
                return Vstr::eDuplicateKey;
        }
    }
    assertWriteEnabled();
    m_name = name;
    return Vstr::eOk;
}

bool QvDbSymbolTableRecord::isDependent() const {
    assertReadEnabled();
    return m_name.find(L'|') != std::wstring::npos;
}

Vstr::ErrorStatus QvDbSymbolTableRecord::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kRecordVersion);
    filer->writeString(m_name);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbSymbolTableRecord::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    if (version > kRecordVersion)
        return Vstr::eMakeMeProxy;
    std::wstring name;
    if (const Vstr::ErrorStatus es = filer->readString(name); es != Vstr::eOk)
        return es;
    m_name = std::move(name);
    return Vstr::eOk;
}

// ---------------------------------------------------------------------------------------------
// Table

QvDbSymbolTable::QvDbSymbolTable() = default;
QvDbSymbolTable::~QvDbSymbolTable() = default;

QvRxClass* QvDbSymbolTable::recordClass() const {
    return QvDbSymbolTableRecord::desc();
}

Vstr::ErrorStatus QvDbSymbolTable::getAt(const wchar_t* entryName, QvDbObjectId& recordId,
                                         bool getErasedRecord) const {
    recordId = QvDbObjectId();
    assertReadEnabled();
    if (entryName == nullptr)
        return Vstr::eInvalidInput;
    QvDbObjectId erasedMatch;
    for (const QvDbObjectId& id : m_records) {
        const QvDbSymbolTableRecord* r = recordOf(id);
        if (r == nullptr || !id.isValid() || !qvdbSameName(r->name(), entryName))
            continue;
        if (!id.isErased()) {
            recordId = id;
            return Vstr::eOk;
        }
        erasedMatch = id;
    }
    if (getErasedRecord && !erasedMatch.isNull()) {
        recordId = erasedMatch;
        return Vstr::eOk;
    }
    return Vstr::eKeyNotFound;
}

Vstr::ErrorStatus QvDbSymbolTable::getAt(const wchar_t* entryName, QvDbSymbolTableRecord*& record,
                                         QvDb::OpenMode mode, bool openErasedRecord) const {
    record = nullptr;
    QvDbObjectId id;
    if (const Vstr::ErrorStatus es = getAt(entryName, id, openErasedRecord); es != Vstr::eOk)
        return es;
    QvDbObject* obj = nullptr;
    const Vstr::ErrorStatus es = qvdbOpenQvDbObject(obj, id, mode, openErasedRecord);
    record = static_cast<QvDbSymbolTableRecord*>(obj);
    return es;
}

bool QvDbSymbolTable::has(const wchar_t* name) const {
    QvDbObjectId id;
    return getAt(name, id) == Vstr::eOk;
}

bool QvDbSymbolTable::has(QvDbObjectId id) const {
    assertReadEnabled();
    return live(id) && std::find(m_records.begin(), m_records.end(), id) != m_records.end();
}

Vstr::ErrorStatus QvDbSymbolTable::add(QvDbSymbolTableRecord* record) {
    QvDbObjectId id;
    return add(id, record);
}

Vstr::ErrorStatus QvDbSymbolTable::add(QvDbObjectId& recordId, QvDbSymbolTableRecord* record) {
    recordId = QvDbObjectId();
    if (record == nullptr)
        return Vstr::eNullPtr;
    QvDbDatabase* db = database();
    if (db == nullptr)
        return Vstr::eNoDatabase;
    if (!isWriteEnabled())
        return Vstr::eNotOpenForWrite;
    if (!record->isKindOf(recordClass()))
        return Vstr::eNotThatKindOfClass;
    if (record->name().empty())
        return Vstr::eInvalidInput;
    if (has(record->name().c_str()))
        return Vstr::eDuplicateKey;
    QvDbObjectId id = record->objectId();
    if (!id.isNull() && (id.database() != db || has(id)))
        return Vstr::eInvalidInput;
    if (id.isNull()) {
        if (const Vstr::ErrorStatus es = db->addQvDbObject(id, record); es != Vstr::eOk)
            return es;
    }
    recordListChange(this, QvDbSymbolTable::desc(), kUndoAdded, id,
                     static_cast<Qv::Int32>(m_records.size()));
    m_records.push_back(id);
    st(record).owner = objectId();
    recordId = id;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbSymbolTable::newIterator(QvDbSymbolTableIterator*& iterator, bool atBeginning,
                                               bool skipDeleted) const {
    assertReadEnabled();
    iterator = new QvDbSymbolTableIterator(this, atBeginning, skipDeleted);
    return Vstr::eOk;
}

int QvDbSymbolTable::numEntries() const {
    assertReadEnabled();
    return static_cast<int>(std::count_if(m_records.begin(), m_records.end(), live));
}

Vstr::ErrorStatus QvDbSymbolTable::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kTableVersion);
    writeIdList(filer, m_records);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbSymbolTable::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    if (version > kTableVersion)
        return Vstr::eMakeMeProxy;
    return readIdList(filer, m_records);
}

Vstr::ErrorStatus QvDbSymbolTable::applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* classObj) {
    if (filer == nullptr || classObj == nullptr)
        return Vstr::eInvalidUndoFiler;
    if (classObj != QvDbSymbolTable::desc())
        return QvDbObject::applyPartialUndo(filer, classObj);
    return applyListUndo(this, QvDbSymbolTable::desc(), filer, m_records);
}

// Tables are part of every drawing.
Vstr::ErrorStatus QvDbSymbolTable::subErase(bool erasing) {
    return erasing ? Vstr::eNotApplicable : Vstr::eOk;
}

// ---------------------------------------------------------------------------------------------
// Table iterator

QvDbSymbolTableIterator::QvDbSymbolTableIterator(const QvDbSymbolTable* table, bool atBeginning,
                                                 bool skipDeleted) {
    if (table != nullptr)
        m_ids = table->recordIds();
    start(atBeginning, skipDeleted);
}

QvDbSymbolTableIterator::~QvDbSymbolTableIterator() = default;

void QvDbSymbolTableIterator::skip(bool forward, bool skipDeleted) {
    while (!done() && (!m_ids[static_cast<std::size_t>(m_pos)].isValid() ||
                       (skipDeleted && m_ids[static_cast<std::size_t>(m_pos)].isErased())))
        m_pos += forward ? 1 : -1;
}

void QvDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted) {
    m_pos = atBeginning ? 0 : static_cast<int>(m_ids.size()) - 1;
    skip(atBeginning, skipDeleted);
}

bool QvDbSymbolTableIterator::done() const {
    return m_pos < 0 || m_pos >= static_cast<int>(m_ids.size());
}

void QvDbSymbolTableIterator::step(bool forward, bool skipDeleted) {
    if (done())
        return;
    m_pos += forward ? 1 : -1;
    skip(forward, skipDeleted);
}

Vstr::ErrorStatus QvDbSymbolTableIterator::getRecordId(QvDbObjectId& id) const {
    id = done() ? QvDbObjectId() : m_ids[static_cast<std::size_t>(m_pos)];
    return done() ? Vstr::eInvalidIndex : Vstr::eOk;
}

Vstr::ErrorStatus QvDbSymbolTableIterator::getRecord(QvDbSymbolTableRecord*& record,
                                                     QvDb::OpenMode mode,
                                                     bool openErasedRecord) const {
    record = nullptr;
    if (done())
        return Vstr::eInvalidIndex;
    QvDbObject* obj = nullptr;
    const Vstr::ErrorStatus es =
        qvdbOpenQvDbObject(obj, m_ids[static_cast<std::size_t>(m_pos)], mode, openErasedRecord);
    record = static_cast<QvDbSymbolTableRecord*>(obj);
    return es;
}

Vstr::ErrorStatus QvDbSymbolTableIterator::seek(QvDbObjectId id) {
    auto it = std::find(m_ids.begin(), m_ids.end(), id);
    if (it == m_ids.end())
        return Vstr::eKeyNotFound;
    m_pos = static_cast<int>(it - m_ids.begin());
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbSymbolTableIterator::seek(const QvDbSymbolTableRecord* record) {
    return record == nullptr ? Vstr::eNullPtr : seek(record->objectId());
}

// ---------------------------------------------------------------------------------------------
// Typed tables

#define QVDB_DEFINE_SYMBOL_TABLE(TABLE, RECORD, ITERATOR, DXF)                                     \
    QVRX_CONS_DEFINE_MEMBERS(TABLE, QvDbSymbolTable, 0, 0, 0, DXF, nullptr)                        \
    TABLE::TABLE() = default;                                                                      \
    TABLE::~TABLE() = default;                                                                     \
    QvRxClass* TABLE::recordClass() const {                                                        \
        return RECORD::desc();                                                                     \
    }                                                                                              \
    Vstr::ErrorStatus TABLE::getAt(const wchar_t* entryName, RECORD*& record, QvDb::OpenMode mode, \
                                   bool openErasedRecord) const {                                  \
        QvDbSymbolTableRecord* r = nullptr;                                                        \
        const Vstr::ErrorStatus es = QvDbSymbolTable::getAt(entryName, r, mode, openErasedRecord); \
        record = static_cast<RECORD*>(r);                                                          \
        return es;                                                                                 \
    }                                                                                              \
    Vstr::ErrorStatus TABLE::newIterator(ITERATOR*& iterator, bool atBeginning, bool skipDeleted)  \
        const {                                                                                    \
        assertReadEnabled();                                                                       \
        iterator = new ITERATOR(this, atBeginning, skipDeleted);                                   \
        return Vstr::eOk;                                                                          \
    }                                                                                              \
    Vstr::ErrorStatus ITERATOR::getRecord(RECORD*& record, QvDb::OpenMode mode,                    \
                                          bool openErasedRecord) const {                           \
        QvDbSymbolTableRecord* r = nullptr;                                                        \
        const Vstr::ErrorStatus es =                                                               \
            QvDbSymbolTableIterator::getRecord(r, mode, openErasedRecord);                         \
        record = static_cast<RECORD*>(r);                                                          \
        return es;                                                                                 \
    }

QVDB_DEFINE_SYMBOL_TABLE(QvDbBlockTable, QvDbBlockTableRecord, QvDbBlockTableIterator,
                         L"BLOCK_TABLE")
QVDB_DEFINE_SYMBOL_TABLE(QvDbLayerTable, QvDbLayerTableRecord, QvDbLayerTableIterator,
                         L"LAYER_TABLE")
QVDB_DEFINE_SYMBOL_TABLE(QvDbLinetypeTable, QvDbLinetypeTableRecord, QvDbLinetypeTableIterator,
                         L"LTYPE_TABLE")
QVDB_DEFINE_SYMBOL_TABLE(QvDbTextStyleTable, QvDbTextStyleTableRecord, QvDbTextStyleTableIterator,
                         L"STYLE_TABLE")
QVDB_DEFINE_SYMBOL_TABLE(QvDbDimStyleTable, QvDbDimStyleTableRecord, QvDbDimStyleTableIterator,
                         L"DIMSTYLE_TABLE")
QVDB_DEFINE_SYMBOL_TABLE(QvDbRegAppTable, QvDbRegAppTableRecord, QvDbRegAppTableIterator,
                         L"APPID_TABLE")
QVDB_DEFINE_SYMBOL_TABLE(QvDbViewTable, QvDbViewTableRecord, QvDbViewTableIterator, L"VIEW_TABLE")
QVDB_DEFINE_SYMBOL_TABLE(QvDbViewportTable, QvDbViewportTableRecord, QvDbViewportTableIterator,
                         L"VPORT_TABLE")
QVDB_DEFINE_SYMBOL_TABLE(QvDbUCSTable, QvDbUCSTableRecord, QvDbUCSTableIterator, L"UCS_TABLE")

// ---------------------------------------------------------------------------------------------
// Block table record

QVRX_CONS_DEFINE_MEMBERS(QvDbBlockTableRecord, QvDbSymbolTableRecord, 0, 0, 0, L"BLOCK_RECORD",
                         nullptr)
QVRX_NO_CONS_DEFINE_MEMBERS(QvDbBlockTableRecordIterator, QvRxObject)

QvDbBlockTableRecord::QvDbBlockTableRecord() = default;
QvDbBlockTableRecord::~QvDbBlockTableRecord() = default;

Vstr::ErrorStatus QvDbBlockTableRecord::appendQvDbEntity(QvDbEntity* entity) {
    QvDbObjectId id;
    return appendQvDbEntity(id, entity);
}

Vstr::ErrorStatus QvDbBlockTableRecord::appendQvDbEntity(QvDbObjectId& entityId,
                                                         QvDbEntity* entity) {
    entityId = QvDbObjectId();
    if (entity == nullptr)
        return Vstr::eNullPtr;
    QvDbDatabase* db = database();
    if (db == nullptr)
        return Vstr::eNoDatabase;
    if (!isWriteEnabled())
        return Vstr::eNotOpenForWrite;
    if (!entity->objectId().isNull())
        return Vstr::eInvalidInput;
    QvDbObjectId id;
    if (const Vstr::ErrorStatus es = db->addQvDbObject(id, entity); es != Vstr::eOk)
        return es;
    recordListChange(this, QvDbBlockTableRecord::desc(), kUndoAdded, id,
                     static_cast<Qv::Int32>(m_entities.size()));
    m_entities.push_back(id);
    st(entity).owner = objectId();
    entityId = id;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbBlockTableRecord::newIterator(QvDbBlockTableRecordIterator*& iterator,
                                                    bool atBeginning, bool skipDeleted) const {
    assertReadEnabled();
    iterator = new QvDbBlockTableRecordIterator(this, atBeginning, skipDeleted);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbBlockTableRecord::assumeOwnershipOf(const QvDbObjectIdArray& entitiesToMove) {
    QvDbDatabase* db = database();
    if (db == nullptr)
        return Vstr::eNoDatabase;
    if (!isWriteEnabled())
        return Vstr::eNotOpenForWrite;
    // Everything is checked before anything moves.
    for (const QvDbObjectId& id : entitiesToMove) {
        if (id.database() != db || !id.isValid() || QvDbEntity::cast(stubObject(id)) == nullptr)
            return Vstr::eInvalidInput;
    }
    for (const QvDbObjectId& id : entitiesToMove) {
        QvDbObject* entity = stubObject(id);
        const QvDbObjectId from = st(entity).owner;
        if (from == objectId())
            continue;
        if (QvDbBlockTableRecord* old = QvDbBlockTableRecord::cast(stubObject(from))) {
            QvDbObject* opened = nullptr;
            if (QvDbInternal::openObject(opened, from, QvDb::kForWrite, true) != Vstr::eOk)
                return Vstr::eWasOpenForRead;
            auto& list = old->m_entities;
            auto it = std::find(list.begin(), list.end(), id);
            if (it != list.end()) {
                recordListChange(old, QvDbBlockTableRecord::desc(), kUndoRemoved, id,
                                 static_cast<Qv::Int32>(it - list.begin()));
                list.erase(it);
            }
            (void)opened->close();
        }
        recordListChange(this, QvDbBlockTableRecord::desc(), kUndoAdded, id,
                         static_cast<Qv::Int32>(m_entities.size()));
        m_entities.push_back(id);
        QvDbObject* moved = nullptr;
        if (QvDbInternal::openObject(moved, id, QvDb::kForWrite, true) == Vstr::eOk) {
            (void)moved->setOwnerId(objectId());
            (void)moved->close();
        } else {
            st(entity).owner = objectId();
        }
    }
    return Vstr::eOk;
}

QvDbObjectIdArray QvDbBlockTableRecord::entityIds(bool includeErased) const {
    assertReadEnabled();
    QvDbObjectIdArray ids;
    for (const QvDbObjectId& id : m_entities)
        if (id.isValid() && (includeErased || !id.isErased()))
            ids.append(id);
    return ids;
}

QvGePoint3d QvDbBlockTableRecord::origin() const {
    assertReadEnabled();
    return m_origin;
}
Vstr::ErrorStatus QvDbBlockTableRecord::setOrigin(const QvGePoint3d& origin) {
    assertWriteEnabled();
    m_origin = origin;
    return Vstr::eOk;
}
const std::wstring& QvDbBlockTableRecord::comments() const {
    assertReadEnabled();
    return m_comments;
}
Vstr::ErrorStatus QvDbBlockTableRecord::setComments(const wchar_t* text) {
    assertWriteEnabled();
    m_comments = text != nullptr ? text : L"";
    return Vstr::eOk;
}
const std::wstring& QvDbBlockTableRecord::pathName() const {
    assertReadEnabled();
    return m_pathName;
}
Vstr::ErrorStatus QvDbBlockTableRecord::setPathName(const wchar_t* path) {
    assertWriteEnabled();
    m_pathName = path != nullptr ? path : L"";
    return Vstr::eOk;
}
bool QvDbBlockTableRecord::isLayout() const {
    assertReadEnabled();
    return !m_layoutId.isNull() || isModelSpace() || isPaperSpace();
}
QvDbObjectId QvDbBlockTableRecord::getLayoutId() const {
    assertReadEnabled();
    return m_layoutId;
}
Vstr::ErrorStatus QvDbBlockTableRecord::setLayoutId(QvDbObjectId layoutId) {
    assertWriteEnabled();
    m_layoutId = layoutId;
    return Vstr::eOk;
}
bool QvDbBlockTableRecord::isAnonymous() const {
    return !name().empty() && name()[0] == L'*' && !isModelSpace() && !isPaperSpace();
}
bool QvDbBlockTableRecord::isFromExternalReference() const {
    assertReadEnabled();
    return !m_pathName.empty();
}
bool QvDbBlockTableRecord::isModelSpace() const {
    return qvdbSameName(name(), QVDB_MODEL_SPACE);
}
bool QvDbBlockTableRecord::isPaperSpace() const {
    const std::wstring prefix = QVDB_PAPER_SPACE;
    return name().size() >= prefix.size() && qvdbSameName(name().substr(0, prefix.size()), prefix);
}

Vstr::ErrorStatus QvDbBlockTableRecord::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbSymbolTableRecord::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kRecordVersion);
    filer->writePoint3d(m_origin);
    filer->writeString(m_comments);
    filer->writeString(m_pathName);
    filer->writeSoftPointerId(m_layoutId);
    writeIdList(filer, m_entities);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbBlockTableRecord::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbSymbolTableRecord::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    if (version > kRecordVersion)
        return Vstr::eMakeMeProxy;
    QvDbSoftPointerId layout;
    filer->readPoint3d(&m_origin);
    filer->readString(m_comments);
    filer->readString(m_pathName);
    filer->readSoftPointerId(&layout);
    m_layoutId = layout;
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    return readIdList(filer, m_entities);
}

Vstr::ErrorStatus QvDbBlockTableRecord::applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* classObj) {
    if (filer == nullptr || classObj == nullptr)
        return Vstr::eInvalidUndoFiler;
    if (classObj != QvDbBlockTableRecord::desc())
        return QvDbSymbolTableRecord::applyPartialUndo(filer, classObj);
    return applyListUndo(this, QvDbBlockTableRecord::desc(), filer, m_entities);
}

Vstr::ErrorStatus QvDbBlockTableRecord::subErase(bool erasing) {
    if (erasing && (isModelSpace() || isPaperSpace()))
        return Vstr::eNotApplicable;
    for (const QvDbObjectId& id : m_entities) {
        QvDbObject* entity = nullptr;
        if (QvDbInternal::openObject(entity, id, QvDb::kForWrite, true) != Vstr::eOk)
            continue;
        if (entity->isErased() != erasing)
            (void)entity->erase(erasing);
        (void)entity->close();
    }
    return QvDbSymbolTableRecord::subErase(erasing);
}

QvDbBlockTableRecordIterator::QvDbBlockTableRecordIterator(const QvDbBlockTableRecord* record,
                                                           bool atBeginning, bool skipDeleted) {
    if (record != nullptr)
        m_ids = record->entityList();
    start(atBeginning, skipDeleted);
}

QvDbBlockTableRecordIterator::~QvDbBlockTableRecordIterator() = default;

void QvDbBlockTableRecordIterator::skip(bool forward, bool skipDeleted) {
    while (!done() && (!m_ids[static_cast<std::size_t>(m_pos)].isValid() ||
                       (skipDeleted && m_ids[static_cast<std::size_t>(m_pos)].isErased())))
        m_pos += forward ? 1 : -1;
}

void QvDbBlockTableRecordIterator::start(bool atBeginning, bool skipDeleted) {
    m_pos = atBeginning ? 0 : static_cast<int>(m_ids.size()) - 1;
    skip(atBeginning, skipDeleted);
}

bool QvDbBlockTableRecordIterator::done() const {
    return m_pos < 0 || m_pos >= static_cast<int>(m_ids.size());
}

void QvDbBlockTableRecordIterator::step(bool forward, bool skipDeleted) {
    if (done())
        return;
    m_pos += forward ? 1 : -1;
    skip(forward, skipDeleted);
}

Vstr::ErrorStatus QvDbBlockTableRecordIterator::getEntityId(QvDbObjectId& entityId) const {
    entityId = done() ? QvDbObjectId() : m_ids[static_cast<std::size_t>(m_pos)];
    return done() ? Vstr::eInvalidIndex : Vstr::eOk;
}

Vstr::ErrorStatus QvDbBlockTableRecordIterator::getEntity(QvDbEntity*& entity, QvDb::OpenMode mode,
                                                          bool openErasedEntity) const {
    entity = nullptr;
    if (done())
        return Vstr::eInvalidIndex;
    return qvdbOpenObject(entity, m_ids[static_cast<std::size_t>(m_pos)], mode, openErasedEntity);
}

Vstr::ErrorStatus QvDbBlockTableRecordIterator::seek(QvDbObjectId id) {
    auto it = std::find(m_ids.begin(), m_ids.end(), id);
    if (it == m_ids.end())
        return Vstr::eKeyNotFound;
    m_pos = static_cast<int>(it - m_ids.begin());
    return Vstr::eOk;
}
