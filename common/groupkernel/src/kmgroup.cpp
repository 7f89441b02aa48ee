// The mark group: forces of a mark in the project registry, materials and quantity.

#include "groupkernel/kmgroup.h"

#include <corelib/zeftstring.h>
#include <jobsettings/context.h>
#include <jobsettings/prjreg.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbobjptr.h>

#include <algorithm>
#include <vector>

#include "groupkernel/marks.h"
#include "groupfiling.h"

QVRX_CONS_DEFINE_MEMBERS(ZeFTDOKMGroup, ZeFTDOGroup, ZeFTKernelClassData::kDwgVersion,
                         ZeFTKernelClassData::kMaintenanceVersion, ZeFTKernelClassData::kProxyFlags,
                         L"ZeFTDOKMGROUP", ZeFTKernelClassData::kAppName)
ZEFT_DEFINE_UNIT_MEMBERS(ZeFTDOKMGroup, L"KMGroup", RegisterDO)

namespace {

bool ValidName(const wchar_t* name) {
    return name != nullptr && *name != L'\0';
}

QvDbDatabase* Working() {
    return qvdbHostApplicationServices()->workingDatabase();
}

// The registry of the working drawing in the steel discipline for the scope.
class ForcesRegistry {
  public:
    ForcesRegistry() : m_context(ZEFTCONTEXT_STEEL, Working()) {
        ZeFTPrjReg::Initialize();
        try {
            m_registry = std::make_unique<ZeFTPrjReg::TRegistry>(nullptr, ZeFTPrjReg::kReadWrite);
        } catch (const ZeFT::Exception&) {
            m_registry.reset();
        }
    }
    ~ForcesRegistry() {
        m_registry.reset();
        ZeFTPrjReg::Finalize();
    }
    ForcesRegistry(const ForcesRegistry&) = delete;
    ForcesRegistry& operator=(const ForcesRegistry&) = delete;
    ZeFTPrjReg::TRegistry* get() const { return m_registry.get(); }

  private:
    ZEFTContext m_context;
    std::unique_ptr<ZeFTPrjReg::TRegistry> m_registry;
};

std::wstring KeyPath(const wchar_t* markName) {
    return std::wstring(ZeFTDOKMGroup::forcesKey) + markName;
}

}  // namespace

ZeFTDOKMGroup::~ZeFTDOKMGroup() = default;

Vstr::ErrorStatus ZeFTDOKMGroup::getClassID(_GUID* classId) const {
    return ZeFTGroupFiling::ClassId(L"078155CF-9CEA-45e3-8263-3376E2E1B3EE", classId);
}

bool ZeFTDOKMGroup::PostToDb(QvDbDatabase* db) {
    assertWriteEnabled();
    return ZeFTDOGroup::PostToDb(db);
}

// --- Forces --------------------------------------------------------------------------------------

bool ZeFTDOKMGroup::getForce(const wchar_t* markName, const wchar_t* valueName, double& value) {
    value = 0.0;
    if (!ValidName(valueName) || !ValidName(markName) || Working() == nullptr) {
        return false;
    }
    ForcesRegistry registry;
    if (registry.get() == nullptr || !registry.get()->OpenKey(KeyPath(markName).c_str(), false)) {
        return false;
    }
    if (!registry.get()->ReadFloat(valueName, value)) {
        value = 0.0;
        return false;
    }
    return true;
}

bool ZeFTDOKMGroup::setForce(const wchar_t* markName, const wchar_t* valueName, double value) {
    if (!ValidName(valueName) || !ValidName(markName) || Working() == nullptr) {
        return false;
    }
    ForcesRegistry registry;
    if (registry.get() == nullptr || !registry.get()->OpenKey(KeyPath(markName).c_str(), true)) {
        return false;
    }
    return registry.get()->WriteFloat(valueName, value);
}

