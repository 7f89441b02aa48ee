// Undo (whole-object and partial records, groups, redo, clearing) and transactions.

#include "dbtestsupport.h"

namespace {

using UndoTest = DbTest;
using TransactionTest = DbTest;

void setValue(QvDbObjectId id, int v, bool partial) {
    QvDbObjectPointer<TstRecord> r(id, QvDb::kForWrite);
    ASSERT_EQ(r.openStatus(), Vstr::eOk);
    if (partial)
        r->setValuePartial(v);
    else
        r->setValue(v);
}

struct UndoCase {
    const char* name;
    bool partial;
};

class UndoKinds : public DbTest, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(UndoKinds, EachCommandIsUndoneAndRedoneAsAGroup) {
    const bool partial = GetParam().partial;
    const QvDbObjectId id = addRecord(L"R", 1);
    db->clearUndo();

    ASSERT_EQ(db->beginUndoGroup(L"FIRST"), Vstr::eOk);
    setValue(id, 2, partial);
    setValue(id, 3, partial);
    ASSERT_EQ(db->endUndoGroup(), Vstr::eOk);
    ASSERT_EQ(db->beginUndoGroup(L"SECOND"), Vstr::eOk);
    setValue(id, 4, partial);
    ASSERT_EQ(db->endUndoGroup(), Vstr::eOk);
    EXPECT_EQ(db->numberOfUndoGroups(), 2);

    ASSERT_EQ(db->undo(), Vstr::eOk);
    EXPECT_EQ(valueOf(id), 3);
    ASSERT_EQ(db->undo(), Vstr::eOk);
    EXPECT_EQ(valueOf(id), 1);
    EXPECT_EQ(db->undo(), Vstr::eNotApplicable);
    EXPECT_EQ(db->numberOfRedoGroups(), 2);

