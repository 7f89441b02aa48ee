// Mark groups and marks: forces shared by name, materials, quantity, gathering, renaming,
// merging, erasing, moving, and the ordered set of a drawing.

#include <qvhost/dbdict.h>

#include "group_support.h"
#include "groupkernel/marks.h"

namespace {

class MarkTest : public GroupTest {
  protected:
    QvDbObjectId Mark(const wchar_t* name, const std::vector<QvDbObjectId>& members = {}) {
        return Group<ZeFTDOKMGroup>(members.empty() ? std::vector<QvDbObjectId>{Part()} : members,
                                    -1, name);
    }
    // A material object filed under name in a dictionary of the drawing.
    QvDbObjectId Material(const wchar_t* name) {
        QvDbDictionary* named = nullptr;
        EXPECT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForWrite), Vstr::eOk);
        auto* material = new QvDbDictionary();
        QvDbObjectId id;
        EXPECT_EQ(named->setAt(name, material, id), Vstr::eOk);
        material->close();
        named->close();
        return id;
    }
};

TEST_F(MarkTest, ForcesAreSharedByEqualNames) {
    const QvDbObjectId first = Mark(L"M1");
    const QvDbObjectId second = Mark(L"M1");
    const QvDbObjectId other = Mark(L"M2");
    EXPECT_DOUBLE_EQ(Read<ZeFTDOKMGroup>(second)->GetMomentForce(), 0.0);
    EXPECT_TRUE(Write<ZeFTDOKMGroup>(first)->SetNormalForce(12.5));
    EXPECT_TRUE(ZeFTDOKMGroup::SetMomentForce(L"M1", -3.0));
    EXPECT_DOUBLE_EQ(Read<ZeFTDOKMGroup>(second)->GetNormalForce(), 12.5);
    EXPECT_DOUBLE_EQ(Read<ZeFTDOKMGroup>(second)->GetMomentForce(), -3.0);
    EXPECT_DOUBLE_EQ(Read<ZeFTDOKMGroup>(other)->GetNormalForce(), 0.0);
    // Renaming leaves the forces under the old name.
    Write<ZeFTDOKMGroup>(second)->SetGroupName(L"M3");
    EXPECT_DOUBLE_EQ(Read<ZeFTDOKMGroup>(second)->GetNormalForce(), 0.0);
    EXPECT_DOUBLE_EQ(ZeFTDOKMGroup::GetNormalForce(L"M1"), 12.5);
}

TEST_F(MarkTest, NullAndEmptyNamesNeitherReadNorWrite) {
    for (const wchar_t* name : {static_cast<const wchar_t*>(nullptr), L""}) {
        EXPECT_DOUBLE_EQ(ZeFTDOKMGroup::GetTransversalForce(name), 0.0);
        EXPECT_FALSE(ZeFTDOKMGroup::SetTransversalForce(name, 1.0));
        EXPECT_FALSE(ZeFTDOKMGroup::SetNormalForce(name, 1.0));
        EXPECT_FALSE(ZeFTKMMark().init(name, db()));
    }
}

TEST_F(MarkTest, MaterialsAreJoinedBySemicolonsEachOnce) {
    const QvDbObjectId steel = Material(L"S235");
    const QvDbObjectId other = Material(L"S355");
    std::vector<QvDbObjectId> parts = {Part(), Part(), Part()};
    const QvDbObjectId materials[] = {steel, other, steel};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Write<TPart>(parts[i])->material = materials[i];
    }
    Mark(L"M", {parts[0], parts[1]});
    Mark(L"M", {parts[2]});
    ZEFTString text;
    EXPECT_EQ(ZeFTDOKMGroup::GetMaterials(L"M", text), 2);
    EXPECT_TRUE(text == ZEFTString(L"S235;S355") || text == ZEFTString(L"S355;S235"));
    const QvDbObjectId empty = Group<ZeFTDOKMGroup>({}, -1, L"M");
    static_cast<void>(empty);
    EXPECT_EQ(ZeFTDOKMGroup::GetMaterials(L"M", text), 0);
    EXPECT_TRUE(text == ZEFTString(L""));
}

