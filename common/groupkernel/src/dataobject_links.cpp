// The data object's representors, groups, position and update protocol.

#include <qvhost/dbdatabase.h>
#include <qvhost/dbobject.h>
#include <sharedmodel/rootutils.h>

#include "groupkernel/dataobject.h"
#include "groupkernel/dwgrepresentor.h"
#include "groupkernel/mdlrepresentor.h"
#include "groupkernel/representor.h"
#include "groupkernel/unitclass.h"
#include "kernelservices.h"

// --- Representors --------------------------------------------------------------------------------

int ZeFTDataObject::GetRepCount() const {
    return m_repIds.length();
}

int ZeFTDataObject::GetLiveRepCount() const {
    int live = 0;
    for (const QvDbObjectId& id : m_repIds) {
        if (id.isValid() && !id.isErased()) {
            ++live;
        }
    }
    return live;
}

int ZeFTDataObject::GetRepresentorIndex(const QvDbObjectId& id) const {
    return m_repIds.findFrom(id);
}

QvDbObjectId ZeFTDataObject::RepIdAt(int index) const {
    return index >= 0 && index < m_repIds.length() ? m_repIds[index] : QvDbObjectId::kNull;
}

QvDbObjectId ZeFTDataObject::GetRepId(int index) {
    if (ZeFTRepresentor* active = GetActiveRepPtr(); active != nullptr) {
        return active->objectId();
    }
    if (index < 0 || index >= m_repIds.length()) {
        return QvDbObjectId::kNull;
    }
    return m_repIds[index];
}

ZeFTRepresentor* ZeFTDataObject::GetRepresentor(int index) const {
    if (index < 0 || index >= m_repIds.length()) {
        return nullptr;
    }
    QvDbObject* object = nullptr;
    if (qvdbOpenQvDbObject(object, m_repIds[index], QvDb::kForRead, isErased()) != Vstr::eOk) {
        return nullptr;
    }
    object->close();
    // Closed objects stay resident for the drawing's life: the pointer stays usable.
    return ZeFTRepresentor::cast(object);
}

long ZeFTDataObject::GetActiveRepresentor() const {
    assertReadEnabled();
    return m_activeIndex;
}

bool ZeFTDataObject::SetActiveRepresentor(long index) {
    if (index != -1 && (index < 0 || index >= m_repIds.length())) {
        return false;
    }
    assertWriteEnabled();
    m_activeIndex = static_cast<Qv::Int32>(index);
    return true;
}

ZeFTRepresentor* ZeFTDataObject::GetActiveRepPtr() const {
    if (m_activeRep == nullptr) {
        m_activeRep = GetRepresentor(m_activeIndex);
    }
    return m_activeRep;
}

int ZeFTDataObject::AppendRepresentor(ZeFTRepresentor* representor) {
    if (representor == nullptr || !representor->objectId().isValid()) {
        return -1;
    }
    const QvDbObjectId id = representor->objectId();
    int index = m_repIds.findFrom(id);
    if (index < 0) {
        // A closed data object is opened for the change; one that cannot be keeps its list.
        ZeFTRootUtils::UpgradeOpen write(this);
        if (!write.succeeded()) {
            return -1;
        }
        assertWriteEnabled();
        index = m_repIds.append(id);
    }
    if (m_activeRep == nullptr) {
        m_activeRep = representor;
    }
    if (representor->GetDO() == this) {
        return index;
    }
    ZeFTRootUtils::UpgradeOpen write(representor);
    if (write.succeeded()) {
        representor->SetDO(this);
        representor->SetDOId(objectId());
        representor->recordGraphicsModified(true);
    }
    return index;
}

void ZeFTDataObject::UnbindRepresentors() {
    m_repIds.setLogicalLength(0);
}

QvDbObjectId ZeFTDataObject::GetRepIdByViewport(const QvDbObjectId& viewportId) {
    for (const QvDbObjectId& id : m_repIds) {
        ZeFTRepresentor* rep = nullptr;
        if (qvdbOpenObject(rep, id, QvDb::kForRead) != Vstr::eOk) {
            continue;
        }
        const ZeFTDwgRepresentor* dwg = ZeFTDwgRepresentor::cast(rep);
        const bool match = dwg != nullptr && dwg->GetViewPortId() == viewportId;
        rep->Close();
        if (match) {
            return id;
        }
    }
    return QvDbObjectId::kNull;
}

ZeFTUnitClass* ZeFTDataObject::IsUnit() const {
    return nullptr;
}

