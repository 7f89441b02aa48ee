#include <corelib/objectmaps.h>

#include <gtest/gtest.h>

namespace {

// The maps are process-wide: every test starts and ends with them empty.
class ObjectMapsTest : public ::testing::Test {
  protected:
    void SetUp() override { ClearAll(); }
    void TearDown() override { ClearAll(); }
    static void ClearAll() {
        for (int type : {0, 1, 2, 4}) {
            GetObjectMaps(type)->Clear();
        }
    }
};

TEST_F(ObjectMapsTest, OneMapsObjectPerContextType) {
    for (int type : {0, 1, 2, 4}) {
        ZEFTObjectMaps* maps = GetObjectMaps(type);
        ASSERT_NE(maps, nullptr);
        EXPECT_EQ(maps->ContextType(), type);
        EXPECT_EQ(GetObjectMaps(type), maps);
    }
    for (int type : {-1, 3, 5, 100}) {
        EXPECT_EQ(GetObjectMaps(type), nullptr) << type;
    }
}

TEST_F(ObjectMapsTest, LooksUpBothWaysInFourSeparateTables) {
    ZEFTObjectMaps& maps = *GetObjectMaps(4);
    maps.RegisterObj(L"ZEFX_OBJ_TEMP", 2000);
    maps.RegisterAttr(L"ZEFX_ATT_TEMP_ATTR", 2000);
    maps.RegisterPar(L"PATHBIN", 1);
    maps.RegisterAttr(L"ZEFX_ATT_PATHS", 1);
    maps.RegisterSrv(L"ZEFX_SRV_FORMWORKSTATE", 8);

    EXPECT_EQ(maps.Obj2Num(L"ZEFX_OBJ_TEMP"), 2000);
    EXPECT_EQ(maps.Num2Obj(2000), L"ZEFX_OBJ_TEMP");
    EXPECT_EQ(maps.Att2Num(L"ZEFX_ATT_TEMP_ATTR"), 2000);
    EXPECT_EQ(maps.Num2Att(2000), L"ZEFX_ATT_TEMP_ATTR");
    EXPECT_EQ(maps.Par2Num(L"PATHBIN"), 1);
    EXPECT_EQ(maps.Num2Par(1), L"PATHBIN");
    EXPECT_EQ(maps.Num2Att(1), L"ZEFX_ATT_PATHS");
    EXPECT_EQ(maps.Srv2Num(L"ZEFX_SRV_FORMWORKSTATE"), 8);
    EXPECT_EQ(maps.Num2Srv(8), L"ZEFX_SRV_FORMWORKSTATE");

    // A name is found only in its own table.
    EXPECT_EQ(maps.Obj2Num(L"PATHBIN"), -1);
    EXPECT_EQ(maps.Par2Num(L"ZEFX_OBJ_TEMP"), -1);
    EXPECT_EQ(maps.Num2Srv(2000), L"***");
}

TEST_F(ObjectMapsTest, UnknownNamesAndNumbers) {
    const ZEFTObjectMaps& maps = *GetObjectMaps(1);
    EXPECT_EQ(maps.Obj2Num(L"ZeFSDONothing"), ZEFTObjectMaps::kUnknownNumber);
    EXPECT_EQ(maps.Att2Num(L""), -1);
    EXPECT_EQ(maps.Par2Num(L"x"), -1);
    EXPECT_EQ(maps.Srv2Num(L"ZEFS_SRV_DIM"), -1);
    EXPECT_EQ(maps.Num2Obj(79), L"***");
    EXPECT_EQ(maps.Num2Att(-1), L"***");
    EXPECT_EQ(maps.Num2Par(0), L"***");
    EXPECT_EQ(maps.Num2Srv(2), L"***");
}

TEST_F(ObjectMapsTest, NamesMatchWithoutRegardToCase) {
    ZEFTObjectMaps& maps = *GetObjectMaps(1);
    maps.RegisterObj(L"ZeFSDOUSEROBJ", 79);
    // The class name differs from the registered name only in case.
    EXPECT_EQ(maps.Obj2Num(L"ZeFSDOUserObj"), 79);
    EXPECT_EQ(maps.Num2Obj(79), L"ZeFSDOUSEROBJ");
}

TEST_F(ObjectMapsTest, RegisteringAgain) {
    ZEFTObjectMaps& maps = *GetObjectMaps(1);
    maps.RegisterSrv(L"ZEFS_SRV_POSITION", 9);
    maps.RegisterSrv(L"ZEFS_SRV_POSITION", 9);  // every start-up registers again
    EXPECT_EQ(maps.Srv2Num(L"ZEFS_SRV_POSITION"), 9);

    maps.RegisterObj(L"ZEFS_OBJ_A", 1);
    maps.RegisterObj(L"zefs_obj_a", 2);  // moved to another number
    EXPECT_EQ(maps.Obj2Num(L"ZEFS_OBJ_A"), 2);
    EXPECT_EQ(maps.Num2Obj(2), L"zefs_obj_a");
    EXPECT_EQ(maps.Num2Obj(1), L"***");

    maps.RegisterObj(L"ZEFS_OBJ_OLD", 5);
    maps.RegisterObj(L"ZEFS_OBJ_NEW", 5);  // the number answers its newest name
    EXPECT_EQ(maps.Num2Obj(5), L"ZEFS_OBJ_NEW");
    EXPECT_EQ(maps.Obj2Num(L"ZEFS_OBJ_OLD"), 5);
}

TEST_F(ObjectMapsTest, ContextsAreSeparate) {
    GetObjectMaps(0)->RegisterObj(L"ZEFR_OBJ_BAR", 311);
    GetObjectMaps(1)->RegisterSrv(L"ZEFS_SRV_ASSMON", 8);
    EXPECT_EQ(GetObjectMaps(0)->Obj2Num(L"ZEFR_OBJ_BAR"), 311);
    for (int type : {1, 2, 4}) {
        EXPECT_EQ(GetObjectMaps(type)->Obj2Num(L"ZEFR_OBJ_BAR"), -1) << type;
        EXPECT_EQ(GetObjectMaps(type)->Num2Obj(311), L"***") << type;
    }
    EXPECT_EQ(GetObjectMaps(0)->Num2Srv(8), L"***");
    EXPECT_EQ(GetObjectMaps(1)->Num2Srv(8), L"ZEFS_SRV_ASSMON");
}

}  // namespace
