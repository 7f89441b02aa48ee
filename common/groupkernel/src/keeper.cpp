// The keeper of the data objects of one class in a drawing.

#include "groupkernel/dokeeper.h"

#include <algorithm>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbobject.h>
#include <sharedmodel/rootutils.h>

#include "groupkernel/dataobject.h"

QVRX_CONS_DEFINE_MEMBERS(ZeFTDOKeeper, ZeFTDbObject, ZeFTKernelClassData::kDwgVersion,
                         ZeFTKernelClassData::kMaintenanceVersion, ZeFTKernelClassData::kProxyFlags,
                         L"ZEFTDOKEEPER", ZeFTKernelClassData::kAppName)

namespace {

QvDbDatabase* OrWorking(QvDbDatabase* db) {
    return db != nullptr ? db : qvdbHostApplicationServices()->workingDatabase();
}

// The keepers dictionary of db, opened for read; null when db has none.
QvDbDictionary* OpenKeepersDictionary(QvDbDatabase* db) {
    QvDbDictionary* named = nullptr;
    if (db->getNamedObjectsDictionary(named, QvDb::kForRead) != Vstr::eOk) {
        return nullptr;
    }
    QvDbObjectId keepersId;
    const Vstr::ErrorStatus es = named->getAt(ZeFTDOKeeper::kDictionaryName, keepersId);
    named->close();
    if (es != Vstr::eOk) {
        return nullptr;
    }
    QvDbDictionary* keepers = nullptr;
    if (qvdbOpenObject(keepers, keepersId, QvDb::kForRead) != Vstr::eOk) {
        return nullptr;
    }
    return keepers;
}

}  // namespace

ZeFTDOKeeper::ZeFTDOKeeper() : m_ids(0, 8) {}
ZeFTDOKeeper::~ZeFTDOKeeper() = default;

ZeFTDOKeeper* ZeFTDOKeeper::GetKeeper(const QvRxClass* cls, QvDb::OpenMode mode, QvDbDatabase* db,
                                      QvDbDictionary* root) {
    if (cls == nullptr) {
        return nullptr;
    }
    if (root == nullptr) {
        db = OrWorking(db);
        if (db == nullptr) {
            return nullptr;
        }
        if (db->getNamedObjectsDictionary(root, QvDb::kForRead) != Vstr::eOk) {
            return nullptr;
        }
    }
    QvDbDictionary* keepers = nullptr;
    {
        QvDbObject* entry = nullptr;
        const Vstr::ErrorStatus es = root->getAt(kDictionaryName, entry, QvDb::kForRead);
        if (es == Vstr::eOk) {
            keepers = QvDbDictionary::cast(entry);
            if (keepers == nullptr) {
                entry->close();
            }
        } else if (es == Vstr::eKeyNotFound && root->database() != nullptr) {
            auto created = std::make_unique<QvDbDictionary>();
            ZeFTRootUtils::UpgradeOpen upgrade(root);
            QvDbObjectId createdId;
            if (upgrade.succeeded() &&
                root->setAt(kDictionaryName, created.get(), createdId) == Vstr::eOk) {
                keepers = created.release();
                // Added objects stay open for write; the rest of the walk reads it.
                static_cast<void>(keepers->downgradeOpen());
            }
        }
    }
    // The root is closed also when the caller passed it in.
    root->close();
    if (keepers == nullptr) {
        return nullptr;
    }
    ZeFTDOKeeper* keeper = nullptr;
    const wchar_t* name = cls->name();
    QvDbObjectId keeperId;
    if (keepers->getAt(name, keeperId) == Vstr::eOk) {
        if (qvdbOpenObject(keeper, keeperId, mode) != Vstr::eOk) {
            keeper = nullptr;
        }
    } else {
        auto created = std::make_unique<ZeFTDOKeeper>();
        ZeFTRootUtils::UpgradeOpen upgrade(keepers);
        QvDbObjectId createdId;
        if (upgrade.succeeded() && keepers->setAt(name, created.get(), createdId) == Vstr::eOk) {
            created.release()->close();
            if (qvdbOpenObject(keeper, createdId, mode) != Vstr::eOk) {
                keeper = nullptr;
            }
        }
    }
    keepers->close();
    return keeper;
}

void ZeFTDOKeeper::GetObjects(const wchar_t* className, QvDbObjectIdArray& ids, QvDbDatabase* db) {
    db = OrWorking(db);
    if (db == nullptr || className == nullptr || *className == L'\0') {
        return;
    }
    QvDbDictionary* keepers = OpenKeepersDictionary(db);
    if (keepers == nullptr) {
        return;
    }
    QvDbObjectId keeperId;
    const bool found = keepers->getAt(className, keeperId) == Vstr::eOk;
    keepers->close();
    ZeFTDOKeeper* keeper = nullptr;
    if (!found || qvdbOpenObject(keeper, keeperId, QvDb::kForRead) != Vstr::eOk) {
        return;
    }
    for (const QvDbObjectId& id : keeper->m_ids) {
        if (id.isValid()) {
            ids.append(id);
        }
    }
    keeper->close();
    // Adjacent duplicates of the whole array go, the caller's entries included.
    QvDbObjectId* end = std::unique(ids.begin(), ids.end());
    ids.setLogicalLength(static_cast<int>(end - ids.begin()));
}

void ZeFTDOKeeper::Enumerate(QvDbObjectIdArray& ids, QvDbDatabase* db) {
    db = OrWorking(db);
    if (db == nullptr) {
        return;
    }
    QvDbDictionary* keepers = OpenKeepersDictionary(db);
    if (keepers == nullptr) {
        return;
    }
    for (const auto& [name, id] : keepers->entries()) {
        ZeFTDOKeeper* keeper = nullptr;
        if (qvdbOpenObject(keeper, id, QvDb::kForRead) != Vstr::eOk) {
            continue;
        }
        keeper->close();
        if (!ids.contains(id)) {
            ids.append(id);
        }
    }
    keepers->close();
}

