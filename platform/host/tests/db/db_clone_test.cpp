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

namespace {

class DeclinesDrag : public TstEntity {
  public:
    bool cloneMeForDragging() override {
        ++asked;
        return false;
    }
    int asked = 0;
};

TEST_F(CloneTest, ADragCopyIsAskedForAndBelongsToTheCaller) {
    const QvDbObjectId e = addEntity(QvGePoint3d(4, 5, 6));
    QvDbObjectPointer<TstEntity> source(e, QvDb::kForRead);
    ASSERT_EQ(source.openStatus(), Vstr::eOk);
    std::unique_ptr<QvDbEntity> copy = qvdbCloneForDragging(source.object());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->objectId().isNull());
    EXPECT_EQ(static_cast<TstEntity*>(copy.get())->position(), QvGePoint3d(4, 5, 6));

    DeclinesDrag declining;
    EXPECT_EQ(qvdbCloneForDragging(&declining), nullptr);
    EXPECT_EQ(declining.asked, 1);
    EXPECT_EQ(qvdbCloneForDragging(nullptr), nullptr);
}

// The in-memory deep-clone filer a class may use to copy one object into another: written,
// rewound and read back, references stay as they are.
TEST_F(CloneTest, TheDeepCloneFilerCopiesAnObjectIntoAnother) {
    QvDbObjectId child, sibling;
    const QvDbObjectId parentId = makeParent(*this, child, sibling, db.get());
    QvDbObjectPointer<TstRecord> parent(parentId, QvDb::kForRead);
    ASSERT_EQ(parent.openStatus(), Vstr::eOk);
    QvDbMemoryFiler filer(QvDb::kDeepCloneFiler, db.get());
    ASSERT_EQ(parent->dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    TstRecord copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Vstr::eOk);
    EXPECT_EQ(copy.value(), parent->value());
    EXPECT_EQ(copy.child(), child);
    EXPECT_EQ(copy.hardRef(), sibling);
    EXPECT_EQ(filer.filerType(), QvDb::kDeepCloneFiler);
}

}  // namespace

namespace {

// Notes the context its clone ran in and the filer types it was filed through.
class CloneWatcher : public TstEntity {
  public:
    QVRX_DECLARE_MEMBERS(CloneWatcher);
    static inline std::vector<int> s_contexts;
    static inline std::vector<int> s_filers;
    Vstr::ErrorStatus deepClone(QvDbObject* owner, QvDbObject*& clone, QvDbIdMapping& map,
                                bool isPrimary) const override {
        s_contexts.push_back(map.deepCloneContext());
        return TstEntity::deepClone(owner, clone, map, isPrimary);
    }
    Vstr::ErrorStatus wblockClone(QvRxObject* owner, QvDbObject*& clone, QvDbIdMapping& map,
                                  bool isPrimary) const override {
        s_contexts.push_back(map.deepCloneContext());
        return TstEntity::wblockClone(owner, clone, map, isPrimary);
    }
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override {
        s_filers.push_back(filer->filerType());
        return TstEntity::dwgOutFields(filer);
    }
};

QVRX_CONS_DEFINE_MEMBERS(CloneWatcher, TstEntity, 27, 50, 0, L"CLONEWATCHER", L"dbtests|Vantix")

class CloneContexts : public CloneTestWithEvents {
  protected:
    void SetUp() override {
        CloneTestWithEvents::SetUp();
        CloneWatcher::rxInit();
        qvrxBuildClassHierarchy();
        CloneWatcher::s_contexts.clear();
        CloneWatcher::s_filers.clear();
    }
    void TearDown() override {
        CloneTestWithEvents::TearDown();
        deleteQvRxClass(CloneWatcher::desc());
    }
    QvDbObjectId addWatcher(QvDbDatabase* into) {
        QvDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(qvdbOpenObject(ms, into->modelSpaceId(), QvDb::kForWrite), Vstr::eOk);
        auto* w = new CloneWatcher();
        w->setPosition(QvGePoint3d(1, 2, 3));
        QvDbObjectId id;
        EXPECT_EQ(ms->appendQvDbEntity(id, w), Vstr::eOk);
        EXPECT_EQ(w->close(), Vstr::eOk);
        EXPECT_EQ(ms->close(), Vstr::eOk);
        return id;
    }
};

// Copy and explode clone within the drawing through the deep-clone filer, insert into another
// drawing through the wblock-clone filer; the object sees the caller's context, then its clone
// is filed once more through the id-translation filer.
TEST_F(CloneContexts, TheCallersContextReachesTheObjectAndTheEvents) {
    for (QvDb::DeepCloneType context : {QvDb::kDcCopy, QvDb::kDcExplode}) {
        CloneWatcher::s_contexts.clear();
        CloneWatcher::s_filers.clear();
        events.log.clear();
        const QvDbObjectId id = addWatcher(db.get());
        QvDbObjectIdArray ids;
        ids.append(id);
        QvDbIdMapping map;
        map.setDeepCloneContext(context);
        ASSERT_EQ(db->deepCloneObjects(ids, db->modelSpaceId(), map), Vstr::eOk);
        EXPECT_EQ(CloneWatcher::s_contexts, std::vector<int>{context});
        EXPECT_EQ(CloneWatcher::s_filers,
                  (std::vector<int>{QvDb::kDeepCloneFiler, QvDb::kIdXlateFiler}));
        ASSERT_FALSE(events.log.empty());
        EXPECT_EQ(events.log.front(), L"begin " + std::to_wstring(context));
        EXPECT_EQ(map.deepCloneContext(), context);
    }

    CloneWatcher::s_contexts.clear();
    CloneWatcher::s_filers.clear();
    QvDbDatabase source(true);
    addWatcher(&source);
    CloneWatcher::s_filers.clear();
    ASSERT_EQ(db->insert(QvGeMatrix3d::translation({10, 0, 0}), &source), Vstr::eOk);
    EXPECT_EQ(CloneWatcher::s_contexts, std::vector<int>{QvDb::kDcInsert});
    ASSERT_FALSE(CloneWatcher::s_filers.empty());
    EXPECT_EQ(CloneWatcher::s_filers.front(), QvDb::kWblockCloneFiler);
}

}  // namespace
