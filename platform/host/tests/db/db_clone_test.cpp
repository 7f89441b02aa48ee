// Deep clone and wblock clone: owned objects follow, references are translated, duplicates
// of named records are kept, the clone events are fired.

#include "dbtestsupport.h"

#include <qvhost/gemat3d.h>
#include <qvhost/rxevent.h>

namespace {

using CloneTest = DbTest;

class CloneEvents : public QvRxEventReactor {
  public:
    void beginDeepClone(QvDbDatabase*, QvDbIdMapping& map) override {
        log.push_back(L"begin " + std::to_wstring(map.deepCloneContext()));
    }
    void beginDeepCloneXlation(QvDbIdMapping&, Vstr::ErrorStatus* status) override {
        log.push_back(L"xlation");
        if (refuse)
            *status = Vstr::eNotApplicable;
    }
    void abortDeepClone(QvDbIdMapping&) override { log.push_back(L"abort"); }
    void endDeepClone(QvDbIdMapping&) override { log.push_back(L"end"); }
    void beginWblock(QvDbDatabase*, QvDbDatabase*) override { log.push_back(L"beginWblock"); }
    void endWblock(QvDbDatabase*) override { log.push_back(L"endWblock"); }
    void otherInsert(QvDbDatabase*, QvDbIdMapping&, QvDbDatabase*) override {
        log.push_back(L"otherInsert");
    }
    void endInsert(QvDbDatabase*) override { log.push_back(L"endInsert"); }
    std::vector<std::wstring> log;
    bool refuse = false;
};

class CloneTestWithEvents : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        qvrxEvent()->addReactor(&events);
    }
    void TearDown() override {
        qvrxEvent()->removeReactor(&events);
        DbTest::TearDown();
    }
    CloneEvents events;
};

// A record that owns a child record and points at a sibling.
QvDbObjectId makeParent(DbTest& t, QvDbObjectId& child, QvDbObjectId& sibling, QvDbDatabase* db) {
    sibling = QvDbObjectId();
    QvDbDictionary* nod = nullptr;
    EXPECT_EQ(db->getNamedObjectsDictionary(nod, QvDb::kForWrite), Vstr::eOk);
    auto* parent = new TstRecord();
    parent->setValue(1);
    QvDbObjectId parentId;
    EXPECT_EQ(nod->setAt(L"Parent", parent, parentId), Vstr::eOk);
    auto* kid = new TstRecord();
    kid->setValue(2);
    EXPECT_EQ(db->addQvDbObject(child, kid), Vstr::eOk);
    EXPECT_EQ(kid->setOwnerId(parentId), Vstr::eOk);
    EXPECT_EQ(kid->close(), Vstr::eOk);
    auto* sib = new TstRecord();
    sib->setValue(3);
    EXPECT_EQ(nod->setAt(L"Sibling", sib, sibling), Vstr::eOk);
    EXPECT_EQ(sib->close(), Vstr::eOk);
    parent->setChild(child);
    parent->setHardRef(sibling);
    parent->setSoftRef(sibling);
    EXPECT_EQ(parent->close(), Vstr::eOk);
    EXPECT_EQ(nod->close(), Vstr::eOk);
    (void)t;
    return parentId;
}

TEST_F(CloneTestWithEvents, DeepCloneCopiesOwnedChildrenAndTranslatesTheirIds) {
    QvDbObjectId child, sibling;
    const QvDbObjectId parent = makeParent(*this, child, sibling, db.get());
    QvDbObjectIdArray ids;
    ids.append(parent);
    QvDbIdMapping map;
    ASSERT_EQ(db->deepCloneObjects(ids, db->getNamedObjectsDictionaryId(), map), Vstr::eOk);
    EXPECT_EQ(events.log, (std::vector<std::wstring>{L"begin 0", L"xlation", L"end"}));

    QvDbIdPair p(parent, QvDbObjectId(), false);
    ASSERT_TRUE(map.compute(p));
    EXPECT_TRUE(p.isCloned());
    EXPECT_TRUE(p.isPrimary());
    QvDbIdPair c(child, QvDbObjectId(), false);
    ASSERT_TRUE(map.compute(c));
    EXPECT_TRUE(c.isCloned());
    EXPECT_FALSE(c.isPrimary());
    QvDbIdPair s(sibling, QvDbObjectId(), false);
    EXPECT_FALSE(map.compute(s));  // pointed at, not owned: not cloned

    QvDbObjectPointer<TstRecord> clone(p.value(), QvDb::kForRead);
    EXPECT_EQ(clone->value(), 1);
    EXPECT_EQ(clone->child(), c.value());  // translated to the cloned child
    EXPECT_EQ(clone->hardRef(), sibling);  // same drawing: still the original
    EXPECT_EQ(clone->ownerId(), db->getNamedObjectsDictionaryId());
    QvDbObjectPointer<TstRecord> clonedChild(c.value(), QvDb::kForRead);
    EXPECT_EQ(clonedChild->value(), 2);
    EXPECT_EQ(clonedChild->ownerId(), p.value());
    // The clone sits in the dictionary under a key of its own.
    QvDbObjectPointer<QvDbDictionary> nod(db->getNamedObjectsDictionaryId(), QvDb::kForRead);
    EXPECT_TRUE(nod->has(p.value()));
    EXPECT_EQ(nod->numEntries(), 3u);
    // The pairs can be walked.
    int pairs = 0;
    for (QvDbIdMappingIter it(map); !it.done(); it.next()) {
        QvDbIdPair pair;
        ASSERT_TRUE(it.getMap(pair));
        ++pairs;
    }
    EXPECT_EQ(pairs, map.numPairs());
}

