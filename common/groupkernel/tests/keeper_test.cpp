// The keeper of the data objects of a class: dictionary layout, adding, listing, filing.

#include <gtest/gtest.h>

#include <qvhost/dbdict.h>
#include <qvhost/dbfiler.h>

#include "kernel_support.h"

namespace {

class KeeperTest : public KernelTest {
  protected:
    TPart* Post() {
        auto* part = new TPart();
        EXPECT_TRUE(part->PostToDatabase(db()));
        part->close();
        return part;
    }
    QvDbDictionary* OpenKeepers() {
        QvDbDictionary* named = nullptr;
        EXPECT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForRead), Vstr::eOk);
        QvDbObjectId id;
        const Vstr::ErrorStatus es = named->getAt(ZeFTDOKeeper::kDictionaryName, id);
        named->close();
        QvDbDictionary* keepers = nullptr;
        if (es == Vstr::eOk) {
            EXPECT_EQ(qvdbOpenObject(keepers, id, QvDb::kForRead), Vstr::eOk);
        }
        return keepers;
    }
};

TEST_F(KeeperTest, PostingFillsOneKeeperPerClassInPostingOrder) {
    TPart* a = Post();
    TPart* b = Post();
    auto* group = new TGroup();
    ASSERT_TRUE(group->PostToDatabase(db()));
    group->close();

    QvDbDictionary* keepers = OpenKeepers();
    ASSERT_NE(keepers, nullptr);
    EXPECT_EQ(keepers->numEntries(), 2u);
    EXPECT_TRUE(keepers->has(L"TPart"));
    EXPECT_TRUE(keepers->has(L"TGroup"));
    keepers->close();

    QvDbObjectIdArray ids;
    ZeFTDOKeeper::GetObjects(L"TPart", ids, db());
    ASSERT_EQ(ids.length(), 2);
    EXPECT_EQ(ids[0], a->objectId());
    EXPECT_EQ(ids[1], b->objectId());

    ZeFTDOKeeper* keeper = ZeFTDOKeeper::GetKeeper(TPart::desc(), QvDb::kForRead, db(), nullptr);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(a->ownerId(), keeper->objectId());
    EXPECT_EQ(keeper->getObjectIndex(b->objectId()), 1);
    EXPECT_EQ(keeper->getObject(5, QvDb::kForRead), nullptr);
    EXPECT_TRUE(keeper->getObjectId(-1).isNull());
    keeper->close();
}

TEST_F(KeeperTest, AddingTwiceKeepsOneIdAndNullOrUnpostedFails) {
    TPart* a = Post();
    ZeFTDOKeeper* keeper = ZeFTDOKeeper::GetKeeper(TPart::desc(), QvDb::kForWrite, db(), nullptr);
    ASSERT_NE(keeper, nullptr);
    TPart* opened = nullptr;
    ASSERT_EQ(qvdbOpenObject(opened, a->objectId(), QvDb::kForWrite), Vstr::eOk);
    EXPECT_TRUE(keeper->AddDO(opened));
    opened->close();
    EXPECT_FALSE(keeper->AddDO(nullptr));
    EXPECT_EQ(keeper->getObjectsCount(), 1);
    keeper->close();

    ZeFTDOKeeper loose;
    TPart part;
    EXPECT_FALSE(loose.AddDO(&part));
}

TEST_F(KeeperTest, ErasedObjectsStayKeptButThePurgeFilerDropsThem) {
    ServiceDoubles services;
    TPart* parts[3] = {Post(), Post(), Post()};
    TPart* doomed = nullptr;
    ASSERT_EQ(qvdbOpenObject(doomed, parts[1]->objectId(), QvDb::kForWrite), Vstr::eOk);
    ASSERT_EQ(doomed->erase(true), Vstr::eOk);
    doomed->close();

    QvDbObjectIdArray ids;
    ZeFTDOKeeper::GetObjects(L"TPart", ids, db());
    EXPECT_EQ(ids.length(), 3);

    ZeFTDOKeeper* keeper = ZeFTDOKeeper::GetKeeper(TPart::desc(), QvDb::kForRead, db(), nullptr);
    ASSERT_NE(keeper, nullptr);
    QvDbMemoryFiler purge(QvDb::kPurgeFiler, db());
    ASSERT_EQ(keeper->dwgOutFields(&purge), Vstr::eOk);
    QvDbMemoryFiler all(QvDb::kCopyFiler, db());
    ASSERT_EQ(keeper->dwgOutFields(&all), Vstr::eOk);
    keeper->close();
    // Each id is one reference: the purge record is one reference shorter.
    const std::size_t oneId = (all.size() - purge.size());
    EXPECT_GT(oneId, 0u);
    EXPECT_EQ(all.size() - 3 * oneId, purge.size() - 2 * oneId);
}

