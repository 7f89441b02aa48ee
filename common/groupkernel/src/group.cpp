// The data-object group: members, main part, names, erase walk, cloning and filing.

#include "groupkernel/group.h"

#include <corelib/zeftstring.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbidmap.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/qvut.h>

#include <cwchar>

#include "groupkernel/kmgroup.h"
#include "groupfiling.h"
#include "groupwalk.h"
#include "kernelservices.h"

QVRX_CONS_DEFINE_MEMBERS(ZeFTDOGroup, ZeFTDataObject, ZeFTKernelClassData::kDwgVersion,
                         ZeFTKernelClassData::kMaintenanceVersion, ZeFTKernelClassData::kProxyFlags,
                         L"ZEFTDOGROUP", ZeFTKernelClassData::kAppName)
ZEFT_DEFINE_UNIT_MEMBERS(ZeFTDOGroup, L"Group", RegisterDO)

ZeFTDOGroup::ZeFTDOGroup() : m_members(0, 8) {
    static_cast<void>(qvutNewString(L"", m_name));
}

ZeFTDOGroup::ZeFTDOGroup(const ZeFTDOGroup& other) : ZeFTDataObject(other) {
    static_cast<void>(qvutNewString(L"", m_name));
    *this = other;
}

ZeFTDOGroup& ZeFTDOGroup::operator=(const ZeFTDOGroup& other) {
    if (this == &other) {
        return *this;
    }
    ZeFTDataObject::operator=(other);
    m_members = other.m_members;
    m_mainPart = other.m_mainPart;
    m_isAssembly = other.m_isAssembly;
    static_cast<void>(qvutUpdString(other.m_name != nullptr ? other.m_name : L"", m_name));
    m_assemblyNumber = other.m_assemblyNumber;
    m_type = other.m_type;
    m_storedVersion = other.m_storedVersion;
    return *this;
}

ZeFTDOGroup::~ZeFTDOGroup() {
    static_cast<void>(qvutDelBuffer(m_name));
}

Vstr::ErrorStatus ZeFTDOGroup::getClassID(_GUID* classId) const {
    return ZeFTGroupFiling::ClassId(L"CF11A325-F8B3-40d3-9942-E7BDDEFBAF93", classId);
}

bool ZeFTDOGroup::PostToDb(QvDbDatabase* db) {
    assertWriteEnabled();
    return ZeFTDataObject::PostToDb(db);
}

// --- Members -------------------------------------------------------------------------------------

bool ZeFTDOGroup::AcceptsCandidate(const ZeFTDataObject* candidate) const {
    const ZeFTDOGroup* group = ZeFTDOGroup::cast(candidate);
    if (group == nullptr) {
        return true;
    }
    if (ZeFTDOKMGroup::cast(group) != nullptr) {
        return false;
    }
    return !group->isRecursivelyContainMember(objectId());
}

bool ZeFTDOGroup::AcceptsCandidate(const QvDbObjectId& id) const {
    QvDbObjectPointer<ZeFTDataObject> candidate(id, QvDb::kForRead);
    // A candidate that cannot be opened cannot be walked either: it passes, and the walks
    // guard themselves against what it may bring.
    return candidate.openStatus() != Vstr::eOk || AcceptsCandidate(candidate.object());
}

bool ZeFTDOGroup::AddMember(QvDbObjectId id) {
    if (!id.isValid() || id == objectId() || !AcceptsCandidate(id)) {
        return false;
    }
    assertWriteEnabled();
    setPositionToBeNotified(true);
    if (!m_members.contains(id)) {
        m_members.append(id);
    }
    return true;
}

bool ZeFTDOGroup::AddMember(ZeFTDataObject* member) {
    if (member == nullptr || member == this || !AcceptsCandidate(member)) {
        return false;
    }
    const QvDbObjectId id = member->objectId();
    if (id.isNull() || id == objectId()) {
        return false;
    }
    assertWriteEnabled();
    setPositionToBeNotified(true);
    if (!m_members.contains(id)) {
        m_members.append(id);
    }
    return true;
}

bool ZeFTDOGroup::RemoveMember(QvDbObjectId id) {
    const int index = m_members.findFrom(id);
    if (index < 0) {
        return false;
    }
    assertWriteEnabled();
    m_members.removeAt(index);
    m_mainPart = ZeFTGroupFiling::IndexAfterRemove(m_mainPart, index, m_members.length());
    setPositionToBeNotified(true);
    return true;
}

