// The scheme and its sub-groups.

#include "groupkernel/scheme.h"

#include <qvhost/dbfiler.h>
#include <qvhost/dbidmap.h>
#include <qvhost/dbobjptr.h>

#include <cwchar>

#include "groupfiling.h"
#include "groupwalk.h"

QVRX_CONS_DEFINE_MEMBERS(ZeFTSubGroup, QvRxObject, ZeFTKernelClassData::kDwgVersion,
                         ZeFTKernelClassData::kMaintenanceVersion, ZeFTKernelClassData::kProxyFlags,
                         L"ZEFTSUBGROUP", ZeFTKernelClassData::kAppName)
QVRX_CONS_DEFINE_MEMBERS(ZeFTDOScheme, ZeFTDOGroup, ZeFTKernelClassData::kDwgVersion,
                         ZeFTKernelClassData::kMaintenanceVersion, ZeFTKernelClassData::kProxyFlags,
                         L"ZEFTDOSCHEME", ZeFTKernelClassData::kAppName)
ZEFT_DEFINE_UNIT_MEMBERS(ZeFTDOScheme, L"Scheme", RegisterDO)

// --- Sub-group -----------------------------------------------------------------------------------

ZeFTSubGroup::ZeFTSubGroup() : m_members(0, 8) {}
ZeFTSubGroup::ZeFTSubGroup(const ZeFTSubGroup& other)
    : QvRxObject(), m_name(other.m_name), m_members(other.m_members) {}
ZeFTSubGroup& ZeFTSubGroup::operator=(const ZeFTSubGroup& other) {
    if (this != &other) {
        m_name = other.m_name;
        m_members = other.m_members;
    }
    return *this;
}
ZeFTSubGroup::ZeFTSubGroup(const wchar_t* name, const QvDbObjectIdArray& members)
    : m_name(name != nullptr ? name : L""), m_members(members) {}
ZeFTSubGroup::~ZeFTSubGroup() = default;

void ZeFTSubGroup::setName(const wchar_t* name) {
    const wchar_t* text = name != nullptr ? name : L"";
    if (std::wcscmp(m_name.c_str(), text) != 0) {
        m_name = ZEFTString(text);
    }
}

Vstr::ErrorStatus ZeFTSubGroup::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr) {
        return Vstr::eNoDatabase;
    }
    if (filer->filerStatus() != Vstr::eOk) {
        return filer->filerStatus();
    }
    Qv::UInt16 version = 0;
    if (filer->readUInt16(&version) != Vstr::eOk) {
        return filer->filerStatus();
    }
    if (version > kClassVersion) {
        return Vstr::eMakeMeProxy;
    }
    Qv::UInt32 count = 0;
    if (filer->readUInt32(&count) != Vstr::eOk) {
        return filer->filerStatus();
    }
    QvDbObjectIdArray members(0, 8);
    if (const Vstr::ErrorStatus es = ZeFTGroupFiling::ReadIds<QvDbHardPointerId>(
            filer, count, [&](const QvDbObjectId& id) { members.append(id); });
        es != Vstr::eOk) {
        return es;
    }
    ZEFTString name;
    if (name.dwgInFields(filer) != Vstr::eOk || filer->filerStatus() != Vstr::eOk) {
        return filer->filerStatus() != Vstr::eOk ? filer->filerStatus() : Vstr::eInvalidInput;
    }
    m_members = members;
    m_name = name;
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTSubGroup::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr) {
        return Vstr::eNoDatabase;
    }
    filer->writeUInt16(kClassVersion);
    filer->writeUInt32(static_cast<Qv::UInt32>(m_members.length()));
    for (const QvDbObjectId& id : m_members) {
        filer->writeHardPointerId(QvDbHardPointerId(id));
    }
    static_cast<void>(m_name.dwgOutFields(filer));
    return filer->filerStatus();
}

// --- Scheme --------------------------------------------------------------------------------------

ZeFTDOScheme::ZeFTDOScheme() = default;

ZeFTDOScheme::ZeFTDOScheme(const ZeFTDOScheme& other) : ZeFTDOGroup(other) {
    *this = other;
}

ZeFTDOScheme& ZeFTDOScheme::operator=(const ZeFTDOScheme& other) {
    if (this == &other) {
        return *this;
    }
    ZeFTDOGroup::operator=(other);
    m_subGroups.clear();
    for (const auto& subGroup : other.m_subGroups) {
        m_subGroups.push_back(std::make_unique<ZeFTSubGroup>(*subGroup));
    }
    m_storedVersion = other.m_storedVersion;
    return *this;
}

ZeFTDOScheme::~ZeFTDOScheme() = default;

