// The job settings accessors: one cached object per discipline and drawing, dropped when the
// drawing goes.

#include "jobsettings/accessors.h"
#include "rootdict_fixture.h"

namespace {

using jstest::DrawingTest;

class AccessorsTest : public DrawingTest {};

TEST_F(AccessorsTest, SteelSettingsAreMadeOnceAndStored) {
    ZEFTSteelJobSettings* first = STEEL_JOBSET();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(STEEL_JOBSET(), first);
    EXPECT_EQ(STEEL_JOBSET(db()), first);
    EXPECT_FALSE(
        entryAt(db(), {L"ZEFT", L"ZEFS", L"ProjectSettings", L"ZeFT_ProjectRegistryKeeper"})
            .isNull());
    REMOVE_JOBSET(db());
}

TEST_F(AccessorsTest, EachDrawingHasItsOwnObjects) {
    auto other = otherDrawing();
    ZEFTSteelJobSettings* mine = STEEL_JOBSET();
    ZEFTSteelJobSettings* theirs = STEEL_JOBSET(other.get());
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);

    REMOVE_JOBSET(other.get());
    EXPECT_EQ(STEEL_JOBSET(), mine);
    EXPECT_FALSE(mine->IsDetached());
    // A pointer handed out before the removal stays valid, cut off from its drawing.
    EXPECT_TRUE(theirs->IsDetached());
    EXPECT_FALSE(theirs->Save());
    EXPECT_NE(STEEL_JOBSET(other.get()), theirs);
    REMOVE_JOBSET(other.get());
    REMOVE_JOBSET(db());
}

TEST_F(AccessorsTest, NamedDrawingIsLoadedFromThatDrawing) {
    auto other = otherDrawing();
    {
        // Settings stored in the other drawing under its steel discipline.
        ZEFTContext steel(ZEFTCONTEXT_STEEL, other.get());
        QvDbDictionary* dict = ZEFTGetDict(QvDbDictionary::desc(), DICT_PROJECT_SETTINGS,
                                           QvDb::kForWrite, DICT_INST_CURRENT, other.get());
        ASSERT_NE(dict, nullptr);
        ZeFTPrjReg::TRegistry reg(dict);
        ASSERT_TRUE(reg.OpenKey(L"\\\\Standard", true));
        ASSERT_TRUE(reg.WriteString(L"Variables.sVAR_PROJECT_NAME", L"Other's project"));
    }
    ZEFTSteelJobSettings* theirs = STEEL_JOBSET(other.get());
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->Variables.sVAR_PROJECT_NAME, ZEFTString(L"Other's project"));
    EXPECT_EQ(theirs->GetDatabase(), other.get());
    // Nothing was made in the working drawing.
    EXPECT_TRUE(entryAt(db(), {L"ZEFT"}).isNull());
    REMOVE_JOBSET(other.get());
}

TEST_F(AccessorsTest, DestroyedDrawingLeavesNoSettingsForItsSuccessor) {
    auto other = otherDrawing();
    ZEFTSteelJobSettings* old = STEEL_JOBSET(other.get());
    ASSERT_NE(old, nullptr);
    old->Variables.sVAR_PROJECT_NAME = L"Gone";
    other.reset();  // the host reports the destruction
    EXPECT_TRUE(old->IsDetached());

    // A new drawing, possibly at the same address, starts from its own defaults.
    auto next = otherDrawing();
    ZEFTSteelJobSettings* fresh = STEEL_JOBSET(next.get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->Variables.sVAR_PROJECT_NAME, ZEFTString(L"Gone"));
    EXPECT_EQ(fresh->GetDatabase(), next.get());
    next.reset();
    EXPECT_TRUE(fresh->IsDetached());
}

TEST_F(AccessorsTest, ReinforcementAndFormworkAreCachedPerDrawing) {
    ZEFTReinfJobSettings* reinf = REINF_JOBSET();
    ZEFTFormworkJobSettings* formwork = FORMWORK_JOBSET();
    ASSERT_NE(reinf, nullptr);
    ASSERT_NE(formwork, nullptr);
    EXPECT_EQ(REINF_JOBSET(), reinf);
    EXPECT_EQ(FORMWORK_JOBSET(), formwork);
    EXPECT_FALSE(entryAt(db(), {L"ZEFT", L"ZEFR", L"ProjectSettings"}).isNull());
    EXPECT_FALSE(entryAt(db(), {L"ZEFT", L"ZEFX", L"ProjectSettings"}).isNull());
    REMOVE_JOBSET(db());
    EXPECT_TRUE(reinf->IsDetached());
    EXPECT_TRUE(formwork->IsDetached());
    EXPECT_NE(REINF_JOBSET(), reinf);
    REMOVE_JOBSET(db());
}

TEST_F(AccessorsTest, WorkUnitsFollowTheDisciplineInForce) {
    const ZEFTString reinfUnits = REINF_JOBSET()->Units.WorkUnits;
    EXPECT_EQ(ZEFTGetWorkUnits(), reinfUnits);
    {
        ZEFTContext steel(ZEFTCONTEXT_STEEL, db());
        EXPECT_EQ(ZEFTGetWorkUnits(), ZEFTString(L"mm"));
    }
    {
        ZEFTContext formwork(ZEFTCONTEXT_FORMWORK, db());
        EXPECT_EQ(ZEFTGetWorkUnits(), FORMWORK_JOBSET()->Units.WorkUnits);
    }
    {
        ZEFTContext common(ZEFTCONTEXT_COMMON, db());
        EXPECT_EQ(ZEFTGetWorkUnits(), reinfUnits);
    }
    REMOVE_JOBSET(db());
}

TEST(AccessorsWithoutDrawing, SteelIsNullOthersHoldDefaults) {
    jstest::registerTreeClasses();
    ZeFTPrjReg::Initialize();
    QvDbWorkingDatabaseScope none(nullptr);
    EXPECT_EQ(STEEL_JOBSET(), nullptr);
    ZEFTReinfJobSettings* reinf = REINF_JOBSET();
    ASSERT_NE(reinf, nullptr);
    EXPECT_EQ(REINF_JOBSET(), reinf);
    EXPECT_NE(FORMWORK_JOBSET(), nullptr);
    ZeFTPrjReg::Finalize();
}

}  // namespace
