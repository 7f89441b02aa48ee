#include "sharedmodel/reuse.h"

#include <gtest/gtest.h>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbents.h>
#include <qvhost/dbsymtb.h>
#include <testing/drawing.h>

#include "sharedmodel/reghistory.h"
#include "vxdpatch.h"

namespace {

class ReUseTest : public vxtest::DrawingTest {
  protected:
    void SetUp() override {
        vxdpatch::registerRootClasses();
        manager = NewReUseMngrNG(db());
    }
    void TearDown() override { ReleaseReUseRegistries(); }

    // A history with one entry in the named-objects dictionary, erased.
    QvDbObjectId erasedHistory(const wchar_t* key) {
        QvDbDictionary* named = nullptr;
        EXPECT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForWrite), Vstr::eOk);
        auto* history = new ZeftRegHistoryNG();
        QvDbObjectId id;
        EXPECT_EQ(named->setAt(key, history, id), Vstr::eOk);
        named->close();
        history->RegisterNew(L"ZEFS");
        EXPECT_EQ(history->erase(), Vstr::eOk);
        EXPECT_TRUE(manager->objectErased(history));
        history->close();
        return id;
    }

    ZeftReUseMngrNG* manager = nullptr;
};

TEST_F(ReUseTest, NothingIsPooledWithoutRegisteredClasses) {
    ZeftRegHistoryNG history;
    EXPECT_FALSE(manager->objectErased(&history));
    EXPECT_FALSE(manager->objectAppended(&history));
    EXPECT_EQ(manager->ReUseMngrNumber(), 0);
    EXPECT_EQ(manager->ElementsForTypeIdx(-1), -1);
    EXPECT_EQ(manager->ElementsForTypeIdx(0), -1);
    EXPECT_EQ(manager->NameReUseTypeIdx(-1), ZEFTString(L"_none_"));
}

TEST_F(ReUseTest, ManagersArePerDrawing) {
    EXPECT_EQ(NewReUseMngrNG(db()), manager);
    EXPECT_EQ(ReturnReUseMngrNG(db()), manager);
    vxtest::FreshDrawing other;
    EXPECT_EQ(ReturnReUseMngrNG(other.db()), nullptr);
    EXPECT_NE(NewReUseMngrNG(other.db()), manager);
    DeleteReUseMngrNG(db());
    EXPECT_EQ(ReturnReUseMngrNG(db()), nullptr);
    DeleteReUseMngrNG(db());  // nothing to delete
}

TEST_F(ReUseTest, ClassesAreFoundByNameOrder) {
    RegisterReUseClass(L"B", ZeftRegHistoryNG::desc());
    RegisterReUseClass(L"A", ZeFTDbObject::desc());
    RegisterReUseClass(L"A", ZeftRegHistory::desc());  // the name keeps its first class
    QvRxClass* cls = nullptr;
    ASSERT_TRUE(IsRegisteredReUseClass(ZEFTString(L"A"), cls));
    EXPECT_EQ(cls, ZeFTDbObject::desc());
    ZEFTString name;
    ASSERT_TRUE(IsRegisteredReUseClass(ZeftRegHistoryNG::desc(), name));
    EXPECT_EQ(name, ZEFTString(L"B"));
    EXPECT_FALSE(IsRegisteredReUseClass(ZeftRegHistory::desc(), name));

    ZeftRegHistoryNG history;
    ASSERT_TRUE(IsKindOfRegisteredReUseClass(&history, name));
    EXPECT_EQ(name, ZEFTString(L"A"));  // the base, because A comes first
    QvDbLine line;
    EXPECT_FALSE(IsKindOfRegisteredReUseClass(&line, cls));
}