TEST_F(MarkTest, QuantityCountsTheGroupsOfTheName) {
    const QvDbObjectId alone = Mark(L"Alone");
    Mark(L"Twice");
    const QvDbObjectId twice = Mark(L"Twice");
    EXPECT_EQ(Read<ZeFTDOKMGroup>(alone)->GetQuantity(), 1);
    EXPECT_EQ(Read<ZeFTDOKMGroup>(twice)->GetQuantity(), 2);
    EXPECT_EQ(Read<ZeFTDOKMGroup>(alone)->isIntendedToMultiply(),
              ZeFTDataObject::kNoMultiplication);
}

TEST_F(MarkTest, TheMarkSetIsOrderedByNameWithNamelessMarksFirst) {
    Mark(L"B");
    Mark(L"A");
    Mark(L"B");
    Mark(L"");
    const ZeFTKMMarkSet marks(db());
    ASSERT_EQ(marks.size(), 3u);
    auto it = marks.begin();
    EXPECT_EQ(it->name() == nullptr || *it->name() == L'\0', true);
    EXPECT_EQ(it->length(), 1);
    ++it;
    EXPECT_STREQ(it->name(), L"A");
    EXPECT_EQ(it->length(), 1);
    ++it;
    EXPECT_STREQ(it->name(), L"B");
    EXPECT_EQ(it->length(), 2);
    EXPECT_TRUE(ZeFTKMMark() == ZeFTKMMark());
    EXPECT_TRUE(ZeFTKMMark() < *it);
}

TEST_F(MarkTest, InitRenameAddMoveAndRemove) {
    const QvDbObjectId a1 = Mark(L"A");
    const QvDbObjectId b1 = Mark(L"B");
    const QvDbObjectId b2 = Mark(L"B");
    ZeFTKMMark none;
    EXPECT_FALSE(none.init(L"Z", db()));
    EXPECT_STREQ(none.name(), L"Z");
    EXPECT_EQ(none.length(), 0);

    ZeFTKMMark a(L"A", db());
    ASSERT_EQ(a.length(), 1);
    EXPECT_TRUE(a.add(b1));  // renames b1 to A
    EXPECT_TRUE(a.add(b1));
    EXPECT_EQ(a.length(), 2);
    EXPECT_STREQ(Read<ZeFTDOKMGroup>(b1)->GetGroupName(), L"A");

    ZeFTKMMark nameless;
    EXPECT_TRUE(nameless.add(b2));
    EXPECT_STREQ(nameless.name(), L"B");

    EXPECT_TRUE(a.add(nameless));  // appends and renames b2
    EXPECT_EQ(a.length(), 3);
    EXPECT_STREQ(Read<ZeFTDOKMGroup>(b2)->GetGroupName(), L"A");

    EXPECT_TRUE(a.moveTo(2, L"A"));
    EXPECT_EQ(a.length(), 3);
    EXPECT_TRUE(a.moveTo(b2, L"C"));
    EXPECT_EQ(a.length(), 2);
    EXPECT_STREQ(Read<ZeFTDOKMGroup>(b2)->GetGroupName(), L"C");

    EXPECT_TRUE(a.rename(L"R"));
    EXPECT_STREQ(Read<ZeFTDOKMGroup>(a1)->GetGroupName(), L"R");
    EXPECT_FALSE(a.rename(L""));

    EXPECT_TRUE(a.removeAt(0));
    EXPECT_TRUE(a1.isErased());
    EXPECT_FALSE(a.removeAt(5));
    EXPECT_TRUE(a[5].isNull());
    EXPECT_EQ(a(5), nullptr);
}

TEST_F(MarkTest, MarkGroupsRefuseNewerRecordsAndCannotBeMembers) {
    const QvDbObjectId mark = Mark(L"M");
    EXPECT_FALSE(Write(Group({Part()}))->AddMember(mark));
    ZeFTDOKMGroup source;
    QvDbMemoryFiler filer(QvDb::kCopyFiler, db());
    ASSERT_EQ(source.ZeFTDOGroup::dwgOutFields(&filer), Vstr::eOk);
    filer.writeUInt16(2);
    filer.rewind();
    ZeFTDOKMGroup newer;
    EXPECT_EQ(newer.dwgInFields(&filer), Vstr::eMakeMeProxy);
}

}  // namespace