bool ZeFTDOGroup::RemoveMember(ZeFTDataObject* member) {
    if (member == nullptr) {
        return true;
    }
    return RemoveMember(member->objectId());
}

void ZeFTDOGroup::RemoveAllMembers() {
    assertWriteEnabled();
    m_members.setLogicalLength(0);
    m_mainPart = -1;
}

bool ZeFTDOGroup::SubstituteMember(const QvDbObjectId& oldId, const QvDbObjectId& newId) {
    if (oldId == newId) {
        return false;
    }
    const int index = m_members.findFrom(oldId);
    if (index < 0) {
        return false;
    }
    assertWriteEnabled();
    m_members[index] = newId;
    return true;
}

bool ZeFTDOGroup::isMember(const QvDbObjectId& id) const {
    assertReadEnabled();
    return m_members.contains(id);
}

int ZeFTDOGroup::GetMemberIndex(const QvDbObjectId& id) const {
    assertReadEnabled();
    return m_members.findFrom(id);
}

QvDbObjectId ZeFTDOGroup::GetMemberId(unsigned index) const {
    assertReadEnabled();
    return index < static_cast<unsigned>(m_members.length()) ? m_members[static_cast<int>(index)]
                                                             : QvDbObjectId::kNull;
}

ZeFTDataObject* ZeFTDOGroup::GetMember(unsigned index) const {
    assertReadEnabled();
    if (index >= static_cast<unsigned>(m_members.length())) {
        return nullptr;
    }
    ZeFTDataObject* member = nullptr;
    if (qvdbOpenObject(member, m_members[static_cast<int>(index)], QvDb::kForRead) != Vstr::eOk) {
        return nullptr;
    }
    return member;
}

int ZeFTDOGroup::GetCount() const {
    return m_members.length();
}

bool ZeFTDOGroup::isEmpty() const {
    return GetCount() < 1;
}

void ZeFTDOGroup::GetAllMembers(QvDbObjectIdArray& out) const {
    ZeFTGroupWalk::PathGuard path(objectId());
    if (!path.entered()) {
        return;
    }
    ZeFTGroupWalk::Collector collect(out);
    for (const QvDbObjectId& id : m_members) {
        QvDbObjectPointer<ZeFTDOGroup> group(id, QvDb::kForRead);
        if (group.openStatus() == Vstr::eOk) {
            group->GetAllMembers(out);
        } else {
            collect.add(id);
        }
    }
}

bool ZeFTDOGroup::isRecursivelyContainMember(const QvDbObjectId& id) const {
    ZeFTGroupWalk::PathGuard path(objectId());
    if (!path.entered()) {
        return false;
    }
    for (const QvDbObjectId& member : m_members) {
        if (member == id) {
            return true;
        }
        QvDbObjectPointer<ZeFTDOGroup> group(member, QvDb::kForRead);
        if (group.openStatus() == Vstr::eOk && group->isRecursivelyContainMember(id)) {
            return true;
        }
    }
    return false;
}

long ZeFTDOGroup::GetMainPartIndex() const {
    assertReadEnabled();
    return m_mainPart;
}

void ZeFTDOGroup::SetMainPartIndex(long index) {
    if (index == m_mainPart || index >= m_members.length()) {
        return;
    }
    if (index < -1) {
        index = -1;
        if (m_mainPart == -1) {
            return;
        }
    }
    assertWriteEnabled();
    m_mainPart = static_cast<Qv::Int32>(index);
    setPositionToBeNotified(true);
}

int ZeFTDOGroup::getObjectsToPropagation(QvDbObjectIdArray& ids) const {
    int added = 0;
    for (int i = 0; i < m_members.length(); ++i) {
        if (ids.contains(m_members[i])) {
            continue;
        }
        ZeFTDataObject* member = GetMember(static_cast<unsigned>(i));
        if (member == nullptr) {
            continue;
        }
        if (member->isIntendedToMultiply() != kNoMultiplication) {
            ids.append(m_members[i]);
            ++added;
        }
        member->close();
    }
    return added;
}

// --- Names and numbers ---------------------------------------------------------------------------

bool ZeFTDOGroup::GetIsAssembly() const {
    assertReadEnabled();
    return m_isAssembly;
}

