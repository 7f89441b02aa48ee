// The core transaction scope: what it opens it closes, the same object is held once.

#include <corelib/coretransaction.h>

#include <qvhost/db.h>
#include <testing/drawing.h>

#include <gtest/gtest.h>

namespace {

class CoreTransactionTest : public vxtest::DrawingTest {
  protected:
    QvDbObjectId addDictionary(const wchar_t* key) {
        QvDbDictionary* nod = nullptr;
        EXPECT_EQ(db()->getNamedObjectsDictionary(nod, QvDb::kForWrite), Vstr::eOk);
        auto* dict = new QvDbDictionary();
        QvDbObjectId id;
        EXPECT_EQ(nod->setAt(key, dict, id), Vstr::eOk);
        EXPECT_EQ(dict->close(), Vstr::eOk);
        EXPECT_EQ(nod->close(), Vstr::eOk);
        return id;
    }
};

TEST_F(CoreTransactionTest, ClosesWhatItOpenedAndHoldsEachObjectOnce) {
    const QvDbObjectId id = addDictionary(L"A");
    QvDbObject* first = nullptr;
    {
        ZeftCoreTransaction tr;
        ASSERT_EQ(tr.getObject(first, id, QvDb::kForRead), Vstr::eOk);
        QvDbObject* again = nullptr;
        ASSERT_EQ(tr.getObject(again, id, QvDb::kForWrite), Vstr::eOk);
        EXPECT_EQ(again, first);
        EXPECT_TRUE(first->isWriteEnabled());
        EXPECT_EQ(first->openCount(), 1);
        EXPECT_EQ(tr.numObjects(), 1);
    }
    // Closed, still resident: the pointer stays usable for a look.
    EXPECT_EQ(first->openCount(), 0);
    EXPECT_EQ(first->objectId(), id);
}

TEST_F(CoreTransactionTest, RefusalsLeaveNothingHeld) {
    const QvDbObjectId id = addDictionary(L"A");
    const QvDbObjectId erased = addDictionary(L"B");
    {
        QvDbObject* obj = nullptr;
        ASSERT_EQ(qvdbOpenQvDbObject(obj, erased, QvDb::kForWrite), Vstr::eOk);
        ASSERT_EQ(obj->erase(), Vstr::eOk);
        ASSERT_EQ(obj->close(), Vstr::eOk);
    }
    ZeftCoreTransaction tr;
    QvDbObject* obj = nullptr;
    EXPECT_EQ(tr.getObject(obj, QvDbObjectId()), Vstr::eNullObjectId);
    EXPECT_EQ(tr.getObject(obj, erased), Vstr::eWasErased);
    EXPECT_EQ(obj, nullptr);
    QvDbBlockTableRecord* wrongClass = nullptr;
    EXPECT_EQ(tr.getObject(wrongClass, id), Vstr::eNotThatKindOfClass);
    EXPECT_EQ(tr.numObjects(), 0);

    ASSERT_EQ(tr.getObject(obj, erased, QvDb::kForRead, true), Vstr::eOk);
    EXPECT_TRUE(obj->isErased());
    QvDbDictionary* dict = nullptr;
    ASSERT_EQ(tr.getObject(dict, id), Vstr::eOk);
    EXPECT_EQ(tr.numObjects(), 2);
    tr.closeAll();
    EXPECT_EQ(dict->openCount(), 0);
    EXPECT_EQ(obj->openCount(), 0);
}

}  // namespace
