// The open and close protocol: counts, refusals, hooks, notifications, fault injection.

#include "dbtestsupport.h"

#include <qvhost/rxevent.h>

namespace {

using OpenProtocolTest = DbTest;

// What is already open on the object, and the open asked next.
struct OpenCase {
    const char* name;
    std::vector<QvDb::OpenMode> held;
    QvDb::OpenMode asked;
    Vstr::ErrorStatus expected;
};

class OpenTable : public DbTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenTable, SecondOpenFollowsTheRules) {
    const OpenCase& c = GetParam();
    const QvDbObjectId id = addRecord(L"R");
    std::vector<QvDbObject*> opened;
    for (QvDb::OpenMode m : c.held) {
        QvDbObject* o = nullptr;
        ASSERT_EQ(qvdbOpenQvDbObject(o, id, m), Vstr::eOk);
        opened.push_back(o);
    }
    QvDbObject* next = nullptr;
    EXPECT_EQ(qvdbOpenQvDbObject(next, id, c.asked), c.expected);
    if (c.expected == Vstr::eOk) {
        EXPECT_NE(next, nullptr);
        opened.push_back(next);
    } else {
        EXPECT_EQ(next, nullptr);
    }
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) EXPECT_EQ((*it)->close(), Vstr::eOk);
    // Every open was released: the object opens for write again, as its only open.
    QvDbObject* probe = nullptr;
    ASSERT_EQ(qvdbOpenQvDbObject(probe, id, QvDb::kForWrite), Vstr::eOk);
    EXPECT_EQ(probe->openCount(), 1);
    EXPECT_EQ(probe->close(), Vstr::eOk);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenTable,
    ::testing::Values(
        OpenCase{"ReadOnClosed", {}, QvDb::kForRead, Vstr::eOk},
        OpenCase{"WriteOnClosed", {}, QvDb::kForWrite, Vstr::eOk},
        OpenCase{"ReadOnRead", {QvDb::kForRead}, QvDb::kForRead, Vstr::eOk},
        OpenCase{"ThirdReader", {QvDb::kForRead, QvDb::kForRead}, QvDb::kForRead, Vstr::eOk},
        OpenCase{"WriteOnRead", {QvDb::kForRead}, QvDb::kForWrite, Vstr::eWasOpenForRead},
        OpenCase{"WriteOnWrite", {QvDb::kForWrite}, QvDb::kForWrite, Vstr::eWasOpenForWrite},
        OpenCase{"ReadOnWrite", {QvDb::kForWrite}, QvDb::kForRead, Vstr::eWasOpenForWrite},
        OpenCase{"NotifyOnWrite", {QvDb::kForWrite}, QvDb::kForNotify, Vstr::eOk}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST_F(OpenProtocolTest, NullIdAndWrongClassAreRefusedAndLeaveNothingOpen) {
    QvDbObject* o = nullptr;
    EXPECT_EQ(qvdbOpenQvDbObject(o, QvDbObjectId::kNull, QvDb::kForRead), Vstr::eNullObjectId);
    TstRecord* r = nullptr;
    EXPECT_EQ(qvdbOpenObject(r, QvDbObjectId(), QvDb::kForRead), Vstr::eNullObjectId);

    // The named-object dictionary is not a TstRecord.
    const QvDbObjectId nod = db->getNamedObjectsDictionaryId();
    EXPECT_EQ(qvdbOpenObject(r, nod, QvDb::kForWrite), Vstr::eNotThatKindOfClass);
    EXPECT_EQ(r, nullptr);
    QvDbObjectPointer<QvDbEntity> asEntity(nod, QvDb::kForRead);
    EXPECT_EQ(asEntity.openStatus(), Vstr::eNotThatKindOfClass);
    // Still closed: a write open succeeds.
    QvDbObjectPointer<QvDbDictionary> dict(nod, QvDb::kForWrite);
    EXPECT_EQ(dict.openStatus(), Vstr::eOk);
}

TEST_F(OpenProtocolTest, CountsAreKeptPerObjectAndReallyClosingIsExact) {
    const QvDbObjectId id = addRecord(L"R");
    TstRecord* a = nullptr;
    TstRecord* b = nullptr;
    TstRecord* c = nullptr;
    ASSERT_EQ(qvdbOpenObject(a, id, QvDb::kForRead), Vstr::eOk);
    ASSERT_EQ(qvdbOpenObject(b, id, QvDb::kForRead), Vstr::eOk);
    ASSERT_EQ(qvdbOpenObject(c, id, QvDb::kForRead), Vstr::eOk);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->openCount(), 3);
    const int realBefore = a->realCloses;
    const int closesBefore = a->closes;
    // Closing until the host reports the last close, then once more, releases every open,
    // also those of other code.
    int closes = 0;
    while (!a->isReallyClosing()) {
        ASSERT_EQ(a->close(), Vstr::eOk);
        ++closes;
    }
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(a->realCloses, realBefore);
    EXPECT_EQ(a->close(), Vstr::eOk);
    EXPECT_EQ(a->realCloses, realBefore + 1);
    EXPECT_EQ(a->closes, closesBefore + 3);  // subClose runs on every close
    EXPECT_FALSE(a->isReadEnabled());
    EXPECT_EQ(a->close(), Vstr::eNotOpenForRead);
}

