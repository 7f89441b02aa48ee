#include <corelib/selectionset.h>
#include <qvhost/dbents.h>
#include <qvhost/dbsymtb.h>
#include <testing/drawing.h>

#include <gtest/gtest.h>

namespace {

class SelectionSetTest : public vxtest::DrawingTest {
  protected:
    QvDbObjectId line(double x) {
        QvDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(qvdbOpenObject(space, db()->currentSpaceId(), QvDb::kForWrite), Vstr::eOk);
        auto* entity = new QvDbLine(QvGePoint3d(x, 0, 0), QvGePoint3d(x, 1, 0));
        QvDbObjectId id;
        EXPECT_EQ(space->appendQvDbEntity(id, entity), Vstr::eOk);
        entity->close();
        space->close();
        return id;
    }
};

TEST_F(SelectionSetTest, KeepsSelectionOrderAndEachObjectOnce) {
    const QvDbObjectId a = line(1);
    const QvDbObjectId b = line(2);
    ZeFTSelectionSet set;
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_TRUE(set.Append(b));
    EXPECT_TRUE(set.Append(a));
    EXPECT_FALSE(set.Append(b));
    EXPECT_FALSE(set.Append(QvDbObjectId()));
    ASSERT_EQ(set.Length(), 2);
    EXPECT_EQ(set.GetObjectId(0), b);
    EXPECT_EQ(set.GetObjectId(1), a);
    for (int outside : {-1, 2}) {
        EXPECT_TRUE(set.GetObjectId(outside).isNull());
        EXPECT_EQ(set[outside], nullptr);
        EXPECT_FALSE(set.RemoveEntity(outside));
    }
}

TEST_F(SelectionSetTest, ElementsStayOpenForReadingUntilTheSetLetsGo) {
    const QvDbObjectId id = line(5);
    {
        ZeFTSelectionSet set;
        ASSERT_TRUE(set.Append(id));
        QvDbEntity* entity = set[0];
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(set[0], entity);  // opened once
        auto* asLine = QvDbLine::cast(entity);
        ASSERT_NE(asLine, nullptr);
        EXPECT_EQ(asLine->startPoint(), QvGePoint3d(5, 0, 0));
        // Open for reading: a writer is turned away while the set holds it.
        QvDbLine* writer = nullptr;
        EXPECT_NE(qvdbOpenObject(writer, id, QvDb::kForWrite), Vstr::eOk);
        EXPECT_TRUE(set.RemoveEntity(0));
        EXPECT_TRUE(set.IsEmpty());
        ASSERT_EQ(qvdbOpenObject(writer, id, QvDb::kForWrite), Vstr::eOk);
        writer->close();
        ASSERT_TRUE(set.Append(id));
        ASSERT_NE(set[0], nullptr);
    }
    QvDbLine* writer = nullptr;
    ASSERT_EQ(qvdbOpenObject(writer, id, QvDb::kForWrite), Vstr::eOk);  // closed with the set
    writer->close();
}

TEST_F(SelectionSetTest, ObjectsThatCannotBeReadGiveNull) {
    const QvDbObjectId id = line(1);
    QvDbLine* writer = nullptr;
    ASSERT_EQ(qvdbOpenObject(writer, id, QvDb::kForWrite), Vstr::eOk);
    ZeFTSelectionSet set;
    ASSERT_TRUE(set.Append(id));
    ASSERT_TRUE(set.Append(db()->currentSpaceId()));  // not an entity
    EXPECT_EQ(set[0], nullptr);
    EXPECT_EQ(set[1], nullptr);
    writer->close();
    EXPECT_NE(set[0], nullptr);  // tried again once readable
}

}  // namespace
