// Categories and the category storage.

#include "sharedmodel/category.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbsymtb.h>

#include <algorithm>
#include <memory>

#include "sharedmodel/dbbases.h"
#include "storagefiling.h"

QVRX_CONS_DEFINE_MEMBERS(ZeFTCategory, QvDbObject, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZeFTCategory", ZeFTClassData::kAppName)
QVRX_CONS_DEFINE_MEMBERS(ZeFTCategoryStorage, QvDbObject, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZeFTCategoryStorage", ZeFTClassData::kAppName)

namespace SF = ZeFTStorageFiling;

namespace {

QvDbDatabase* resolveDatabase(QvDbDatabase* database) {
    return database ? database : qvdbHostApplicationServices()->workingDatabase();
}

std::wstring widenBytes(const std::string& bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    for (const char c : bytes) text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return text;
}

// Category texts by class version: narrow bytes up to 3, UTF-16 from 4.
Vstr::ErrorStatus readCategoryText(QvDbDwgFiler* filer, Qv::UInt32 version, std::wstring& text) {
    if (version >= 4)
        return SF::readUtf16(filer, text, true);
    std::string bytes;
    const Vstr::ErrorStatus es = SF::readNarrowBytes(filer, bytes);
    text = widenBytes(bytes);
    return es;
}

QvDbObjectId layerZeroOf(QvDbDatabase* db) {
    QvDbLayerTable* layers = nullptr;
    if (!db || db->getLayerTable(layers, QvDb::kForRead) != Vstr::eOk)
        return QvDbObjectId::kNull;
    QvDbObjectId id;
    if (layers->getAt(L"0", id) != Vstr::eOk)
        id = QvDbObjectId::kNull;
    layers->close();
    return id;
}

}  // namespace

// --- ZeFTCategory ------------------------------------------------------------------------------

ZeFTCategory::ZeFTCategory() = default;
ZeFTCategory::~ZeFTCategory() = default;

QvDbObjectId ZeFTCategory::GetOwnerId() const {
    assertReadEnabled();
    return ownerId();
}

const std::wstring& ZeFTCategory::GetName() const {
    assertReadEnabled();
    return m_name;
}

const std::wstring& ZeFTCategory::GetLayerName() const {
    assertReadEnabled();
    return m_layerName;
}

const std::wstring& ZeFTCategory::GetLocalName() const {
    assertReadEnabled();
    return m_localName;
}

const QvDbObjectId& ZeFTCategory::GetLayerId() const {
    assertReadEnabled();
    return m_layerId;
}

const TCategoryAttributes& ZeFTCategory::GetAttributes() const {
    assertReadEnabled();
    return m_attributes;
}

QvDbDwgFiler* ZeFTCategory::beginUndo(UndoCode code) {
    assertWriteEnabled(false, true);
    QvDbDwgFiler* filer = undoFiler();
    if (filer) {
        filer->writeInt32(qvdbClassTag(ZeFTCategory::desc()));
        filer->writeInt32(code);
    }
    return filer;
}

void ZeFTCategory::SetOwnerId(QvDbObjectId id) {
    if (QvDbDwgFiler* filer = beginUndo(kUndoOwner))
        filer->writeHardPointerId(ownerId());
    (void)setOwnerId(id);
}

void ZeFTCategory::SetName(const std::wstring& text) {
    if (QvDbDwgFiler* filer = beginUndo(kUndoName))
        (void)SF::writeUtf16(filer, m_name);
    m_name = text;
}

void ZeFTCategory::SetLayerId(QvDbObjectId id) {
    if (QvDbDwgFiler* filer = beginUndo(kUndoLayer))
        filer->writeHardPointerId(m_layerId);
    m_layerId = id;
}

void ZeFTCategory::SetAttributes(const TCategoryAttributes& attributes) {
    if (QvDbDwgFiler* filer = beginUndo(kUndoAttributes)) {
        filer->writeUInt32(kAttributeBlockVersion);
        filer->writeBool(m_attributes.hidden);
    }
    m_attributes = attributes;
}

void ZeFTCategory::SetLocalName(const std::wstring& text) {
    assertReadEnabled();
    if (text == m_localName)
        return;
    if (QvDbDwgFiler* filer = beginUndo(kUndoLocalName))
        (void)SF::writeUtf16(filer, m_localName);
    m_localName = text;
}

unsigned ZeFTCategory::GetRefCount() const {
    assertReadEnabled();
    const QvDbObjectId id = objectId();
    if (!id.isValid())
        return 0;
    const unsigned count = SF::countHardReferences(id);
    return count > 0 ? count - 1 : 0;
}

Vstr::ErrorStatus ZeFTCategory::applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* classObj) {
    if (!filer || classObj != ZeFTCategory::desc())
        return QvDbObject::applyPartialUndo(filer, classObj);
    Qv::Int32 code = 0;
    if (const Vstr::ErrorStatus es = filer->readInt32(&code); es != Vstr::eOk)
        return es;
    switch (code) {
        case kUndoOwner: {
            QvDbHardPointerId id;
            if (filer->readHardPointerId(&id) == Vstr::eOk)
                SetOwnerId(id);
            break;
        }
        case kUndoName: {
            std::wstring text;
            if (SF::readUtf16(filer, text, true) == Vstr::eOk)
                SetName(text);
            break;
        }
        case kUndoLayer: {
            QvDbHardPointerId id;
            if (filer->readHardPointerId(&id) == Vstr::eOk)
                SetLayerId(id);
            break;
        }
        case kUndoAttributes: {
            Qv::UInt32 blockVersion = 0;
            TCategoryAttributes old;
            if (filer->readUInt32(&blockVersion) == Vstr::eOk && blockVersion == 1)
                filer->readBool(&old.hidden);
            if (filer->filerStatus() == Vstr::eOk)
                SetAttributes(old);
            break;
        }
        case kUndoLocalName: {
            std::wstring text;
            if (SF::readUtf16(filer, text, true) == Vstr::eOk)
                SetLocalName(text);
            break;
        }
        default:
            break;
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTCategory::dwgOutFields(QvDbDwgFiler* filer) const {
    if (!filer)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt32(kClassVersion);
    filer->writeUInt32(kAttributeBlockVersion);
    filer->writeBool(m_attributes.hidden);
    (void)SF::writeUtf16(filer, m_name);
    (void)SF::writeUtf16(filer, m_layerName);
    filer->writeHardPointerId(m_layerId);
    (void)SF::writeUtf16(filer, m_localName);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTCategory::dwgInFields(QvDbDwgFiler* filer) {
    if (!filer)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt32 version = 1;
    if (const Vstr::ErrorStatus es = filer->readUInt32(&version); es != Vstr::eOk)
        return es;
    // A newer record would be saved back without what it added: keep it whole as a proxy.
    if (version > kClassVersion)
        return Vstr::eMakeMeProxy;
    if (version >= 2) {
        Qv::UInt32 blockVersion = 1;
        if (filer->readUInt32(&blockVersion) != Vstr::eOk)
            blockVersion = 1;
        if (blockVersion == 1)
            filer->readBool(&m_attributes.hidden);
    }
    if (version >= 1) {
        (void)readCategoryText(filer, version, m_name);
        m_localName = m_name;
        (void)readCategoryText(filer, version, m_layerName);
        QvDbHardPointerId layer;
        filer->readHardPointerId(&layer);
        m_layerId = layer;
    }
    if (version >= 3)
        (void)readCategoryText(filer, version, m_localName);
    return filer->filerStatus();
}

// --- ZeFTCategoryStorage -----------------------------------------------------------------------

ZeFTCategoryStorage::ZeFTCategoryStorage() = default;
ZeFTCategoryStorage::~ZeFTCategoryStorage() = default;

ZeFTCategoryStorage* ZeFTCategoryStorage::GetStorage(QvDbDatabase* database, QvDb::OpenMode mode) {
    database = resolveDatabase(database);
    if (!database)
        return nullptr;
    QvDbDictionary* named = nullptr;
    if (database->getNamedObjectsDictionary(named, mode) != Vstr::eOk || !named)
        return nullptr;
    ZeFTCategoryStorage* storage = nullptr;
    QvDbObject* entry = nullptr;
    const Vstr::ErrorStatus es = named->getAt(kKey, entry, mode);
    if (es == Vstr::eOk) {
        storage = ZeFTCategoryStorage::cast(entry);
        if (!storage)
            entry->close();
    } else if (es == Vstr::eKeyNotFound && mode == QvDb::kForWrite) {
        auto made = std::make_unique<ZeFTCategoryStorage>();
        QvDbObjectId id;
        if (named->setAt(kKey, made.get(), id) == Vstr::eOk)
            storage = made.release();  // filed, and open for write
    }
    named->close();
    return storage;
}

QvDbObjectId ZeFTCategoryStorage::CreateStorage(QvDbDatabase* database) {
    ZeFTCategoryStorage* storage = GetStorage(database, QvDb::kForWrite);
    if (!storage)
        return QvDbObjectId::kNull;
    const QvDbObjectId id = storage->objectId();
    storage->close();
    return id;
}

QvDbObjectId ZeFTCategoryStorage::GetStorageId(QvDbDatabase* database) {
    ZeFTCategoryStorage* storage = GetStorage(database, QvDb::kForRead);
    if (!storage)
        return QvDbObjectId::kNull;
    const QvDbObjectId id = storage->objectId();
    storage->close();
    return id;
}

QvDbObjectId ZeFTCategoryStorage::GetCategory(const std::wstring& name, QvDbDatabase* database) {
    ZeFTCategoryStorage* storage = GetStorage(database, QvDb::kForRead);
    if (!storage)
        return QvDbObjectId::kNull;
    const QvDbObjectId id = storage->GetCategoryId(name);
    storage->close();
    return id;
}

QvDbObjectId ZeFTCategoryStorage::CreateNewCategory(const std::wstring& name) {
    assertWriteEnabled(false, true);
    QvDbDatabase* db = database();
    if (!db)
        return QvDbObjectId::kNull;
    auto category = std::make_unique<ZeFTCategory>();
    category->m_name = name;
    category->m_layerId = layerZeroOf(db);
    QvDbObjectId id;
    if (db->addQvDbObject(id, category.get()) != Vstr::eOk)
        return QvDbObjectId::kNull;
    ZeFTCategory* added = category.release();  // the drawing owns it now
    AddCategory(added);
    added->close();
    return id;
}

void ZeFTCategoryStorage::recordUndo(UndoCode code, QvDbObjectId id) {
    assertWriteEnabled(false, true);
    if (QvDbDwgFiler* filer = undoFiler()) {
        filer->writeInt32(qvdbClassTag(ZeFTCategoryStorage::desc()));
        filer->writeInt32(code);
        filer->writeSoftPointerId(id);
    }
}

void ZeFTCategoryStorage::AddCategory(ZeFTCategory* category) {
    if (!category)
        return;
    recordUndo(kUndoAdd, category->objectId());
    m_categories.push_back(category->objectId());
    category->SetOwnerId(objectId());
}

void ZeFTCategoryStorage::AddCategory(QvDbObjectId id) {
    ZeFTCategory* category = nullptr;
    if (qvdbOpenObject(category, id, QvDb::kForWrite) != Vstr::eOk)
        return;
    AddCategory(category);
    category->close();
}

void ZeFTCategoryStorage::RemoveCategory(ZeFTCategory* category) {
    if (!category)
        return;
    const QvDbObjectId id = category->objectId();
    recordUndo(kUndoRemove, id);
    m_categories.erase(std::remove(m_categories.begin(), m_categories.end(), id),
                       m_categories.end());
    category->SetOwnerId(QvDbObjectId::kNull);
}

void ZeFTCategoryStorage::RemoveCategory(QvDbObjectId id) {
    if (id.isNull())
        return;
    ZeFTCategory* category = nullptr;
    if (qvdbOpenObject(category, id, QvDb::kForWrite) != Vstr::eOk)
        return;
    RemoveCategory(category);
    category->close();
}

void ZeFTCategoryStorage::GetCategoryIds(std::vector<QvDbObjectId>& ids) const {
    assertReadEnabled();
    ids.clear();
    ids.reserve(m_categories.size());
    ids.insert(ids.end(), m_categories.begin(), m_categories.end());
}

Qv::UInt32 ZeFTCategoryStorage::GetSize() const {
    assertReadEnabled();
    return static_cast<Qv::UInt32>(m_categories.size());
}

Qv::UInt16 ZeFTCategoryStorage::GetReadVersion() const {
    assertReadEnabled();
    return m_readVersion;
}

QvDbObjectId ZeFTCategoryStorage::GetCategoryId(const std::wstring& name) const {
    assertReadEnabled();
    for (const QvDbObjectId& id : m_categories) {
        if (!id.isValid())
            continue;
        ZeFTCategory* category = nullptr;
        if (qvdbOpenObject(category, id, QvDb::kForRead) != Vstr::eOk)
            continue;
        const bool match = category->GetName() == name;
        category->close();
        if (match)
            return id;
    }
    return QvDbObjectId::kNull;
}

std::wstring ZeFTCategoryStorage::GetCategoryGlobalName(const std::wstring& localName) const {
    assertReadEnabled();
    for (const QvDbObjectId& id : m_categories) {
        ZeFTCategory* category = nullptr;
        if (qvdbOpenObject(category, id, QvDb::kForRead) != Vstr::eOk)
            continue;
        const bool match = category->GetLocalName() == localName;
        std::wstring name = match ? category->GetName() : std::wstring();
        category->close();
        if (match)
            return name;
    }
    return {};
}

std::wstring ZeFTCategoryStorage::GetCategoryLocalName(const std::wstring& globalName) const {
    assertReadEnabled();
    for (const QvDbObjectId& id : m_categories) {
        ZeFTCategory* category = nullptr;
        if (qvdbOpenObject(category, id, QvDb::kForRead) != Vstr::eOk)
            continue;
        const bool match = category->GetName() == globalName;
        std::wstring name = match ? category->GetLocalName() : std::wstring();
        category->close();
        if (match)
            return name;
    }
    return {};
}

Vstr::ErrorStatus ZeFTCategoryStorage::applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* classObj) {
    if (!filer || classObj != ZeFTCategoryStorage::desc())
        return QvDbObject::applyPartialUndo(filer, classObj);
    Qv::Int32 code = 0;
    if (const Vstr::ErrorStatus es = filer->readInt32(&code); es != Vstr::eOk)
        return es;
    if (code == kUndoAdd || code == kUndoRemove) {
        // Read back with the kind it was written with.
        QvDbSoftPointerId id;
        if (filer->readSoftPointerId(&id) == Vstr::eOk) {
            if (code == kUndoAdd)
                RemoveCategory(QvDbObjectId(id));
            else
                AddCategory(QvDbObjectId(id));
        }
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTCategoryStorage::subErase(bool erasing) {
    Vstr::ErrorStatus es = QvDbObject::subErase(erasing);
    if (es != Vstr::eOk)
        return es;
    for (const QvDbObjectId& id : m_categories) {
        QvDbObject* category = nullptr;
        if (qvdbOpenQvDbObject(category, id, QvDb::kForWrite, true) != Vstr::eOk)
            continue;
        es = category->erase(erasing);
        category->close();
    }
    return es;
}

Vstr::ErrorStatus ZeFTCategoryStorage::dwgOutFields(QvDbDwgFiler* filer) const {
    if (!filer)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    return SF::writeList(filer, database(), kClassVersion, m_categories);
}

Vstr::ErrorStatus ZeFTCategoryStorage::dwgInFields(QvDbDwgFiler* filer) {
    if (!filer)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    return SF::readList(filer, database(), kClassVersion, m_readVersion, m_categories, false);
}
