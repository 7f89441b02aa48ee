// The database bases: registration data, posting, opening again and closing down.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbents.h>
#include <qvhost/dbtrans.h>
#include <testing/commandline.h>
#include <testing/drawing.h>
#include <testing/modules.h>

#include "sharedmodel/dbbases.h"

namespace {

// Records the posting hooks in the order they run; posts into the database when postable.
class PostProbe : public ZeFTDbObject {
  public:
    QVRX_DECLARE_MEMBERS(PostProbe);
    bool postable = true;
    std::vector<std::string> calls;
    QvDbDatabase* seenDb = nullptr;

  protected:
    bool PostToDb(QvDbDatabase* db) override {
        calls.emplace_back("PostToDb");
        seenDb = db;
        return postable && db != nullptr && db->addQvDbObject(this) == Vstr::eOk;
    }
    void BeforePostToDb(QvDbDatabase* db) override {
        calls.emplace_back("Before");
        seenDb = db;
    }
    void AfterPostToDb(QvDbDatabase* /*db*/) override { calls.emplace_back("After"); }
    bool PostToDict(QvDbDictionary* dict) override {
        calls.emplace_back("PostToDict");
        QvDbObjectId id;
        return postable && dict->setAt(L"probe", this, id) == Vstr::eOk;
    }
};
QVRX_CONS_DEFINE_MEMBERS(PostProbe, ZeFTDbObject, 27, 50, 0, L"VXTEST_POSTPROBE", L"tests")

// Keeps every hook's default: cannot be posted.
class Unpostable : public ZeFTDbObject {
  public:
    QVRX_DECLARE_MEMBERS(Unpostable);
};
QVRX_CONS_DEFINE_MEMBERS(Unpostable, ZeFTDbObject, 27, 50, 0, L"VXTEST_UNPOSTABLE", L"tests")

class BasesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_modules.allLoaded());
        PostProbe::rxInit();
        Unpostable::rxInit();
        m_drawing = std::make_unique<vxtest::FreshDrawing>();
    }
    void TearDown() override {
        m_drawing.reset();
        deleteQvRxClass(PostProbe::desc());
        deleteQvRxClass(Unpostable::desc());
    }
    QvDbDatabase* db() const { return m_drawing->db(); }

    // A probe appended to the drawing and closed; its id.
    QvDbObjectId AddClosedProbe() {
        auto* probe = new PostProbe();
        QvDbObjectId id;
        EXPECT_EQ(db()->addQvDbObject(id, probe), Vstr::eOk);
        EXPECT_EQ(probe->close(), Vstr::eOk);
        return id;
    }

  private:
    vxtest::CommandLine m_quiet;
    vxtest::LoadedModules m_modules{L"sharedmodel"};
    std::unique_ptr<vxtest::FreshDrawing> m_drawing;
};

TEST_F(BasesTest, ClassesCarryTheModuleRegistrationData) {
    struct Row {
        QvRxClass* cls;
        const wchar_t* parent;
        const wchar_t* dxf;
    };
    const Row rows[] = {
        {ZeFTRxObject::desc(), L"QvRxObject", L"ZEFTRXOBJECT"},
        {ZeFTDbObjectBase::desc(), L"QvDbObject", L"ZEFTDBOBJECTBASE"},
        {ZeFTDbObject::desc(), L"ZeFTDbObjectBase", L"ZEFTDBOBJECT"},
        {ZeFTDbEntityBase::desc(), L"QvDbEntity", L"ZEFTDBENTITYBASE"},
        {ZeFTDbEntity::desc(), L"ZeFTDbEntityBase", L"ZEFTDBENTITY"},
        {ZeFTDbCurveEntityBase::desc(), L"QvDbCurve", L"ZeFTDbCurveEntityBase"},
        {ZeFTDbDictBase::desc(), L"QvDbDictionary", L"ZEFTDBDICTBASE"},
        {ZeFTDictionary::desc(), L"ZeFTDbDictBase", L"ZEFTDICTIONARY"},
        {QvDbDictCompatVS2005::desc(), L"QvDbDictionary", L"QVDBDICTCOMPATVS2005"},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.cls, nullptr) << std::wstring(row.dxf).size();
        SCOPED_TRACE(testing::Message() << row.cls->name());
        ASSERT_NE(row.cls->myParent(), nullptr);
        EXPECT_STREQ(row.cls->myParent()->name(), row.parent);
        EXPECT_STREQ(row.cls->dxfName(), row.dxf);
        EXPECT_STREQ(row.cls->appName(), L"sharedmodel|Vantix");
        EXPECT_EQ(row.cls->proxyFlags(), 0);
        int maintenance = 0;
        EXPECT_EQ(row.cls->getClassVersion(maintenance), 27);
        EXPECT_EQ(maintenance, 50);
        // Each makes a default object of its own class.
        std::unique_ptr<QvRxObject> made(row.cls->create());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->isA(), row.cls);
    }
}

