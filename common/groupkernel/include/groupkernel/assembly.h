#pragma once
// ZeFTDOAssembly: a group that the steel modules treat as a unit of its own, with its own name
// and number and, beside its members, connectors: data objects attached to the assembly that
// count as part of it for membership, collection, containment and propagation.

#include "groupkernel/group.h"

class GROUPKERNEL_API ZeFTDOAssembly : public ZeFTDOGroup {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTDOAssembly);
    ZEFT_DECLARE_UNIT_MEMBERS();
    static constexpr Qv::UInt16 kClassVersion = 3;

    ZeFTDOAssembly();
    ZeFTDOAssembly(const ZeFTDOAssembly& other);
    ZeFTDOAssembly& operator=(const ZeFTDOAssembly& other);
    ~ZeFTDOAssembly() override;

    void* operator new[](std::size_t) noexcept { return nullptr; }
    void operator delete[](void*) noexcept {}
    void* operator new(std::size_t size) { return ::operator new(size); }
    void operator delete(void* p) noexcept { ::operator delete(p); }

    Vstr::ErrorStatus getClassID(_GUID* classId) const override;

    const wchar_t* GetAssemblyName() const;
    void SetAssemblyName(const wchar_t* name);
    long GetAssemblyNumber() const override;
    void SetAssemblyNumber(long number) override;

    unsigned GetConnectorsCount() const;
    QvDbObjectId GetConnector(unsigned index) const;
    int GetConnectorIndex(const QvDbObjectId& id) const;
    [[nodiscard]] bool AddConnector(const QvDbObjectId& id);
    bool RemoveConnector(unsigned index);
    bool RemoveConnector(const QvDbObjectId& id);

    const wchar_t* GetGroupName() const override;
    void GetUIName(ZEFTString& name) const override;
    bool GetIsAssembly() const override { return true; }
    bool isMember(const QvDbObjectId& id) const override;
    void GetAllMembers(QvDbObjectIdArray& out) const override;
    bool isRecursivelyContainMember(const QvDbObjectId& id) const override;
    int getObjectsToPropagation(QvDbObjectIdArray& ids) const override;
    bool SubstituteMember(const QvDbObjectId& oldId, const QvDbObjectId& newId) override;
    void RemoveAllMembers() override;
    using ZeFTDOGroup::RemoveMember;
    bool RemoveMember(ZeFTDataObject* member) override;
    void SetPositionId(const QvDbObjectId& id) override;
    void RemapDataObjectsLinks(const QvDbIdMapping& mapping) override;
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
    Qv::UInt16 GetAssemblyStoredVersion() const { return m_storedVersion; }

  protected:
    bool PostToDb(QvDbDatabase* db) override;

  private:
    // The interface name of a v0/v1 record, from the settings of the drawing being read.
    void NameFromSettings(ZEFTString& name, QvDbDatabase* db) const;

    Qv::Int32 m_number = -1;
    QvDbObjectIdArray m_connectors;
    wchar_t* m_assemblyName = nullptr;  // host string
    Qv::UInt16 m_storedVersion = 0;
};
