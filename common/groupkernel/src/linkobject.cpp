// The link object of the analysis product: options, attribute interface and filing.

#include "groupkernel/linkobject.h"

#include <qvhost/dbfiler.h>

QVRX_CONS_DEFINE_MEMBERS(ZeFTDOKtoK, ZeFTDataObject, ZeFTKernelClassData::kDwgVersion,
                         ZeFTKernelClassData::kMaintenanceVersion, ZeFTKernelClassData::kProxyFlags,
                         L"ZEFTDOKTOK", ZeFTKernelClassData::kAppName)
ZEFT_DEFINE_UNIT_MEMBERS(ZeFTDOKtoK, L"KtoK", RegisterDO)

ZeFTDOKtoK::ZeFTDOKtoK() = default;

ZeFTDOKtoK::ZeFTDOKtoK(const ZeFTDOKtoK& other) : ZeFTDataObject(other) {
    *this = other;
}

ZeFTDOKtoK& ZeFTDOKtoK::operator=(const ZeFTDOKtoK& other) {
    if (this == &other) {
        return *this;
    }
    ZeFTDataObject::operator=(other);
    m_chosenLink = other.m_chosenLink;
    m_container = other.m_container;
    m_linkType = other.m_linkType;
    m_linkName = other.m_linkName;
    m_link = other.m_link;
    m_path = other.m_path;
    m_selObjs = other.m_selObjs;
    m_conOffs = other.m_conOffs;
    m_remNodes = other.m_remNodes;
    m_transCon = other.m_transCon;
    m_pl2Pan = other.m_pl2Pan;
    m_supFoot = other.m_supFoot;
    m_plDetTol = other.m_plDetTol;
    m_nodeCrPrec = other.m_nodeCrPrec;
    return *this;
}

ZeFTDOKtoK::~ZeFTDOKtoK() = default;

// --- Fields --------------------------------------------------------------------------------------

long ZeFTDOKtoK::GetLinkType() const {
    assertReadEnabled();
    return m_linkType;
}
const wchar_t* ZeFTDOKtoK::GetLinkName() const {
    assertReadEnabled();
    return m_linkName.c_str();
}
const wchar_t* ZeFTDOKtoK::GetLink() const {
    assertReadEnabled();
    return m_link.c_str();
}
const wchar_t* ZeFTDOKtoK::GetPath() const {
    assertReadEnabled();
    return m_path.c_str();
}
bool ZeFTDOKtoK::GetSelObjs() const {
    assertReadEnabled();
    return m_selObjs;
}
bool ZeFTDOKtoK::GetConOffs() const {
    assertReadEnabled();
    return m_conOffs;
}
bool ZeFTDOKtoK::GetRemNodes() const {
    assertReadEnabled();
    return m_remNodes;
}
bool ZeFTDOKtoK::GetSupFoot() const {
    assertReadEnabled();
    return m_supFoot;
}
bool ZeFTDOKtoK::GetTransCon() const {
    assertReadEnabled();
    return m_transCon;
}
bool ZeFTDOKtoK::GetPl2Pan() const {
    assertReadEnabled();
    return m_pl2Pan;
}
double ZeFTDOKtoK::GetPlDetTol() const {
    assertReadEnabled();
    return m_plDetTol;
}
double ZeFTDOKtoK::GetNodeCrPrec() const {
    assertReadEnabled();
    return m_nodeCrPrec;
}

// Setters record no undo: the link wizard edits an object that is not in the drawing.
void ZeFTDOKtoK::SetLinkType(long value) {
    assertWriteEnabled(false, true);
    m_linkType = static_cast<Qv::Int32>(value);
}
void ZeFTDOKtoK::SetLinkName(const wchar_t* value) {
    assertWriteEnabled(false, true);
    m_linkName = value != nullptr ? value : L"";
}
void ZeFTDOKtoK::SetLink(const wchar_t* value) {
    assertWriteEnabled(false, true);
    m_link = value != nullptr ? value : L"";
}
void ZeFTDOKtoK::SetPath(const wchar_t* value) {
    assertWriteEnabled(false, true);
    m_path = value != nullptr ? value : L"";
}
void ZeFTDOKtoK::SetSelObjs(bool value) {
    assertWriteEnabled(false, true);
    m_selObjs = value;
}
void ZeFTDOKtoK::SetConOffs(bool value) {
    assertWriteEnabled(false, true);
    m_conOffs = value;
}
void ZeFTDOKtoK::SetRemNodes(bool value) {
    assertWriteEnabled(false, true);
    m_remNodes = value;
}
void ZeFTDOKtoK::SetTransCon(bool value) {
    assertWriteEnabled(false, true);
    m_transCon = value;
}
void ZeFTDOKtoK::SetSupFoot(bool value) {
    assertWriteEnabled(false, true);
    m_supFoot = value;
}
void ZeFTDOKtoK::SetPl2Pan(bool value) {
    assertWriteEnabled(false, true);
    m_pl2Pan = value;
}
void ZeFTDOKtoK::SetPlDetTol(double value) {
    assertWriteEnabled(false, true);
    m_plDetTol = value;
}
void ZeFTDOKtoK::SetNodeCrPrec(double value) {
    assertWriteEnabled(false, true);
    m_nodeCrPrec = value;
}

// --- Attributes ----------------------------------------------------------------------------------

KdIAttribute* ZeFTDOKtoK::GetAttribute(long attribute, int) {
    return attribute >= kAttrGeneral && attribute <= kAttrThird ? static_cast<KdIAttribute*>(this)
                                                                : nullptr;
}