TEST_F(BasesTest, ClassRecordWrapperForwardsAndIsNeverTakenForARecord) {
    auto* wrapped = new ZeFTRxClass(newQvRxClass(L"VxTestWrapped", L"QvRxObject", 27, 50, 0,
                                                 nullptr, L"VXTEST_WRAPPED", L"tests"));
    EXPECT_STREQ(wrapped->name(), L"VxTestWrapped");
    EXPECT_STREQ(wrapped->dxfName(), L"VXTEST_WRAPPED");
    EXPECT_STREQ(wrapped->appName(), L"tests");
    int maintenance = 0;
    EXPECT_EQ(wrapped->getClassVersion(maintenance), 27);
    EXPECT_EQ(maintenance, 50);
    EXPECT_EQ(wrapped->create(), nullptr);
    EXPECT_EQ(wrapped->appNameCallbackPtr(), nullptr);
    EXPECT_TRUE(wrapped->isDerivedFrom(QvRxObject::desc()));
    EXPECT_EQ(QvRxClass::cast(wrapped), nullptr);
    EXPECT_EQ(ZeFTRxClass::cast(wrapped), wrapped);
    delete wrapped;  // deletes the wrapped record with it
    EXPECT_EQ(qvrxFindClass(L"VxTestWrapped"), nullptr);
}

TEST_F(BasesTest, RegisteringTwiceKeepsOneRecordAndCastChecksTheClass) {
    QvRxClass* before = ZeFTDbObject::desc();
    ZeFTDbObject::rxInit();
    EXPECT_EQ(ZeFTDbObject::desc(), before);
    EXPECT_EQ(qvrxFindClass(L"ZeFTDbObject"), before);

    EXPECT_EQ(ZeFTDbObject::cast(nullptr), nullptr);
    QvDbLine line;
    EXPECT_EQ(ZeFTDbObject::cast(&line), nullptr);
    EXPECT_EQ(ZeFTDbEntity::cast(&line), nullptr);
    PostProbe probe;
    EXPECT_EQ(ZeFTDbObject::cast(&probe), &probe);
    EXPECT_EQ(ZeFTDbObjectBase::cast(&probe), &probe);
    EXPECT_EQ(ZeFTDbEntityBase::cast(&probe), nullptr);
    ZeFTRxObject rx;
    EXPECT_EQ(ZeFTRxObject::cast(&rx), &rx);
    EXPECT_EQ(ZeFTRxObject::cast(&line), nullptr);
}

TEST_F(BasesTest, PostingWithoutDatabaseUsesTheWorkingOne) {
    auto probe = std::make_unique<PostProbe>();
    ASSERT_TRUE(probe->PostToDatabase(nullptr));
    PostProbe* posted = probe.release();  // the drawing owns it now
    EXPECT_EQ(posted->seenDb, db());
    EXPECT_EQ(posted->calls, (std::vector<std::string>{"Before", "PostToDb", "After"}));
    EXPECT_EQ(posted->GetObjectId().database(), db());
    EXPECT_EQ(posted->close(), Vstr::eOk);
}

TEST_F(BasesTest, RefusedPostingSkipsTheAfterHookAndLeavesTheObjectOutside) {
    PostProbe probe;
    probe.postable = false;
    EXPECT_FALSE(probe.PostToDatabase(db()));
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Before", "PostToDb"}));
    EXPECT_TRUE(probe.GetObjectId().isNull());

    Unpostable plain;
    EXPECT_FALSE(plain.PostToDatabase(db()));
    EXPECT_TRUE(plain.GetObjectId().isNull());
}

TEST_F(BasesTest, PostingIntoADictionary) {
    PostProbe refused;
    EXPECT_FALSE(refused.PostToDictionary(nullptr));
    EXPECT_TRUE(refused.calls.empty());

    QvDbDictionary* named = nullptr;
    ASSERT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForWrite), Vstr::eOk);
    auto probe = std::make_unique<PostProbe>();
    ASSERT_TRUE(probe->PostToDictionary(named));
    PostProbe* posted = probe.release();
    EXPECT_EQ(posted->calls, (std::vector<std::string>{"Before", "PostToDict", "After"}));
    EXPECT_EQ(posted->seenDb, db());
    EXPECT_EQ(posted->close(), Vstr::eOk);
    EXPECT_EQ(named->close(), Vstr::eOk);
}

TEST_F(BasesTest, DictionaryKeepsThePostingDefaults) {
    ZeFTDictionary dict;
    EXPECT_FALSE(dict.PostToDatabase(db()));
    QvDbDictionary* named = nullptr;
    ASSERT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForWrite), Vstr::eOk);
    EXPECT_FALSE(dict.PostToDictionary(named));
    EXPECT_EQ(named->close(), Vstr::eOk);
    EXPECT_FALSE(dict.ZeFTDatabaseObj::Open(QvDb::kForRead));
}

TEST_F(BasesTest, OpenForWriteUpgradesTheOneReader) {
    const QvDbObjectId id = AddClosedProbe();
    PostProbe* probe = nullptr;
    ASSERT_EQ(qvdbOpenObject(probe, id, QvDb::kForRead), Vstr::eOk);
    EXPECT_TRUE(probe->Open(QvDb::kForWrite));
    EXPECT_TRUE(probe->isWriteEnabled());
    EXPECT_EQ(probe->openCount(), 1);
    EXPECT_EQ(probe->close(), Vstr::eOk);
}