TEST_F(OpenProtocolTest, UpgradeIsRefusedWithSeveralReadersAndDowngradeKeepsOneRead) {
    const QvDbObjectId id = addRecord(L"R");
    TstRecord* a = nullptr;
    TstRecord* b = nullptr;
    ASSERT_EQ(qvdbOpenObject(a, id, QvDb::kForRead), Vstr::eOk);
    ASSERT_EQ(qvdbOpenObject(b, id, QvDb::kForRead), Vstr::eOk);
    EXPECT_EQ(a->upgradeOpen(), Vstr::eHadMultipleReaders);
    EXPECT_FALSE(a->isWriteEnabled());
    ASSERT_EQ(b->close(), Vstr::eOk);
    ASSERT_EQ(a->upgradeOpen(), Vstr::eOk);
    EXPECT_TRUE(a->isWriteEnabled());
    a->setValue(5);
    ASSERT_EQ(a->downgradeOpen(), Vstr::eOk);
    EXPECT_TRUE(a->isReadEnabled());
    EXPECT_FALSE(a->isWriteEnabled());
    EXPECT_EQ(a->openCount(), 1);
    // The downgrade ended the write: the change was announced.
    EXPECT_EQ(a->value(), 5);
    EXPECT_EQ(a->close(), Vstr::eOk);
    EXPECT_EQ(a->openCount(), 0);
}

TEST_F(OpenProtocolTest, NewObjectIsNewUntilItsFirstClose) {
    QvDbDictionary* nod = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, QvDb::kForWrite), Vstr::eOk);
    auto* r = new TstRecord();
    EXPECT_FALSE(r->isNewObject());
    EXPECT_TRUE(r->isWriteEnabled());  // not in a database: always writable
    QvDbObjectId id;
    ASSERT_EQ(nod->setAt(L"N", r, id), Vstr::eOk);
    ASSERT_EQ(nod->close(), Vstr::eOk);
    EXPECT_TRUE(r->isNewObject());
    EXPECT_TRUE(r->isWriteEnabled());
    EXPECT_EQ(r->ownerId(), db->getNamedObjectsDictionaryId());
    ASSERT_EQ(r->close(), Vstr::eOk);
    EXPECT_TRUE(r->lastCloseNew);
    EXPECT_FALSE(r->isNewObject());
}

TEST_F(OpenProtocolTest, ObjectOutsideADatabaseIsAlwaysWritableAndReallyClosing) {
    TstRecord r;
    EXPECT_TRUE(r.isReadEnabled());
    EXPECT_TRUE(r.isWriteEnabled());
    EXPECT_TRUE(r.isReallyClosing());
    EXPECT_EQ(r.close(), Vstr::eOk);
    r.setValue(4);  // no assertion fires
    EXPECT_EQ(r.value(), 4);
    EXPECT_EQ(r.erase(), Vstr::eNotInDatabase);
    EXPECT_EQ(r.undoFiler(), nullptr);
}

