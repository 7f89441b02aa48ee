// Units, the unit factory, the class records, the representor iterator and the object observer.

#include <gtest/gtest.h>

#include <corelib/exception.h>
#include <sharedmodel/dbbases.h>
#include <testing/modules.h>

#include "groupkernel/module.h"
#include "kernel_support.h"

namespace {

TEST(Units, RegistryByName) {
    EXPECT_EQ(ZeFTUnitClass::RegisterUnit(nullptr), nullptr);
    EXPECT_EQ(ZeFTUnitClass::RegisterUnit(L""), nullptr);
    EXPECT_EQ(ZeFTUnitClass::GetUnitClass(L"UnitsTestNever"), nullptr);

    ZeFTUnitClass* mdlFirst = ZeFTUnitClass::RegisterMdlRep(L"UnitsTestA", TMdlPart::desc());
    ZeFTUnitClass* doSecond = ZeFTUnitClass::RegisterDO(L"UnitsTestA", TPart::desc());
    EXPECT_EQ(mdlFirst, doSecond);
    EXPECT_STREQ(mdlFirst->GetName(), L"UnitsTestA");
    EXPECT_EQ(mdlFirst->GetDOClass(), TPart::desc());
    EXPECT_EQ(mdlFirst->GetMdlRepClass(), TMdlPart::desc());
    EXPECT_EQ(mdlFirst->GetDwgRepClass(), nullptr);
    EXPECT_EQ(ZeFTUnitClass::GetUnitClass(L"unitstesta"), nullptr);

    ZeFTUnitClass* both = ZeFTUnitClass::RegisterUnit(L"UnitsTestA", nullptr, TMdlPart::desc());
    EXPECT_EQ(both, mdlFirst);
    EXPECT_EQ(both->GetDOClass(), nullptr);

    std::unique_ptr<ZeFTUnitFactory> none(ZeFTUnitClass::GetUnitFactory(L"UnitsTestNever"));
    EXPECT_FALSE(none->IsValid());
    EXPECT_EQ(none->CreateDO(), nullptr);
    std::unique_ptr<ZeFTUnitFactory> noDO(ZeFTUnitClass::GetUnitFactory(L"UnitsTestA"));
    EXPECT_TRUE(noDO->IsValid());
    EXPECT_EQ(noDO->CreateDO(), nullptr);
    std::unique_ptr<ZeFTUnitFactory> parts(ZeFTUnitClass::GetUnitFactory(L"TPart"));
    std::unique_ptr<ZeFTDataObject> made(parts->CreateDO());
    EXPECT_NE(TPart::cast(made.get()), nullptr);
}

TEST(Units, ForgettingAClassNullsItsSlots) {
    QvRxClass* cls = newQvRxClass(L"UnitsTestGone", L"ZeFTDataObject");
    ZeFTUnitClass* unit = ZeFTUnitClass::RegisterDO(L"UnitsTestB", cls);
    ZeFTUnitClass::RegisterDwgRep(L"UnitsTestB", cls);
    ZeFTUnitClass::ForgetClass(cls);
    deleteQvRxClass(cls);
    EXPECT_EQ(unit->GetDOClass(), nullptr);
    EXPECT_EQ(unit->GetDwgRepClass(), nullptr);
    EXPECT_EQ(ZeFTUnitClass::GetUnitClass(L"UnitsTestB"), unit);
}

TEST(Units, ClassRecords) {
    ZeFTRxClass* record =
        ZeFTUnitClass::NewZeFTRxClass(L"UnitsTestRecord", L"ZeFTDataObject", nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->name(), L"UnitsTestRecord");
    EXPECT_EQ(ZeFTUnitClass::NewZeFTRxClass(L"UnitsTestRecord", L"ZeFTDataObject", nullptr),
              record);
    EXPECT_EQ(ZeFTUnitClass::NewZeFTRxClass(nullptr, L"ZeFTDataObject", nullptr), nullptr);
    EXPECT_EQ(ZeFTUnitClass::NewZeFTRxClass(L"X", L"Y", 0, L"D", L"A", nullptr), nullptr);
}

class IteratorTest : public KernelTest {};

TEST_F(IteratorTest, WalksASnapshot) {
    ZeFTRepsIterator empty(nullptr);
    EXPECT_TRUE(empty.IsDone());
    EXPECT_EQ(empty.GetRepresentor(QvDb::kForRead), nullptr);

    TPart* part = PostPart();
    TPart* open = nullptr;
    ASSERT_EQ(qvdbOpenObject(open, part->objectId(), QvDb::kForWrite), Vstr::eOk);
    for (int i = 0; i < 2; ++i) {
        ZeFTDwgRepresentor* rep = open->CreateDwgRep();
        ASSERT_TRUE(rep->PostToDatabase(db()));
    }
    ZeFTRepsIterator it(open);
    ZeFTDwgRepresentor* late = open->CreateDwgRep();
    ASSERT_TRUE(late->PostToDatabase(db()));
    open->close();

    it.Step(true);
    EXPECT_EQ(it.Position(), 0);
    int visited = 0;
    for (; !it.IsDone(); it.Step()) {
        ZeFTRepresentor* rep = it.GetRepresentor(QvDb::kForRead);
        ASSERT_NE(rep, nullptr);
        rep->close();
        ++visited;
    }
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(it.Position(), 3);
    it.Step();
    EXPECT_EQ(it.Position(), 3);
}

TEST_F(IteratorTest, ObserverOpensEveryLiveObjectAndClosesThemAll) {
    {
        ZeFT::Kernel::TObjectObserver none(TGroup::desc());
        EXPECT_TRUE(none.IsDone());
        EXPECT_EQ(none.GetData(), nullptr);
    }
    ServiceDoubles services;
    TPart* parts[3] = {PostPart(), PostPart(), PostPart()};
    TPart* doomed = nullptr;
    ASSERT_EQ(qvdbOpenObject(doomed, parts[2]->objectId(), QvDb::kForWrite), Vstr::eOk);
    ASSERT_EQ(doomed->erase(true), Vstr::eOk);
    doomed->close();
    {
        ZeFT::Kernel::TObjectObserver observer(TPart::desc());
        EXPECT_EQ(observer.GetClass(), TPart::desc());
        int seen = 0;
        for (; !observer.IsDone(); observer.Next()) {
            ASSERT_NE(observer.GetData(), nullptr);
            EXPECT_STREQ(observer.GetData()->GetName(), L"ZEFT_DATAOBJECT_OBJ");
            ++seen;
        }
        EXPECT_EQ(seen, 2);
        EXPECT_TRUE(parts[0]->isReadEnabled());
    }
    EXPECT_FALSE(parts[0]->isReadEnabled());
    EXPECT_THROW(ZeFT::Kernel::TObjectObserver(nullptr), ZeFT::Exception);
}

}  // namespace

namespace {

// A module's classes leave the class dictionary when it is unloaded, and the units it filled
// forget them; loading it again fills them again.
TEST(ModuleUnload, ClassesGoAndUnitsForgetThem) {
    for (int round = 0; round < 2; ++round) {
        {
            vxtest::LoadedModules probe({L"kernelprobe"});
            ASSERT_TRUE(probe.allLoaded());
            ZeFTUnitClass* unit = ZeFTUnitClass::GetUnitClass(L"KProbePart");
            ASSERT_NE(unit, nullptr);
            ASSERT_NE(unit->GetDOClass(), nullptr);
            EXPECT_NE(qvrxFindClass(L"KProbeMdlPart"), nullptr);
        }
        EXPECT_EQ(qvrxFindClass(L"KProbePart"), nullptr);
        EXPECT_EQ(qvrxFindClass(L"KProbeMdlPart"), nullptr);
        ZeFTUnitClass* unit = ZeFTUnitClass::GetUnitClass(L"KProbePart");
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetDOClass(), nullptr);
        EXPECT_EQ(unit->GetMdlRepClass(), nullptr);
        EXPECT_EQ(unit->GetDwgRepClass(), nullptr);
    }
}

}  // namespace
