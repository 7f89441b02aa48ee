// The data object: fields, filing, posting, closing, erasing, copying and cloning.

#include "groupkernel/dataobject.h"

#include <algorithm>
#include <set>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbidmap.h>
#include <qvhost/dbobject.h>
#include <sharedmodel/options.h>
#include <sharedmodel/rootutils.h>

#include "groupkernel/dokeeper.h"
#include "groupkernel/representor.h"
#include "kernelservices.h"

QVRX_CONS_DEFINE_MEMBERS(ZeFTDataObject, ZeFTDbObject, ZeFTKernelClassData::kDwgVersion,
                         ZeFTKernelClassData::kMaintenanceVersion, ZeFTKernelClassData::kProxyFlags,
                         L"ZEFTDATAOBJECT", ZeFTKernelClassData::kAppName)

namespace {

// Reads n ids of one kind, n bounded by the bytes left; stops at the first failure.
template <class Id, class Read>
Vstr::ErrorStatus ReadCount(QvDbDwgFiler* filer, Qv::Int64 count, Read read) {
    if (count < 0) {
        filer->setFilerStatus(Vstr::eInvalidInput);
        return Vstr::eInvalidInput;
    }
    const Qv::Int64 left = filer->bytesLeft();
    if (left > 0 && count > left) {
        filer->setFilerStatus(Vstr::eInvalidInput);
        return Vstr::eInvalidInput;
    }
    for (Qv::Int64 i = 0; i < count; ++i) {
        Id id;
        Vstr::ErrorStatus es = filer->readItem(&id);
        if (es == Vstr::eUnknownHandle) {
            // A reference to an object that is not there reads as the null id.
            filer->resetFilerStatus();
            es = Vstr::eOk;
        }
        if (es != Vstr::eOk) {
            return es;
        }
        read(id);
    }
    return Vstr::eOk;
}

}  // namespace

ZeFTDataObject::ZeFTDataObject() : m_repIds(0, 8), m_groupIds(0, 8) {}

ZeFTDataObject::ZeFTDataObject(const ZeFTDataObject& other)
    : ZeFTDbObject(), KdIData(other), KdIAttribute(other) {
    *this = other;
}

ZeFTDataObject& ZeFTDataObject::operator=(const ZeFTDataObject& other) {
    if (this == &other) {
        return *this;
    }
    m_pendingDb = other.m_pendingDb;
    m_model = other.m_model;
    m_erasing = other.m_erasing;
    m_closing = other.m_closing;
    m_updating = other.m_updating;
    m_needUpdate = other.m_needUpdate;
    m_positionToBeNotified = other.m_positionToBeNotified;
    m_copyFrom = other.m_copyFrom;
    m_activeIndex = other.m_activeIndex;
    m_multiplier = other.m_multiplier;
    m_repIds = other.m_repIds;
    m_actual = other.m_actual;
    m_positionId = other.m_positionId;
    m_activeRep = other.m_activeRep;
    m_clonedForDragging = other.m_clonedForDragging;
    m_groupIds = other.m_groupIds;
    return *this;
}

ZeFTDataObject::~ZeFTDataObject() = default;

QvDbObjectId ZeFTDataObject::GetObjectId() const {
    return objectId();
}

bool ZeFTDataObject::isEqualTo(const QvRxObject* other) const {
    return other == this;
}

QvDbDatabase* ZeFTDataObject::GetDatabase() const {
    QvDbDatabase* db = database();
    return db != nullptr ? db : m_pendingDb;
}

bool ZeFTDataObject::isModel() const {
    assertReadEnabled();
    return m_model;
}

void ZeFTDataObject::setModel(bool model) {
    assertWriteEnabled();
    m_model = model;
}

bool ZeFTDataObject::GetIsClonedForDragging() const {
    assertReadEnabled();
    return m_clonedForDragging;
}

// --- Posting -------------------------------------------------------------------------------------

bool ZeFTDataObject::PostToDb(QvDbDatabase* db) {
    ZeFTDOKeeper* keeper = ZeFTDOKeeper::GetKeeper(isA(), QvDb::kForWrite, db, nullptr);
    if (keeper != nullptr) {
        static_cast<void>(keeper->AddDO(this));
        keeper->close();
    }
    return objectId().isValid();
}