void ZeFTDOKeeper::Keep(const QvDbObjectId& id) {
    if (m_greatest.isNull() || id > m_greatest) {
        m_greatest = id;
        m_ids.append(id);
    } else if (!m_ids.contains(id)) {
        m_ids.append(id);
    }
}

bool ZeFTDOKeeper::AddDO(ZeFTDataObject* object) {
    if (object == nullptr || database() == nullptr) {
        return false;
    }
    // A partial undo record: filing the whole id list on every posting would make posting n
    // objects quadratic.
    assertWriteEnabled(false, true);
    if (QvDbDwgFiler* undo = undoFiler(); undo != nullptr) {
        undo->writeInt32(qvdbClassTag(desc()));
        undo->writeInt32(m_ids.length());
    }
    if (!object->objectId().isValid()) {
        if (database()->addQvDbObject(object) != Vstr::eOk) {
            return false;
        }
    }
    if (object->setOwnerId(objectId()) != Vstr::eOk) {
        return false;
    }
    Keep(object->objectId());
    return true;
}

void ZeFTDOKeeper::RemoveDO(const QvDbObjectId& id) {
    int at = -1;
    if (!m_ids.find(id, at)) {
        return;
    }
    assertWriteEnabled();
    m_ids.removeAt(at);
}

void ZeFTDOKeeper::RemoveDO(ZeFTDataObject* object) {
    if (object != nullptr) {
        RemoveDO(object->objectId());
    }
}

int ZeFTDOKeeper::getObjectsCount() const {
    assertReadEnabled();
    return m_ids.length();
}

int ZeFTDOKeeper::getObjectIndex(const QvDbObjectId& id) const {
    assertReadEnabled();
    return m_ids.findFrom(id);
}

QvDbObjectId ZeFTDOKeeper::getObjectId(int index) const {
    assertReadEnabled();
    if (index < 0 || index >= m_ids.length()) {
        return QvDbObjectId::kNull;
    }
    return m_ids[index];
}

ZeFTDataObject* ZeFTDOKeeper::getObject(int index, QvDb::OpenMode mode) const {
    const QvDbObjectId id = getObjectId(index);
    ZeFTDataObject* object = nullptr;
    if (id.isNull() || qvdbOpenObject(object, id, mode) != Vstr::eOk) {
        return nullptr;
    }
    return object;
}

bool ZeFTDOKeeper::PostToDb(QvDbDatabase* /*db*/) {
    return false;
}

Vstr::ErrorStatus ZeFTDOKeeper::dwgOutFields(QvDbDwgFiler* filer) const {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDbObject::dwgOutFields(filer); es != Vstr::eOk) {
        return es;
    }
    filer->writeUInt16(kClassVersion);
    if (filer->filerType() == QvDb::kPurgeFiler) {
        // Only erased objects drop out: a kept object of a class that is not loaded (a proxy)
        // must keep its owner's reference, or a purge would remove it.
        QvDbObjectIdArray live;
        for (const QvDbObjectId& id : m_ids) {
            if (id.isValid() && !id.isErased()) {
                live.append(id);
            }
        }
        filer->writeUInt32(static_cast<Qv::UInt32>(live.length()));
        for (const QvDbObjectId& id : live) {
            filer->writeSoftOwnershipId(QvDbSoftOwnershipId(id));
        }
        return filer->filerStatus();
    }
    filer->writeUInt32(static_cast<Qv::UInt32>(m_ids.length()));
    for (const QvDbObjectId& id : m_ids) {
        filer->writeSoftOwnershipId(QvDbSoftOwnershipId(id));
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTDOKeeper::dwgInFields(QvDbDwgFiler* filer) {
    assertWriteEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDbObject::dwgInFields(filer); es != Vstr::eOk) {
        return es;
    }
    Qv::UInt16 version = 0;
    if (filer->readUInt16(&version) != Vstr::eOk) {
        return filer->filerStatus();
    }
    if (version > kClassVersion) {
        return Vstr::eMakeMeProxy;
    }
    if (version == 0) {
        return filer->filerStatus();
    }
    Qv::UInt32 count = 0;
    if (filer->readUInt32(&count) != Vstr::eOk) {
        return filer->filerStatus();
    }
    // The count comes from outside: reserve no more than the bytes left can hold.
    const Qv::Int64 left = filer->bytesLeft();
    const Qv::Int64 room = std::min<Qv::Int64>(count, std::max<Qv::Int64>(left, 0));
    m_ids.setLogicalLength(0);
    m_greatest.setNull();
    m_ids.setPhysicalLength(static_cast<int>(std::min<Qv::Int64>(room, 1 << 24)));
    for (Qv::UInt32 i = 0; i < count; ++i) {
        QvDbSoftOwnershipId id;
        const Vstr::ErrorStatus es = filer->readSoftOwnershipId(&id);
        if (es != Vstr::eOk && es != Vstr::eUnknownHandle) {
            // A damaged list is read as far as it goes.
            filer->resetFilerStatus();
            break;
        }
        if (es == Vstr::eUnknownHandle) {
            filer->resetFilerStatus();
        }
        if (!id.isNull()) {
            Keep(id);
        }
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTDOKeeper::applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* cls) {
    if (cls != desc()) {
        return ZeFTDbObject::applyPartialUndo(filer, cls);
    }
    Qv::Int32 unused = 0;
    static_cast<void>(filer->readInt32(&unused));
    return Vstr::eOk;
}
