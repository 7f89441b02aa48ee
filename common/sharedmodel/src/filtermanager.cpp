#include "sharedmodel/filtermanager.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbobject.h>

#include <memory>

#include "countbound.h"
#include "sharedmodel/altstorage.h"
#include "sharedmodel/dbbases.h"
#include "sharedmodel/filter.h"
#include "sharedmodel/rootutils.h"

QVRX_CONS_DEFINE_MEMBERS(ZeFTFilterManager, QvDbDictionary, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFTFILTERMANAGER", ZeFTClassData::kAppName)

const Qv::UInt16 ZeFTFilterManager::s_uVersion = 1;

namespace {

// Smallest filed active-filter record: the id and an empty tab name.
constexpr Qv::Int64 kRecordBytes = ZeFTFiling::kIdBytes + ZeFTFiling::kTextBytes;

}  // namespace

ZeFTFilterManager::ZeFTFilterManager() = default;

ZeFTFilterManager::ZeFTFilterManager(const ZeFTFilterManager& other)
    : QvDbDictionary(), m_readVersion(other.m_readVersion), m_active(other.m_active) {}

ZeFTFilterManager& ZeFTFilterManager::operator=(const ZeFTFilterManager& other) {
    if (this != &other) {
        m_readVersion = other.m_readVersion;
        m_active = other.m_active;
    }
    return *this;
}

ZeFTFilterManager::~ZeFTFilterManager() = default;

void ZeFTFilterManager::assertReadEnabled() const {
    QvDbObject::assertReadEnabled();
}

void ZeFTFilterManager::assertWriteEnabled(bool autoUndo, bool recordModified) {
    QvDbObject::assertWriteEnabled(autoUndo, recordModified);
}

ZeFTFilterManager* ZeFTFilterManager::getInstance(QvDb::OpenMode mode, QvDbDatabase* database) {
    ZeFTAlternativeStorage* storage = ZeFTAlternativeStorage::getInstance(QvDb::kForRead, database);
    if (storage == nullptr)
        return nullptr;
    QvDbObject* entry = nullptr;
    Vstr::ErrorStatus es = storage->getAt(kKey, entry, mode);
    if (es == Vstr::eKeyNotFound) {
        auto made = std::make_unique<ZeFTFilterManager>();
        bool added = false;
        {
            ZeFTRootUtils::UpgradeOpen scope(storage);
            QvDbObjectId id;
            if (scope.succeeded() && storage->setAt(kKey, made.get(), id) == Vstr::eOk) {
                made.release()->close();  // the storage owns it now
                added = true;
            }
        }
        if (added)
            es = storage->getAt(kKey, entry, mode);
    }
    storage->close();
    if (es != Vstr::eOk || entry == nullptr)
        return nullptr;
    ZeFTFilterManager* manager = ZeFTFilterManager::cast(entry);
    if (manager == nullptr) {
        // A proxy of a newer manager, say: not ours to change.
        entry->close();
        return nullptr;
    }
    if (manager->getFilter(kCurrentSelection).isNull() ||
        manager->getFilter(kHideCurrentSelection).isNull()) {
        const ZeFTFilter current(kCurrentSelection);
        const ZeFTFilter hide(kHideCurrentSelection);
        ZeFTRootUtils::UpgradeOpen scope(manager);
        if (scope.succeeded()) {
            (void)manager->addFilter(&current);  // the one present is refused by its name
            (void)manager->addFilter(&hide);
        }
    }
    return manager;
}

QvDbObjectId ZeFTFilterManager::getInstance(QvDbDatabase* database) {
    ZeFTFilterManager* manager = getInstance(QvDb::kForRead, database);
    if (manager == nullptr)
        return QvDbObjectId::kNull;
    const QvDbObjectId id = manager->objectId();
    manager->close();
    return id;
}

bool ZeFTFilterManager::addFilter(const ZeFTFilter* filter) {
    if (filter == nullptr)
        return false;
    const wchar_t* name = filter->getName();
    if (name == nullptr || *name == L'\0' || has(name))
        return false;
    assertWriteEnabled();
    std::unique_ptr<QvRxObject> copy(filter->clone());
    ZeFTFilter* clone = ZeFTFilter::cast(copy.get());
    if (clone == nullptr)
        return false;
    QvDbObjectId id;
    if (setAt(name, clone, id) != Vstr::eOk)
        return false;
    copy.release();
    clone->close();
    return true;
}

bool ZeFTFilterManager::keyAt(int position, std::wstring& key, QvDbObjectId* id) const {
    assertReadEnabled();
    if (position < 0)
        return false;
    std::unique_ptr<QvDbDictionaryIterator> it(newIterator());
    for (int i = 0; it && !it->done(); it->next(), ++i) {
        if (i == position) {
            key = it->name();
            if (id)
                *id = it->objectId();
            return true;
        }
    }
    return false;
}

bool ZeFTFilterManager::removeFilter(int position) {
    std::wstring key;
    if (!keyAt(position, key))
        return false;
    assertWriteEnabled();
    QvDbObjectId removed;
    if (remove(key.c_str(), removed) != Vstr::eOk)
        return false;
    // The dictionary owned the filter: erase it rather than leave it in the drawing unowned.
    QvDbObject* object = nullptr;
    if (qvdbOpenObject(object, removed, QvDb::kForWrite) == Vstr::eOk) {
        (void)object->erase();
        object->close();
    }
    return true;
}

ZeFTFilter* ZeFTFilterManager::getFilter(int position, QvDb::OpenMode mode) const {
    const QvDbObjectId id = getFilter(position);
    ZeFTFilter* filter = nullptr;
    if (id.isNull() || qvdbOpenObject(filter, id, mode) != Vstr::eOk)
        return nullptr;
    return filter;
}

ZeFTFilter* ZeFTFilterManager::getFilter(const wchar_t* name, QvDb::OpenMode mode) const {
    const QvDbObjectId id = getFilter(name);
    ZeFTFilter* filter = nullptr;
    if (id.isNull() || qvdbOpenObject(filter, id, mode) != Vstr::eOk)
        return nullptr;
    return filter;
}

QvDbObjectId ZeFTFilterManager::getFilter(int position) const {
    std::wstring key;
    QvDbObjectId id;
    return keyAt(position, key, &id) ? id : QvDbObjectId::kNull;
}

QvDbObjectId ZeFTFilterManager::getFilter(const wchar_t* name) const {
    assertReadEnabled();
    QvDbObjectId id;
    if (name == nullptr || *name == L'\0' || getAt(name, id) != Vstr::eOk)
        return QvDbObjectId::kNull;
    return id;
}

int ZeFTFilterManager::getFiltersCount() const {
    assertReadEnabled();
    return static_cast<int>(numEntries());
}

int ZeFTFilterManager::getFilterIndex(QvDbObjectId id) const {
    assertReadEnabled();
    std::unique_ptr<QvDbDictionaryIterator> it(newIterator());
    for (int i = 0; it && !it->done(); it->next(), ++i)
        if (it->objectId() == id)
            return i;
    return -1;
}

int ZeFTFilterManager::getFilterIndex(const wchar_t* name) const {
    assertReadEnabled();
    if (name == nullptr || *name == L'\0')
        return -1;
    const ZEFTString wanted(name);
    std::unique_ptr<QvDbDictionaryIterator> it(newIterator());
    for (int i = 0; it && !it->done(); it->next(), ++i)
        if (ZEFTString(it->name()) == wanted)
            return i;
    return -1;
}

void ZeFTFilterManager::getFiltersIdByTabName(const wchar_t* tabName,
                                              QvDbObjectIdArray& ids) const {
    assertReadEnabled();
    if (tabName == nullptr || *tabName == L'\0')
        return;
    const ZEFTString wanted(tabName);
    std::unique_ptr<QvDbDictionaryIterator> it(newIterator());
    for (; it && !it->done(); it->next()) {
        ZeFTFilter* filter = nullptr;
        if (qvdbOpenObject(filter, it->objectId(), QvDb::kForRead) != Vstr::eOk)
            continue;
        if (ZEFTString(filter->getTabName()) == wanted && !ids.contains(filter->objectId()))
            ids.append(filter->objectId());
        filter->close();
    }
}

bool ZeFTFilterManager::swapFilters(QvDbObjectId first, QvDbObjectId second) {
    assertReadEnabled();
    // The host's dictionary orders its entries by key. Exchanging the filters' data, renaming the
    // keys and swapping the ids back would leave each key naming the other filter (getFilter by
    // name would answer the wrong one), and without the id swap every reference would follow the
    // wrong data. Two filters therefore cannot exchange places here: refuse, changing nothing.
    (void)first;
    (void)second;
    return false;
}

bool ZeFTFilterManager::setActiveFilter(const wchar_t* tabName, QvDbObjectId filterId) {
    if (tabName == nullptr || *tabName == L'\0')
        return false;
    assertReadEnabled();
    const ZEFTString tab(tabName);
    int index = -1;
    for (int i = 0; i < m_active.length() && index < 0; ++i)
        if (m_active[i].tabName == tab)
            index = i;
    if (index >= 0 && m_active[index].filterId == filterId)
        return true;
    // Something changes: write access for the length of the change only.
    ZeFTRootUtils::UpgradeOpen scope(this);
    if (!scope.succeeded())
        return false;
    assertWriteEnabled();
    if (index >= 0)
        m_active[index].filterId = filterId;
    else
        m_active.append(ActiveFilter{tab, filterId});
    return true;
}

int ZeFTFilterManager::getAcitveFilterCount() const {
    assertReadEnabled();
    return m_active.length();
}

QvDbObjectId ZeFTFilterManager::getActiveFilter(const wchar_t* tabName) const {
    assertReadEnabled();
    const ZEFTString tab(tabName);
    for (const ActiveFilter& a : m_active)
        if (a.tabName == tab)
            return a.filterId;
    return QvDbObjectId::kNull;
}

Qv::UInt16 ZeFTFilterManager::getReadVersion() const {
    assertReadEnabled();
    return m_readVersion;
}

Vstr::ErrorStatus ZeFTFilterManager::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = QvDbDictionary::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    (void)filer->writeUInt16(s_uVersion);
    (void)filer->writeUInt32(static_cast<Qv::UInt32>(m_active.length()));
    for (const ActiveFilter& a : m_active) {
        (void)filer->writeSoftPointerId(QvDbSoftPointerId(a.filterId));
        (void)a.tabName.dwgOutFields(filer);
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTFilterManager::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = QvDbDictionary::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    if (version > s_uVersion)
        return Vstr::eMakeMeProxy;
    Qv::UInt32 count = 0;
    if (const Vstr::ErrorStatus es = ZeFTFiling::readCount(filer, count, kRecordBytes);
        es != Vstr::eOk)
        return es;
    QvArray<ActiveFilter> records(static_cast<int>(count), 8);
    for (Qv::UInt32 i = 0; i < count && filer->filerStatus() == Vstr::eOk; ++i) {
        ActiveFilter a;
        QvDbSoftPointerId id;
        (void)filer->readSoftPointerId(&id);
        a.filterId = id;
        (void)a.tabName.dwgInFields(filer);
        records.append(a);
    }
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    m_readVersion = version;
    m_active = std::move(records);
    return Vstr::eOk;
}