TEST_F(CloneTestWithEvents, RefusedTranslationAbortsAndErasesTheClones) {
    QvDbObjectId child, sibling;
    const QvDbObjectId parent = makeParent(*this, child, sibling, db.get());
    events.refuse = true;
    QvDbObjectIdArray ids;
    ids.append(parent);
    QvDbIdMapping map;
    EXPECT_EQ(db->deepCloneObjects(ids, db->getNamedObjectsDictionaryId(), map),
              Vstr::eNotApplicable);
    EXPECT_EQ(events.log, (std::vector<std::wstring>{L"begin 0", L"xlation", L"abort"}));
    QvDbIdPair p(parent, QvDbObjectId(), false);
    ASSERT_TRUE(map.compute(p));
    EXPECT_TRUE(p.value().isErased());
}

TEST_F(CloneTest, CopyContextClonesEntitiesIntoModelSpace) {
    const QvDbObjectId e = addEntity(QvGePoint3d(1, 1, 0));
    QvDbObjectIdArray ids;
    ids.append(e);
    QvDbIdMapping map;
    map.setDeepCloneContext(QvDb::kDcCopy);
    ASSERT_EQ(db->deepCloneObjects(ids, db->modelSpaceId(), map), Vstr::eOk);
    QvDbIdPair p(e, QvDbObjectId(), false);
    ASSERT_TRUE(map.compute(p));
    QvDbObjectPointer<TstEntity> clone(p.value(), QvDb::kForRead);
    EXPECT_EQ(clone->position(), QvGePoint3d(1, 1, 0));
    EXPECT_EQ(clone->blockId(), db->modelSpaceId());
    QvDbObjectPointer<QvDbBlockTableRecord> ms(db->modelSpaceId(), QvDb::kForRead);
    EXPECT_EQ(ms->entityIds().length(), 2);
}

TEST_F(CloneTestWithEvents, WblockFollowsHardPointersAndKeepsExistingNamedRecords) {
    // An entity on a layer of its own and one on layer "0".
    QvDbObjectId walls;
    {
        QvDbObjectPointer<QvDbLayerTable> layers(db->getLayerTableId(), QvDb::kForWrite);
        auto* layer = new QvDbLayerTableRecord();
        ASSERT_EQ(layer->setName(L"Walls"), Vstr::eOk);
        ASSERT_EQ(layers->add(walls, layer), Vstr::eOk);
        ASSERT_EQ(layer->close(), Vstr::eOk);
    }
    const QvDbObjectId onWalls = addEntity(QvGePoint3d(1, 0, 0));
    const QvDbObjectId onZero = addEntity(QvGePoint3d(2, 0, 0));
    {
        QvDbObjectPointer<TstEntity> e(onWalls, QvDb::kForWrite);
        ASSERT_EQ(e->setLayer(L"Walls"), Vstr::eOk);
    }

    QvDbDatabase target(true);
    const QvDbObjectId targetZero = target.layerZero();
    QvDbObjectIdArray ids;
    ids.append(onWalls);
    ids.append(onZero);
    QvDbIdMapping map;
    ASSERT_EQ(db->wblockCloneObjects(ids, target.modelSpaceId(), map, QvDb::kDrcIgnore), Vstr::eOk);
    EXPECT_EQ(map.destDb(), &target);

    // Layer "0" existed: mapped onto the destination's, not cloned.
    QvDbIdPair zero(db->layerZero(), QvDbObjectId(), false);
    ASSERT_TRUE(map.compute(zero));
    EXPECT_FALSE(zero.isCloned());
    EXPECT_EQ(zero.value(), targetZero);
    QvDbIdPair wallsPair(walls, QvDbObjectId(), false);
    ASSERT_TRUE(map.compute(wallsPair));
    EXPECT_TRUE(wallsPair.isCloned());

    QvDbIdPair a(onWalls, QvDbObjectId(), false);
    QvDbIdPair b(onZero, QvDbObjectId(), false);
    ASSERT_TRUE(map.compute(a));
    ASSERT_TRUE(map.compute(b));
    QvDbObjectPointer<TstEntity> ea(a.value(), QvDb::kForRead);
    QvDbObjectPointer<TstEntity> eb(b.value(), QvDb::kForRead);
    EXPECT_EQ(ea->layerId(), wallsPair.value());
    EXPECT_EQ(ea->layerName(), L"Walls");
    EXPECT_EQ(eb->layerId(), targetZero);
    EXPECT_EQ(eb->linetypeId().database(), &target);
    EXPECT_EQ(ea->blockId(), target.modelSpaceId());
    QvDbObjectPointer<QvDbLayerTable> layers(target.getLayerTableId(), QvDb::kForRead);
    EXPECT_EQ(layers->numEntries(), 2);
}

