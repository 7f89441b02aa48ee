// The assembly: its own name and number, connectors, membership with connectors, conversion of
// old records.

#include "groupkernel/assembly.h"

#include <corelib/zeftstring.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbidmap.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/qvut.h>

#include <cwchar>

#include "groupkernel/mdlgroup.h"
#include "groupfiling.h"
#include "groupsettings.h"
#include "groupwalk.h"

QVRX_CONS_DEFINE_MEMBERS(ZeFTDOAssembly, ZeFTDOGroup, ZeFTKernelClassData::kDwgVersion,
                         ZeFTKernelClassData::kMaintenanceVersion, ZeFTKernelClassData::kProxyFlags,
                         L"ZEFTDOASSEMBLY", ZeFTKernelClassData::kAppName)
ZEFT_DEFINE_UNIT_MEMBERS(ZeFTDOAssembly, L"Assembly", RegisterDO)

ZeFTDOAssembly::ZeFTDOAssembly() : m_connectors(0, 8) {
    static_cast<void>(qvutNewString(L"", m_assemblyName));
}

ZeFTDOAssembly::ZeFTDOAssembly(const ZeFTDOAssembly& other) : ZeFTDOGroup(other) {
    static_cast<void>(qvutNewString(L"", m_assemblyName));
    *this = other;
}

ZeFTDOAssembly& ZeFTDOAssembly::operator=(const ZeFTDOAssembly& other) {
    if (this == &other) {
        return *this;
    }
    ZeFTDOGroup::operator=(other);
    m_number = other.m_number;
    m_connectors = other.m_connectors;
    static_cast<void>(qvutUpdString(other.GetAssemblyName(), m_assemblyName));
    m_storedVersion = other.m_storedVersion;
    return *this;
}

ZeFTDOAssembly::~ZeFTDOAssembly() {
    static_cast<void>(qvutDelBuffer(m_assemblyName));
}

Vstr::ErrorStatus ZeFTDOAssembly::getClassID(_GUID* classId) const {
    return ZeFTGroupFiling::ClassId(L"00FACB7E-44E7-40b7-9B64-575EF3395D12", classId);
}

bool ZeFTDOAssembly::PostToDb(QvDbDatabase* db) {
    assertWriteEnabled();
    return ZeFTDOGroup::PostToDb(db);
}

// --- Name and number -----------------------------------------------------------------------------

const wchar_t* ZeFTDOAssembly::GetAssemblyName() const {
    return m_assemblyName != nullptr ? m_assemblyName : L"";
}

void ZeFTDOAssembly::SetAssemblyName(const wchar_t* name) {
    const wchar_t* text = name != nullptr ? name : L"";
    if (std::wcscmp(GetAssemblyName(), text) != 0) {
        assertWriteEnabled();
        static_cast<void>(qvutUpdString(text, m_assemblyName));
    }
}

long ZeFTDOAssembly::GetAssemblyNumber() const {
    assertReadEnabled();
    return m_number;
}

void ZeFTDOAssembly::SetAssemblyNumber(long number) {
    if (number != m_number) {
        assertWriteEnabled();
        m_number = static_cast<Qv::Int32>(number);
    }
}

const wchar_t* ZeFTDOAssembly::GetGroupName() const {
    const wchar_t* name = ZeFTDOGroup::GetGroupName();
    return name != nullptr && *name != L'\0' ? name : GetAssemblyName();
}

void ZeFTDOAssembly::NameFromSettings(ZEFTString& name, QvDbDatabase* db) const {
    name = ZEFTString(GetGroupName());
    if (m_storedVersion != 1) {
        return;
    }
    const ZeFTGroupSettings::AssemblyNaming naming = ZeFTGroupSettings::AssemblyNamingOf(db);
    if (!naming.present) {
        return;
    }
    if (naming.nomenclature != 0) {
        const QvDbObjectId mainId = GetMemberId(static_cast<unsigned>(GetMainPartIndex()));
        QvDbObjectPointer<ZeFTDataObject> main(mainId, QvDb::kForRead);
        if (main.openStatus() == Vstr::eOk) {
            main->GetMemberUiName(name);
        }
    } else if (!naming.text.empty()) {
        name = ZEFTString(naming.text.c_str());
    }
}

void ZeFTDOAssembly::GetUIName(ZEFTString& name) const {
    assertReadEnabled();
    NameFromSettings(name, nullptr);
}

// --- Connectors ----------------------------------------------------------------------------------