double ZeFTDOKMGroup::GetTransversalForce(const wchar_t* markName) {
    double value = 0.0;
    static_cast<void>(getForce(markName, transversalVal, value));
    return value;
}
double ZeFTDOKMGroup::GetNormalForce(const wchar_t* markName) {
    double value = 0.0;
    static_cast<void>(getForce(markName, normalVal, value));
    return value;
}
double ZeFTDOKMGroup::GetMomentForce(const wchar_t* markName) {
    double value = 0.0;
    static_cast<void>(getForce(markName, momentVal, value));
    return value;
}
bool ZeFTDOKMGroup::SetTransversalForce(const wchar_t* markName, double value) {
    return setForce(markName, transversalVal, value);
}
bool ZeFTDOKMGroup::SetNormalForce(const wchar_t* markName, double value) {
    return setForce(markName, normalVal, value);
}
bool ZeFTDOKMGroup::SetMomentForce(const wchar_t* markName, double value) {
    return setForce(markName, momentVal, value);
}
double ZeFTDOKMGroup::GetTransversalForce() const {
    return GetTransversalForce(GetGroupName());
}
double ZeFTDOKMGroup::GetNormalForce() const {
    return GetNormalForce(GetGroupName());
}
double ZeFTDOKMGroup::GetMomentForce() const {
    return GetMomentForce(GetGroupName());
}
bool ZeFTDOKMGroup::SetTransversalForce(double value) {
    return SetTransversalForce(GetGroupName(), value);
}
bool ZeFTDOKMGroup::SetNormalForce(double value) {
    return SetNormalForce(GetGroupName(), value);
}
bool ZeFTDOKMGroup::SetMomentForce(double value) {
    return SetMomentForce(GetGroupName(), value);
}

// --- Materials and quantity ----------------------------------------------------------------------

int ZeFTDOKMGroup::GetMaterials(const wchar_t* markName, ZEFTString& out) {
    out = ZEFTString(L"");
    const ZeFTKMMark mark(markName, nullptr);
    std::vector<QvDbObjectId> materials;
    for (int i = mark.length() - 1; i >= 0; --i) {
        QvDbObjectIdArray members;
        {
            QvDbObjectPointer<ZeFTDOKMGroup> group(mark[i], QvDb::kForRead);
            if (group.openStatus() != Vstr::eOk) {
                continue;
            }
            group->GetAllMembers(members);
        }
        if (members.isEmpty()) {
            return 0;
        }
        for (const QvDbObjectId& id : members) {
            QvDbObjectPointer<ZeFTDataObject> member(id, QvDb::kForRead);
            if (member.openStatus() != Vstr::eOk) {
                continue;
            }
            const QvDbObjectId material = member->GetMaterialId();
            if (material.isValid() &&
                std::find(materials.begin(), materials.end(), material) == materials.end()) {
                materials.push_back(material);
            }
        }
    }
    int count = 0;
    std::wstring text;
    for (const QvDbObjectId& id : materials) {
        QvDbObjectPointer<QvDbObject> material(id, QvDb::kForRead);
        if (material.openStatus() != Vstr::eOk) {
            continue;
        }
        QvDbObjectPointer<QvDbDictionary> owner(material->ownerId(), QvDb::kForRead);
        if (owner.openStatus() != Vstr::eOk) {
            continue;
        }
        std::wstring name;
        if (owner->nameAt(id, name) != Vstr::eOk) {
            continue;
        }
        if (!text.empty()) {
            text += L";";
        }
        text += name;
        ++count;
    }
    out = ZEFTString(text.c_str());
    return count;
}

int ZeFTDOKMGroup::GetMaterials(ZEFTString& out) const {
    return GetMaterials(GetGroupName(), out);
}

int ZeFTDOKMGroup::GetQuantity() const {
    return ZeFTKMMark(GetGroupName(), nullptr).length();
}

void ZeFTDOKMGroup::GetUIName(ZEFTString& name) const {
    assertReadEnabled();
    name = ZEFTString(GetGroupName());
}

Vstr::ErrorStatus ZeFTDOKMGroup::subErase(bool erasing) {
    assertReadEnabled();
    return ZeFTDOGroup::subErase(erasing);
}

std::unique_ptr<ZeFTDOGroup> ZeFTDOKMGroup::CopyTo(QvDbDictionary* dictionary) {
    assertReadEnabled();
    return ZeFTDOGroup::CopyTo(dictionary);
}

// --- Filing --------------------------------------------------------------------------------------

Vstr::ErrorStatus ZeFTDOKMGroup::dwgInFields(QvDbDwgFiler* filer) {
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
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTDOKMGroup::dwgOutFields(QvDbDwgFiler* filer) const {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDOGroup::dwgOutFields(filer); es != Vstr::eOk) {
        return es;
    }
    filer->writeUInt16(kClassVersion);
    return filer->filerStatus();
}
