#pragma once
// ZeFTDOKMGroup: one occurrence of a mark. All mark groups that bear the same group name form one
// mark; the mark's forces live in the drawing's project registry under the name, so that every
// occurrence shares them. A mark group is never a member of another group.

#include "groupkernel/group.h"

class GROUPKERNEL_API ZeFTDOKMGroup : public ZeFTDOGroup {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTDOKMGroup);
    ZEFT_DECLARE_UNIT_MEMBERS();
    static constexpr Qv::UInt16 kClassVersion = 1;
    static constexpr const wchar_t* forcesKey = L"\\KMMarkForces\\";
    static constexpr const wchar_t* transversalVal = L"TransversalForce";
    static constexpr const wchar_t* normalVal = L"NormalForce";
    static constexpr const wchar_t* momentVal = L"MomentForce";

    ZeFTDOKMGroup() = default;
    ZeFTDOKMGroup(const ZeFTDOKMGroup&) = default;
    ZeFTDOKMGroup& operator=(const ZeFTDOKMGroup&) = default;
    ~ZeFTDOKMGroup() override;

    void* operator new[](std::size_t) noexcept { return nullptr; }
    void operator delete[](void*) noexcept {}
    void* operator new(std::size_t size) { return ::operator new(size); }
    void operator delete(void* p) noexcept { ::operator delete(p); }

    Vstr::ErrorStatus getClassID(_GUID* classId) const override;

    // Forces of a mark by name: 0.0 (or false) for a null or empty name, without touching the
    // registry; a missing key or value reads 0.0.
    static double GetTransversalForce(const wchar_t* markName);
    static double GetNormalForce(const wchar_t* markName);
    static double GetMomentForce(const wchar_t* markName);
    [[nodiscard]] static bool SetTransversalForce(const wchar_t* markName, double value);
    [[nodiscard]] static bool SetNormalForce(const wchar_t* markName, double value);
    [[nodiscard]] static bool SetMomentForce(const wchar_t* markName, double value);
    double GetTransversalForce() const;
    double GetNormalForce() const;
    double GetMomentForce() const;
    [[nodiscard]] bool SetTransversalForce(double value);
    [[nodiscard]] bool SetNormalForce(double value);
    [[nodiscard]] bool SetMomentForce(double value);

    // The materials of the mark's members, their dictionary names joined by ";", and how many.
    static int GetMaterials(const wchar_t* markName, ZEFTString& out);
    int GetMaterials(ZEFTString& out) const;
    // Mark groups of the working drawing that bear this group's name.
    int GetQuantity() const;

    void GetUIName(ZEFTString& name) const override;
    eMultiplification isIntendedToMultiply() override { return kNoMultiplication; }
    Vstr::ErrorStatus subErase(bool erasing) override;
    std::unique_ptr<ZeFTDOGroup> CopyTo(QvDbDictionary* dictionary) override;
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Qv::UInt16 GetKMStoredVersion() const { return m_storedVersion; }

  protected:
    bool PostToDb(QvDbDatabase* db) override;

  private:
    static bool getForce(const wchar_t* markName, const wchar_t* valueName, double& value);
    static bool setForce(const wchar_t* markName, const wchar_t* valueName, double value);

    Qv::UInt16 m_storedVersion = 0;
};