bool ZeFTDataObject::PostToDict(QvDbDictionary* dict) {
    ZeFTDOKeeper* keeper = ZeFTDOKeeper::GetKeeper(isA(), QvDb::kForWrite, nullptr, dict);
    if (keeper != nullptr) {
        static_cast<void>(keeper->AddDO(this));
        keeper->close();
    }
    return objectId().isValid();
}

// --- Filing --------------------------------------------------------------------------------------

Vstr::ErrorStatus ZeFTDataObject::dwgOutFields(QvDbDwgFiler* filer) const {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDbObject::dwgOutFields(filer); es != Vstr::eOk) {
        return es;
    }
    filer->writeUInt16(kClassVersion);
    filer->writeInt32(m_repIds.length());
    for (const QvDbObjectId& id : m_repIds) {
        filer->writeSoftPointerId(QvDbSoftPointerId(id));
    }
    filer->writeInt32(m_activeIndex);
    filer->writeHardPointerId(QvDbHardPointerId(m_positionId));
    filer->writeBool(m_model);
    filer->writeUInt32(static_cast<Qv::UInt32>(m_groupIds.length()));
    for (const QvDbSoftPointerId& id : m_groupIds) {
        filer->writeSoftPointerId(id);
    }
    filer->writeUInt32(m_multiplier);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTDataObject::dwgInFields(QvDbDwgFiler* filer) {
    assertWriteEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDbObject::dwgInFields(filer); es != Vstr::eOk) {
        return es;
    }
    // The oldest layout exists only in drawing files; every other filer (undo, copy, clone)
    // carries what this version wrote.
    const bool oldLayout = filer->filerType() == QvDb::kFileFiler &&
                           ZeFTOptions::PeekFileVersion(filer->database()) == 0;
    const bool keepNullGroups = filer->filerType() == QvDb::kDeepCloneFiler;
    QvArray<QvDbSoftPointerId> groups(0, 8);
    if (oldLayout) {
        Qv::Int32 count = 0;
        if (filer->readInt32(&count) != Vstr::eOk) {
            return filer->filerStatus();
        }
        if (const Vstr::ErrorStatus es = ReadCount<QvDbSoftPointerId>(
                filer, count, [&](const QvDbSoftPointerId& id) { groups.append(id); });
            es != Vstr::eOk) {
            return es;
        }
    }
    Qv::UInt16 version = 0;
    if (filer->readUInt16(&version) != Vstr::eOk) {
        return filer->filerStatus();
    }
    if (version > kClassVersion) {
        return Vstr::eMakeMeProxy;
    }
    Qv::Int32 repCount = 0;
    if (filer->readInt32(&repCount) != Vstr::eOk) {
        return filer->filerStatus();
    }
    QvDbObjectIdArray reps(0, 8);
    // For each stored index, where it landed (-1 when dropped).
    std::vector<int> landed;
    if (const Vstr::ErrorStatus es = ReadCount<QvDbSoftPointerId>(
            filer, repCount,
            [&](const QvDbSoftPointerId& id) {
                if (id.isValid() && !reps.contains(id)) {
                    landed.push_back(reps.append(id));
                } else {
                    landed.push_back(id.isValid() ? reps.findFrom(id) : -1);
                }
            });
        es != Vstr::eOk) {
        return es;
    }
    Qv::Int32 active = -1;
    QvDbHardPointerId position;
    bool model = true;
    filer->readInt32(&active);
    filer->readHardPointerId(&position);
    if (filer->filerStatus() == Vstr::eUnknownHandle) {
        filer->resetFilerStatus();
    }
    filer->readBool(&model);
    if (filer->filerStatus() != Vstr::eOk) {
        return filer->filerStatus();
    }
    if (!oldLayout) {
        Qv::UInt32 count = 0;
        if (filer->readUInt32(&count) != Vstr::eOk) {
            return filer->filerStatus();
        }
        if (const Vstr::ErrorStatus es = ReadCount<QvDbSoftPointerId>(
                filer, count,
                [&](const QvDbSoftPointerId& id) {
                    if ((id.isValid() || keepNullGroups) && !groups.contains(id)) {
                        groups.append(id);
                    }
                });
            es != Vstr::eOk) {
            return es;
        }
    }
    Qv::UInt32 multiplier = 1;
    if (version >= 2 && filer->readUInt32(&multiplier) != Vstr::eOk) {
        return filer->filerStatus();
    }
    m_repIds = reps;
    // A dropped entry shifts the index; an index naming no entry means none.
    m_activeIndex = (active >= 0 && active < static_cast<int>(landed.size())) ? landed[active] : -1;
    m_activeRep = nullptr;
    m_positionId = position;
    m_model = model;
    m_groupIds = groups;
    m_multiplier = multiplier;
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTDataObject::applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* cls) {
    if (cls != desc()) {
        return ZeFTDbObject::applyPartialUndo(filer, cls);
    }
    Qv::Int32 unused = 0;
    static_cast<void>(filer->readInt32(&unused));
    return Vstr::eOk;
}

