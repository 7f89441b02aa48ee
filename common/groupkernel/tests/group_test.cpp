// Groups: the refusals of AddMember, the main part index, collection and containment, cycles
// read from files, cloning, filing, the erase walk, extents, dimensions and sums.

#include <qvhost/dbidmap.h>

#include "group_support.h"

namespace {

using Ids = std::vector<QvDbObjectId>;

// --- Adding --------------------------------------------------------------------------------------

TEST_F(GroupTest, AddMemberRefusesWhatWouldBreakTheRules) {
    const QvDbObjectId a = Part();
    const QvDbObjectId g = Group({a});
    const QvDbObjectId mark = Group<ZeFTDOKMGroup>({Part()});
    const QvDbObjectId inner = Group({g});      // contains g
    const QvDbObjectId outer = Group({inner});  // contains g through inner
    struct Case {
        const char* what;
        QvDbObjectId candidate;
    };
    const Case cases[] = {
        {"own id", g},
        {"null id", QvDbObjectId::kNull},
        {"mark group", mark},
        {"group containing it", inner},
        {"group containing it through another", outer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto group = Write(g);
        EXPECT_FALSE(group->AddMember(c.candidate));
        EXPECT_EQ(group->GetCount(), 1);
        EXPECT_EQ(group->GetMemberId(0), a);
    }
    auto group = Write(g);
    EXPECT_FALSE(group->AddMember(static_cast<ZeFTDataObject*>(nullptr)));
    EXPECT_FALSE(group->AddMember(group.object()));
}

TEST_F(GroupTest, AddingAMemberTwiceKeepsOneAndStillMarksThePosition) {
    const QvDbObjectId a = Part();
    const QvDbObjectId g = Group({a});
    auto group = Write(g);
    group->setPositionToBeNotified(false);
    EXPECT_TRUE(group->AddMember(a));
    EXPECT_EQ(group->GetCount(), 1);
    EXPECT_TRUE(group->isPositionToBeNotified());
}

// --- Main part -----------------------------------------------------------------------------------

TEST_F(GroupTest, MainPartIndexFollowsItsMemberThroughRemoves) {
    struct Case {
        const char* what;
        std::vector<int> removed;  // indexes into A, B, C
        long expected;
    };
    const Case cases[] = {
        {"remove A", {0}, 1},
        {"remove C", {2}, 0},
        {"remove all", {0, 1, 2}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ids parts = {Part(), Part(), Part()};
        const QvDbObjectId g = Group(parts, 2);
        auto group = Write(g);
        for (int index : c.removed) {
            EXPECT_TRUE(group->RemoveMember(parts[static_cast<std::size_t>(index)]));
        }
        EXPECT_EQ(group->GetMainPartIndex(), c.expected);
    }
}

TEST_F(GroupTest, SetMainPartIndexIgnoresTheCountAndClampsBelowMinusOne) {
    const QvDbObjectId g = Group({Part(), Part()}, 0);
    auto group = Write(g);
    group->SetMainPartIndex(2);
    EXPECT_EQ(group->GetMainPartIndex(), 0);
    group->SetMainPartIndex(-5);
    EXPECT_EQ(group->GetMainPartIndex(), -1);
    EXPECT_TRUE(group->RemoveMember(static_cast<ZeFTDataObject*>(nullptr)));
    EXPECT_FALSE(group->RemoveMember(Part()));
}

// --- Collection and containment ------------------------------------------------------------------

TEST_F(GroupTest, GetAllMembersExpandsNestedGroupsAndListsSharedMembersOnce) {
    const QvDbObjectId a = Part();
    const QvDbObjectId b = Part();
    const QvDbObjectId nested = Group({a, b});
    const QvDbObjectId g = Group({nested, a});
    QvDbObjectIdArray all;
    Read(g)->GetAllMembers(all);
    ASSERT_EQ(all.length(), 2);
    EXPECT_EQ(all[0], a);
    EXPECT_EQ(all[1], b);
    EXPECT_FALSE(all.contains(nested));
    EXPECT_TRUE(Read(g)->isRecursivelyContainMember(b));
    EXPECT_FALSE(Read(nested)->isRecursivelyContainMember(g));
}

// Lists that break the no-cycle rule come from files and from SubstituteMember.
TEST_F(GroupTest, CyclesAreWalkedOnceErasedAndSavedWithoutOverflow) {
    const QvDbObjectId a = Part(5.0);
    const QvDbObjectId self = Group({a, Part()});
    {
        auto open = Write(self);
        EXPECT_TRUE(open->SubstituteMember(open->GetMemberId(1), self));
    }
    const QvDbObjectId b = Part(7.0);
    const QvDbObjectId first = Group({b, Part()});
    const QvDbObjectId second = Group({first});
    {
        auto open = Write(first);
        EXPECT_TRUE(open->SubstituteMember(open->GetMemberId(1), second));
    }

    QvDbObjectIdArray all;
    Read(self)->GetAllMembers(all);
    EXPECT_EQ(all.length(), 1);
    EXPECT_DOUBLE_EQ(Read(self)->Weight(), 5.0);
    EXPECT_TRUE(Read(self)->isRecursivelyContainMember(self));
    EXPECT_FALSE(Read(first)->isRecursivelyContainMember(Part()));
    EXPECT_DOUBLE_EQ(Read(second)->Weight(), 7.0);
    // Neither can take the other again: each already contains the other.
    EXPECT_FALSE(Write(second)->AddMember(first));

    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    for (const QvDbObjectId& id : {self, first, second}) {
        QvDbObjectId readId;
        ASSERT_EQ(again->getQvDbObjectId(readId, false, id.handle()), Vstr::eOk);
        if (readId.isErased()) {
            continue;  // went with the group it was the last member of
        }
        ZeFTDOGroup* group = nullptr;
        ASSERT_EQ(qvdbOpenObject(group, readId, QvDb::kForWrite), Vstr::eOk);
        QvDbObjectIdArray members;
        group->GetAllMembers(members);
        EXPECT_GE(members.length(), 1);
        EXPECT_EQ(group->erase(true), Vstr::eOk);
        group->close();
    }
    EXPECT_NE(vxtest::reopened(*again), nullptr);
}

// --- Propagation, attributes ---------------------------------------------------------------------

TEST_F(GroupTest, PropagationAndTheMemberCountParameter) {
    const QvDbObjectId a = Part();
    const QvDbObjectId b = Part();
    {
        auto part = Write<TPart>(b);
        part->mode = ZeFTDataObject::kNoMultiplication;
    }
    const QvDbObjectId g = Group({a, b});
    auto group = Write(g);
    QvDbObjectIdArray ids;
    EXPECT_EQ(group->getObjectsToPropagation(ids), 1);
    EXPECT_EQ(ids[0], a);
    EXPECT_EQ(group->isIntendedToMultiply(), ZeFTDataObject::kMultiplyMembers);
    KdIAttribute* attribute = group->GetAttribute(ZeFTDOGroup::kAttrGroup, 3);
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(group->GetAttribute(778, 0), nullptr);
    long value = 0;
    EXPECT_TRUE(attribute->GetValue(ZeFTDOGroup::kParMemberCount, value, 0));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(attribute->SetValue(ZeFTDOGroup::kParIgnored1, 9L, 0));
    EXPECT_FALSE(attribute->SetValue(ZeFTDOGroup::kParMemberCount, 9L, 0));
    EXPECT_EQ(group->GetCount(), 2);
    EXPECT_STREQ(group->GetName(), L"ZEFS_OBJ_GROUP");
}

// --- Cloning -------------------------------------------------------------------------------------

TEST_F(GroupTest, RemapAfterACloneThatLeftMembersOutKeepsTheMainPart) {
    struct Case {
        const char* what;
        std::vector<int> cloned;  // of A, B, C, D
        long expected;
    };
    const Case cases[] = {{"without A and C", {1, 3}, 1}, {"without D", {0, 1, 2}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ids parts = {Part(), Part(), Part(), Part()};
        const QvDbObjectId g = Group(parts, 3);
        QvDbIdMapping mapping;
        Ids clones;
        for (int index : c.cloned) {
            clones.push_back(Part());
            mapping.assign(QvDbIdPair(parts[static_cast<std::size_t>(index)], clones.back(), true));
        }
        auto group = Write(g);
        group->setPositionToBeNotified(false);
        group->RemapDataObjectsLinks(mapping);
        ASSERT_EQ(group->GetCount(), static_cast<int>(clones.size()));
        for (std::size_t i = 0; i < clones.size(); ++i) {
            EXPECT_EQ(group->GetMemberId(static_cast<unsigned>(i)), clones[i]);
        }
        EXPECT_EQ(group->GetMainPartIndex(), c.expected);
        EXPECT_TRUE(group->isPositionToBeNotified());
    }
}

TEST_F(GroupTest, CopyToHandsTheNewGroupToTheCaller) {
    const QvDbObjectId a = Part();
    const QvDbObjectId g = Group({a, Part()});
    QvDbDictionary* named = nullptr;
    ASSERT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForWrite), Vstr::eOk);
    std::unique_ptr<ZeFTDOGroup> copy = Write(g)->CopyTo(named);  // takes the open
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->isA(), ZeFTDOGroup::desc());
    ASSERT_EQ(copy->GetCount(), 2);
    EXPECT_FALSE(copy->GetMemberId(0).isNull());
    EXPECT_NE(copy->GetMemberId(0), a);
    EXPECT_EQ(Write(g)->CopyTo(nullptr), nullptr);
}

// --- Erasing -------------------------------------------------------------------------------------

TEST_F(GroupTest, ErasingAGroupEmptiesItOfTheMembersThatListIt) {
    const QvDbObjectId a = Part();
    const QvDbObjectId b = Part();
    const QvDbObjectId g = Group({a});
    {
        auto group = Write(g);
        ASSERT_TRUE(group->AddMember(b));  // b does not list the group
        ASSERT_EQ(group->erase(true), Vstr::eOk);
        EXPECT_EQ(group->GetCount(), 1);
        EXPECT_EQ(group->GetMemberId(0), b);
    }
    EXPECT_EQ(Read<TPart>(a)->getGroupIdCount(), 0u);
}

TEST_F(GroupTest, AMemberErasedLeavesItsGroupAndTheEmptyGroupGoes) {
    const QvDbObjectId a = Part();
    const QvDbObjectId g = Group({a});
    EXPECT_EQ(Write<TPart>(a)->erase(true), Vstr::eOk);
    EXPECT_TRUE(g.isErased());
    const QvDbObjectId b = Part();
    const QvDbObjectId c = Part();
    const QvDbObjectId assembly = Group<ZeFTDOAssembly>({b, c});
    const QvDbObjectId plain = Group({b});
    EXPECT_EQ(Read<TPart>(b)->GetAssemblyId(), assembly);
    EXPECT_TRUE(Read<TPart>(Part())->GetAssemblyId().isNull());
    EXPECT_FALSE(plain.isNull());
}

// --- Filing --------------------------------------------------------------------------------------

class GroupFilingTest : public GroupTest {
  protected:
    // Reads the record into a new group through a filer of type; the status of the read.
    Vstr::ErrorStatus ReadRecord(const GroupRecord& record, QvDb::FilerType type,
                                 ZeFTDOGroup& into) {
        QvDbMemoryFiler filer(type, db());
        const ZeFTDOGroup base;
        record.write(&filer, base);
        filer.rewind();
        return into.dwgInFields(&filer);
    }
};

TEST_F(GroupFilingTest, NullMembersDropFromFilesAndShiftTheMainPart) {
    const QvDbObjectId a = Part();
    const QvDbObjectId c = Part();
    struct Case {
        const char* what;
        QvDb::FilerType type;
        Qv::Int32 storedMain;
        int count;
        long main;
    };
    const Case cases[] = {
        {"file, main before the dropped entry", QvDb::kFileFiler, 0, 2, 0},
        {"file, main after the dropped entry", QvDb::kFileFiler, 2, 2, 1},
        {"file, main on the dropped entry", QvDb::kFileFiler, 1, 2, 0},
        {"file, main past the list", QvDb::kFileFiler, 7, 2, -1},
        {"copy keeps the slot", QvDb::kCopyFiler, 2, 3, 2},
    };
    for (const Case& c2 : cases) {
        SCOPED_TRACE(c2.what);
        GroupRecord record;
        record.members = {a, QvDbObjectId::kNull, c};
        record.mainPart = c2.storedMain;
        ZeFTDOGroup group;
        ASSERT_EQ(ReadRecord(record, c2.type, group), Vstr::eOk);
        EXPECT_EQ(group.GetCount(), c2.count);
        EXPECT_EQ(group.GetMainPartIndex(), c2.main);
    }
}

TEST_F(GroupFilingTest, VersionsCountsAndTheGroupType) {
    {
        GroupRecord record;
        record.version = 1;
        record.name = L"old";
        ZeFTDOGroup group;
        group.SetGroupType(ZeFTDOGroup::kInterfaceGroup);
        ASSERT_EQ(ReadRecord(record, QvDb::kFileFiler, group), Vstr::eOk);
        EXPECT_STREQ(group.GetGroupName(), L"old");
        EXPECT_EQ(group.groupType(), ZeFTDOGroup::kInterfaceGroup);
        EXPECT_EQ(group.GetStoredVersion(), 1);
    }
    {
        GroupRecord record;
        record.version = 3;
        ZeFTDOGroup group;
        EXPECT_EQ(ReadRecord(record, QvDb::kFileFiler, group), Vstr::eMakeMeProxy);
    }
    for (Qv::Int32 count : {-1, 1 << 30}) {
        SCOPED_TRACE(count);
        GroupRecord record;
        record.count = count;
        ZeFTDOGroup group;
        EXPECT_NE(ReadRecord(record, QvDb::kFileFiler, group), Vstr::eOk);
        EXPECT_EQ(group.GetCount(), 0);
    }
    // A type wider than 16 bits is filed as its low 16 bits.
    ZeFTDOGroup wide;
    wide.SetGroupType(static_cast<ZeFTDOGroup::GroupType>(0x10003));
    QvDbMemoryFiler filer(QvDb::kCopyFiler, db());
    ASSERT_EQ(wide.dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    ZeFTDOGroup back;
    ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
    EXPECT_EQ(back.groupType(), static_cast<ZeFTDOGroup::GroupType>(3));
}

TEST_F(GroupFilingTest, ARecordThatEndsEarlyFailsWithTheFilersStatus) {
    const ZeFTDOGroup base;
    GroupRecord record;
    record.members = {Part(), Part()};
    QvDbMemoryFiler whole(QvDb::kFileFiler, db());
    record.write(&whole, base);
    std::vector<unsigned char> bytes = whole.buffer();
    for (std::size_t cut : {bytes.size() - 1, bytes.size() - 3, bytes.size() - 12}) {
        QvDbMemoryFiler filer(QvDb::kFileFiler, db());
        filer.setBuffer(
            std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        ZeFTDOGroup group;
        EXPECT_NE(group.dwgInFields(&filer), Vstr::eOk);
    }
}

// --- Extents, dimensions, sums -------------------------------------------------------------------

TEST_F(GroupTest, WeightCountsEveryDataObjectOnce) {
    const QvDbObjectId p3 = Part(3.0);
    const QvDbObjectId p5 = Part(5.0);
    const QvDbObjectId nested = Group({p3, p5});
    const QvDbObjectId g = Group({p5, Part(7.0), nested});
    EXPECT_DOUBLE_EQ(Read(g)->Weight(), 15.0);
    EXPECT_DOUBLE_EQ(Read(Group({}))->Weight(), 0.0);
}

TEST_F(GroupTest, DimensionsFollowTheMainPartsAxesWhereverItStands) {
    struct Case {
        const char* what;
        QvGeVector3d direction;
        QvGeVector3d normal;
        QvGePoint3d origin;
    };
    const Case cases[] = {
        {"world axes", {1, 0, 0}, {0, 0, 1}, {0, 0, 0}},
        {"turned and moved", {0, 1, 0}, {1, 0, 0}, {500, -20, 7}},
        {"oblique", {1, 1, 0}, {0, 0, 1}, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QvDbObjectId plate = Part();
        {
            auto part = Write<TPart>(plate);
            part->box = QvDbExtents(QvGePoint3d(0, 0, 0), QvGePoint3d(10, 200, 300));
            QvDbObjectPointer<ZeFTRepresentor> rep(part->RepIdAt(0), QvDb::kForWrite);
            rep->SetOrientation(c.origin, c.direction, c.normal);
        }
        const QvDbObjectId g = Group({plate}, 0);
        const QvGeVector3d dims = Read(g)->GetDimensions();
        EXPECT_NEAR(dims.x, 10.0, 1e-6);
        EXPECT_NEAR(dims.y, 200.0, 1e-6);
        EXPECT_NEAR(dims.z, 300.0, 1e-6);
    }
}

TEST_F(GroupTest, ExtentsAddTransformedBoxesAndHonourExclusions) {
    const QvDbObjectId a = Part(0.0, QvGePoint3d(0, 0, 0));
    const QvDbObjectId b = Part(0.0, QvGePoint3d(100, 0, 0));
    const QvDbObjectId g = Group({a, b});
    QvDbExtents all;
    Read(g)->GetGeomExtents(all);
    EXPECT_TRUE(all.minPoint().isEqualTo(QvGePoint3d(0, 0, 0)));
    EXPECT_TRUE(all.maxPoint().isEqualTo(QvGePoint3d(101, 1, 1)));
    QvDbExtents none;
    Read(g)->GetGeomExtents(none, {a, b});
    EXPECT_TRUE(none.isEmpty());
    QvDbExtents onlyB;
    Read(g)->GetGeomExtents(onlyB, {a});
    EXPECT_TRUE(onlyB.minPoint().isEqualTo(QvGePoint3d(100, 0, 0)));
    EXPECT_EQ(Read(g)->GetFinishingOfSurface(), nullptr);
}

}  // namespace
