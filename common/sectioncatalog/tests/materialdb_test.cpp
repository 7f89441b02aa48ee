// Material catalogues: type names, grade lists, the kind rule of a grade's row, and the shipped
// EN catalogue.

#include <gtest/gtest.h>

#include <sectioncatalog/materialdb.h>

#include <string>
#include <vector>

#include "fastenertesting.h"

using cattest::makeDatabase;
using cattest::TempFolder;

namespace {

std::vector<std::string> names(const CStringArray& list) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) out.push_back(cattest::narrow(list.GetAt(i)));
    return out;
}

TEST(MaterialTypes, NamesAndNumbers) {
    ZEFTDBMaterial m;
    const std::pair<const wchar_t*, int> toType[] = {{L"STEEL", 1}, {L"steel", 0}, {L"", 0},
                                                     {L"USER", 5},  {L"WOOD", 4},  {L"GLASS", 0}};
    for (const auto& [name, type] : toType) {
        EXPECT_EQ(m.MaterialToType(name), type) << cattest::narrow(name);
    }
    const std::pair<int, const char*> toName[] = {{0, ""},     {6, ""},      {-1, ""},
                                                  {4, "WOOD"}, {1, "STEEL"}, {5, "USER"}};
    for (const auto& [type, name] : toName) {
        EXPECT_EQ(cattest::narrow(m.TypeToMaterial(type)), name) << type;
    }
}

class Materials : public ::testing::Test {
  protected:
    void SetUp() override {
        makeDatabase(
            folder / "RmatT.mdb",
            {"CREATE TABLE MATERIALS (ID LONG, NAME TEXT(50), SECOND_NAME TEXT(50), "
             "DESCRIPTION TEXT(99), TYPE SHORT, THERM SHORT, DEFMAT SHORT, E DOUBLE, NU SINGLE, "
             "COLOR SHORT, KIRCHOFF DOUBLE)",
             "INSERT INTO MATERIALS VALUES (1, 'S235', '  JR  ', 'd', 1, 0, 0, 210000, 0.3, NULL, "
             "81000)",
             "INSERT INTO MATERIALS VALUES (2, 'C30/37', '   ', 'c', 2, 0, 0, 33000, 0.2, 3, 0)",
             "INSERT INTO MATERIALS VALUES (3, 'X', NULL, NULL, 9, 0, 0, NULL, NULL, 1, 0)",
             "INSERT INTO MATERIALS VALUES (4, NULL, NULL, NULL, 1, 0, 0, NULL, NULL, 1, 0)"});
        makeDatabase(folder / "RmatEMPTY.mdb",
                     {"CREATE TABLE MATERIALS (NAME TEXT(50), TYPE SHORT)"});
        materials.getDBPath(false) = CString(folder.folderText().c_str());
    }
    TempFolder folder;
    ZEFTDBMaterial materials;
};

TEST_F(Materials, ListsOfTypesAndGrades) {
    CStringArray list;
    ASSERT_TRUE(materials.getMaterialDBList(list));
    EXPECT_EQ(names(list), (std::vector<std::string>{"EMPTY", "T"}));
    ASSERT_TRUE(materials.setMaterialDB(L"T"));
    ASSERT_TRUE(materials.getMaterialList(list));
    EXPECT_EQ(names(list), (std::vector<std::string>{"STEEL", "CONCRETE", ""}));
    EXPECT_FALSE(materials.getMaterialGradeList(0, list));
    EXPECT_TRUE(list.IsEmpty());
    ASSERT_TRUE(materials.getMaterialGradeList(1, list));
    const auto all = names(list);
    EXPECT_EQ(all, (std::vector<std::string>{"C30/37", "S235", "X"}));
    ASSERT_TRUE(materials.getMaterialGradeList(L"USER", list));
    EXPECT_EQ(names(list), all);
    ASSERT_TRUE(materials.getMaterialGradeListExt(1, list));
    EXPECT_EQ(names(list), (std::vector<std::string>{"C30/37", "S235 (JR)", "X"}));
    ASSERT_TRUE(materials.setMaterialDB(L"EMPTY"));
    EXPECT_FALSE(materials.getMaterialGradeList(1, list));
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(Materials, AGradesRowByTheKindRule) {
    ASSERT_TRUE(materials.setMaterialDB(L"T"));
    EXPECT_TRUE(materials.getMaterialData(0, L"S235", nullptr));
    EXPECT_FALSE(materials.getMaterialData(0, L"S235' OR '1'='1", nullptr));
    EXPECT_FALSE(materials.getMaterialData(-1, L"S235", nullptr));
    ZEFTDBMaterialData data;
    data.colour = 42;
    data.firstValues[1] = 7;
    ASSERT_TRUE(materials.getMaterialData(L"CONCRETE", L"S235", &data));  // the type takes no part
    EXPECT_EQ(data.id, 1);
    EXPECT_EQ(data.secondName, L"  JR  ");
    EXPECT_EQ(data.type, 1);
    EXPECT_EQ(data.firstValues[0], 210000);
    EXPECT_EQ(data.firstValues[1], 7);  // single precision is not taken
    EXPECT_EQ(data.colour, 42);         // Null leaves it
    EXPECT_EQ(data.secondValues[14], 81000);
    ZEFTDBMaterialData untouched;
    untouched.id = 9;
    EXPECT_FALSE(materials.getMaterialData(1, L"S999", &untouched));
    EXPECT_EQ(untouched.id, 9);
}

TEST(ShippedMaterials, EnGradesOfEveryType) {
    cattest::ShippedFolders shipped;
    ZEFTDBMaterial materials;
    shipped.apply(materials);
    ASSERT_TRUE(materials.setMaterialDB(L"EN"));
    CStringArray list;
    ASSERT_TRUE(materials.getMaterialList(list));
    EXPECT_EQ(names(list), (std::vector<std::string>{"STEEL", "CONCRETE", "ALUMINIUM", "WOOD"}));
    ZEFTDBMaterialData s355;
    ASSERT_TRUE(materials.getMaterialData(0, L"S355", &s355));
    EXPECT_EQ(s355.type, 1);
    EXPECT_EQ(s355.firstValues[4], 355);  // RE, fy
    EXPECT_EQ(s355.firstValues[7], 470);  // RT, fu
    ZEFTDBMaterialData c30;
    ASSERT_TRUE(materials.getMaterialData(0, L"C30/37", &c30));
    EXPECT_EQ(c30.type, 2);
    EXPECT_EQ(c30.firstValues[0], 33000);
    ASSERT_TRUE(materials.getMaterialGradeListExt(1, list));
    EXPECT_NE(std::find(names(list).begin(), names(list).end(), "S235 (JR)"), names(list).end());
}

}  // namespace