bool ZeFTDataObject::CopyFrom(const ZeFTDataObject& source) {
    QvDbMemoryFiler filer(QvDb::kDeepCloneFiler, source.database());
    if (source.dwgOutFields(&filer) != Vstr::eOk) {
        return false;
    }
    filer.rewind();
    return dwgInFields(&filer) == Vstr::eOk;
}

bool ZeFTDataObject::CopyFrom(const ZeFTDataObject* source) {
    return source != nullptr && CopyFrom(*source);
}

// --- Open, close, erase --------------------------------------------------------------------------

Vstr::ErrorStatus ZeFTDataObject::subOpen(QvDb::OpenMode mode) {
    return ZeFTDbObject::subOpen(mode);
}

Vstr::ErrorStatus ZeFTDataObject::subClose() {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDbObject::subClose(); es != Vstr::eOk) {
        return es;
    }
    if (!isModified() || m_closing || m_updating || !isReallyClosing()) {
        return Vstr::eOk;
    }
    m_closing = true;
    const bool isNew = isNewObject();
    if (!isEraseStatusToggled()) {
        m_actual = false;
        UpdateData();
        if (!isNew && !m_copyFrom && m_positionToBeNotified) {
            ZeFTKernel::InvalidatePosition(this);
            for (const QvDbSoftPointerId& groupId : m_groupIds) {
                ZeFTDataObject* group = nullptr;
                if (qvdbOpenObject(group, groupId, QvDb::kForWrite) != Vstr::eOk) {
                    continue;
                }
                group->m_positionToBeNotified = true;
                group->close();
            }
            m_positionToBeNotified = false;
        }
        // Regenerate the representors; close only the opens made here.
        for (const QvDbObjectId& repId : m_repIds) {
            if (!repId.isValid()) {
                continue;
            }
            ZeFTRepresentor* rep = nullptr;
            if (qvdbOpenObject(rep, repId, QvDb::kForRead) != Vstr::eOk) {
                continue;
            }
            if (!rep->isModified() && !rep->isClosing() && rep->upgradeOpen() == Vstr::eOk) {
                rep->recordGraphicsModified(true);
            }
            rep->close();
        }
    }
    m_closing = false;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTDataObject::subErase(bool erasing) {
    assertWriteEnabled();
    if (!ZeFTKernel::StateServiceRegistered()) {
        return Vstr::eNotApplicable;
    }
    if (erasing && !m_erasing) {
        ZeFTRepresentor* active = GetActiveRepPtr();
        if (active != nullptr && !active->isErasing() &&
            !ZeFTKernel::InquiryOnRemovePosition(this)) {
            return Vstr::eNotApplicable;
        }
    }
    const Vstr::ErrorStatus es = ZeFTDbObject::subErase(erasing);
    if (es != Vstr::eOk) {
        return es;
    }
    m_erasing = true;
    std::set<QvDbObjectId> done;
    for (int i = 0; i < GetRepCount(); ++i) {
        const QvDbObjectId repId = GetRepId(i);
        if (repId.isNull() || !done.insert(repId).second) {
            continue;
        }
        ZeFTRepresentor* rep = nullptr;
        if (qvdbOpenObject(rep, repId, QvDb::kForWrite, !erasing) != Vstr::eOk) {
            continue;
        }
        if (!rep->isErasing()) {
            static_cast<void>(rep->erase(erasing));
        }
        rep->close();
    }
    if (erasing) {
        for (int i = m_groupIds.length() - 1; i >= 0; --i) {
            ZeFTDataObject* group = nullptr;
            if (qvdbOpenObject(group, m_groupIds[i], QvDb::kForWrite) == Vstr::eOk) {
                static_cast<void>(group->RemoveMember(this));
                if (!m_model) {
                    group->m_positionToBeNotified = false;
                }
                if (group->GetCount() < 1) {
                    group->m_erasing = true;
                    static_cast<void>(group->erase(true));
                    group->m_erasing = false;
                }
                group->close();
            }
            m_groupIds.removeAt(i);
        }
    }
    if (!ZeftDisablePosNotifyScope::IsActive()) {
        ZeFTKernel::InvalidatePosition(this);
    }
    m_erasing = false;
    return es;
}