unsigned ZeFTDOAssembly::GetConnectorsCount() const {
    assertReadEnabled();
    return static_cast<unsigned>(m_connectors.length());
}

QvDbObjectId ZeFTDOAssembly::GetConnector(unsigned index) const {
    assertReadEnabled();
    return index < static_cast<unsigned>(m_connectors.length())
               ? m_connectors[static_cast<int>(index)]
               : QvDbObjectId::kNull;
}

int ZeFTDOAssembly::GetConnectorIndex(const QvDbObjectId& id) const {
    assertReadEnabled();
    return m_connectors.findFrom(id);
}

bool ZeFTDOAssembly::AddConnector(const QvDbObjectId& id) {
    if (!id.isValid() || id == objectId() || !AcceptsCandidate(id)) {
        return false;
    }
    assertWriteEnabled();
    m_connectors.append(id);
    return true;
}

bool ZeFTDOAssembly::RemoveConnector(unsigned index) {
    if (index >= static_cast<unsigned>(m_connectors.length())) {
        return false;
    }
    assertWriteEnabled();
    m_connectors.removeAt(static_cast<int>(index));
    return true;
}

bool ZeFTDOAssembly::RemoveConnector(const QvDbObjectId& id) {
    const int index = GetConnectorIndex(id);
    return index >= 0 && RemoveConnector(static_cast<unsigned>(index));
}

// --- Membership ----------------------------------------------------------------------------------

bool ZeFTDOAssembly::isMember(const QvDbObjectId& id) const {
    assertReadEnabled();
    return GetMemberIndex(id) != -1 || m_connectors.findFrom(id) != -1;
}

void ZeFTDOAssembly::GetAllMembers(QvDbObjectIdArray& out) const {
    ZeFTDOGroup::GetAllMembers(out);
    ZeFTGroupWalk::PathGuard path(objectId());
    if (!path.entered()) {
        return;
    }
    ZeFTGroupWalk::Collector collect(out);
    for (const QvDbObjectId& id : m_connectors) {
        QvDbObjectPointer<ZeFTDOGroup> group(id, QvDb::kForRead);
        if (group.openStatus() == Vstr::eOk) {
            group->GetAllMembers(out);
        } else {
            collect.add(id);
        }
    }
}

bool ZeFTDOAssembly::isRecursivelyContainMember(const QvDbObjectId& id) const {
    if (ZeFTDOGroup::isRecursivelyContainMember(id)) {
        return true;
    }
    ZeFTGroupWalk::PathGuard path(objectId());
    if (!path.entered()) {
        return false;
    }
    for (const QvDbObjectId& connector : m_connectors) {
        if (connector == id) {
            return true;
        }
        QvDbObjectPointer<ZeFTDOGroup> group(connector, QvDb::kForRead);
        if (group.openStatus() == Vstr::eOk && group->isRecursivelyContainMember(id)) {
            return true;
        }
    }
    return false;
}

int ZeFTDOAssembly::getObjectsToPropagation(QvDbObjectIdArray& ids) const {
    int added = ZeFTDOGroup::getObjectsToPropagation(ids);
    for (const QvDbObjectId& id : m_connectors) {
        if (ids.contains(id)) {
            continue;
        }
        QvDbObjectPointer<ZeFTDataObject> connector(id, QvDb::kForRead);
        if (connector.openStatus() == Vstr::eOk &&
            connector->isIntendedToMultiply() != kNoMultiplication) {
            ids.append(id);
            ++added;
        }
    }
    return added;
}

bool ZeFTDOAssembly::SubstituteMember(const QvDbObjectId& oldId, const QvDbObjectId& newId) {
    if (oldId == newId) {
        return false;
    }
    if (const int index = m_connectors.findFrom(oldId); index >= 0) {
        assertWriteEnabled();
        m_connectors[index] = newId;
        return true;
    }
    return ZeFTDOGroup::SubstituteMember(oldId, newId);
}

void ZeFTDOAssembly::RemoveAllMembers() {
    ZeFTDOGroup::RemoveAllMembers();
    assertWriteEnabled();
    m_connectors.setLogicalLength(0);
}

bool ZeFTDOAssembly::RemoveMember(ZeFTDataObject* member) {
    return member != nullptr && ZeFTDOGroup::RemoveMember(member->objectId());
}

