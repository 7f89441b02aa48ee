// The assembly dictionary of a drawing.

#include "groupkernel/assemblydict.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbfiler.h>
#include <sharedmodel/altstorage.h>

#include <memory>

QVRX_CONS_DEFINE_MEMBERS(ZeFTAssemblyDict, QvDbDictionary, ZeFTKernelClassData::kDwgVersion,
                         ZeFTKernelClassData::kMaintenanceVersion, ZeFTKernelClassData::kProxyFlags,
                         L"ZEFTASSEMBLYDICT", L"groupkernel")

ZeFTAssemblyDict::ZeFTAssemblyDict() = default;

ZeFTAssemblyDict::ZeFTAssemblyDict(const ZeFTAssemblyDict& other)
    : QvDbDictionary(), ZeFTLinkedRange(other) {
    static_cast<void>(copyFrom(&other));
}

ZeFTAssemblyDict& ZeFTAssemblyDict::operator=(const ZeFTAssemblyDict& other) {
    if (this != &other) {
        static_cast<void>(copyFrom(&other));
        ZeFTLinkedRange::operator=(other);
    }
    return *this;
}

ZeFTAssemblyDict::~ZeFTAssemblyDict() = default;

ZeFTAssemblyDict* ZeFTAssemblyDict::GetCurrentInstance(QvDb::OpenMode mode) {
    ZeFTAlternativeStorage* storage = ZeFTAlternativeStorage::getInstance(QvDb::kForRead, nullptr);
    if (storage == nullptr) {
        return nullptr;
    }
    ZeFTAssemblyDict* result = nullptr;
    QvDbObject* found = nullptr;
    const Vstr::ErrorStatus es = storage->getAt(kKey, found, mode);
    if (es == Vstr::eOk) {
        result = ZeFTAssemblyDict::cast(found);
        if (result == nullptr) {
            found->close();
        }
    } else if (es == Vstr::eKeyNotFound && storage->upgradeOpen() == Vstr::eOk) {
        auto made = std::make_unique<ZeFTAssemblyDict>();
        QvDbObjectId id;
        if (storage->setAt(kKey, made.get(), id) == Vstr::eOk) {
            result = made.release();
        }
        static_cast<void>(storage->downgradeOpen());
    }
    storage->close();
    return result;
}

Vstr::ErrorStatus ZeFTAssemblyDict::dwgOutFields(QvDbDwgFiler* filer) const {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = QvDbDictionary::dwgOutFields(filer); es != Vstr::eOk) {
        return es;
    }
    filer->writeUInt16(kClassVersion);
    static_cast<void>(ZeFTLinkedRange::dwgOutFields(filer));
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTAssemblyDict::dwgInFields(QvDbDwgFiler* filer) {
    assertWriteEnabled();
    if (const Vstr::ErrorStatus es = QvDbDictionary::dwgInFields(filer); es != Vstr::eOk) {
        return es;
    }
    Qv::UInt16 version = 0;
    if (filer->readUInt16(&version) != Vstr::eOk) {
        return filer->filerStatus();
    }
    if (version >= 2) {
        return Vstr::eMakeMeProxy;
    }
    if (const Vstr::ErrorStatus es = ZeFTLinkedRange::dwgInFields(filer); es != Vstr::eOk) {
        return es;
    }
    return filer->filerStatus();
}
