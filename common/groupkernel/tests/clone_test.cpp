// Cloning representors with their data objects through the host: copy, explode and insert
// contexts, positions, and a representor whose data object is missing.

#include <gtest/gtest.h>

#include <drawingobjects/position.h>
#include <qvhost/dbidmap.h>
#include <qvhost/dbsymtb.h>

#include "kernel_support.h"

namespace {

class CloneTest : public KernelTest {
  protected:
    QvDbObjectId ModelSpace() {
        QvDbBlockTable* table = nullptr;
        EXPECT_EQ(db()->getBlockTable(table, QvDb::kForRead), Vstr::eOk);
        QvDbObjectId id;
        EXPECT_EQ(table->getAt(QVDB_MODEL_SPACE, id), Vstr::eOk);
        table->close();
        return id;
    }
    QvDbObjectId Position(std::initializer_list<TPart*> parts) {
        auto* position = new ZeftDPosition(ZEFTString(L"B1"));
        QvDbObjectId id;
        EXPECT_EQ(db()->addQvDbObject(id, position), Vstr::eOk);
        for (TPart* part : parts) {
            position->AddElement(part->objectId(), 0);
        }
        position->close();
        for (TPart* part : parts) {
            TPart* open = nullptr;
            EXPECT_EQ(qvdbOpenObject(open, part->objectId(), QvDb::kForWrite), Vstr::eOk);
            open->SetPositionId(id);
            open->close();
        }
        return id;
    }
    // Clones the representors of parts in context; answers the data-object clones.
    std::vector<TPart*> Clone(std::initializer_list<TPart*> parts, QvDb::DeepCloneType context) {
        QvDbObjectIdArray ids;
        for (TPart* part : parts) ids.append(part->RepIdAt(0));
        QvDbIdMapping map;
        map.setDeepCloneContext(context);
        EXPECT_EQ(db()->deepCloneObjects(ids, ModelSpace(), map), Vstr::eOk);
        std::vector<TPart*> clones;
        for (TPart* part : parts) {
            QvDbIdPair pair(part->objectId(), QvDbObjectId::kNull, false);
            EXPECT_TRUE(map.compute(pair));
            TPart* clone = nullptr;
            EXPECT_EQ(qvdbOpenObject(clone, pair.value(), QvDb::kForRead), Vstr::eOk);
            if (clone != nullptr) {
                clone->close();
                clones.push_back(clone);
            }
        }
        return clones;
    }
    int Kept() {
        QvDbObjectIdArray ids;
        ZeFTDOKeeper::GetObjects(L"TPart", ids, db());
        return ids.length();
    }
};

TEST_F(CloneTest, CopyGivesANewKeptDataObjectInTheSourcesPosition) {
    ServiceDoubles services;
    TPart* part = PostPart();
    const QvDbObjectId position = Position({part});
    const std::vector<TPart*> clones = Clone({part}, QvDb::kDcCopy);
    ASSERT_EQ(clones.size(), 1u);
    TPart* clone = clones[0];
    EXPECT_NE(clone, part);
    EXPECT_EQ(Kept(), 2);
    EXPECT_TRUE(clone->isCopyFrom());
    EXPECT_EQ(clone->GetPositionId(), position);
    EXPECT_EQ(clone->GetRepCount(), 1);
    EXPECT_NE(clone->RepIdAt(0), part->RepIdAt(0));
    ZeFTRepresentor* rep = nullptr;
    ASSERT_EQ(qvdbOpenObject(rep, clone->RepIdAt(0), QvDb::kForRead), Vstr::eOk);
    EXPECT_EQ(rep->GetDO(), clone);
    EXPECT_EQ(rep->getDOId(), clone->objectId());
    rep->close();
    ZeftDPosition* open = nullptr;
    ASSERT_EQ(qvdbOpenObject(open, position, QvDb::kForRead), Vstr::eOk);
    EXPECT_EQ(open->GetElementsCount(), 2);
    EXPECT_GE(open->GetChangeCount(), 1u);
    open->close();
}

TEST_F(CloneTest, ExplodeAsksThePositionServiceForEveryClone) {
    ServiceDoubles services;
    TPart* a = PostPart();
    TPart* b = PostPart();
    Position({a, b});
    const QvDbObjectId assigned = Position({});
    services.position->toAssign = assigned;
    const std::vector<TPart*> clones = Clone({a, b}, QvDb::kDcExplode);
    ASSERT_EQ(clones.size(), 2u);
    EXPECT_EQ(services.position->assigned, 2);
    for (TPart* clone : clones) {
        EXPECT_EQ(clone->GetPositionId(), assigned);
    }
    EXPECT_EQ(Kept(), 4);
}

TEST_F(CloneTest, InsertClonesASharedPositionOnce) {
    ServiceDoubles services;
    TPart* a = PostPart();
    TPart* b = PostPart();
    const QvDbObjectId position = Position({a, b});
    const std::vector<TPart*> clones = Clone({a, b}, QvDb::kDcInsert);
    ASSERT_EQ(clones.size(), 2u);
    EXPECT_NE(clones[0]->GetPositionId(), position);
    EXPECT_FALSE(clones[0]->GetPositionId().isNull());
    EXPECT_EQ(clones[0]->GetPositionId(), clones[1]->GetPositionId());
}

TEST_F(CloneTest, RepresentorWithoutDataObjectLeavesNoPair) {
    TMdlPart* loose = new TMdlPart();
    ASSERT_TRUE(loose->PostToDatabase(db()));
    const QvDbObjectId id = loose->objectId();
    QvDbIdMapping map;
    map.setDeepCloneContext(QvDb::kDcCopy);
    map.setDestDb(db());
    TMdlPart* open = nullptr;
    ASSERT_EQ(qvdbOpenObject(open, id, QvDb::kForRead), Vstr::eOk);
    QvDbObject* clone = nullptr;
    EXPECT_NE(open->deepClone(nullptr, clone, map, true), Vstr::eOk);
    open->close();
    EXPECT_EQ(clone, nullptr);
    EXPECT_EQ(map.numPairs(), 0);
}

}  // namespace