class LifetimeEvents : public QvRxEventReactor {
  public:
    void databaseConstructed(QvDbDatabase* d) override { constructed.push_back(d); }
    void databaseToBeDestroyed(QvDbDatabase* d) override { destroyed.push_back(d); }
    std::vector<QvDbDatabase*> constructed, destroyed;
};

TEST_F(OpenProtocolTest, DatabaseLifetimeIsAnnounced) {
    LifetimeEvents events;
    qvrxEvent()->addReactor(&events);
    RecordingDbReactor reactor;
    auto side = std::make_unique<QvDbDatabase>(true);
    QvDbDatabase* raw = side.get();
    side->addReactor(&reactor);
    qvdbHostApplicationServices()->setWorkingDatabase(raw);
    side.reset();
    qvrxEvent()->removeReactor(&events);
    EXPECT_EQ(events.constructed, std::vector<QvDbDatabase*>{raw});
    EXPECT_EQ(events.destroyed, std::vector<QvDbDatabase*>{raw});
    EXPECT_EQ(reactor.events, std::vector<std::wstring>{L"goodbye"});
    // A destroyed database stops being the working one.
    EXPECT_EQ(qvdbHostApplicationServices()->workingDatabase(), nullptr);
}

TEST_F(OpenProtocolTest, AssertionsFailLoudly) {
    const QvDbObjectId id = addRecord(L"R");
    TstRecord* r = nullptr;
    ASSERT_EQ(qvdbOpenObject(r, id, QvDb::kForRead), Vstr::eOk);
    EXPECT_THROW(r->setValue(3), QvRxAbortException);
    EXPECT_EQ(r->close(), Vstr::eOk);
    EXPECT_THROW((void)r->value(), QvRxAbortException);
}

TEST_F(OpenProtocolTest, ErasedObjectsOpenOnlyWhenAsked) {
    const QvDbObjectId id = addRecord(L"R");
    {
        QvDbObjectPointer<TstRecord> r(id, QvDb::kForWrite);
        ASSERT_EQ(r->erase(), Vstr::eOk);
        EXPECT_EQ(r->erase(), Vstr::eWasErased);
    }
    EXPECT_TRUE(id.isErased());
    EXPECT_TRUE(id.isValid());
    QvDbObject* o = nullptr;
    EXPECT_EQ(qvdbOpenQvDbObject(o, id, QvDb::kForRead), Vstr::eWasErased);
    ASSERT_EQ(qvdbOpenQvDbObject(o, id, QvDb::kForWrite, true), Vstr::eOk);
    EXPECT_EQ(o->erase(false), Vstr::eOk);
    EXPECT_EQ(o->close(), Vstr::eOk);
    EXPECT_FALSE(id.isErased());
    EXPECT_EQ(qvdbOpenQvDbObject(o, id, QvDb::kForRead), Vstr::eOk);
    EXPECT_EQ(o->close(), Vstr::eOk);
}

TEST_F(OpenProtocolTest, SubEraseMayRefuseAndThenNothingIsErased) {
    const QvDbObjectId id = addRecord(L"R");
    QvDbObjectPointer<TstRecord> r(id, QvDb::kForWrite);
    r->refuseErase = true;
    EXPECT_EQ(r->erase(), Vstr::eNotApplicable);
    EXPECT_FALSE(r->isErased());
    EXPECT_FALSE(r->isModified());
}

TEST_F(OpenProtocolTest, EffectiveErasureFollowsTheOwnerChain) {
    const QvDbObjectId child = addRecord(L"Child");
    // Put a dictionary between the root and the record.
    QvDbObjectId sub;
    {
        QvDbObjectPointer<QvDbDictionary> nod(db->getNamedObjectsDictionaryId(), QvDb::kForWrite);
        auto* d = new QvDbDictionary();
        ASSERT_EQ(nod->setAt(L"Sub", d, sub), Vstr::eOk);
        QvDbObjectId moved;
        QvDbObjectPointer<TstRecord> rec(child, QvDb::kForWrite);
        ASSERT_EQ(nod->remove(L"Child"), Vstr::eOk);
        ASSERT_EQ(d->setAt(L"Child", rec.object(), moved), Vstr::eOk);
        EXPECT_EQ(moved, child);
        ASSERT_EQ(d->close(), Vstr::eOk);
    }
    EXPECT_FALSE(child.isEffectivelyErased());
    {
        QvDbObjectPointer<QvDbDictionary> d(sub, QvDb::kForWrite);
        ASSERT_EQ(d->erase(), Vstr::eOk);
    }
    // The dictionary's entries went with it.
    EXPECT_TRUE(child.isErased());
    EXPECT_TRUE(child.isEffectivelyErased());
}

