// Families and the family storage.

#include "sharedmodel/family.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbidmap.h>
#include <qvhost/dbsymtb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "sharedmodel/category.h"
#include "sharedmodel/dbbases.h"
#include "sharedmodel/rootutils.h"
#include "storagefiling.h"

QVRX_CONS_DEFINE_MEMBERS(ZeFTFamily, QvDbObject, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZeFTFamily", ZeFTClassData::kAppName)
QVRX_CONS_DEFINE_MEMBERS(ZeFTFamilyStorage, QvDbObject, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZeFTFamilyStorage", ZeFTClassData::kAppName)

namespace SF = ZeFTStorageFiling;

namespace {

QvDbDatabase* resolveDatabase(QvDbDatabase* database) {
    return database ? database : qvdbHostApplicationServices()->workingDatabase();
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

// Family texts by class version. Versions 1 and 2 hold single-byte texts converted byte by
// byte; version 3 a host string behind the count; version 4 UTF-16 code units. A count of 0
// leaves the text as it was.
Vstr::ErrorStatus readFamilyText(QvDbDwgFiler* filer, Qv::UInt32 version, std::wstring& text) {
    if (version >= 4)
        return SF::readUtf16(filer, text, false);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    if (version == 3) {
        Qv::UInt32 count = 0;
        if (filer->readUInt32(&count) != Vstr::eOk || count == 0)
            return filer->filerStatus();
        std::wstring read;
        if (filer->readString(read) == Vstr::eOk)
            text = read;
        return filer->filerStatus();
    }
    std::string bytes;
    if (SF::readNarrowBytes(filer, bytes) != Vstr::eOk || bytes.empty())
        return filer->filerStatus();
    std::wstring read;
    read.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32) {
            read.push_back(L' ');
            continue;
        }
        wchar_t wc = 0;
        const char single = static_cast<char>(byte);
        read.push_back(std::mbtowc(&wc, &single, 1) == 1 ? wc : L'?');
    }
    text = std::move(read);
    return filer->filerStatus();
}

}  // namespace

// --- ZeFTFamily --------------------------------------------------------------------------------

ZeFTFamily::ZeFTFamily() = default;
ZeFTFamily::~ZeFTFamily() = default;

QvDbObjectId ZeFTFamily::GetOwnerId() const {
    assertReadEnabled();
    return ownerId();
}
const std::wstring& ZeFTFamily::GetName() const {
    assertReadEnabled();
    return m_name;
}
const std::wstring& ZeFTFamily::GetLocalName() const {
    assertReadEnabled();
    return m_localName;
}
const std::wstring& ZeFTFamily::GetPrefix() const {
    assertReadEnabled();
    return m_prefix;
}
const std::wstring& ZeFTFamily::GetMainPartPrefix() const {
    assertReadEnabled();
    return m_mainPartPrefix;
}
const QvDbObjectId& ZeFTFamily::GetCategoryId() const {
    assertReadEnabled();
    return m_categoryId;
}
const QvDbObjectId& ZeFTFamily::GetLayerId() const {
    assertReadEnabled();
    return m_layerId;
}
const QvCmColor& ZeFTFamily::GetColor() const {
    assertReadEnabled();
    return m_color;
}
bool ZeFTFamily::GetConsiderInCalc() const {
    assertReadEnabled();
    return m_considerInCalc;
}

QvDbDwgFiler* ZeFTFamily::beginUndo(UndoCode code) {
    assertWriteEnabled(false, true);
    QvDbDwgFiler* filer = undoFiler();
    if (filer) {
        filer->writeInt32(qvdbClassTag(ZeFTFamily::desc()));
        filer->writeInt32(code);
    }
    return filer;
}

void ZeFTFamily::SetOwnerId(QvDbObjectId id) {
    if (QvDbDwgFiler* filer = beginUndo(kUndoOwner))
        filer->writeHardPointerId(ownerId());
    (void)setOwnerId(id);
}
void ZeFTFamily::SetName(const std::wstring& text) {
    if (QvDbDwgFiler* filer = beginUndo(kUndoName))
        (void)SF::writeUtf16(filer, m_name);
    m_name = text;
}
void ZeFTFamily::SetCategoryId(QvDbObjectId id) {
    if (QvDbDwgFiler* filer = beginUndo(kUndoCategory))
        filer->writeHardPointerId(m_categoryId);
    m_categoryId = id;
}
void ZeFTFamily::SetLayerId(QvDbObjectId id) {
    if (QvDbDwgFiler* filer = beginUndo(kUndoLayer))
        filer->writeHardPointerId(m_layerId);
    m_layerId = id;
}
void ZeFTFamily::SetPrefix(const std::wstring& text) {
    if (QvDbDwgFiler* filer = beginUndo(kUndoPrefix))
        (void)SF::writeUtf16(filer, m_prefix);
    m_prefix = text;
}
void ZeFTFamily::SetMainPartPrefix(const std::wstring& text) {
    if (QvDbDwgFiler* filer = beginUndo(kUndoMainPrefix))
        (void)SF::writeUtf16(filer, m_mainPartPrefix);
    m_mainPartPrefix = text;
}
void ZeFTFamily::SetColor(const QvCmColor& color) {
    if (QvDbDwgFiler* filer = beginUndo(kUndoColor))
        filer->writeUInt32(m_color.color());
    m_color = color;
}
void ZeFTFamily::SetConsiderInCalc(bool flag) {
    if (QvDbDwgFiler* filer = beginUndo(kUndoConsider))
        filer->writeBool(m_considerInCalc);
    m_considerInCalc = flag;
}
void ZeFTFamily::SetLocalName(const std::wstring& text) {
    assertReadEnabled();
    if (text == m_localName)
        return;
    if (QvDbDwgFiler* filer = beginUndo(kUndoLocalName))
        (void)SF::writeUtf16(filer, m_localName);
    m_localName = text;
}

Qv::UInt32 ZeFTFamily::AddRef() {
    assertWriteEnabled(false, false);
    return ++m_refCounter;
}
Qv::UInt32 ZeFTFamily::Release() {
    assertWriteEnabled(false, false);
    return --m_refCounter;
}

unsigned ZeFTFamily::GetRefCount() const {
    assertReadEnabled();
    const QvDbObjectId id = objectId();
    return id.isValid() ? SF::countHardReferences(id) : 0;
}

Vstr::ErrorStatus ZeFTFamily::applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* classObj) {
    if (!filer || classObj != ZeFTFamily::desc())
        return QvDbObject::applyPartialUndo(filer, classObj);
    Qv::Int32 code = 0;
    if (const Vstr::ErrorStatus es = filer->readInt32(&code); es != Vstr::eOk)
        return es;
    QvDbHardPointerId id;
    std::wstring text;
    switch (code) {
        case kUndoOwner:
            if (filer->readHardPointerId(&id) == Vstr::eOk)
                SetOwnerId(id);
            break;
        case kUndoCategory:
            if (filer->readHardPointerId(&id) == Vstr::eOk)
                SetCategoryId(id);
            break;
        case kUndoLayer:
            if (filer->readHardPointerId(&id) == Vstr::eOk)
                SetLayerId(id);
            break;
        case kUndoName:
        case kUndoPrefix:
        case kUndoMainPrefix:
        case kUndoLocalName:
            // An empty old text is filed as a count of 0, which must restore the empty text.
            if (SF::readUtf16(filer, text, true) != Vstr::eOk)
                break;
            if (code == kUndoName)
                SetName(text);
            else if (code == kUndoPrefix)
                SetPrefix(text);
            else if (code == kUndoMainPrefix)
                SetMainPartPrefix(text);
            else
                SetLocalName(text);
            break;
        case kUndoColor: {
            Qv::UInt32 packed = 0;
            if (filer->readUInt32(&packed) == Vstr::eOk) {
                QvCmColor color;
                color.setColor(packed);
                SetColor(color);
            }
            break;
        }
        case kUndoConsider: {
            bool flag = false;
            if (filer->readBool(&flag) == Vstr::eOk)
                SetConsiderInCalc(flag);
            break;
        }
        default:
            break;
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTFamily::dwgOutFields(QvDbDwgFiler* filer) const {
    if (!filer)
        return Vstr::eNoInputFiler;
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt32(kClassVersion);
    (void)SF::writeUtf16(filer, m_name);
    filer->writeHardPointerId(m_categoryId);
    filer->writeHardPointerId(m_layerId);
    (void)SF::writeUtf16(filer, m_prefix);
    (void)SF::writeUtf16(filer, m_mainPartPrefix);
    filer->writeUInt32(m_color.color());
    filer->writeBool(m_considerInCalc);
    (void)SF::writeUtf16(filer, m_localName);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTFamily::dwgInFields(QvDbDwgFiler* filer) {
    if (!filer)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt32 version = 1;
    if (const Vstr::ErrorStatus es = filer->readUInt32(&version); es != Vstr::eOk)
        return es;
    if (version > kClassVersion)
        return Vstr::eMakeMeProxy;
    (void)readFamilyText(filer, version, m_name);
    QvDbHardPointerId id;
    filer->readHardPointerId(&id);
    m_categoryId = id;
    filer->readHardPointerId(&id);
    m_layerId = id;
    (void)readFamilyText(filer, version, m_prefix);
    (void)readFamilyText(filer, version, m_mainPartPrefix);
    Qv::UInt32 packed = 0;
    if (filer->readUInt32(&packed) == Vstr::eOk)
        m_color.setColor(packed);
    filer->readBool(&m_considerInCalc);
    m_localName = m_name;
    if (version >= 2)
        (void)readFamilyText(filer, version, m_localName);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTFamily::copyFrom(const QvRxObject* other) {
    if (!ZeFTFamily::cast(other))
        return Vstr::eNotThatKindOfClass;
    return QvDbObject::copyFrom(other);
}

Vstr::ErrorStatus ZeFTFamily::deepClone(QvDbObject* owner, QvDbObject*& clonedObject,
                                        QvDbIdMapping& idMap, bool isPrimary) const {
    const Vstr::ErrorStatus es = QvDbObject::deepClone(owner, clonedObject, idMap, isPrimary);
    ZeFTFamily* clone = ZeFTFamily::cast(clonedObject);
    if (es != Vstr::eOk || !clone)
        return es;
    ZeFTCategory* category = nullptr;
    if (qvdbOpenObject(category, m_categoryId, QvDb::kForRead) != Vstr::eOk)
        return es;
    const std::wstring name = category->GetName();
    category->close();
    QvDbObjectId target;
    if (ZeFTCategoryStorage* storage =
            ZeFTCategoryStorage::GetStorage(idMap.destDb(), QvDb::kForRead)) {
        target = storage->GetCategoryId(name);
        storage->close();
    }
    clone->m_categoryId = target;  // directly: the clone's creation is what undo records
    return es;
}

QvDbObjectId ZeFTFamily::cloneFamily(QvDbObjectId familyId, QvDbDatabase* database) {
    if (!database || !familyId.isValid())
        return QvDbObjectId::kNull;
    if (familyId.database() == database)
        return familyId;
    ZeFTFamily* source = nullptr;
    if (qvdbOpenObject(source, familyId, QvDb::kForRead) != Vstr::eOk)
        return QvDbObjectId::kNull;
    std::wstring categoryName;
    ZeFTCategory* sourceCategory = nullptr;
    if (qvdbOpenObject(sourceCategory, source->GetCategoryId(), QvDb::kForRead) == Vstr::eOk) {
        categoryName = sourceCategory->GetName();
        sourceCategory->close();
    }
    const std::wstring familyName = source->GetName();
    const QvDbObjectId sourceLayer = source->GetLayerId();

    ZeFTCategoryStorage* categories = nullptr;
    const QvDbObjectId categoryStorageId = ZeFTCategoryStorage::GetStorageId(database);
    if (qvdbOpenObject(categories, categoryStorageId, QvDb::kForRead) != Vstr::eOk) {
        source->close();
        return QvDbObjectId::kNull;
    }
    QvDbObjectId categoryId = categories->GetCategoryId(categoryName);
    if (categoryId.isNull()) {
        ZeFTRootUtils::UpgradeOpen writable(categories);
        if (writable.succeeded())
            categoryId = categories->CreateNewCategory(categoryName);
    }
    categories->close();

    ZeFTFamilyStorage* families = nullptr;
    if (qvdbOpenObject(families, ZeFTFamilyStorage::GetStorageId(database, true), QvDb::kForRead) !=
        Vstr::eOk) {
        source->close();
        return QvDbObjectId::kNull;
    }
    QvDbObjectId resultId = families->GetFamilyId(familyName);
    if (resultId.isNull()) {
        std::unique_ptr<ZeFTFamily> copy(ZeFTFamily::cast(source->clone()));
        if (!copy || database->addQvDbObject(resultId, copy.get()) != Vstr::eOk) {
            families->close();
            source->close();
            return QvDbObjectId::kNull;
        }
        ZeFTFamily* added = copy.release();  // the drawing owns it now
        {
            ZeFTRootUtils::UpgradeOpen writable(families);
            if (writable.succeeded())
                families->AddFamily(added);
        }
        added->SetCategoryId(categoryId);
        added->close();
    }
    families->close();
    source->close();

    ZeFTFamily* target = nullptr;
    if (qvdbOpenObject(target, resultId, QvDb::kForWrite) == Vstr::eOk) {
        target->SetLayerId(ZeFTRootUtils::cloneLayer(sourceLayer, database, false));
        target->close();
    }
    return resultId;
}

// --- ZeFTFamilyStorage -------------------------------------------------------------------------

ZeFTFamilyStorage::ZeFTFamilyStorage() = default;
ZeFTFamilyStorage::~ZeFTFamilyStorage() = default;

ZeFTFamilyStorage* ZeFTFamilyStorage::GetStorage(QvDb::OpenMode mode, QvDbDatabase* database) {
    database = resolveDatabase(database);
    if (!database)
        return nullptr;
    QvDbDictionary* named = nullptr;
    if (database->getNamedObjectsDictionary(named, mode) != Vstr::eOk || !named)
        return nullptr;
    ZeFTFamilyStorage* storage = nullptr;
    QvDbObject* entry = nullptr;
    const Vstr::ErrorStatus es = named->getAt(kKey, entry, mode);
    if (es == Vstr::eOk) {
        storage = ZeFTFamilyStorage::cast(entry);
        if (!storage)
            entry->close();
    } else if (es == Vstr::eKeyNotFound && mode == QvDb::kForWrite) {
        auto made = std::make_unique<ZeFTFamilyStorage>();
        QvDbObjectId id;
        if (named->setAt(kKey, made.get(), id) == Vstr::eOk)
            storage = made.release();
    }
    named->close();
    return storage;
}

QvDbObjectId ZeFTFamilyStorage::CreateStorage(QvDbDatabase* database) {
    return GetStorageId(database, true);
}

QvDbObjectId ZeFTFamilyStorage::GetStorageId(QvDbDatabase* database, bool create) {
    ZeFTFamilyStorage* storage = GetStorage(create ? QvDb::kForWrite : QvDb::kForRead, database);
    if (!storage)
        return QvDbObjectId::kNull;
    const QvDbObjectId id = storage->objectId();
    storage->close();
    return id;
}

QvDbObjectId ZeFTFamilyStorage::CreateNewFamily(const std::wstring& name) {
    assertWriteEnabled(false, true);
    QvDbDatabase* db = database();
    if (!db)
        return QvDbObjectId::kNull;
    auto family = std::make_unique<ZeFTFamily>();
    family->m_name = name;
    family->m_localName = name;
    family->m_layerId = layerZeroOf(db);
    QvDbObjectId id;
    if (db->addQvDbObject(id, family.get()) != Vstr::eOk)
        return QvDbObjectId::kNull;
    ZeFTFamily* added = family.release();
    AddFamily(added);
    added->close();
    return id;
}

void ZeFTFamilyStorage::recordUndo(UndoCode code, QvDbObjectId id) {
    assertWriteEnabled(false, true);
    if (QvDbDwgFiler* filer = undoFiler()) {
        filer->writeInt32(qvdbClassTag(ZeFTFamilyStorage::desc()));
        filer->writeInt32(code);
        filer->writeSoftPointerId(id);
    }
}

void ZeFTFamilyStorage::AddFamily(ZeFTFamily* family) {
    if (!family)
        return;
    recordUndo(kUndoAdd, family->objectId());
    m_families.push_back(family->objectId());
    family->SetOwnerId(objectId());
}

void ZeFTFamilyStorage::AddFamily(QvDbObjectId id) {
    ZeFTFamily* family = nullptr;
    if (qvdbOpenObject(family, id, QvDb::kForWrite) != Vstr::eOk)
        return;
    AddFamily(family);
    family->close();
}

void ZeFTFamilyStorage::removeFamily(ZeFTFamily* family) {
    if (!family)
        return;
    const QvDbObjectId id = family->objectId();
    const auto it = std::find(m_families.begin(), m_families.end(), id);
    if (it == m_families.end())
        return;
    recordUndo(kUndoRemove, id);
    m_families.erase(it);
    (void)family->setOwnerId(QvDbObjectId::kNull);
}

void ZeFTFamilyStorage::RemoveFamily(QvDbObjectId id) {
    ZeFTFamily* family = nullptr;
    if (qvdbOpenObject(family, id, QvDb::kForWrite) != Vstr::eOk)
        return;
    removeFamily(family);
    family->close();
}

bool ZeFTFamilyStorage::Rename(QvDbObjectId id, const std::wstring& name) {
    ZeFTFamily* family = nullptr;
    if (qvdbOpenObject(family, id, QvDb::kForWrite) != Vstr::eOk)
        return false;
    if (family->GetName() != name)
        family->SetName(name);
    family->close();
    return true;
}

Qv::UInt32 ZeFTFamilyStorage::GetSize() const {
    assertReadEnabled();
    return static_cast<Qv::UInt32>(m_families.size());
}

Qv::UInt16 ZeFTFamilyStorage::GetReadVersion() const {
    assertReadEnabled();
    return m_readVersion;
}

QvDbObjectId ZeFTFamilyStorage::GetFamilyId(const std::wstring& name) const {
    assertReadEnabled();
    for (const QvDbObjectId& id : m_families) {
        ZeFTFamily* family = nullptr;
        if (qvdbOpenObject(family, id, QvDb::kForRead) != Vstr::eOk)
            continue;
        const bool match = family->GetName() == name;
        family->close();
        if (match)
            return id;
    }
    return QvDbObjectId::kNull;
}

void ZeFTFamilyStorage::GetFamilyIds(std::vector<QvDbObjectId>& ids) const {
    assertReadEnabled();
    ids.assign(m_families.begin(), m_families.end());
}

void ZeFTFamilyStorage::GetFamilyIds(std::vector<QvDbObjectId>& ids,
                                     QvDbObjectId categoryId) const {
    assertReadEnabled();
    ids.clear();
    ids.reserve(m_families.size());
    for (const QvDbObjectId& id : m_families) {
        ZeFTFamily* family = nullptr;
        if (qvdbOpenObject(family, id, QvDb::kForRead) != Vstr::eOk)
            continue;
        const bool match = family->GetCategoryId() == categoryId;
        family->close();
        if (match)
            ids.push_back(id);
    }
}

std::wstring ZeFTFamilyStorage::GetFamilyGlobalName(const std::wstring& localName) const {
    assertReadEnabled();
    for (const QvDbObjectId& id : m_families) {
        ZeFTFamily* family = nullptr;
        if (qvdbOpenObject(family, id, QvDb::kForRead) != Vstr::eOk)
            continue;
        const bool match = family->GetLocalName() == localName;
        std::wstring name = match ? family->GetName() : std::wstring();
        family->close();
        if (match)
            return name;
    }
    return {};
}

Vstr::ErrorStatus ZeFTFamilyStorage::applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* classObj) {
    if (!filer || classObj != ZeFTFamilyStorage::desc())
        return QvDbObject::applyPartialUndo(filer, classObj);
    Qv::Int32 code = 0;
    if (const Vstr::ErrorStatus es = filer->readInt32(&code); es != Vstr::eOk)
        return es;
    if (code == kUndoAdd || code == kUndoRemove) {
        QvDbSoftPointerId id;
        if (filer->readSoftPointerId(&id) == Vstr::eOk) {
            if (code == kUndoAdd)
                RemoveFamily(QvDbObjectId(id));
            else
                AddFamily(QvDbObjectId(id));
        }
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTFamilyStorage::dwgOutFields(QvDbDwgFiler* filer) const {
    if (!filer)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    return SF::writeList(filer, database(), kClassVersion, m_families);
}

Vstr::ErrorStatus ZeFTFamilyStorage::dwgInFields(QvDbDwgFiler* filer) {
    if (!filer)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    return SF::readList(filer, database(), kClassVersion, m_readVersion, m_families, true);
}