Vstr::ErrorStatus ZeFTDOScheme::getClassID(_GUID* classId) const {
    return ZeFTGroupFiling::ClassId(L"2445B333-4B7D-43d0-AC72-87E8A8BEFF28", classId);
}

bool ZeFTDOScheme::PostToDb(QvDbDatabase* db) {
    assertWriteEnabled();
    return ZeFTDOGroup::PostToDb(db);
}

unsigned ZeFTDOScheme::getSubGroupsCount() const {
    assertReadEnabled();
    return static_cast<unsigned>(m_subGroups.size());
}

const ZeFTSubGroup* ZeFTDOScheme::getSubGroup(unsigned index) const {
    if (index >= m_subGroups.size()) {
        return nullptr;
    }
    assertReadEnabled();
    return m_subGroups[index].get();
}

int ZeFTDOScheme::getSubGroupIndex(const ZeFTSubGroup* subGroup) const {
    assertReadEnabled();
    if (subGroup == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < m_subGroups.size(); ++i) {
        if (m_subGroups[i].get() == subGroup) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ZeFTDOScheme::PassesCycleCheck(const QvDbObjectIdArray& members) const {
    const QvDbObjectId self = objectId();
    if (!self.isNull() && members.contains(self)) {
        return false;
    }
    for (int i = members.length() - 1; i >= 0; --i) {
        QvDbObjectPointer<ZeFTDOGroup> group(members[i], QvDb::kForRead);
        if (group.openStatus() == Vstr::eOk && !self.isNull() &&
            group->isRecursivelyContainMember(self)) {
            return false;
        }
    }
    return true;
}

bool ZeFTDOScheme::setSubGroup(unsigned index, const ZeFTSubGroup& subGroup) {
    if (index >= m_subGroups.size()) {
        return false;
    }
    // The slot is empty while the check runs and gets its sub-group back either way.
    std::unique_ptr<ZeFTSubGroup> slot = std::move(m_subGroups[index]);
    const bool passes = PassesCycleCheck(subGroup.members());
    m_subGroups[index] = std::move(slot);
    if (!passes) {
        return false;
    }
    assertWriteEnabled();
    *m_subGroups[index] = subGroup;
    return true;
}

bool ZeFTDOScheme::addSubGroup(const ZeFTSubGroup& subGroup) {
    // The count is filed in 16 bits: one more would wrap it and put the record out of step.
    if (m_subGroups.size() >= kMaxSubGroups || !PassesCycleCheck(subGroup.members())) {
        return false;
    }
    assertWriteEnabled();
    const std::size_t before = m_subGroups.size();
    m_subGroups.push_back(std::make_unique<ZeFTSubGroup>(subGroup));
    return m_subGroups.size() > before;
}

bool ZeFTDOScheme::removeSubGroup(unsigned index) {
    if (index >= m_subGroups.size()) {
        return false;
    }
    assertWriteEnabled();
    m_subGroups.erase(m_subGroups.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool ZeFTDOScheme::RemoveMember(QvDbObjectId id) {
    bool removed = ZeFTDOGroup::RemoveMember(id);
    assertWriteEnabled();
    for (auto& subGroup : m_subGroups) {
        QvDbObjectIdArray members;
        subGroup->getMembers(members);
        if (members.remove(id)) {
            subGroup->setMembers(members);
            removed = true;
        }
    }
    return removed;
}

bool ZeFTDOScheme::RemoveMember(ZeFTDataObject* member) {
    return member != nullptr && RemoveMember(member->objectId());
}

void ZeFTDOScheme::RemoveAllMembers() {
    ZeFTDOGroup::RemoveAllMembers();
    assertWriteEnabled();
    m_subGroups.clear();
}

bool ZeFTDOScheme::isMember(const QvDbObjectId& id) const {
    assertReadEnabled();
    if (GetMemberIndex(id) != -1) {
        return true;
    }
    for (const auto& subGroup : m_subGroups) {
        if (subGroup->members().contains(id)) {
            return true;
        }
    }
    return false;
}

void ZeFTDOScheme::GetAllMembers(QvDbObjectIdArray& out) const {
    ZeFTDOGroup::GetAllMembers(out);
    ZeFTGroupWalk::PathGuard path(objectId());
    if (!path.entered()) {
        return;
    }
    ZeFTGroupWalk::Collector collect(out);
    for (const auto& subGroup : m_subGroups) {
        for (const QvDbObjectId& id : subGroup->members()) {
            QvDbObjectPointer<ZeFTDOGroup> group(id, QvDb::kForRead);
            if (group.openStatus() == Vstr::eOk) {
                group->GetAllMembers(out);
            } else {
                collect.add(id);
            }
        }
    }
}

bool ZeFTDOScheme::isRecursivelyContainMember(const QvDbObjectId& id) const {
    if (ZeFTDOGroup::isRecursivelyContainMember(id)) {
        return true;
    }
    ZeFTGroupWalk::PathGuard path(objectId());
    if (!path.entered()) {
        return false;
    }
    for (const auto& subGroup : m_subGroups) {
        for (const QvDbObjectId& member : subGroup->members()) {
            if (member == id) {
                return true;
            }
            QvDbObjectPointer<ZeFTDOGroup> group(member, QvDb::kForRead);
            if (group.openStatus() == Vstr::eOk && group->isRecursivelyContainMember(id)) {
                return true;
            }
        }
    }
    return false;
}

bool ZeFTDOScheme::isEmpty() const {
    for (const auto& subGroup : m_subGroups) {
        if (subGroup->GetCount() > 0) {
            return false;
        }
    }
    return true;
}

void ZeFTDOScheme::RemapDataObjectsLinks(const QvDbIdMapping& mapping) {
    std::vector<std::unique_ptr<ZeFTSubGroup>> aside = std::move(m_subGroups);
    m_subGroups.clear();
    ZeFTDOGroup::RemapDataObjectsLinks(mapping);
    assertWriteEnabled();
    for (auto it = aside.rbegin(); it != aside.rend(); ++it) {
        QvDbObjectIdArray members;
        (*it)->getMembers(members);
        for (int i = members.length() - 1; i >= 0; --i) {
            QvDbIdPair pair(members[i], QvDbObjectId::kNull, true, false, true);
            if (mapping.compute(pair) && !pair.value().isNull()) {
                members[i] = pair.value();
            } else {
                members.removeAt(i);
                setPositionToBeNotified(true);
            }
        }
        (*it)->setMembers(members);
    }
    m_subGroups = std::move(aside);
}

Vstr::ErrorStatus ZeFTDOScheme::subErase(bool erasing) {
    assertReadEnabled();
    return ZeFTDOGroup::subErase(erasing);
}

std::unique_ptr<ZeFTDOGroup> ZeFTDOScheme::CopyTo(QvDbDictionary* dictionary) {
    assertReadEnabled();
    return ZeFTDOGroup::CopyTo(dictionary);
}

bool ZeFTDOScheme::GetParamNum(long, int& count) {
    count = -1;
    return false;
}
bool ZeFTDOScheme::SetParamNum(long, int) {
    return false;
}
bool ZeFTDOScheme::GetValue(long, long&, int) {
    return false;
}
bool ZeFTDOScheme::SetValue(long, long, int) {
    return false;
}

Vstr::ErrorStatus ZeFTDOScheme::dwgInFields(QvDbDwgFiler* filer) {
    assertWriteEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDOGroup::dwgInFields(filer); es != Vstr::eOk) {
        return es;
    }
    Qv::UInt16 version = 0;
    if (filer->readUInt16(&version) != Vstr::eOk) {
        return filer->filerStatus();
    }
    m_storedVersion = version;
    if (version > kClassVersion) {
        return Vstr::eMakeMeProxy;
    }
    m_subGroups.clear();
    Qv::UInt16 count = 0;
    if (filer->readUInt16(&count) != Vstr::eOk) {
        return filer->filerStatus();
    }
    // Each sub-group record takes at least its version and count.
    const Qv::Int64 left = filer->bytesLeft();
    if (left > 0 && static_cast<Qv::Int64>(count) * 6 > left) {
        filer->setFilerStatus(Vstr::eInvalidInput);
        return Vstr::eInvalidInput;
    }
    for (unsigned i = 0; i < count; ++i) {
        auto subGroup = std::make_unique<ZeFTSubGroup>();
        if (const Vstr::ErrorStatus es = subGroup->dwgInFields(filer); es != Vstr::eOk) {
            if (filer->filerStatus() == Vstr::eOk) {
                filer->setFilerStatus(es);
            }
            return es;
        }
        m_subGroups.push_back(std::move(subGroup));
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTDOScheme::dwgOutFields(QvDbDwgFiler* filer) const {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDOGroup::dwgOutFields(filer); es != Vstr::eOk) {
        return es;
    }
    filer->writeUInt16(kClassVersion);
    filer->writeUInt16(static_cast<Qv::UInt16>(m_subGroups.size()));
    for (const auto& subGroup : m_subGroups) {
        static_cast<void>(subGroup->dwgOutFields(filer));
    }
    return filer->filerStatus();
}