// A close after changes announces them; a close that only toggled the erase state does not.
TEST_F(OpenProtocolTest, ModifiedAndEraseCloseAreToldApart) {
    const QvDbObjectId id = addRecord(L"R");
    RecordingDbReactor reactor;
    db->addReactor(&reactor);
    const std::wstring h = id.handle().ascii();

    TstRecord* r = nullptr;
    ASSERT_EQ(qvdbOpenObject(r, id, QvDb::kForWrite), Vstr::eOk);
    r->setValue(1);
    r->setValue(2);
    ASSERT_EQ(r->close(), Vstr::eOk);
    EXPECT_TRUE(r->lastCloseModified);
    EXPECT_FALSE(r->lastCloseEraseToggled);
    EXPECT_EQ(reactor.events,
              (std::vector<std::wstring>{L"openedForModify " + h, L"modified " + h}));

    reactor.events.clear();
    ASSERT_EQ(qvdbOpenObject(r, id, QvDb::kForWrite), Vstr::eOk);
    ASSERT_EQ(r->erase(), Vstr::eOk);
    ASSERT_EQ(r->close(), Vstr::eOk);
    EXPECT_TRUE(r->lastCloseModified);
    EXPECT_TRUE(r->lastCloseEraseToggled);
    EXPECT_EQ(reactor.events, (std::vector<std::wstring>{L"erased " + h}));

    // A read open and close tells nothing.
    reactor.events.clear();
    ASSERT_EQ(qvdbOpenObject(r, id, QvDb::kForRead, true), Vstr::eOk);
    ASSERT_EQ(r->close(), Vstr::eOk);
    EXPECT_TRUE(reactor.events.empty());
    db->removeReactor(&reactor);
}

TEST_F(OpenProtocolTest, PersistentReactorsHearModificationsAndAreFiled) {
    const QvDbObjectId watched = addRecord(L"Watched");
    const QvDbObjectId watcher = addRecord(L"Watcher");
    {
        QvDbObjectPointer<TstRecord> w(watched, QvDb::kForWrite);
        w->addPersistentReactor(watcher);
        EXPECT_TRUE(w->hasPersistentReactor(watcher));
    }
    {
        QvDbObjectPointer<TstRecord> w(watched, QvDb::kForWrite);
        w->setValue(9);
    }
    {
        QvDbObjectPointer<TstRecord> r(watcher, QvDb::kForRead);
        EXPECT_EQ(r->modifiedHeard, 1);
    }
    // The reactor list travels with a copy.
    QvDbObjectPointer<TstRecord> w(watched, QvDb::kForRead);
    QvDbMemoryFiler filer(QvDb::kUndoFiler, db.get());
    ASSERT_EQ(w->dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    TstRecord copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Vstr::eOk);
    EXPECT_TRUE(copy.hasPersistentReactor(watcher));
}

TEST_F(OpenProtocolTest, FaultInjectionAnswersTheNextOpenOnce) {
    const QvDbObjectId id = addRecord(L"R");
    for (Vstr::ErrorStatus fault : {Vstr::eWasOpenForRead, Vstr::eWasOpenForWrite}) {
        EXPECT_EQ(qvdbInjectOpenFault(fault), Vstr::eOk);
        QvDbObject* o = nullptr;
        EXPECT_EQ(qvdbOpenQvDbObject(o, id, QvDb::kForWrite), fault);
        EXPECT_EQ(o, nullptr);
        ASSERT_EQ(qvdbOpenQvDbObject(o, id, QvDb::kForWrite), Vstr::eOk);
        EXPECT_EQ(o->close(), Vstr::eOk);
    }
    // 94 is for the next upgrade.
    EXPECT_EQ(qvdbInjectOpenFault(Vstr::eHadMultipleReaders), Vstr::eOk);
    QvDbObject* o = nullptr;
    ASSERT_EQ(qvdbOpenQvDbObject(o, id, QvDb::kForRead), Vstr::eOk);
    EXPECT_EQ(o->upgradeOpen(), Vstr::eHadMultipleReaders);
    EXPECT_EQ(o->upgradeOpen(), Vstr::eOk);
    EXPECT_EQ(o->close(), Vstr::eOk);
}