ZeFTMdlRepresentor* ZeFTDataObject::CreateMdlRep() {
    const ZeFTUnitClass* unit = IsUnit();
    QvRxClass* cls = unit != nullptr ? unit->GetMdlRepClass() : nullptr;
    QvRxObject* made = cls != nullptr ? cls->create() : nullptr;
    ZeFTMdlRepresentor* rep = ZeFTMdlRepresentor::cast(made);
    if (rep == nullptr) {
        delete made;
        return nullptr;
    }
    rep->SetDO(this);
    return rep;
}

ZeFTDwgRepresentor* ZeFTDataObject::CreateDwgRep() {
    const ZeFTUnitClass* unit = IsUnit();
    QvRxClass* cls = unit != nullptr ? unit->GetDwgRepClass() : nullptr;
    QvRxObject* made = cls != nullptr ? cls->create() : nullptr;
    ZeFTDwgRepresentor* rep = ZeFTDwgRepresentor::cast(made);
    if (rep == nullptr) {
        delete made;
        return nullptr;
    }
    rep->SetDO(this);
    return rep;
}

ZeFTRepresentor* ZeFTDataObject::CreateActiveRepresentor(QvRxClass* representorClass) {
    if (representorClass == nullptr) {
        return nullptr;
    }
    const bool wasWrite = isWriteEnabled() && database() != nullptr;
    ZeFTRepresentor* rep = nullptr;
    if (representorClass->isDerivedFrom(ZeFTMdlRepresentor::desc())) {
        rep = CreateMdlRep();
    } else if (representorClass->isDerivedFrom(ZeFTDwgRepresentor::desc())) {
        rep = CreateDwgRep();
    }
    if (rep == nullptr) {
        return nullptr;
    }
    const bool posted = rep->PostToDatabase(GetDatabase());
    if (wasWrite && !isWriteEnabled()) {
        static_cast<void>(Open(QvDb::kForWrite));
    }
    if (!posted) {
        delete rep;
        return nullptr;
    }
    ZeFTRootUtils::UpgradeOpen write(this);
    int index = GetRepresentorIndex(rep->objectId());
    if (index < 0) {
        index = AppendRepresentor(rep);
    }
    if (write.succeeded() && index >= 0) {
        assertWriteEnabled();
        m_activeIndex = index;
        m_activeRep = rep;
    }
    if (rep->isReadEnabled()) {
        rep->Close();
    }
    return rep;
}

// --- Groups --------------------------------------------------------------------------------------

unsigned ZeFTDataObject::getGroupIdCount() const {
    assertReadEnabled();
    return static_cast<unsigned>(m_groupIds.length());
}

bool ZeFTDataObject::getGroupId(unsigned index, QvDbSoftPointerId& id) const {
    assertReadEnabled();
    if (index >= static_cast<unsigned>(m_groupIds.length())) {
        return false;
    }
    id = m_groupIds[static_cast<int>(index)];
    return true;
}

int ZeFTDataObject::findGroupId(QvDbSoftPointerId id) const {
    assertReadEnabled();
    return m_groupIds.findFrom(id);
}

bool ZeFTDataObject::addGroupId(QvDbSoftPointerId id) {
    if (!id.isValid() || m_groupIds.contains(id)) {
        return false;
    }
    assertWriteEnabled();
    m_groupIds.append(id);
    return true;
}

bool ZeFTDataObject::removeGroupId(unsigned index) {
    if (index >= static_cast<unsigned>(m_groupIds.length())) {
        return false;
    }
    assertWriteEnabled();
    m_groupIds.removeAt(static_cast<int>(index));
    return true;
}

bool ZeFTDataObject::removeGroupId(QvDbSoftPointerId id) {
    const int index = m_groupIds.findFrom(id);
    return index >= 0 && removeGroupId(static_cast<unsigned>(index));
}

void ZeFTDataObject::clearGroups() {
    assertWriteEnabled();
    m_groupIds.setLogicalLength(0);
}

// --- Position and update -------------------------------------------------------------------------

void ZeFTDataObject::SetPositionId(const QvDbObjectId& id) {
    if (id != m_positionId) {
        assertWriteEnabled();
        m_positionId = id;
    }
}

void ZeFTDataObject::setPositionToBeNotified(bool notify) {
    if (!ZeftDisablePosNotifyScope::IsActive()) {
        m_positionToBeNotified = notify;
    }
}

void ZeFTDataObject::UpdateData() {
    m_updating = true;
    if (!m_actual) {
        static_cast<void>(OnUpdateData());
    }
    m_actual = true;
    m_updating = false;
}

void ZeFTDataObject::UpdateParams(QvDbObjectId representorId) {
    if (!m_repIds.contains(representorId)) {
        return;
    }
    ZeFTRepresentor* rep = nullptr;
    if (qvdbOpenObject(rep, representorId, QvDb::kForRead) != Vstr::eOk) {
        return;
    }
    OnUpdateParams(rep);
    rep->close();
}
