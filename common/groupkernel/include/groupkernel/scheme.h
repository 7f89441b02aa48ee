#pragma once
// ZeFTDOScheme: a group whose members are also sorted into named sub-groups (ZeFTSubGroup) for
// the single-line drawings. Sub-groups live inside their scheme and are filed with it.

#include <corelib/zeftstring.h>

#include <memory>
#include <vector>

#include "groupkernel/group.h"

class GROUPKERNEL_API ZeFTSubGroup : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTSubGroup);
    static constexpr Qv::UInt16 kClassVersion = 1;

    ZeFTSubGroup();
    ZeFTSubGroup(const ZeFTSubGroup& other);
    ZeFTSubGroup& operator=(const ZeFTSubGroup& other);
    ZeFTSubGroup(const wchar_t* name, const QvDbObjectIdArray& members);
    ~ZeFTSubGroup() override;

    void* operator new[](std::size_t) noexcept { return nullptr; }
    void operator delete[](void*) noexcept {}
    void* operator new(std::size_t size) { return ::operator new(size); }
    void operator delete(void* p) noexcept { ::operator delete(p); }

    const wchar_t* getName() const { return m_name.c_str(); }
    void setName(const wchar_t* name);
    void getMembers(QvDbObjectIdArray& out) const { out = m_members; }
    void setMembers(const QvDbObjectIdArray& members) { m_members = members; }
    const QvDbObjectIdArray& members() const { return m_members; }
    int GetCount() const { return m_members.length(); }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;

  private:
    ZEFTString m_name;
    QvDbObjectIdArray m_members;
};

class GROUPKERNEL_API ZeFTDOScheme : public ZeFTDOGroup {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTDOScheme);
    ZEFT_DECLARE_UNIT_MEMBERS();
    static constexpr Qv::UInt16 kClassVersion = 1;
    // The count is filed in 16 bits.
    static constexpr unsigned kMaxSubGroups = 0xFFFF;

    ZeFTDOScheme();
    ZeFTDOScheme(const ZeFTDOScheme& other);
    ZeFTDOScheme& operator=(const ZeFTDOScheme& other);
    ~ZeFTDOScheme() override;

    void* operator new[](std::size_t) noexcept { return nullptr; }
    void operator delete[](void*) noexcept {}
    void* operator new(std::size_t size) { return ::operator new(size); }
    void operator delete(void* p) noexcept { ::operator delete(p); }

    Vstr::ErrorStatus getClassID(_GUID* classId) const override;

    unsigned getSubGroupsCount() const;
    const ZeFTSubGroup* getSubGroup(unsigned index) const;
    int getSubGroupIndex(const ZeFTSubGroup* subGroup) const;
    [[nodiscard]] bool setSubGroup(unsigned index, const ZeFTSubGroup& subGroup);
    [[nodiscard]] bool addSubGroup(const ZeFTSubGroup& subGroup);
    bool removeSubGroup(unsigned index);

    bool RemoveMember(QvDbObjectId id) override;
    bool RemoveMember(ZeFTDataObject* member) override;
    void RemoveAllMembers() override;
    bool isMember(const QvDbObjectId& id) const override;
    void GetAllMembers(QvDbObjectIdArray& out) const override;
    bool isRecursivelyContainMember(const QvDbObjectId& id) const override;
    bool isEmpty() const override;
    void RemapDataObjectsLinks(const QvDbIdMapping& mapping) override;
    eMultiplification isIntendedToMultiply() override { return kNoMultiplication; }
    int getObjectsToPropagation(QvDbObjectIdArray&) const override { return 0; }
    Vstr::ErrorStatus subErase(bool erasing) override;
    std::unique_ptr<ZeFTDOGroup> CopyTo(QvDbDictionary* dictionary) override;

    bool GetParamNum(long param, int& count) override;
    bool SetParamNum(long param, int count) override;
    using ZeFTDOGroup::GetValue;
    using ZeFTDOGroup::SetValue;
    bool GetValue(long p, long& v, int i) override;
    bool SetValue(long p, long v, int i) override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Qv::UInt16 GetSchemeStoredVersion() const { return m_storedVersion; }

  protected:
    bool PostToDb(QvDbDatabase* db) override;

  private:
    // False when members name the scheme or a group that contains it.
    bool PassesCycleCheck(const QvDbObjectIdArray& members) const;

    std::vector<std::unique_ptr<ZeFTSubGroup>> m_subGroups;
    Qv::UInt16 m_storedVersion = 0;
};
