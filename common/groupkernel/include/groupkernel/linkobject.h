#pragma once
// ZeFTDOKtoK: the link between the steel model and the structural analysis product. It keeps
// the exchange container with the exchanged model, the kind, name and path of the link and the
// options of the exchange, all reached through the numbered attribute interface.

#include <corelib/zeftstring.h>
#include <sharedmodel/ktokcontainer.h>

#include "groupkernel/dataobject.h"
#include "groupkernel/unitclass.h"

class GROUPKERNEL_API ZeFTDOKtoK : public ZeFTDataObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTDOKtoK);
    ZEFT_DECLARE_UNIT_MEMBERS();
    static constexpr Qv::UInt16 kClassVersion = 2;

    enum : long {
        kAttrGeneral = 400,
        kAttrSecond = 401,
        kAttrThird = 402,
        kParLinkType = 4001,
        kParLinkName = 4002,
        kParChosenLink = 4003,
        kParPath = 4004,
        kParSelObjs = 4005,
        kParConOffs = 4006,
        kParRemNodes = 4007,
        kParTransCon = 4008,
        kParPl2Pan = 4009,
        kParPlDetTol = 4010,
        kParNodeCrPrec = 4011,
        kParSupFoot = 8711,
    };

    ZeFTDOKtoK();
    ZeFTDOKtoK(const ZeFTDOKtoK& other);
    ZeFTDOKtoK& operator=(const ZeFTDOKtoK& other);
    ~ZeFTDOKtoK() override;

    void* operator new[](std::size_t) noexcept { return nullptr; }
    void operator delete[](void*) noexcept {}
    void* operator new(std::size_t size) { return ::operator new(size); }
    void operator delete(void* p) noexcept { ::operator delete(p); }

    ZEFTKtoKContainer& GetContainer() { return m_container; }
    const ZEFTKtoKContainer& GetContainer() const { return m_container; }

    long GetLinkType() const;
    const wchar_t* GetLinkName() const;
    const wchar_t* GetLink() const;
    const wchar_t* GetPath() const;
    bool GetSelObjs() const;
    bool GetConOffs() const;
    bool GetRemNodes() const;
    bool GetSupFoot() const;
    bool GetTransCon() const;
    bool GetPl2Pan() const;
    double GetPlDetTol() const;
    double GetNodeCrPrec() const;
    void SetLinkType(long value);
    void SetLinkName(const wchar_t* value);
    void SetLink(const wchar_t* value);
    void SetPath(const wchar_t* value);
    void SetSelObjs(bool value);
    void SetConOffs(bool value);
    void SetRemNodes(bool value);
    void SetTransCon(bool value);
    void SetSupFoot(bool value);
    void SetPl2Pan(bool value);
    void SetPlDetTol(double value);
    void SetNodeCrPrec(double value);

    const wchar_t* GetName() const override { return L"ZEFS_K2K_OBJ"; }
    KdIAttribute* GetAttribute(long attribute, int index) override;
    bool GetParamNum(long param, int& count) override;
    bool SetParamNum(long param, int count) override;
    using ZeFTDataObject::GetValue;
    using ZeFTDataObject::SetValue;
    bool GetValue(long p, long& v, int i) override;
    bool SetValue(long p, long v, int i) override;
    bool GetValue(long p, double& v, int i) override;
    bool SetValue(long p, double v, int i) override;
    const wchar_t* GetValue(long p, int i) override;
    bool SetValue(long p, const wchar_t* v, int i) override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  private:
    bool* Flag(long param);

    ZEFTString m_chosenLink;  // memory only
    ZEFTKtoKContainer m_container;
    Qv::Int32 m_linkType = 0;
    std::wstring m_linkName;
    std::wstring m_link;
    std::wstring m_path;
    bool m_selObjs = true;
    bool m_conOffs = true;
    bool m_remNodes = false;
    bool m_transCon = true;
    bool m_pl2Pan = false;
    bool m_supFoot = false;
    double m_plDetTol = 0.0;
    double m_nodeCrPrec = 0.0;
};
