// The data object: filing (current, older and newer layouts, bad counts), copying, closing,
// erasing with its representors and groups, representor links and group ids.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <com/guid.h>
#include <qvhost/dbidmap.h>

#include <qvhost/dbfiler.h>
#include <sharedmodel/options.h>

#include "kernel_support.h"

namespace {

using Writer = std::function<void(QvDbDwgFiler&)>;

// A data-object record: the base object's fields, then what write adds.
std::unique_ptr<QvDbMemoryFiler> Record(QvDb::FilerType type, QvDbDatabase* db,
                                        const Writer& write) {
    auto filer = std::make_unique<QvDbMemoryFiler>(type, db);
    TPart base;
    EXPECT_EQ(base.ZeFTDbObject::dwgOutFields(filer.get()), Vstr::eOk);
    write(*filer);
    filer->rewind();
    return filer;
}

class DataObjectTest : public KernelTest {
  protected:
    void SetFileVersion(Qv::UInt16 version) {
        ZeFTOptions* options = ZeFTOptions::getInstance(QvDb::kForWrite, db());
        ASSERT_NE(options, nullptr);
        options->setFileVersion(version);
        options->close();
    }
};

TEST_F(DataObjectTest, WrittenObjectReadsBackWithEveryFiledField) {
    ServiceDoubles services;
    TPart* part = PostPart();
    TPart* group = PostPart();
    TPart* open = nullptr;
    ASSERT_EQ(qvdbOpenObject(open, part->objectId(), QvDb::kForWrite), Vstr::eOk);
    ASSERT_TRUE(open->addGroupId(group->objectId()));
    open->setModel(false);
    ASSERT_EQ(open->setMultiplier(7, ZeFTDataObject::kMultiplyObject),
              ZeFTDataObject::kMultiplyObject);
    open->SetPositionId(group->objectId());

    QvDbMemoryFiler filer(QvDb::kCopyFiler, db());
    ASSERT_EQ(open->dwgOutFields(&filer), Vstr::eOk);
    open->close();
    filer.rewind();
    TPart copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Vstr::eOk);
    EXPECT_EQ(copy.GetRepCount(), 1);
    EXPECT_EQ(copy.RepIdAt(0), part->RepIdAt(0));
    EXPECT_EQ(copy.GetActiveRepresentor(), 0);
    EXPECT_EQ(copy.GetPositionId(), group->objectId());
    EXPECT_FALSE(copy.isModel());
    EXPECT_EQ(copy.getGroupIdCount(), 1u);
    EXPECT_EQ(copy.getMultiplier(), 7u);
}

TEST_F(DataObjectTest, OlderAndNewerClassVersionsRead) {
    TPart* rep = PostPart();
    const QvDbObjectId repId = rep->RepIdAt(0);
    struct Case {
        Qv::UInt16 version;
        Vstr::ErrorStatus status;
        Qv::UInt32 multiplier;
    };
    for (const Case& c : {Case{0, Vstr::eOk, 1}, Case{1, Vstr::eOk, 1}, Case{2, Vstr::eOk, 9},
                          Case{3, Vstr::eMakeMeProxy, 1}}) {
        auto filer = Record(QvDb::kCopyFiler, db(), [&](QvDbDwgFiler& f) {
            f.writeUInt16(c.version);
            f.writeInt32(1);
            f.writeSoftPointerId(repId);
            f.writeInt32(0);
            f.writeHardPointerId(QvDbObjectId::kNull);
            f.writeBool(true);
            f.writeUInt32(0);
            if (c.version >= 2)
                f.writeUInt32(9);
        });
        TPart part;
        EXPECT_EQ(part.dwgInFields(filer.get()), c.status) << "version " << c.version;
        EXPECT_EQ(part.getMultiplier(), c.multiplier) << "version " << c.version;
        if (c.status == Vstr::eOk) {
            EXPECT_EQ(part.GetRepCount(), 1);
        }
    }
}

TEST_F(DataObjectTest, BadCountsAreRefusedAndEarlyEndsFail) {
    struct Case {
        const char* what;
        Qv::Int32 repCount;
        bool truncated;
    };
    for (const Case& c : {Case{"negative", -1, false}, Case{"beyond the record", 1 << 30, false},
                          Case{"ends early", 2, true}}) {
        auto filer = Record(QvDb::kCopyFiler, db(), [&](QvDbDwgFiler& f) {
            f.writeUInt16(2);
            f.writeInt32(c.repCount);
            if (!c.truncated) {
                f.writeInt32(-1);
                f.writeHardPointerId(QvDbObjectId::kNull);
                f.writeBool(true);
                f.writeUInt32(0);
                f.writeUInt32(1);
            }
        });
        TPart part;
        EXPECT_NE(part.dwgInFields(filer.get()), Vstr::eOk) << c.what;
    }
}