TEST_F(OpenProtocolTest, ExtensionDictionaryIsCreatedOwnedAndReleasedWhenEmpty) {
    const QvDbObjectId id = addRecord(L"R");
    QvDbObjectPointer<TstRecord> r(id, QvDb::kForWrite);
    ASSERT_EQ(r->createExtensionDictionary(), Vstr::eOk);
    const QvDbObjectId ext = r->extensionDictionary();
    ASSERT_TRUE(ext.isValid());
    {
        QvDbObjectPointer<QvDbDictionary> d(ext, QvDb::kForWrite);
        EXPECT_EQ(d->ownerId(), id);
        auto* data = new TstRecord();
        QvDbObjectId dataId;
        ASSERT_EQ(d->setAt(L"Data", data, dataId), Vstr::eOk);
        ASSERT_EQ(data->close(), Vstr::eOk);
    }
    EXPECT_EQ(r->releaseExtensionDictionary(), Vstr::eNotApplicable);
    {
        QvDbObjectPointer<QvDbDictionary> d(ext, QvDb::kForWrite);
        ASSERT_EQ(d->remove(L"Data"), Vstr::eOk);
    }
    EXPECT_EQ(r->releaseExtensionDictionary(), Vstr::eOk);
    EXPECT_TRUE(r->extensionDictionary().isNull());
    EXPECT_TRUE(ext.isErased());
}

TEST_F(OpenProtocolTest, SwapIdWithExchangesSlotsAndKeepsOwners) {
    const QvDbObjectId a = addRecord(L"A", 1);
    const QvDbObjectId b = addRecord(L"B", 2);
    const QvDbHandle ha = a.handle();
    {
        QvDbObjectPointer<TstRecord> ra(a, QvDb::kForWrite);
        QvDbObjectPointer<TstRecord> rb(b, QvDb::kForWrite);
        ASSERT_EQ(ra->swapIdWith(b), Vstr::eOk);
        EXPECT_EQ(ra->objectId(), b);
        EXPECT_EQ(rb->objectId(), a);
    }
    // The key "A" now names the object that held 2.
    EXPECT_EQ(valueOf(a), 2);
    EXPECT_EQ(valueOf(b), 1);
    EXPECT_EQ(a.handle(), ha);
    QvDbObjectPointer<QvDbDictionary> nod(db->getNamedObjectsDictionaryId(), QvDb::kForRead);
    QvDbObjectId atA;
    ASSERT_EQ(nod->getAt(L"A", atA), Vstr::eOk);
    EXPECT_EQ(atA, a);
}

TEST_F(OpenProtocolTest, HandOverToPutsTheNewObjectInTheSlot) {
    const QvDbObjectId id = addRecord(L"R", 7);
    TstRecord* old = nullptr;
    ASSERT_EQ(qvdbOpenObject(old, id, QvDb::kForWrite), Vstr::eOk);
    auto* replacement = new TstRecord();
    replacement->setValue(8);
    ASSERT_EQ(old->handOverTo(replacement), Vstr::eOk);
    std::unique_ptr<TstRecord> gone(old);  // now the caller's
    EXPECT_TRUE(gone->objectId().isNull());
    EXPECT_EQ(replacement->objectId(), id);
    EXPECT_EQ(replacement->ownerId(), db->getNamedObjectsDictionaryId());
    ASSERT_EQ(replacement->close(), Vstr::eOk);
    EXPECT_EQ(valueOf(id), 8);
}

}  // namespace