const wchar_t* ZeFTDOGroup::GetGroupName() const {
    assertReadEnabled();
    return m_name != nullptr ? m_name : L"";
}

void ZeFTDOGroup::SetGroupName(const wchar_t* name) {
    const wchar_t* text = name != nullptr ? name : L"";
    if (m_name != nullptr && std::wcscmp(m_name, text) == 0) {
        return;
    }
    assertWriteEnabled();
    static_cast<void>(qvutUpdString(text, m_name));
}

void ZeFTDOGroup::GetUIName(ZEFTString& name) const {
    name = ZEFTString(m_name != nullptr ? m_name : L"");
}

long ZeFTDOGroup::GetAssemblyNumber() const {
    assertReadEnabled();
    return m_assemblyNumber;
}

void ZeFTDOGroup::SetAssemblyNumber(long number) {
    if (number != m_assemblyNumber) {
        assertWriteEnabled();
        m_assemblyNumber = static_cast<Qv::Int32>(number);
    }
}

ZeFTDOGroup::GroupType ZeFTDOGroup::groupType() const {
    assertReadEnabled();
    return m_type;
}

void ZeFTDOGroup::SetGroupType(GroupType type) {
    if (type != m_type) {
        assertWriteEnabled();
        m_type = type;
    }
}

// --- Attributes ----------------------------------------------------------------------------------

KdIAttribute* ZeFTDOGroup::GetAttribute(long attribute, int) {
    return attribute == kAttrGroup ? static_cast<KdIAttribute*>(this) : nullptr;
}

bool ZeFTDOGroup::GetParamNum(long, int& count) {
    count = -1;
    return false;
}

bool ZeFTDOGroup::SetParamNum(long, int) {
    return false;
}

bool ZeFTDOGroup::GetValue(long p, long& v, int) {
    if (p == kParMemberCount) {
        v = GetCount();
        return true;
    }
    if (p == kParZero) {
        v = 0;
        return true;
    }
    return false;
}

bool ZeFTDOGroup::SetValue(long p, long, int) {
    return p == kParZero || p == kParIgnored1 || p == kParIgnored2;
}

// --- Erase, copy, clone --------------------------------------------------------------------------

Vstr::ErrorStatus ZeFTDOGroup::subErase(bool erasing) {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDataObject::subErase(erasing); es != Vstr::eOk) {
        return es;
    }
    if (!erasing) {
        return Vstr::eOk;
    }
    const QvDbSoftPointerId self(objectId());
    for (int i = m_members.length() - 1; i >= 0; --i) {
        if (i >= m_members.length()) {
            continue;
        }
        ZeFTDataObject* member = nullptr;
        if (qvdbOpenObject(member, m_members[i], QvDb::kForWrite) != Vstr::eOk) {
            continue;
        }
        if (member->removeGroupId(self)) {
            static_cast<void>(RemoveMember(member));
        }
        member->close();
    }
    return Vstr::eOk;
}

std::unique_ptr<ZeFTDOGroup> ZeFTDOGroup::CopyTo(QvDbDictionary* dictionary) {
    assertReadEnabled();
    if (dictionary == nullptr) {
        return nullptr;
    }
    std::unique_ptr<QvRxObject> made(isA()->create());
    std::unique_ptr<ZeFTDOGroup> copy(ZeFTDOGroup::cast(made.get()));
    if (copy == nullptr) {
        return nullptr;
    }
    static_cast<void>(made.release());
    copy->m_members.setLogicalLength(m_members.length());
    // Posting closes the dictionary it is given: each further copy opens it again.
    const QvDbObjectId dictionaryId = dictionary->objectId();
    QvDbDictionary* target = dictionary;
    for (int i = 0; i < m_members.length(); ++i) {
        copy->m_members[i] = QvDbObjectId::kNull;
        ZeFTDataObject* member = nullptr;
        if (qvdbOpenObject(member, m_members[i], QvDb::kForRead) != Vstr::eOk) {
            continue;
        }
        std::unique_ptr<QvRxObject> made(member->clone());
        member->close();
        if (ZeFTDataObject::cast(made.get()) == nullptr) {
            continue;
        }
        std::unique_ptr<ZeFTDataObject> clone(ZeFTDataObject::cast(made.release()));
        if (target == nullptr &&
            qvdbOpenObject(target, dictionaryId, QvDb::kForWrite) != Vstr::eOk) {
            break;
        }
        const bool posted = clone->PostToDictionary(target);
        target = nullptr;
        if (posted) {
            copy->m_members[i] = clone->objectId();
            static_cast<void>(clone.release()->close());
        }
    }
    if (target != nullptr) {
        target->close();
    }
    return copy;
}

