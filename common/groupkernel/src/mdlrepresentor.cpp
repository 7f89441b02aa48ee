// The model representor: posting into model space, filing, and transformation under the
// assembly monitor and the drawing's transform locks.

#include "groupkernel/mdlrepresentor.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbsymtb.h>
#include <sharedmodel/options.h>

#include "kernelservices.h"

QVRX_NO_CONS_DEFINE_MEMBERS(ZeFTMdlRepresentor, ZeFTRepresentor)

ZeFTMdlRepresentor::ZeFTMdlRepresentor() = default;

ZeFTMdlRepresentor::ZeFTMdlRepresentor(const ZeFTMdlRepresentor& other)
    : ZeFTRepresentor(other),
      m_machFilter(other.m_machFilter),
      m_storedVersion(other.m_storedVersion) {}

ZeFTMdlRepresentor& ZeFTMdlRepresentor::operator=(const ZeFTMdlRepresentor& other) {
    if (this != &other) {
        ZeFTRepresentor::operator=(other);
        m_machFilter = other.m_machFilter;
        m_storedVersion = other.m_storedVersion;
    }
    return *this;
}

ZeFTMdlRepresentor::~ZeFTMdlRepresentor() = default;

bool ZeFTMdlRepresentor::PostToDb(QvDbDatabase* db) {
    if (db == nullptr) {
        return false;
    }
    QvDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, QvDb::kForRead) != Vstr::eOk) {
        return false;
    }
    // A representor carries the drawing's layer and styles from the start: reading gives an
    // entity without a layer the defaults, and a save must read back unchanged.
    if (!layerId().isValid()) {
        setDatabaseDefaults(db);
    }
    QvDbBlockTableRecord* record = nullptr;
    if (table->getAt(QVDB_MODEL_SPACE, record, QvDb::kForWrite) == Vstr::eOk) {
        if (record->appendQvDbEntity(this) == Vstr::eOk) {
            close();
        }
        record->close();
    }
    table->close();
    return objectId().isValid();
}

Vstr::ErrorStatus ZeFTMdlRepresentor::dwgOutFields(QvDbDwgFiler* filer) const {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTRepresentor::dwgOutFields(filer); es != Vstr::eOk) {
        return es;
    }
    filer->writeUInt16(kClassVersion);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTMdlRepresentor::dwgInFields(QvDbDwgFiler* filer) {
    assertWriteEnabled();
    if (const Vstr::ErrorStatus es = ZeFTRepresentor::dwgInFields(filer); es != Vstr::eOk) {
        return es;
    }
    // Records of the oldest drawings have no version field; that layout belongs to the file
    // alone, every other filer carries what this version wrote.
    const bool oldLayout = filer->filerType() == QvDb::kFileFiler &&
                           ZeFTOptions::PeekFileVersion(filer->database()) == 0;
    if (oldLayout) {
        return filer->filerStatus();
    }
    Qv::UInt16 version = 0;
    if (filer->readUInt16(&version) != Vstr::eOk) {
        return filer->filerStatus();
    }
    m_storedVersion = version;
    if (version > kClassVersion) {
        return Vstr::eMakeMeProxy;
    }
    return filer->filerStatus();
}

bool ZeFTMdlRepresentor::cloneMeForDragging() {
    return ZeFTRepresentor::cloneMeForDragging();
}

Vstr::ErrorStatus ZeFTMdlRepresentor::transformBy(const QvGeMatrix3d& transform) {
    QvGeMatrix3d m = transform;
    int status = kNoSelection;
    const bool hasMonitor = ZeFTKernel::HasAssemblyMonitor();
    if (!GetIsClonedForDragging() && hasMonitor) {
        status = ZeFTKernel::ExistInSelectionSet(database(), objectId());
        if (status == kNotInSet) {
            static_cast<void>(ZeFTKernel::RegisterObject(database(), objectId(), m));
        } else if (status == kInSet) {
            return Vstr::eTransformHandedOn;
        }
    }
    bool lockX = false, lockY = false, lockZ = false;
    if (ZeFTOptions* options = ZeFTOptions::getInstance(QvDb::kForRead, database())) {
        lockX = options->GetTransformLockX();
        lockY = options->GetTransformLockY();
        lockZ = options->GetTransformLockZ();
        options->close();
    }
    if ((!lockX && !lockY && !lockZ) || (!GetIsClonedForDragging() && status == kNoSelection)) {
        return ZeFTRepresentor::transformBy(m);
    }
    QvGeVector3d v(0.0, 0.0, 0.0);
    const QvGeMatrix3d ucs = ZeFTKernel::CurrentUCS();
    if (!(hasMonitor && ZeFTKernel::GetDragOffset(database(), v) == 0)) {
        QvGePoint3d o;
        QvGeVector3d x, y, z;
        m.getCoordSystem(o, x, y, z);
        if (x.isEqualTo(QvGeVector3d(1, 0, 0)) && y.isEqualTo(QvGeVector3d(0, 1, 0)) &&
            z.isEqualTo(QvGeVector3d(0, 0, 1))) {
            v = m.translation();
        } else {
            v = QvGeVector3d(0.0, 0.0, 0.0);
        }
    }
    v = ucs.inverse() * v;
    v.x = lockX ? -v.x : 0.0;
    v.y = lockY ? -v.y : 0.0;
    v.z = lockZ ? -v.z : 0.0;
    if (!v.isZeroLength()) {
        m.preMultBy(QvGeMatrix3d::translation(ucs * v));
    }
    return ZeFTRepresentor::transformBy(m);
}