TEST_F(DataObjectTest, DroppedRepresentorIdsShiftTheActiveIndex) {
    TPart* a = PostPart();
    TPart* b = PostPart();
    struct Case {
        Qv::Int32 active;
        int expected;
    };
    // Stored list: null, a's representor, null, b's representor.
    for (const Case& c : {Case{1, 0}, Case{3, 1}, Case{0, -1}, Case{7, -1}, Case{-1, -1}}) {
        auto filer = Record(QvDb::kCopyFiler, db(), [&](QvDbDwgFiler& f) {
            f.writeUInt16(2);
            f.writeInt32(4);
            f.writeSoftPointerId(QvDbObjectId::kNull);
            f.writeSoftPointerId(a->RepIdAt(0));
            f.writeSoftPointerId(QvDbObjectId::kNull);
            f.writeSoftPointerId(b->RepIdAt(0));
            f.writeInt32(c.active);
            f.writeHardPointerId(QvDbObjectId::kNull);
            f.writeBool(true);
            f.writeUInt32(0);
            f.writeUInt32(1);
        });
        TPart part;
        ASSERT_EQ(part.dwgInFields(filer.get()), Vstr::eOk);
        EXPECT_EQ(part.GetRepCount(), 2);
        EXPECT_EQ(part.GetActiveRepresentor(), c.expected) << "stored " << c.active;
    }
}

TEST_F(DataObjectTest, NullGroupIdsSurviveOnlyTheDeepCloneFiler) {
    TPart* group = PostPart();
    for (const QvDb::FilerType type : {QvDb::kCopyFiler, QvDb::kDeepCloneFiler}) {
        auto filer = Record(type, db(), [&](QvDbDwgFiler& f) {
            f.writeUInt16(2);
            f.writeInt32(0);
            f.writeInt32(-1);
            f.writeHardPointerId(QvDbObjectId::kNull);
            f.writeBool(true);
            f.writeUInt32(2);
            f.writeSoftPointerId(QvDbObjectId::kNull);
            f.writeSoftPointerId(group->objectId());
            f.writeUInt32(1);
        });
        TPart part;
        ASSERT_EQ(part.dwgInFields(filer.get()), Vstr::eOk);
        EXPECT_EQ(part.getGroupIdCount(), type == QvDb::kDeepCloneFiler ? 2u : 1u);
    }
}

TEST_F(DataObjectTest, OldestFileLayoutIsReadFromFilesOnlyAndWrittenAsCurrent) {
    TPart* group = PostPart();
    SetFileVersion(0);
    const Writer oldLayout = [&](QvDbDwgFiler& f) {
        f.writeInt32(1);
        f.writeSoftPointerId(group->objectId());
        f.writeUInt16(1);
        f.writeInt32(0);
        f.writeInt32(-1);
        f.writeHardPointerId(QvDbObjectId::kNull);
        f.writeBool(false);
    };
    auto file = Record(QvDb::kFileFiler, db(), oldLayout);
    TPart part;
    ASSERT_EQ(part.dwgInFields(file.get()), Vstr::eOk);
    EXPECT_EQ(part.getGroupIdCount(), 1u);
    EXPECT_FALSE(part.isModel());
    EXPECT_EQ(part.getMultiplier(), 1u);

    // Undo, copy and clone records of that drawing are in the layout this version writes.
    for (const QvDb::FilerType type : {QvDb::kUndoFiler, QvDb::kCopyFiler, QvDb::kDeepCloneFiler}) {
        QvDbMemoryFiler filer(type, db());
        ASSERT_EQ(part.dwgOutFields(&filer), Vstr::eOk);
        filer.rewind();
        TPart back;
        ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk) << type;
        EXPECT_EQ(back.getGroupIdCount(), 1u) << type;
        EXPECT_FALSE(back.isModel()) << type;
        EXPECT_EQ(filer.bytesLeft(), 0) << type;
    }
}

