// Assemblies and schemes: connectors, names of old records, membership with connectors and
// sub-groups, the sub-group cycle check and limit, remapping and filing.

#include <jobsettings/accessors.h>
#include <jobsettings/rootdict.h>
#include <qvhost/dbidmap.h>

#include "group_support.h"

namespace {

using Ids = std::vector<QvDbObjectId>;

TEST_F(GroupTest, AddConnectorRefusesOwnInvalidMarksAndContainers) {
    const QvDbObjectId assembly = Group<ZeFTDOAssembly>({Part()});
    const QvDbObjectId mark = Group<ZeFTDOKMGroup>({Part()});
    const QvDbObjectId holder = Group<ZeFTDOAssembly>({});
    ASSERT_TRUE(Write<ZeFTDOAssembly>(holder)->AddConnector(assembly));
    struct Case {
        const char* what;
        QvDbObjectId candidate;
    };
    const Case cases[] = {{"own id", assembly},
                          {"null id", QvDbObjectId::kNull},
                          {"mark group", mark},
                          {"assembly holding it as connector", holder}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto open = Write<ZeFTDOAssembly>(assembly);
        EXPECT_FALSE(open->AddConnector(c.candidate));
        EXPECT_EQ(open->GetConnectorsCount(), 0u);
    }
    const QvDbObjectId part = Part();
    auto open = Write<ZeFTDOAssembly>(assembly);
    EXPECT_TRUE(open->AddConnector(part));
    EXPECT_TRUE(open->AddConnector(part));
    EXPECT_EQ(open->GetConnectorsCount(), 2u);
    EXPECT_FALSE(open->RemoveConnector(2u));
    EXPECT_TRUE(open->RemoveConnector(part));
    EXPECT_EQ(open->GetConnectorsCount(), 1u);
    EXPECT_TRUE(open->isMember(part));
    EXPECT_TRUE(open->GetConnector(5).isNull());
}

TEST_F(GroupTest, ConnectorsCountForMembersSumsAndContainment) {
    const QvDbObjectId inner = Group<ZeFTDOAssembly>({Part(2.0)});
    const QvDbObjectId innerConnector = Part(3.0);
    ASSERT_TRUE(Write<ZeFTDOAssembly>(inner)->AddConnector(innerConnector));
    const QvDbObjectId a = Part(5.0);
    const QvDbObjectId assembly = Group<ZeFTDOAssembly>({a});
    ASSERT_TRUE(Write<ZeFTDOAssembly>(assembly)->AddConnector(inner));
    ASSERT_TRUE(Write<ZeFTDOAssembly>(assembly)->AddConnector(a));
    QvDbObjectIdArray all;
    Read<ZeFTDOAssembly>(assembly)->GetAllMembers(all);
    EXPECT_EQ(all.length(), 3);
    EXPECT_FALSE(all.contains(inner));
    EXPECT_TRUE(all.contains(innerConnector));
    EXPECT_DOUBLE_EQ(Read<ZeFTDOAssembly>(assembly)->Weight(), 10.0);
    EXPECT_TRUE(Read<ZeFTDOAssembly>(assembly)->isRecursivelyContainMember(innerConnector));
}

TEST_F(GroupTest, AssemblyNamesAndTheirParameters) {
    const QvDbObjectId assembly = Group<ZeFTDOAssembly>({Part()});
    auto open = Write<ZeFTDOAssembly>(assembly);
    open->SetAssemblyName(L"A1");
    open->SetGroupName(L"");
    EXPECT_STREQ(open->GetGroupName(), L"A1");
    ZEFTString ui;
    open->GetUIName(ui);
    EXPECT_STREQ(ui.c_str(), L"A1");
    open->SetGroupName(L"G");
    EXPECT_STREQ(open->GetGroupName(), L"G");
    long value = 0;
    EXPECT_FALSE(open->GetValue(ZeFTDOGroup::kParMemberCount, value, 0));
    EXPECT_TRUE(open->GetIsAssembly());
    open->SetAssemblyNumber(12);
    EXPECT_EQ(open->GetAssemblyNumber(), 12);
}

TEST_F(GroupTest, RemapDropsConnectorsThatWereNotCloned) {
    const QvDbObjectId a = Part();
    const QvDbObjectId kept = Part();
    const QvDbObjectId lost = Part();
    const QvDbObjectId assembly = Group<ZeFTDOAssembly>({a});
    ASSERT_TRUE(Write<ZeFTDOAssembly>(assembly)->AddConnector(kept));
    ASSERT_TRUE(Write<ZeFTDOAssembly>(assembly)->AddConnector(lost));
    QvDbIdMapping mapping;
    const QvDbObjectId aClone = Part();
    const QvDbObjectId keptClone = Part();
    mapping.assign(QvDbIdPair(a, aClone, true));
    mapping.assign(QvDbIdPair(kept, keptClone, true));
    auto open = Write<ZeFTDOAssembly>(assembly);
    open->setPositionToBeNotified(false);
    open->RemapDataObjectsLinks(mapping);
    ASSERT_EQ(open->GetConnectorsCount(), 1u);
    EXPECT_EQ(open->GetConnector(0), keptClone);
    EXPECT_EQ(open->GetMemberId(0), aClone);
    EXPECT_TRUE(open->isPositionToBeNotified());
}

// --- Old assembly records ------------------------------------------------------------------------

class AssemblyRecordTest : public GroupTest {
  protected:
    Vstr::ErrorStatus ReadAssembly(Qv::UInt16 version, const std::wstring& groupName,
                                   ZeFTDOAssembly& into, Qv::UInt32 count = 0) {
        QvDbMemoryFiler filer(QvDb::kFileFiler, db());
        const ZeFTDOAssembly base;
        GroupRecord group;
        group.name = groupName;
        group.members = {m_main};
        group.mainPart = 0;
        group.write(&filer, base);
        filer.writeUInt16(version);
        filer.writeInt32(7);
        filer.writeUInt32(count);
        if (version >= 3) {
            filer.writeString(L"stored");
        }
        filer.rewind();
        return into.dwgInFields(&filer);
    }
    QvDbObjectId m_main = Part();
};

TEST_F(AssemblyRecordTest, NamesOfOldRecordsWithoutSettingsAreTheStoredOnes) {
    struct Case {
        Qv::UInt16 version;
        const wchar_t* name;
    };
    const Case cases[] = {{0, L"grp"}, {1, L"grp"}, {2, L"grp"}, {3, L"stored"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ZeFTDOAssembly assembly;
        ASSERT_EQ(ReadAssembly(c.version, L"grp", assembly), Vstr::eOk);
        EXPECT_STREQ(assembly.GetAssemblyName(), c.name);
        EXPECT_EQ(assembly.GetAssemblyNumber(), 7);
        if (c.version < 3) {
            EXPECT_STREQ(assembly.ZeFTDOGroup::GetGroupName(), L"");
            EXPECT_EQ(assembly.GetAssemblyStoredVersion(), 2);
        }
    }
    // Reading creates no settings in the drawing.
    if (QvDbDictionary* root = GetRootDict(db(), QvDb::kForRead, false); root != nullptr) {
        QvDbObjectId steel;
        EXPECT_NE(root->getAt(L"ZEFS", steel), Vstr::eOk);
        root->close();
    }
    ZeFTDOAssembly newer;
    EXPECT_EQ(ReadAssembly(4, L"grp", newer), Vstr::eMakeMeProxy);
    ZeFTDOAssembly huge;
    EXPECT_NE(ReadAssembly(3, L"grp", huge, 0xFFFFFFF0u), Vstr::eOk);
    EXPECT_EQ(huge.GetConnectorsCount(), 0u);
}

TEST_F(AssemblyRecordTest, AVersionOneRecordTakesItsNameFromTheSettingsOfItsDrawing) {
    SteelSettings settings(db());
    ASSERT_NE(settings.get(), nullptr);
    Write<TPart>(m_main)->memberName = L"MEMBER";
    struct Case {
        int nomenclature;
        const wchar_t* text;
        const wchar_t* expected;
    };
    const Case cases[] = {{1, L"ASM", L"MEMBER"}, {0, L"ASM", L"ASM"}, {0, L"", L"grp"}};
    for (const Case& c : cases) {
        settings->General.AssembliesNomenclature = c.nomenclature;
        settings->General.AssembliesText = ZEFTString(c.text);
        ASSERT_TRUE(settings.store());
        ZeFTDOAssembly assembly;
        ASSERT_EQ(ReadAssembly(1, L"grp", assembly), Vstr::eOk);
        EXPECT_STREQ(assembly.GetAssemblyName(), c.expected);
        ZeFTDOAssembly zero;
        ASSERT_EQ(ReadAssembly(0, L"grp", zero), Vstr::eOk);
        EXPECT_STREQ(zero.GetAssemblyName(), L"grp");
    }
}

// --- Schemes -------------------------------------------------------------------------------------

ZeFTSubGroup Sub(const wchar_t* name, const Ids& ids) {
    QvDbObjectIdArray members;
    for (const QvDbObjectId& id : ids) {
        members.append(id);
    }
    return ZeFTSubGroup(name, members);
}

TEST_F(GroupTest, SubGroupsThatWouldFormACycleAreRefusedAndTheOldSlotStays) {
    const QvDbObjectId top = Part();
    const QvDbObjectId scheme = Group<ZeFTDOScheme>({Part()});
    ASSERT_TRUE(Write<ZeFTDOScheme>(scheme)->addSubGroup(Sub(L"Top", {top})));
    const QvDbObjectId container = Group({scheme});
    const QvDbObjectId outer = Group<ZeFTDOAssembly>({container});
    for (const QvDbObjectId& bad : {scheme, container, outer}) {
        auto open = Write<ZeFTDOScheme>(scheme);
        EXPECT_FALSE(open->addSubGroup(Sub(L"Bad", {Part(), bad})));
        EXPECT_FALSE(open->setSubGroup(0, Sub(L"Bad", {bad})));
        ASSERT_EQ(open->getSubGroupsCount(), 1u);
        EXPECT_STREQ(open->getSubGroup(0)->getName(), L"Top");
        EXPECT_EQ(open->getSubGroup(0)->GetCount(), 1);
    }
    auto open = Write<ZeFTDOScheme>(scheme);
    EXPECT_FALSE(open->setSubGroup(1, Sub(L"x", {})));
    EXPECT_EQ(open->getSubGroup(1), nullptr);
    EXPECT_EQ(open->getSubGroupIndex(nullptr), -1);
    EXPECT_EQ(open->getSubGroupIndex(open->getSubGroup(0)), 0);
}

TEST_F(GroupTest, SchemeMembershipThroughSubGroups) {
    const QvDbObjectId direct = Part(1.0);
    const QvDbObjectId second = Part(2.0);
    const QvDbObjectId deep = Part(4.0);
    const QvDbObjectId nested = Group({deep});
    const QvDbObjectId scheme = Group<ZeFTDOScheme>({direct});
    ASSERT_TRUE(Write<ZeFTDOScheme>(scheme)->addSubGroup(Sub(L"S", {direct, second, nested})));
    auto open = Read<ZeFTDOScheme>(scheme);
    EXPECT_TRUE(open->isMember(direct));
    EXPECT_TRUE(open->isMember(second));
    EXPECT_FALSE(open->isMember(deep));
    EXPECT_TRUE(open->isRecursivelyContainMember(deep));
    EXPECT_FALSE(open->isEmpty());
    EXPECT_DOUBLE_EQ(open->Weight(), 7.0);
    QvDbObjectIdArray ids;
    EXPECT_EQ(open->getObjectsToPropagation(ids), 0);
    EXPECT_TRUE(Read<ZeFTDOScheme>(Group<ZeFTDOScheme>({Part()}))->isEmpty());
}

TEST_F(GroupTest, RemovingAMemberTakesItFromEverySubGroup) {
    const QvDbObjectId a = Part();
    const QvDbObjectId scheme = Group<ZeFTDOScheme>({});
    auto open = Write<ZeFTDOScheme>(scheme);
    ASSERT_TRUE(open->addSubGroup(Sub(L"1", {a, a})));
    ASSERT_TRUE(open->addSubGroup(Sub(L"2", {a})));
    EXPECT_TRUE(open->RemoveMember(a));
    EXPECT_EQ(open->getSubGroup(0)->GetCount(), 1);
    EXPECT_EQ(open->getSubGroup(1)->GetCount(), 0);
    open->RemoveAllMembers();
    EXPECT_EQ(open->getSubGroupsCount(), 0u);
}

TEST_F(GroupTest, TheSubGroupCountStopsAtWhatItsSixteenBitsHold) {
    ZeFTDOScheme scheme;
    for (unsigned i = 0; i < ZeFTDOScheme::kMaxSubGroups; ++i) {
        ASSERT_TRUE(scheme.addSubGroup(ZeFTSubGroup()));
    }
    EXPECT_FALSE(scheme.addSubGroup(ZeFTSubGroup()));
    EXPECT_EQ(scheme.getSubGroupsCount(), ZeFTDOScheme::kMaxSubGroups);
}

TEST_F(GroupTest, SchemesFileTheirSubGroupsAndRefuseNewerOnes) {
    const QvDbObjectId a = Part();
    const QvDbObjectId b = Part();
    ZeFTDOScheme scheme;
    ASSERT_TRUE(scheme.addSubGroup(Sub(L"Top", {a})));
    ASSERT_TRUE(scheme.addSubGroup(Sub(L"Bottom", {a, b})));
    QvDbMemoryFiler filer(QvDb::kFileFiler, db());
    ASSERT_EQ(scheme.dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    ZeFTDOScheme back;
    ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
    ASSERT_EQ(back.getSubGroupsCount(), 2u);
    EXPECT_STREQ(back.getSubGroup(1)->getName(), L"Bottom");
    EXPECT_EQ(back.getSubGroup(1)->members()[1], b);

    ZeFTSubGroup newer;
    QvDbMemoryFiler sub(QvDb::kFileFiler, db());
    sub.writeUInt16(2);
    sub.rewind();
    EXPECT_EQ(newer.dwgInFields(&sub), Vstr::eMakeMeProxy);
    EXPECT_EQ(newer.dwgInFields(nullptr), Vstr::eNoDatabase);
    QvDbMemoryFiler huge(QvDb::kFileFiler, db());
    huge.writeUInt16(1);
    huge.writeUInt32(0x7FFFFFFF);
    huge.rewind();
    EXPECT_NE(newer.dwgInFields(&huge), Vstr::eOk);
}

TEST_F(GroupTest, SchemeRemapDropsSubGroupMembersThatWereNotCloned) {
    const QvDbObjectId a = Part();
    const QvDbObjectId b = Part();
    const QvDbObjectId scheme = Group<ZeFTDOScheme>({});
    ASSERT_TRUE(Write<ZeFTDOScheme>(scheme)->addSubGroup(Sub(L"S", {a, b})));
    QvDbIdMapping mapping;
    const QvDbObjectId bClone = Part();
    mapping.assign(QvDbIdPair(b, bClone, true));
    auto open = Write<ZeFTDOScheme>(scheme);
    open->setPositionToBeNotified(false);
    open->RemapDataObjectsLinks(mapping);
    ASSERT_EQ(open->getSubGroup(0)->GetCount(), 1);
    EXPECT_EQ(open->getSubGroup(0)->members()[0], bClone);
    EXPECT_TRUE(open->isPositionToBeNotified());
}

}  // namespace
