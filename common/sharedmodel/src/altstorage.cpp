// The alternative storage: the drawing's flat dictionary of one-per-drawing objects.

#include "sharedmodel/altstorage.h"

#include <qvhost/dbdatabase.h>

#include <memory>

#include "sharedmodel/dbbases.h"

QVRX_CONS_DEFINE_MEMBERS(ZeFTAlternativeStorage, QvDbDictionary, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFTALTERNATIVESTORAGE", ZeFTClassData::kAppName)

ZeFTAlternativeStorage::ZeFTAlternativeStorage() = default;
ZeFTAlternativeStorage::~ZeFTAlternativeStorage() = default;

namespace {

QvDbDatabase* resolveDatabase(QvDbDatabase* database) {
    return database ? database : qvdbHostApplicationServices()->workingDatabase();
}

}  // namespace

ZeFTAlternativeStorage* ZeFTAlternativeStorage::getInstance(QvDb::OpenMode mode,
                                                            QvDbDatabase* database) {
    database = resolveDatabase(database);
    if (!database)
        return nullptr;
    QvDbDictionary* named = nullptr;
    if (database->getNamedObjectsDictionary(named, QvDb::kForRead) != Vstr::eOk || !named)
        return nullptr;

    QvDbObject* entry = nullptr;
    Vstr::ErrorStatus es = named->getAt(kKey, entry, mode);
    if (es == Vstr::eKeyNotFound) {
        auto made = std::make_unique<ZeFTAlternativeStorage>();
        const bool upgraded = named->upgradeOpen() == Vstr::eOk;
        QvDbObjectId id;
        if (upgraded && named->setAt(kKey, made.get(), id) == Vstr::eOk) {
            ZeFTAlternativeStorage* storage = made.release();  // the drawing owns it now
            storage->setMergeStyle(QvDb::kDrcIgnore);
            storage->close();
        }
        if (upgraded)
            (void)named->downgradeOpen();
        // When adding failed, made deletes the storage here and the look-up below finds nothing.
        es = named->getAt(kKey, entry, mode);
    }
    named->close();
    if (es != Vstr::eOk || !entry)
        return nullptr;
    ZeFTAlternativeStorage* storage = ZeFTAlternativeStorage::cast(entry);
    if (!storage) {
        // Something else sits under the key (a proxy of a newer version, say): not ours to use.
        entry->close();
        return nullptr;
    }
    return storage;
}

QvDbObjectId ZeFTAlternativeStorage::getInstance(QvDbDatabase* database) {
    ZeFTAlternativeStorage* storage = getInstance(QvDb::kForRead, database);
    if (!storage)
        return QvDbObjectId::kNull;
    const QvDbObjectId id = storage->objectId();
    storage->close();
    return id;
}

QvDbObjectId ZeFTAlternativeStorage::findInstance(QvDbDatabase* database) {
    database = resolveDatabase(database);
    if (!database)
        return QvDbObjectId::kNull;
    QvDbDictionary* named = nullptr;
    if (database->getNamedObjectsDictionary(named, QvDb::kForRead) != Vstr::eOk || !named)
        return QvDbObjectId::kNull;
    QvDbObjectId id;
    if (named->getAt(kKey, id) != Vstr::eOk)
        id = QvDbObjectId::kNull;
    named->close();
    return id;
}

Vstr::ErrorStatus ZeFTAlternativeStorage::dwgOutFields(QvDbDwgFiler* filer) const {
    if (!filer)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = QvDbDictionary::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeInt16(kClassVersion);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTAlternativeStorage::dwgInFields(QvDbDwgFiler* filer) {
    if (!filer)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = QvDbDictionary::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    if (version > static_cast<Qv::UInt16>(kClassVersion))
        return Vstr::eMakeMeProxy;
    return filer->filerStatus();
}
