#include "sharedmodel/groupedobj.h"

#include <gtest/gtest.h>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <testing/drawing.h>

#include <vector>

#include "vxdpatch.h"

namespace {

class GroupedObjTest : public vxtest::DrawingTest {
  protected:
    // Two resident objects to stand for groups.
    void SetUp() override {
        QvDbDictionary* named = nullptr;
        ASSERT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForWrite), Vstr::eOk);
        for (QvDbObjectId* id : {&a, &b}) {
            auto* d = new QvDbDictionary();
            ASSERT_EQ(named->setAt(id == &a ? L"GA" : L"GB", d, *id), Vstr::eOk);
            d->close();
        }
        named->close();
    }
    QvDbObjectId a;
    QvDbObjectId b;
};

TEST_F(GroupedObjTest, AddFindRemove) {
    ZeFTGroupedObj groups;
    EXPECT_FALSE(groups.addGroupId(QvDbObjectId()));
    EXPECT_TRUE(groups.addGroupId(a));
    EXPECT_FALSE(groups.addGroupId(a));
    EXPECT_TRUE(groups.addGroupId(b));
    EXPECT_EQ(groups.getGroupIdCount(), 2u);
    EXPECT_EQ(groups.findGroupId(b), 1);
    QvDbSoftPointerId id;
    EXPECT_FALSE(groups.getGroupId(2, id));
    ASSERT_TRUE(groups.getGroupId(1, id));
    EXPECT_EQ(id, b);
    EXPECT_FALSE(groups.removeGroupId(5u));
    EXPECT_TRUE(groups.removeGroupId(0u));
    EXPECT_EQ(groups.findGroupId(a), -1);
    EXPECT_FALSE(groups.removeGroupId(a));
    groups.clearGroups();
    EXPECT_EQ(groups.getGroupIdCount(), 0u);
}

TEST_F(GroupedObjTest, ReadingReplacesTheListAndDropsRepeats) {
    QvDbMemoryFiler filer(QvDb::kCopyFiler, db());
    ASSERT_EQ(filer.writeInt32(3), Vstr::eOk);
    ASSERT_EQ(filer.writeSoftPointerId(a), Vstr::eOk);
    ASSERT_EQ(filer.writeSoftPointerId(b), Vstr::eOk);
    ASSERT_EQ(filer.writeSoftPointerId(a), Vstr::eOk);
    filer.rewind();
    ZeFTGroupedObj groups;
    ASSERT_TRUE(groups.addGroupId(b));
    ASSERT_EQ(groups.DwgInFields(&filer), Vstr::eOk);
    ASSERT_EQ(groups.getGroupIdCount(), 2u);
    EXPECT_EQ(groups.findGroupId(a), 0);
    EXPECT_EQ(groups.findGroupId(b), 1);

    QvDbMemoryFiler out(QvDb::kCopyFiler, db());
    ASSERT_EQ(groups.DwgOutFields(&out), Vstr::eOk);
    out.rewind();
    ZeFTGroupedObj copy;
    ASSERT_EQ(copy.DwgInFields(&out), Vstr::eOk);
    EXPECT_EQ(copy.findGroupId(b), 1);
}

TEST_F(GroupedObjTest, CountsTheStreamCannotHoldAreRefused) {
    for (const Qv::Int32 count : {-1, 2, 0x7FFFFFFF}) {
        QvDbMemoryFiler filer(QvDb::kCopyFiler, db());
        ASSERT_EQ(filer.writeInt32(count), Vstr::eOk);
        ASSERT_EQ(filer.writeSoftPointerId(a), Vstr::eOk);  // one id only
        filer.rewind();
        ZeFTGroupedObj groups;
        ASSERT_TRUE(groups.addGroupId(b));
        EXPECT_NE(groups.DwgInFields(&filer), Vstr::eOk) << count;
        EXPECT_EQ(groups.getGroupIdCount(), 0u) << count;
    }
}

}  // namespace