void ZeFTDOGroup::RemapDataObjectsLinks(const QvDbIdMapping& mapping) {
    const QvDbObjectIdArray old = m_members;
    m_members.setLogicalLength(0);
    ZeFTDataObject::RemapDataObjectsLinks(mapping);
    assertWriteEnabled();
    int dropped = 0;
    for (int i = 0; i < old.length(); ++i) {
        QvDbIdPair pair(old[i], QvDbObjectId::kNull, true, false, true);
        if (mapping.compute(pair) && !pair.value().isNull()) {
            if (!m_members.contains(pair.value())) {
                m_members.append(pair.value());
            }
            continue;
        }
        const int p = i - dropped;
        ++dropped;
        if (m_mainPart == p) {
            m_mainPart = 0;
        } else if (m_mainPart > p) {
            --m_mainPart;
        }
        setPositionToBeNotified(true);
    }
    if (m_members.isEmpty()) {
        m_mainPart = -1;
    }
}

// --- Filing --------------------------------------------------------------------------------------

Vstr::ErrorStatus ZeFTDOGroup::dwgOutFields(QvDbDwgFiler* filer) const {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDataObject::dwgOutFields(filer); es != Vstr::eOk) {
        return es;
    }
    filer->writeUInt16(kClassVersion);
    filer->writeInt32(m_members.length());
    for (const QvDbObjectId& id : m_members) {
        filer->writeSoftPointerId(QvDbSoftPointerId(id));
    }
    filer->writeInt32(m_mainPart);
    filer->writeString(m_name != nullptr ? m_name : L"");
    filer->writeBool(m_isAssembly);
    filer->writeInt32(m_assemblyNumber);
    // The type is filed in 16 bits.
    filer->writeUInt16(static_cast<Qv::UInt16>(static_cast<Qv::UInt32>(m_type) & 0xFFFFu));
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTDOGroup::dwgInFields(QvDbDwgFiler* filer) {
    assertWriteEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDataObject::dwgInFields(filer); es != Vstr::eOk) {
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
    Qv::Int32 count = 0;
    if (filer->readInt32(&count) != Vstr::eOk) {
        return filer->filerStatus();
    }
    // The file drops null members; every other filer keeps the slots.
    const bool fromFile = filer->filerType() == QvDb::kFileFiler;
    QvDbObjectIdArray members(0, 8);
    std::vector<int> dropped;
    int index = 0;
    if (const Vstr::ErrorStatus es =
            ZeFTGroupFiling::ReadIds<QvDbSoftPointerId>(filer, count,
                                                        [&](const QvDbObjectId& id) {
                                                            if (fromFile && id.isNull()) {
                                                                dropped.push_back(index);
                                                            } else {
                                                                members.append(id);
                                                            }
                                                            ++index;
                                                        });
        es != Vstr::eOk) {
        return es;
    }
    Qv::Int32 mainPart = -1;
    std::wstring name;
    bool isAssembly = false;
    Qv::Int32 assemblyNumber = -1;
    filer->readInt32(&mainPart);
    filer->readString(name);
    filer->readBool(&isAssembly);
    filer->readInt32(&assemblyNumber);
    Qv::UInt16 type = static_cast<Qv::UInt16>(m_type);
    if (version >= 2) {
        filer->readUInt16(&type);
    }
    if (filer->filerStatus() != Vstr::eOk) {
        return filer->filerStatus();
    }
    m_members = members;
    // Dropped entries shift the stored index as removing them would.
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
        if (mainPart == *it) {
            mainPart = 0;
        } else if (mainPart > *it) {
            --mainPart;
        }
    }
    m_mainPart = mainPart >= m_members.length() || mainPart < -1 ? -1 : mainPart;
    static_cast<void>(qvutUpdString(name.c_str(), m_name));
    m_isAssembly = isAssembly;
    m_assemblyNumber = assemblyNumber;
    m_type = static_cast<GroupType>(type);
    return filer->filerStatus();
}
