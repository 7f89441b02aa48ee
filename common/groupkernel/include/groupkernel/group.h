#pragma once
// ZeFTDOGroup: a data object whose content is an ordered list of other data objects. Members
// may be groups themselves; the group names one member its main part. Assemblies, mark groups
// and schemes derive from it. The group does not give its members its id: the code that adds a
// member calls the member's addGroupId as well.

#include <qvhost/gevec3d.h>

#include <vector>

#include "groupkernel/dataobject.h"
#include "groupkernel/unitclass.h"

class QvDbDictionary;

class GROUPKERNEL_API ZeFTDOGroup : public ZeFTDataObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTDOGroup);
    ZEFT_DECLARE_UNIT_MEMBERS();
    static constexpr Qv::UInt16 kClassVersion = 2;

    enum GroupType : Qv::Int32 { kPlainGroup = 0, kInterfaceGroup = 1 };
    enum : long {
        kAttrGroup = 777,
        kParMemberCount = 8326,
        kParZero = 8327,
        kParIgnored1 = 8328,
        kParIgnored2 = 8329,
    };

    ZeFTDOGroup();
    ZeFTDOGroup(const ZeFTDOGroup& other);
    ZeFTDOGroup& operator=(const ZeFTDOGroup& other);
    ~ZeFTDOGroup() override;

    void* operator new[](std::size_t) noexcept { return nullptr; }
    void operator delete[](void*) noexcept {}
    void* operator new(std::size_t size) { return ::operator new(size); }
    void operator delete(void* p) noexcept { ::operator delete(p); }

    Vstr::ErrorStatus getClassID(_GUID* classId) const override;

    // --- Members -------------------------------------------------------------------------------
    [[nodiscard]] bool AddMember(QvDbObjectId id);
    [[nodiscard]] bool AddMember(ZeFTDataObject* member);
    virtual bool RemoveMember(QvDbObjectId id);
    bool RemoveMember(ZeFTDataObject* member) override;
    virtual void RemoveAllMembers();
    virtual bool SubstituteMember(const QvDbObjectId& oldId, const QvDbObjectId& newId);
    virtual bool isMember(const QvDbObjectId& id) const;
    int GetMemberIndex(const QvDbObjectId& id) const;
    QvDbObjectId GetMemberId(unsigned index) const;
    // The member open for read; the caller closes it. Null out of range or for no data object.
    ZeFTDataObject* GetMember(unsigned index) const;
    int GetCount() const override;
    virtual bool isEmpty() const;
    // Every data object reachable through the group, nested groups expanded, each once. A group
    // met again on the walk's own path (a cycle read from a file) is skipped.
    virtual void GetAllMembers(QvDbObjectIdArray& out) const;
    virtual bool isRecursivelyContainMember(const QvDbObjectId& id) const;
    long GetMainPartIndex() const;
    void SetMainPartIndex(long index);

    // --- Names and numbers ---------------------------------------------------------------------
    virtual bool GetIsAssembly() const;
    virtual const wchar_t* GetGroupName() const;
    void SetGroupName(const wchar_t* name);
    void GetUIName(ZEFTString& name) const override;
    virtual long GetAssemblyNumber() const;
    virtual void SetAssemblyNumber(long number);
    GroupType groupType() const;
    void SetGroupType(GroupType type);
    Qv::UInt16 GetStoredVersion() const { return m_storedVersion; }

    // --- Copying and cloning -------------------------------------------------------------------
    // Copies of the members posted into dictionary, collected in a new group of this class that
    // the caller owns (null without a dictionary). The caller's open of the dictionary is
    // handed over: posting closes it.
    virtual std::unique_ptr<ZeFTDOGroup> CopyTo(QvDbDictionary* dictionary);
    void RemapDataObjectsLinks(const QvDbIdMapping& mapping) override;
    eMultiplification isIntendedToMultiply() override { return kMultiplyMembers; }
    int getObjectsToPropagation(QvDbObjectIdArray& ids) const override;

    // --- Extents, dimensions and sums ----------------------------------------------------------
    void GetGeomExtents(QvDbExtents& extents) const override;
    void GetGeomExtents(QvDbExtents& extents, std::vector<QvDbObjectId> excluded) const;
    void GetProjExtents(const QvGeMatrix3d& m, QvGePoint2d& min, QvGePoint2d& max) const override;
    QvGeVector3d GetDimensions() const;
    QvGeMatrix3d GetActiveOCS() override;
    const wchar_t* GetFinishingOfSurface() const override;
    double Weight() const override;
    double Area() const override;
    double PaintedArea() const override;
    double BodyWeight() const override;
    double BodyArea() const override;

    // --- Attributes ----------------------------------------------------------------------------
    const wchar_t* GetName() const override { return L"ZEFS_OBJ_GROUP"; }
    KdIAttribute* GetAttribute(long attribute, int index) override;
    bool GetParamNum(long param, int& count) override;
    bool SetParamNum(long param, int count) override;
    using ZeFTDataObject::GetValue;
    using ZeFTDataObject::SetValue;
    bool GetValue(long p, long& v, int i) override;
    bool SetValue(long p, long v, int i) override;

    // --- Host protocol -------------------------------------------------------------------------
    Vstr::ErrorStatus subErase(bool erasing) override;
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  protected:
    bool PostToDb(QvDbDatabase* db) override;
    // The candidate check of AddMember and AddConnector: false for a mark group and for a group
    // that contains this group.
    bool AcceptsCandidate(const ZeFTDataObject* candidate) const;
    bool AcceptsCandidate(const QvDbObjectId& id) const;
    const QvDbObjectIdArray& Members() const { return m_members; }
    // Sums one value over GetAllMembers.
    double Sum(double (ZeFTDataObject::*value)() const) const;

  private:
    QvDbObjectIdArray m_members;
    Qv::Int32 m_mainPart = -1;
    bool m_isAssembly = false;
    wchar_t* m_name = nullptr;  // host string
    Qv::Int32 m_assemblyNumber = -1;
    GroupType m_type = kPlainGroup;
    Qv::UInt16 m_storedVersion = 0;
};