    ASSERT_EQ(db->redo(), Vstr::eOk);
    EXPECT_EQ(valueOf(id), 3);
    ASSERT_EQ(db->redo(), Vstr::eOk);
    EXPECT_EQ(valueOf(id), 4);
    EXPECT_EQ(db->redo(), Vstr::eNotApplicable);
    // Undo after redo works again, and a new change drops the redo history.
    ASSERT_EQ(db->undo(), Vstr::eOk);
    EXPECT_EQ(valueOf(id), 3);
    setValue(id, 10, partial);
    EXPECT_EQ(db->numberOfRedoGroups(), 0);
    ASSERT_EQ(db->undo(), Vstr::eOk);
    EXPECT_EQ(valueOf(id), 3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UndoKinds,
                         ::testing::Values(UndoCase{"WholeObject", false},
                                           UndoCase{"Partial", true}),
                         [](const auto& info) { return std::string(info.param.name); });

class UndoWatcher : public QvDbObjectReactor {
  public:
    void modifyUndone(const QvDbObject*) override { ++undone; }
    void modified(const QvDbObject*) override { ++modified_; }
    int undone = 0;
    int modified_ = 0;
};

TEST_F(UndoTest, UndoRestoresCreationErasureAndContainers) {
    db->clearUndo();
    ASSERT_EQ(db->beginUndoGroup(), Vstr::eOk);
    const QvDbObjectId id = addRecord(L"New", 5);
    ASSERT_EQ(db->endUndoGroup(), Vstr::eOk);
    ASSERT_EQ(db->beginUndoGroup(), Vstr::eOk);
    {
        QvDbObjectPointer<TstRecord> r(id, QvDb::kForWrite);
        ASSERT_EQ(r->erase(), Vstr::eOk);
    }
    ASSERT_EQ(db->endUndoGroup(), Vstr::eOk);

    ASSERT_EQ(db->undo(), Vstr::eOk);  // the erase
    EXPECT_FALSE(id.isErased());
    ASSERT_EQ(db->undo(), Vstr::eOk);  // the creation
    EXPECT_FALSE(id.isValid());
    {
        QvDbObjectPointer<QvDbDictionary> nod(db->getNamedObjectsDictionaryId(), QvDb::kForRead);
        EXPECT_FALSE(nod->has(L"New"));
    }
    QvDbObject* o = nullptr;
    EXPECT_NE(qvdbOpenQvDbObject(o, id, QvDb::kForRead, true), Vstr::eOk);
    ASSERT_EQ(db->redo(), Vstr::eOk);
    EXPECT_TRUE(id.isValid());
    EXPECT_EQ(valueOf(id), 5);
    QvDbObjectPointer<QvDbDictionary> nod(db->getNamedObjectsDictionaryId(), QvDb::kForRead);
    EXPECT_TRUE(nod->has(L"New"));
}

TEST_F(UndoTest, ChangesOutsideACommandFormOneGroupAndRefuseOpenObjects) {
    const QvDbObjectId id = addRecord(L"R", 1);
    db->clearUndo();
    setValue(id, 2, false);
    setValue(id, 3, true);
    EXPECT_EQ(db->numberOfUndoGroups(), 1);
    TstRecord* r = nullptr;
    ASSERT_EQ(qvdbOpenObject(r, id, QvDb::kForRead), Vstr::eOk);
    EXPECT_EQ(db->undo(), Vstr::eWasOpenForRead);
    ASSERT_EQ(r->close(), Vstr::eOk);
    UndoWatcher watcher;
    {
        QvDbObjectPointer<TstRecord> p(id, QvDb::kForRead);
        p->addReactor(&watcher);
    }
    ASSERT_EQ(db->undo(), Vstr::eOk);
    EXPECT_EQ(valueOf(id), 1);
    EXPECT_GE(watcher.undone, 1);
    EXPECT_EQ(watcher.modified_, 0);  // an undo is not a modification
    QvDbObjectPointer<TstRecord> p(id, QvDb::kForRead);
    p->removeReactor(&watcher);
}

TEST_F(UndoTest, DisabledAndClearedUndoRecordsNothing) {
    const QvDbObjectId id = addRecord(L"R", 1);
    db->clearUndo();
    db->disableUndoRecording(true);
    EXPECT_FALSE(db->undoRecording());
    {
        QvDbObjectPointer<TstRecord> r(id, QvDb::kForWrite);
        EXPECT_EQ(r->undoFiler(), nullptr);
        r->setValue(2);
    }
    EXPECT_EQ(db->numberOfUndoGroups(), 0);
    db->disableUndoRecording(false);
    setValue(id, 3, false);
    EXPECT_EQ(db->numberOfUndoGroups(), 1);
    db->clearUndo();
    EXPECT_EQ(db->numberOfUndoGroups(), 0);
    EXPECT_EQ(db->undo(), Vstr::eNotApplicable);
    EXPECT_EQ(valueOf(id), 3);
    EXPECT_FALSE(qvdbIsUndoRunning());
}

TEST_F(UndoTest, PartialUndoRefusesNullFilerOrClass) {
    const QvDbObjectId id = addRecord(L"R", 1);
    QvDbObjectPointer<TstRecord> r(id, QvDb::kForWrite);
    QvDbMemoryFiler filer(QvDb::kUndoFiler, db.get());
    EXPECT_EQ(r->applyPartialUndo(nullptr, TstRecord::desc()), Vstr::eInvalidUndoFiler);
    EXPECT_EQ(r->applyPartialUndo(&filer, nullptr), Vstr::eInvalidUndoFiler);
    // A record of a class the object is not goes to the base, which refuses it.
    EXPECT_EQ(r->applyPartialUndo(&filer, QvDbDictionary::desc()), Vstr::eInvalidUndoFiler);
}

TEST_F(UndoTest, UndoIsRefusedInsideACommand) {
    const QvDbObjectId id = addRecord(L"R", 1);
    ASSERT_EQ(db->beginUndoGroup(), Vstr::eOk);
    setValue(id, 2, false);
    EXPECT_EQ(db->undo(), Vstr::eNotApplicable);
    ASSERT_EQ(db->endUndoGroup(), Vstr::eOk);
    EXPECT_EQ(db->endUndoGroup(), Vstr::eNotApplicable);
    ASSERT_EQ(db->undo(), Vstr::eOk);
    EXPECT_EQ(valueOf(id), 1);
}

TEST_F(TransactionTest, ObjectsStayOpenUntilTheEndAndAreReleasedThen) {
    const QvDbObjectId id = addRecord(L"R", 1);
    QvDbTransactionManager* tm = qvdbTransactionManager();
    QvDbTransaction* t = tm->startTransaction();
    ASSERT_NE(t, nullptr);
    QvDbObject* a = nullptr;
    QvDbObject* b = nullptr;
    ASSERT_EQ(tm->getObject(a, id, QvDb::kForRead), Vstr::eOk);
    ASSERT_EQ(tm->getObject(b, id, QvDb::kForWrite), Vstr::eOk);  // the same, upgraded
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a->isTransactionResident());
    EXPECT_TRUE(a->isWriteEnabled());
    static_cast<TstRecord*>(a)->setValue(2);
    // Closing does not release a transaction's hold.
    EXPECT_EQ(a->close(), Vstr::eOk);
    EXPECT_TRUE(a->isWriteEnabled());
    EXPECT_EQ(t->numObjects(), 1);
    ASSERT_EQ(tm->endTransaction(), Vstr::eOk);
    EXPECT_FALSE(a->isTransactionResident());
    EXPECT_FALSE(a->isReadEnabled());
    EXPECT_EQ(valueOf(id), 2);
    EXPECT_EQ(tm->endTransaction(), Vstr::eNotApplicable);
}

TEST_F(TransactionTest, AbortTakesChangesAndNewObjectsBack) {
    const QvDbObjectId id = addRecord(L"R", 1);
    db->clearUndo();
    db->disableUndoRecording(true);  // an abort works without undo
    QvDbObjectId created;
    {
        QvDbTransactionScope scope;
        QvDbObject* o = nullptr;
        ASSERT_EQ(scope.transaction()->getObject(o, id, QvDb::kForWrite), Vstr::eOk);
        static_cast<TstRecord*>(o)->setValue(7);
        static_cast<TstRecord*>(o)->setValuePartial(8);
        QvDbObject* nodObject = nullptr;
        ASSERT_EQ(scope.transaction()->getObject(nodObject, db->getNamedObjectsDictionaryId(),
                                                 QvDb::kForWrite),
                  Vstr::eOk);
        auto* fresh = new TstRecord();
        ASSERT_EQ(QvDbDictionary::cast(nodObject)->setAt(L"Fresh", fresh, created), Vstr::eOk);
        ASSERT_EQ(qvdbTransactionManager()->addNewlyCreatedDBRObject(fresh), Vstr::eOk);
    }  // aborted
    EXPECT_EQ(valueOf(id), 1);
    EXPECT_FALSE(created.isValid());
    QvDbObjectPointer<QvDbDictionary> nod(db->getNamedObjectsDictionaryId(), QvDb::kForRead);
    ASSERT_EQ(nod.openStatus(), Vstr::eOk);
    EXPECT_FALSE(nod->has(L"Fresh"));
    db->disableUndoRecording(false);
    EXPECT_EQ(db->numberOfUndoGroups(), 0);
}

TEST_F(TransactionTest, NestedTransactionsCommitIntoTheOuterOne) {
    const QvDbObjectId id = addRecord(L"R", 1);
    QvDbTransactionManager* tm = qvdbTransactionManager();
    tm->startTransaction();
    tm->startTransaction();
    EXPECT_EQ(tm->numActiveTransactions(), 2);
    QvDbObject* o = nullptr;
    ASSERT_EQ(tm->getObject(o, id, QvDb::kForWrite), Vstr::eOk);
    static_cast<TstRecord*>(o)->setValue(5);
    ASSERT_EQ(tm->endTransaction(), Vstr::eOk);
    EXPECT_TRUE(o->isTransactionResident());  // now held by the outer transaction
    ASSERT_EQ(tm->abortTransaction(), Vstr::eOk);
    EXPECT_EQ(valueOf(id), 1);
    EXPECT_EQ(tm->numActiveTransactions(), 0);
}

}  // namespace