TEST_F(CloneTest, WblockDropsSoftReferencesIntoTheSource) {
    QvDbObjectId child, sibling;
    const QvDbObjectId parent = makeParent(*this, child, sibling, db.get());
    // Only the hard pointer is followed: make the soft one point elsewhere.
    const QvDbObjectId other = addRecord(L"Other", 9);
    {
        QvDbObjectPointer<TstRecord> p(parent, QvDb::kForWrite);
        p->setSoftRef(other);
    }
    QvDbDatabase target(true);
    QvDbObjectIdArray ids;
    ids.append(parent);
    QvDbIdMapping map;
    ASSERT_EQ(
        db->wblockCloneObjects(ids, target.getNamedObjectsDictionaryId(), map, QvDb::kDrcIgnore),
        Vstr::eOk);
    QvDbIdPair p(parent, QvDbObjectId(), false);
    ASSERT_TRUE(map.compute(p));
    QvDbObjectPointer<TstRecord> clone(p.value(), QvDb::kForRead);
    EXPECT_EQ(clone->child().database(), &target);
    EXPECT_EQ(clone->hardRef().database(), &target);  // followed
    EXPECT_TRUE(clone->softRef().isNull());           // not followed
    QvDbObjectPointer<TstRecord> sib(clone->hardRef(), QvDb::kForRead);
    EXPECT_EQ(sib->value(), 3);
}

TEST_F(CloneTestWithEvents, InsertMakesABlockAndRefusesATakenName) {
    QvDbDatabase source(true);
    addEntity(QvGePoint3d(5, 0, 0), &source);
    QvDbObjectId blockId;
    ASSERT_EQ(db->insert(blockId, L"Part", &source), Vstr::eOk);
    EXPECT_EQ(events.log.back(), L"endInsert");
    QvDbObjectPointer<QvDbBlockTableRecord> block(blockId, QvDb::kForRead);
    ASSERT_EQ(block->entityIds().length(), 1);
    QvDbObjectPointer<TstEntity> e(block->entityIds()[0], QvDb::kForRead);
    EXPECT_EQ(e->position(), QvGePoint3d(5, 0, 0));
    EXPECT_EQ(e->blockId(), blockId);  // not model space, where the source entity was
    QvDbObjectId again;
    EXPECT_EQ(db->insert(again, L"Part", &source), Vstr::eDuplicateRecordName);
}

TEST_F(CloneTestWithEvents, WblockWritesAnewDrawing) {
    const QvDbObjectId e = addEntity(QvGePoint3d(3, 0, 0));
    QvDbObjectIdArray ids;
    ids.append(e);
    QvDbDatabase* out = nullptr;
    ASSERT_EQ(db->wblock(out, ids, QvGePoint3d(1, 1, 1)), Vstr::eOk);
    std::unique_ptr<QvDbDatabase> owned(out);
    EXPECT_EQ(events.log.front(), L"beginWblock");
    EXPECT_EQ(events.log.back(), L"endWblock");
    EXPECT_EQ(out->insbase(), QvGePoint3d(1, 1, 1));
    QvDbObjectPointer<QvDbBlockTableRecord> ms(out->modelSpaceId(), QvDb::kForRead);
    EXPECT_EQ(ms->entityIds().length(), 1);
}

TEST_F(CloneTest, PurgeKeepsOnlyUnreferencedRecords) {
    QvDbObjectId unused, used;
    {
        QvDbObjectPointer<QvDbLayerTable> layers(db->getLayerTableId(), QvDb::kForWrite);
        for (auto [name, id] : {std::pair{L"Unused", &unused}, std::pair{L"Used", &used}}) {
            auto* layer = new QvDbLayerTableRecord();
            ASSERT_EQ(layer->setName(name), Vstr::eOk);
            ASSERT_EQ(layers->add(*id, layer), Vstr::eOk);
            ASSERT_EQ(layer->close(), Vstr::eOk);
        }
    }
    const QvDbObjectId e = addEntity(QvGePoint3d());
    {
        QvDbObjectPointer<TstEntity> ent(e, QvDb::kForWrite);
        ASSERT_EQ(ent->setLayer(used), Vstr::eOk);
    }
    QvDbObjectIdArray ids;
    ids.append(unused);
    ids.append(used);
    ids.append(db->layerZero());
    ASSERT_EQ(db->purge(ids), Vstr::eOk);
    ASSERT_EQ(ids.length(), 1);
    EXPECT_EQ(ids[0], unused);
}

}  // namespace