// --- Cloning -------------------------------------------------------------------------------------

Vstr::ErrorStatus ZeFTDataObject::deepClone(QvDbObject* owner, QvDbObject*& clonedObject,
                                            QvDbIdMapping& idMap, bool isPrimary) const {
    const QvDb::DeepCloneType context = idMap.deepCloneContext();
    const QvDbObjectId positionId = m_positionId;
    if (!positionId.isNull()) {
        QvDbIdPair known(positionId, QvDbObjectId::kNull, false);
        if (!idMap.compute(known) && context == QvDb::kDcInsert) {
            QvDbObject* position = nullptr;
            if (qvdbOpenQvDbObject(position, positionId, QvDb::kForRead) == Vstr::eOk) {
                QvDbObject* positionClone = nullptr;
                static_cast<void>(position->deepClone(owner, positionClone, idMap, false));
                position->close();
                if (positionClone != nullptr) {
                    const QvDbObjectId cloneId = positionClone->objectId();
                    positionClone->close();
                    idMap.assign(QvDbIdPair(positionId, cloneId, true, false, true));
                }
            }
        }
    }
    const Vstr::ErrorStatus es = ZeFTDbObject::deepClone(owner, clonedObject, idMap, isPrimary);
    QvDbObjectId newPosition = positionId;
    if (context == QvDb::kDcExplode) {
        newPosition = QvDbObjectId::kNull;
        std::wstring name;
        if (clonedObject != nullptr && ZeFTKernel::HasPositionService() &&
            ZeFTKernel::PositionUIName(positionId, name)) {
            newPosition = ZeFTKernel::AssignPosition(clonedObject, name.c_str());
        }
    }
    if (es == Vstr::eOk && clonedObject != nullptr) {
        if (ZeFTDataObject* clone = ZeFTDataObject::cast(clonedObject); clone != nullptr) {
            clone->SetPositionId(newPosition);
        }
    }
    return es;
}

Vstr::ErrorStatus ZeFTDataObject::wblockClone(QvRxObject* owner, QvDbObject*& clonedObject,
                                              QvDbIdMapping& idMap, bool isPrimary) const {
    return ZeFTDbObject::wblockClone(owner, clonedObject, idMap, isPrimary);
}

void ZeFTDataObject::RemapDataObjectsLinks(const QvDbIdMapping& mapping) {
    const QvArray<QvDbSoftPointerId> old = m_groupIds;
    assertWriteEnabled();
    m_groupIds.setLogicalLength(0);
    for (const QvDbSoftPointerId& id : old) {
        QvDbIdPair pair(id, QvDbObjectId::kNull, true, false, true);
        if (mapping.compute(pair) && !pair.value().isNull()) {
            const QvDbSoftPointerId mapped(pair.value());
            if (!m_groupIds.contains(mapped)) {
                m_groupIds.append(mapped);
            }
        } else {
            setPositionToBeNotified(true);
        }
    }
}

// --- Position scope ------------------------------------------------------------------------------

namespace {
Qv::Int32 g_posNotifyScopes = 0;
}

ZeftDisablePosNotifyScope::ZeftDisablePosNotifyScope() {
    ++g_posNotifyScopes;
}
ZeftDisablePosNotifyScope::~ZeftDisablePosNotifyScope() {
    --g_posNotifyScopes;
}
bool ZeftDisablePosNotifyScope::IsActive() {
    return g_posNotifyScopes > 0;
}