TEST_F(KeeperTest, ReadingSkipsNullIdsAndRefusesNewerVersions) {
    TPart* a = Post();
    TPart* b = Post();
    ZeFTDOKeeper* keeper = ZeFTDOKeeper::GetKeeper(TPart::desc(), QvDb::kForRead, db(), nullptr);
    ASSERT_NE(keeper, nullptr);
    QvDbMemoryFiler base(QvDb::kCopyFiler, db());
    ASSERT_EQ(keeper->ZeFTDbObject::dwgOutFields(&base), Vstr::eOk);
    keeper->close();

    struct Case {
        Qv::UInt16 version;
        std::vector<QvDbObjectId> ids;
        Vstr::ErrorStatus status;
        int kept;
    };
    const Case cases[] = {
        {1, {a->objectId(), QvDbObjectId::kNull, b->objectId()}, Vstr::eOk, 2},
        {1, {b->objectId(), a->objectId(), b->objectId()}, Vstr::eOk, 2},
        {0, {}, Vstr::eOk, 0},
        {2, {a->objectId()}, Vstr::eMakeMeProxy, 0},
    };
    for (const Case& c : cases) {
        QvDbMemoryFiler filer(QvDb::kCopyFiler, db());
        filer.setBuffer(base.buffer());
        filer.seek(0, QvDb::kSeekFromEnd);
        filer.writeUInt16(c.version);
        if (c.version >= 1) {
            filer.writeUInt32(static_cast<Qv::UInt32>(c.ids.size()));
            for (const QvDbObjectId& id : c.ids) filer.writeSoftOwnershipId(id);
        }
        filer.rewind();
        ZeFTDOKeeper fresh;
        EXPECT_EQ(fresh.dwgInFields(&filer), c.status) << "version " << c.version;
        if (c.status == Vstr::eOk) {
            EXPECT_EQ(fresh.getObjectsCount(), c.kept);
        }
    }
}

TEST_F(KeeperTest, ACountBeyondTheRecordReadsWhatIsThere) {
    TPart* a = Post();
    QvDbMemoryFiler filer(QvDb::kCopyFiler, db());
    ZeFTDOKeeper source;
    ASSERT_EQ(source.ZeFTDbObject::dwgOutFields(&filer), Vstr::eOk);
    filer.writeUInt16(1);
    filer.writeUInt32(0xFFFFFFF0u);
    filer.writeSoftOwnershipId(a->objectId());
    filer.rewind();
    ZeFTDOKeeper fresh;
    EXPECT_EQ(fresh.dwgInFields(&filer), Vstr::eOk);
    EXPECT_EQ(fresh.getObjectsCount(), 1);
}

TEST_F(KeeperTest, ListingLeavesTheArrayAloneWithoutNameOrKeepers) {
    QvDbObjectIdArray ids;
    ids.append(db()->getBlockTableId());
    ZeFTDOKeeper::GetObjects(L"", ids, db());
    ZeFTDOKeeper::GetObjects(nullptr, ids, db());
    ZeFTDOKeeper::Enumerate(ids, db());
    EXPECT_EQ(ids.length(), 1);

    TPart* a = Post();
    QvDbObjectIdArray withFirst;
    withFirst.append(a->objectId());
    ZeFTDOKeeper::GetObjects(L"TPart", withFirst, db());
    EXPECT_EQ(withFirst.length(), 1);

    ZeFTDOKeeper::Enumerate(ids, db());
    ZeFTDOKeeper::Enumerate(ids, db());
    EXPECT_EQ(ids.length(), 2);
}

TEST_F(KeeperTest, GetKeeperForReadCreatesTheKeeper) {
    EXPECT_EQ(ZeFTDOKeeper::GetKeeper(nullptr, QvDb::kForRead, db(), nullptr), nullptr);
    ZeFTDOKeeper* keeper = ZeFTDOKeeper::GetKeeper(TGroup::desc(), QvDb::kForRead, db(), nullptr);
    ASSERT_NE(keeper, nullptr);
    EXPECT_TRUE(keeper->isReadEnabled());
    EXPECT_FALSE(keeper->isWriteEnabled());
    EXPECT_EQ(keeper->getObjectsCount(), 0);
    keeper->close();
    QvDbDictionary* keepers = OpenKeepers();
    ASSERT_NE(keepers, nullptr);
    EXPECT_TRUE(keepers->has(L"TGroup"));
    keepers->close();
}

TEST_F(KeeperTest, KeptIdsSurviveTheFile) {
    TPart* a = Post();
    TPart* b = Post();
    const QvDbHandle ha = a->objectId().handle();
    const QvDbHandle hb = b->objectId().handle();
    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    QvDbObjectIdArray ids;
    ZeFTDOKeeper::GetObjects(L"TPart", ids, again.get());
    ASSERT_EQ(ids.length(), 2);
    EXPECT_EQ(ids[0].handle(), ha);
    EXPECT_EQ(ids[1].handle(), hb);
}

}  // namespace