TEST_F(ReUseTest, ErasedObjectComesBackResetAndUnerased) {
    RegisterReUseClass(L"History", ZeftRegHistoryNG::desc());
    const QvDbObjectId id = erasedHistory(L"H1");
    ASSERT_EQ(manager->ReUseMngrNumber(), 1);
    EXPECT_EQ(manager->ElementsForTypeIdx(0), 1);
    EXPECT_EQ(manager->NameReUseTypeIdx(0), ZEFTString(L"History"));

    EXPECT_EQ(manager->RestoreObject(L"Other", db(), QvDbObjectId(), true), nullptr);
    QvDbObject* back = manager->RestoreObject(L"History", db(), QvDbObjectId(), true);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->objectId(), id);
    EXPECT_TRUE(back->isWriteEnabled());
    EXPECT_FALSE(back->isErased());
    auto* history = ZeftRegHistoryNG::cast(back);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->HistoryLen(), 0);  // reset to the prototype
    back->close();
    EXPECT_EQ(manager->ElementsForTypeIdx(0), 0);
}

TEST_F(ReUseTest, EntriesFollowErasureAndRestoration) {
    RegisterReUseClass(L"History", ZeftRegHistoryNG::desc());
    const QvDbObjectId id = erasedHistory(L"H1");
    const QvDbObjectId other = erasedHistory(L"H2");
    EXPECT_EQ(manager->ElementsForTypeIdx(0), 2);

    // Another block id than any entry holds: nothing, nothing changes.
    EXPECT_EQ(manager->RestoreObject(L"History", db(), db()->modelSpaceId(), true), nullptr);
    EXPECT_EQ(manager->ElementsForTypeIdx(0), 2);

    // Un-erased behind the manager's back: dropped by the next call, which answers null.
    QvDbObject* object = nullptr;
    ASSERT_EQ(qvdbOpenQvDbObject(object, id, QvDb::kForWrite, true), Vstr::eOk);
    ASSERT_EQ(object->erase(false), Vstr::eOk);
    object->close();
    EXPECT_EQ(manager->RestoreObject(L"History", db(), QvDbObjectId(), false), nullptr);
    EXPECT_EQ(manager->ElementsForTypeIdx(0), 1);

    // Without un-erasing, the caller gets the erased object and gives it an owner.
    QvDbObject* back = manager->RestoreObject(L"History", db(), QvDbObjectId(), false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->objectId(), other);
    EXPECT_TRUE(back->isErased());
    QvDbDictionary* named = nullptr;
    ASSERT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForWrite), Vstr::eOk);
    QvDbObjectId placed;
    EXPECT_EQ(SetAtReUseObject(named, L"H3", back, placed), Vstr::eOk);
    named->close();
    EXPECT_FALSE(back->isErased());
    EXPECT_TRUE(back->isWriteEnabled());
    back->close();
}

TEST_F(ReUseTest, PoolKeepsTheFirstBlockOfAnObject) {
    ZeftReUseTypeMngrNG pool(ZeftRegHistoryNG::desc());
    const QvDbObjectId a = db()->modelSpaceId();
    EXPECT_TRUE(pool.InsertObject(a, QvDbObjectId()));
    EXPECT_TRUE(pool.InsertObject(a, a));
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_EQ(pool.RestoreObject(db(), a, true), nullptr);  // its block stayed null
    EXPECT_TRUE(pool.DeleteObject(a));
    EXPECT_FALSE(pool.DeleteObject(a));
    EXPECT_EQ(pool.RestoreObject(nullptr, QvDbObjectId(), true), nullptr);
}

TEST_F(ReUseTest, EntitiesAreAppendedOrKept) {
    QvDbObjectId id;
    EXPECT_EQ(AppendQvDbEntityToBlockTable(nullptr, id, nullptr), Vstr::eInvalidInput);
    QvDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(qvdbOpenObject(space, db()->modelSpaceId(), QvDb::kForWrite), Vstr::eOk);
    auto* line = new QvDbLine(QvGePoint3d(0, 0, 0), QvGePoint3d(1, 0, 0));
    ASSERT_EQ(AppendQvDbEntityToBlockTable(space, id, line), Vstr::eOk);
    EXPECT_FALSE(id.isNull());
    EXPECT_EQ(line->blockId(), db()->modelSpaceId());
    QvDbObjectId again;
    EXPECT_EQ(AppendQvDbEntityToBlockTable(space, again, line), Vstr::eOk);
    EXPECT_EQ(again, id);
    line->close();
    space->close();
}

}  // namespace