void ZeFTDOAssembly::SetPositionId(const QvDbObjectId& id) {
    if (GetPositionId() == id) {
        return;
    }
    ZeFTDataObject::SetPositionId(id);
    for (int i = GetRepCount() - 1; i >= 0; --i) {
        QvDbObjectPointer<ZeFTMdlAssembly> entity(RepIdAt(i), QvDb::kForWrite);
        if (entity.openStatus() == Vstr::eOk) {
            entity->recordGraphicsModified(true);
        }
    }
}

void ZeFTDOAssembly::RemapDataObjectsLinks(const QvDbIdMapping& mapping) {
    const QvDbObjectIdArray old = m_connectors;
    m_connectors.setLogicalLength(0);
    ZeFTDOGroup::RemapDataObjectsLinks(mapping);
    assertWriteEnabled();
    for (const QvDbObjectId& id : old) {
        QvDbIdPair pair(id, QvDbObjectId::kNull, true, false, true);
        if (mapping.compute(pair) && !pair.value().isNull()) {
            m_connectors.append(pair.value());
        } else {
            setPositionToBeNotified(true);
        }
    }
}

Vstr::ErrorStatus ZeFTDOAssembly::subErase(bool erasing) {
    assertReadEnabled();
    return ZeFTDOGroup::subErase(erasing);
}

std::unique_ptr<ZeFTDOGroup> ZeFTDOAssembly::CopyTo(QvDbDictionary* dictionary) {
    assertReadEnabled();
    return ZeFTDOGroup::CopyTo(dictionary);
}

// --- Attributes ----------------------------------------------------------------------------------

bool ZeFTDOAssembly::GetParamNum(long, int& count) {
    count = -1;
    return false;
}
bool ZeFTDOAssembly::SetParamNum(long, int) {
    return false;
}
bool ZeFTDOAssembly::GetValue(long, long&, int) {
    return false;
}
bool ZeFTDOAssembly::SetValue(long, long, int) {
    return false;
}

// --- Filing --------------------------------------------------------------------------------------

Vstr::ErrorStatus ZeFTDOAssembly::dwgInFields(QvDbDwgFiler* filer) {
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
    Qv::Int32 number = -1;
    Qv::UInt32 count = 0;
    filer->readInt32(&number);
    // The count is written unsigned: read it so, and bound it by the bytes left.
    if (filer->readUInt32(&count) != Vstr::eOk) {
        return filer->filerStatus();
    }
    QvDbObjectIdArray connectors(0, 8);
    if (const Vstr::ErrorStatus es = ZeFTGroupFiling::ReadIds<QvDbHardPointerId>(
            filer, count, [&](const QvDbObjectId& id) { connectors.append(id); });
        es != Vstr::eOk) {
        return es;
    }
    m_number = number;
    m_connectors = connectors;
    if (version <= 1) {
        // Named from the settings of the drawing being read; nothing is created here.
        ZEFTString name;
        NameFromSettings(name, filer->database());
        SetGroupName(L"");
        static_cast<void>(qvutUpdString(name.c_str(), m_assemblyName));
        m_storedVersion = 2;
    } else if (version == 2) {
        const std::wstring name = GetGroupName();
        static_cast<void>(qvutUpdString(name.c_str(), m_assemblyName));
        SetGroupName(L"");
    } else {
        std::wstring name;
        filer->readString(name);
        if (filer->filerStatus() == Vstr::eOk) {
            static_cast<void>(qvutUpdString(name.c_str(), m_assemblyName));
        }
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTDOAssembly::dwgOutFields(QvDbDwgFiler* filer) const {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDOGroup::dwgOutFields(filer); es != Vstr::eOk) {
        return es;
    }
    filer->writeUInt16(kClassVersion);
    filer->writeInt32(m_number);
    filer->writeUInt32(static_cast<Qv::UInt32>(m_connectors.length()));
    for (const QvDbObjectId& id : m_connectors) {
        filer->writeHardPointerId(QvDbHardPointerId(id));
    }
    filer->writeString(GetAssemblyName());
    return filer->filerStatus();
}

// --- The data object's assembly ------------------------------------------------------------------

QvDbObjectId ZeFTDataObject::GetAssemblyId() const {
    assertReadEnabled();
    for (unsigned i = 0; i < getGroupIdCount(); ++i) {
        QvDbSoftPointerId groupId;
        if (!getGroupId(i, groupId)) {
            continue;
        }
        QvDbObjectPointer<ZeFTDOAssembly> assembly(groupId, QvDb::kForRead);
        if (assembly.openStatus() == Vstr::eOk && assembly->isMember(objectId())) {
            return groupId;
        }
    }
    return QvDbObjectId::kNull;
}