TEST_F(DataObjectTest, CopyFromCopiesWhatIsFiled) {
    TPart* source = PostPart();
    TPart target;
    EXPECT_FALSE(target.CopyFrom(static_cast<const ZeFTDataObject*>(nullptr)));
    TPart* open = nullptr;
    ASSERT_EQ(qvdbOpenObject(open, source->objectId(), QvDb::kForRead), Vstr::eOk);
    EXPECT_TRUE(target.CopyFrom(*open));
    open->close();
    EXPECT_EQ(target.GetRepCount(), 1);
    EXPECT_EQ(target.GetActiveRepresentor(), 0);
}

TEST_F(DataObjectTest, ClosingAModifiedObjectRecomputesOnce) {
    ServiceDoubles services;
    TPart* part = PostPart();
    const int before = part->updates;
    TPart* open = nullptr;
    ASSERT_EQ(qvdbOpenObject(open, part->objectId(), QvDb::kForRead), Vstr::eOk);
    open->close();
    EXPECT_EQ(part->updates, before);  // not modified: nothing

    ASSERT_EQ(qvdbOpenObject(open, part->objectId(), QvDb::kForWrite), Vstr::eOk);
    open->setModel(true);
    open->setPositionToBeNotified(true);
    open->close();
    EXPECT_EQ(part->updates, before + 1);
    EXPECT_EQ(services.position->invalidated, 1);
    EXPECT_FALSE(part->isPositionToBeNotified());
}

TEST_F(DataObjectTest, ErasingNeedsTheStateServiceAndAsksThePosition) {
    TPart* part = PostPart();
    TPart* open = nullptr;
    {
        ServiceDoubles none(false, false);
        ASSERT_EQ(qvdbOpenObject(open, part->objectId(), QvDb::kForWrite), Vstr::eOk);
        EXPECT_EQ(open->erase(true), Vstr::eNotApplicable);
        open->close();
        EXPECT_FALSE(part->isErased());
    }
    ServiceDoubles services;
    services.position->answer = false;
    ASSERT_EQ(qvdbOpenObject(open, part->objectId(), QvDb::kForWrite), Vstr::eOk);
    EXPECT_EQ(open->erase(true), Vstr::eNotApplicable);
    EXPECT_EQ(services.position->asked, 1);
    services.position->answer = true;
    EXPECT_EQ(open->erase(true), Vstr::eOk);
    open->close();
    EXPECT_TRUE(part->isErased());
    EXPECT_TRUE(part->RepIdAt(0).isErased());  // the active representor went with it
    EXPECT_EQ(services.position->invalidated, 1);

    ASSERT_EQ(qvdbOpenObject(open, part->objectId(), QvDb::kForWrite, true), Vstr::eOk);
    EXPECT_EQ(open->erase(false), Vstr::eOk);
    open->close();
    EXPECT_FALSE(part->RepIdAt(0).isErased());
}

TEST_F(DataObjectTest, ErasingTheLastMemberErasesTheGroup) {
    ServiceDoubles services;
    TPart* a = PostPart();
    TPart* b = PostPart();
    auto* group = new TGroup();
    ASSERT_TRUE(group->PostToDatabase(db()));
    group->members.append(a->objectId());
    group->members.append(b->objectId());
    group->close();
    for (TPart* member : {a, b}) {
        TPart* open = nullptr;
        ASSERT_EQ(qvdbOpenObject(open, member->objectId(), QvDb::kForWrite), Vstr::eOk);
        ASSERT_TRUE(open->addGroupId(group->objectId()));
        EXPECT_FALSE(open->addGroupId(group->objectId()));
        open->close();
    }
    TPart* open = nullptr;
    ASSERT_EQ(qvdbOpenObject(open, a->objectId(), QvDb::kForWrite), Vstr::eOk);
    ASSERT_EQ(open->erase(true), Vstr::eOk);
    open->close();
    EXPECT_EQ(group->Count(), 1);
    EXPECT_FALSE(group->isErased());
    ASSERT_EQ(qvdbOpenObject(open, a->objectId(), QvDb::kForRead, true), Vstr::eOk);
    EXPECT_EQ(open->getGroupIdCount(), 0u);
    open->close();

    ZeftDisablePosNotifyScope quiet;
    const int invalidated = services.position->invalidated;
    ASSERT_EQ(qvdbOpenObject(open, b->objectId(), QvDb::kForWrite), Vstr::eOk);
    ASSERT_EQ(open->erase(true), Vstr::eOk);
    open->close();
    EXPECT_TRUE(group->isErased());
    EXPECT_EQ(services.position->invalidated, invalidated);
}