TEST_F(BasesTest, OpenForWriteNeverClosesOtherReaders) {
    const QvDbObjectId id = AddClosedProbe();
    PostProbe* mine = nullptr;
    PostProbe* theirs = nullptr;
    ASSERT_EQ(qvdbOpenObject(mine, id, QvDb::kForRead), Vstr::eOk);
    ASSERT_EQ(qvdbOpenObject(theirs, id, QvDb::kForRead), Vstr::eOk);
    // The other reader's open is not ours to close: the write is refused instead.
    EXPECT_FALSE(mine->Open(QvDb::kForWrite));
    EXPECT_FALSE(mine->isWriteEnabled());
    EXPECT_EQ(mine->openCount(), 2);
    EXPECT_EQ(theirs->close(), Vstr::eOk);
    EXPECT_EQ(mine->close(), Vstr::eOk);
}

TEST_F(BasesTest, OpenAgainInReadAndByOwnId) {
    const QvDbObjectId id = AddClosedProbe();
    PostProbe* probe = nullptr;
    ASSERT_EQ(qvdbOpenObject(probe, id, QvDb::kForWrite), Vstr::eOk);
    EXPECT_TRUE(probe->Open(QvDb::kForRead));  // already open for write: nothing more
    EXPECT_EQ(probe->openCount(), 1);
    EXPECT_FALSE(probe->Open(QvDb::kForNotify));
    EXPECT_EQ(probe->close(), Vstr::eOk);

    // Not open at all: opened again by its own id.
    EXPECT_TRUE(probe->Open(QvDb::kForRead));
    EXPECT_EQ(probe->openCount(), 1);
    EXPECT_TRUE(probe->ZeFTDatabaseObj::Open(QvDb::kForRead));
    EXPECT_EQ(probe->openCount(), 2);
    EXPECT_FALSE(probe->ReallyClose());  // two opens: the other one is not ours
    EXPECT_EQ(probe->openCount(), 2);
    EXPECT_EQ(probe->close(), Vstr::eOk);
    EXPECT_TRUE(probe->ReallyClose());
    EXPECT_FALSE(probe->isReadEnabled());
}

TEST_F(BasesTest, ReallyCloseCases) {
    // A new object closes exactly once.
    auto* fresh = new PostProbe();
    ASSERT_EQ(db()->addQvDbObject(fresh), Vstr::eOk);
    ASSERT_TRUE(fresh->isNewObject());
    EXPECT_TRUE(fresh->ReallyClose());
    EXPECT_FALSE(fresh->isReadEnabled());
    EXPECT_FALSE(fresh->ReallyClose());  // not open: nothing

    // Held by a transaction: left alone.
    {
        QvDbTransactionScope transaction;
        QvDbObject* held = nullptr;
        ASSERT_EQ(qvdbTransactionManager()->getObject(held, fresh->objectId(), QvDb::kForRead),
                  Vstr::eOk);
        EXPECT_FALSE(fresh->ReallyClose());
        EXPECT_TRUE(fresh->isReadEnabled());
        EXPECT_EQ(transaction.commit(), Vstr::eOk);
    }
    EXPECT_FALSE(fresh->isReadEnabled());

    // Outside any database the object has no open to close.
    PostProbe loose;
    EXPECT_TRUE(loose.ReallyClose());
}

TEST_F(BasesTest, EntityReallyCloseClosesItsLastOpen) {
    auto* entity = new ZeFTDbEntity();
    QvDbObjectId id;
    ASSERT_EQ(db()->addQvDbObject(id, entity), Vstr::eOk);
    EXPECT_EQ(entity->GetObjectId(), id);
    EXPECT_TRUE(entity->ReallyClose());
    EXPECT_FALSE(entity->isReadEnabled());
    EXPECT_TRUE(entity->Open(QvDb::kForWrite));
    EXPECT_TRUE(entity->isWriteEnabled());
    EXPECT_TRUE(entity->ReallyClose());
}

TEST_F(BasesTest, DictionaryIteratorsIgnoreTheTypeAndMakePureCopiesNothing) {
    auto* dict = new ZeFTDbDictBase();
    QvDbObjectId id;
    ASSERT_EQ(db()->addQvDbObject(id, dict), Vstr::eOk);
    auto* entry = new ZeFTDbObject();
    QvDbObjectId entryId;
    ASSERT_EQ(dict->setAt(L"a", entry, entryId), Vstr::eOk);
    EXPECT_EQ(entry->close(), Vstr::eOk);
    for (const QvRx::DictIterType type : {QvRx::kDictSorted, QvRx::kDictCollated}) {
        std::unique_ptr<QvDbDictionaryIterator> it(dict->newIterator(type));
        ASSERT_NE(it, nullptr);
        ASSERT_FALSE(it->done());
        EXPECT_EQ(it->objectId(), entryId);
    }
    ZeFTDbDictBase other;
    dict->makePure(&other);
    EXPECT_EQ(dict->numEntries(), 1u);
    EXPECT_EQ(dict->close(), Vstr::eOk);
}

}  // namespace