bool ZeFTDOKtoK::GetParamNum(long, int&) {
    return false;
}
bool ZeFTDOKtoK::SetParamNum(long, int) {
    return false;
}

bool* ZeFTDOKtoK::Flag(long param) {
    switch (param) {
        case kParSelObjs:
            return &m_selObjs;
        case kParConOffs:
            return &m_conOffs;
        case kParRemNodes:
            return &m_remNodes;
        case kParTransCon:
            return &m_transCon;
        case kParPl2Pan:
            return &m_pl2Pan;
        case kParSupFoot:
            return &m_supFoot;
        default:
            return nullptr;
    }
}

bool ZeFTDOKtoK::GetValue(long p, long& v, int) {
    if (p == kParLinkType) {
        v = GetLinkType();
        return true;
    }
    if (const bool* flag = Flag(p); flag != nullptr) {
        assertReadEnabled();
        v = *flag ? 1 : 0;
        return true;
    }
    return false;
}

bool ZeFTDOKtoK::SetValue(long p, long v, int) {
    if (p == kParLinkType) {
        SetLinkType(v);
        return true;
    }
    if (bool* flag = Flag(p); flag != nullptr) {
        assertWriteEnabled(false, true);
        *flag = v > 0;
        return true;
    }
    return false;
}

bool ZeFTDOKtoK::GetValue(long p, double& v, int) {
    if (p == kParPlDetTol) {
        v = GetPlDetTol();
        return true;
    }
    if (p == kParNodeCrPrec) {
        v = GetNodeCrPrec();
        return true;
    }
    return false;
}

bool ZeFTDOKtoK::SetValue(long p, double v, int) {
    if (p == kParPlDetTol) {
        SetPlDetTol(v);
        return true;
    }
    if (p == kParNodeCrPrec) {
        SetNodeCrPrec(v);
        return true;
    }
    return false;
}

const wchar_t* ZeFTDOKtoK::GetValue(long p, int) {
    switch (p) {
        case kParLinkName:
            return GetLinkName();
        case kParChosenLink:
            return m_chosenLink.c_str();
        case kParPath:
            return GetPath();
        default:
            return nullptr;
    }
}

bool ZeFTDOKtoK::SetValue(long p, const wchar_t* v, int) {
    switch (p) {
        case kParLinkName:
            SetLinkName(v);
            return true;
        case kParChosenLink:
            // Memory only: no write assertion, never filed.
            m_chosenLink = ZEFTString(v != nullptr ? v : L"");
            return true;
        case kParPath:
            SetPath(v);
            return true;
        default:
            return false;
    }
}

// --- Filing --------------------------------------------------------------------------------------

Vstr::ErrorStatus ZeFTDOKtoK::dwgOutFields(QvDbDwgFiler* filer) const {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDataObject::dwgOutFields(filer); es != Vstr::eOk) {
        return es;
    }
    filer->writeUInt16(kClassVersion);
    static_cast<void>(m_container.dwgOutFields(filer));
    filer->writeBool(m_conOffs);
    filer->writeBool(m_pl2Pan);
    filer->writeBool(m_remNodes);
    filer->writeBool(m_selObjs);
    filer->writeBool(m_supFoot);
    filer->writeBool(m_transCon);
    filer->writeInt32(m_linkType);
    filer->writeDouble(m_nodeCrPrec);
    filer->writeDouble(m_plDetTol);
    filer->writeString(m_link);
    filer->writeString(m_linkName);
    filer->writeString(m_path);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTDOKtoK::dwgInFields(QvDbDwgFiler* filer) {
    assertWriteEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDataObject::dwgInFields(filer); es != Vstr::eOk) {
        return es;
    }
    Qv::UInt16 version = 0;
    if (filer->readUInt16(&version) != Vstr::eOk) {
        return filer->filerStatus();
    }
    if (version >= 3) {
        return Vstr::eMakeMeProxy;
    }
    // The container leaves its refusal (a newer format, a count out of bounds) in the filer.
    if (const Vstr::ErrorStatus es = m_container.dwgInFields(filer); es != Vstr::eOk) {
        return es;
    }
    bool conOffs = m_conOffs;
    bool pl2Pan = m_pl2Pan;
    bool remNodes = m_remNodes;
    bool selObjs = m_selObjs;
    bool supFoot = m_supFoot;
    bool transCon = m_transCon;
    Qv::Int32 linkType = m_linkType;
    double nodeCrPrec = m_nodeCrPrec;
    double plDetTol = m_plDetTol;
    std::wstring link;
    std::wstring linkName;
    std::wstring path;
    filer->readBool(&conOffs);
    filer->readBool(&pl2Pan);
    filer->readBool(&remNodes);
    filer->readBool(&selObjs);
    if (version >= 2) {
        filer->readBool(&supFoot);
    }
    filer->readBool(&transCon);
    filer->readInt32(&linkType);
    filer->readDouble(&nodeCrPrec);
    filer->readDouble(&plDetTol);
    filer->readString(link);
    filer->readString(linkName);
    filer->readString(path);
    if (filer->filerStatus() != Vstr::eOk) {
        return filer->filerStatus();
    }
    m_conOffs = conOffs;
    m_pl2Pan = pl2Pan;
    m_remNodes = remNodes;
    m_selObjs = selObjs;
    m_supFoot = supFoot;
    m_transCon = transCon;
    m_linkType = linkType;
    m_nodeCrPrec = nodeCrPrec;
    m_plDetTol = plDetTol;
    m_link = link;
    m_linkName = linkName;
    m_path = path;
    return filer->filerStatus();
}