TEST_F(DataObjectTest, RepresentorLinks) {
    TPart* part = PostPart();
    TPart* open = nullptr;
    ASSERT_EQ(qvdbOpenObject(open, part->objectId(), QvDb::kForWrite), Vstr::eOk);
    ZeFTDwgRepresentor* dwg = open->CreateDwgRep();
    ASSERT_NE(dwg, nullptr);
    ASSERT_TRUE(dwg->PostToDatabase(db()));
    ZeFTDwgRepresentor* dwg2 = open->CreateDwgRep();
    ASSERT_TRUE(dwg2->PostToDatabase(db()));
    ASSERT_EQ(open->GetRepCount(), 3);
    const QvDbObjectId active = open->RepIdAt(0);
    for (int i : {0, 1, 2, 5}) {
        EXPECT_EQ(open->GetRepId(i), active) << i;
    }
    EXPECT_TRUE(open->SetActiveRepresentor(-1));
    EXPECT_FALSE(open->SetActiveRepresentor(3));
    EXPECT_EQ(open->AppendRepresentor(dwg), 1);
    EXPECT_EQ(open->GetRepCount(), 3);
    open->close();

    TPart fresh;
    EXPECT_TRUE(fresh.GetRepId(5).isNull());
    EXPECT_EQ(fresh.AppendRepresentor(nullptr), -1);
    EXPECT_EQ(fresh.CreateActiveRepresentor(nullptr), nullptr);
}

TEST_F(DataObjectTest, FirstAppendedRepresentorIsTheCachedOne) {
    auto* part = new TPart();
    ASSERT_TRUE(part->PostToDatabase(db()));
    ZeFTDwgRepresentor* dwg = part->CreateDwgRep();
    ASSERT_TRUE(dwg->PostToDatabase(db()));
    EXPECT_EQ(part->GetActiveRepresentor(), -1);
    EXPECT_EQ(part->GetActiveRepPtr(), dwg);
    part->close();
}

TEST_F(DataObjectTest, GroupIdsAndRemapping) {
    TPart* part = PostPart();
    TPart* g1 = PostPart();
    TPart* g2 = PostPart();
    TPart* open = nullptr;
    ASSERT_EQ(qvdbOpenObject(open, part->objectId(), QvDb::kForWrite), Vstr::eOk);
    EXPECT_FALSE(open->addGroupId(QvDbObjectId::kNull));
    ASSERT_TRUE(open->addGroupId(g1->objectId()));
    ASSERT_TRUE(open->addGroupId(g2->objectId()));
    EXPECT_EQ(open->findGroupId(g2->objectId()), 1);
    QvDbSoftPointerId id;
    EXPECT_FALSE(open->getGroupId(2, id));
    EXPECT_TRUE(open->getGroupId(1, id));
    EXPECT_EQ(id, g2->objectId());
    EXPECT_FALSE(open->removeGroupId(5u));

    QvDbIdMapping mapping;
    mapping.assign(QvDbIdPair(g2->objectId(), g1->objectId(), true, false, true));
    open->RemapDataObjectsLinks(mapping);
    EXPECT_EQ(open->getGroupIdCount(), 1u);
    EXPECT_TRUE(open->isPositionToBeNotified());

    open->setPositionToBeNotified(false);
    QvDbIdMapping empty;
    open->RemapDataObjectsLinks(empty);
    EXPECT_EQ(open->getGroupIdCount(), 0u);
    EXPECT_TRUE(open->isPositionToBeNotified());
    open->close();
}

TEST(PositionScope, NestsAndBlocksTheFlag) {
    TPart part;
    {
        ZeftDisablePosNotifyScope outer;
        {
            ZeftDisablePosNotifyScope inner;
            part.setPositionToBeNotified(true);
            EXPECT_FALSE(part.isPositionToBeNotified());
        }
        EXPECT_TRUE(ZeftDisablePosNotifyScope::IsActive());
    }
    EXPECT_FALSE(ZeftDisablePosNotifyScope::IsActive());
    part.setPositionToBeNotified(true);
    EXPECT_TRUE(part.isPositionToBeNotified());
}

TEST_F(DataObjectTest, ClassIdIsAlwaysTheSame) {
    TPart part;
    _GUID a{}, b{};
    EXPECT_EQ(part.getClassID(&a), Vstr::eOk);
    EXPECT_EQ(part.getClassID(&b), Vstr::eOk);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(a.Data1, 0x728ED251u);
}

}  // namespace
