// Value lists: kinds, companion values, duplicates, metric and imperial tables.

#include <gtest/gtest.h>

#include <sectioncatalog/valuelistdb.h>

#include <string>
#include <vector>

#include "fastenertesting.h"

using cattest::makeDatabase;
using cattest::TempFolder;

namespace {

class ValueLists : public ::testing::Test {
  protected:
    void SetUp() override {
        makeDatabase(folder / "NumList.mdb",
                     {"CREATE TABLE List (Value DOUBLE, Data DOUBLE, Other LONG)",
                      "INSERT INTO List VALUES (3, 30, 1)", "INSERT INTO List VALUES (1, NULL, 1)",
                      "INSERT INTO List VALUES (2, 20, 1)", "INSERT INTO List VALUES (2, 20, 1)",
                      "INSERT INTO List VALUES (2, 21, 1)", "INSERT INTO List VALUES ('t', 1, 1)",
                      "CREATE TABLE ListE (Value SINGLE, Data DOUBLE)",
                      "INSERT INTO ListE VALUES (0.5, 1)"});
        makeDatabase(folder / "TextList.mdb",
                     {"CREATE TABLE List (Value TEXT(20), Data TEXT(20))",
                      "INSERT INTO List VALUES ('b', 'x')", "INSERT INTO List VALUES ('a', NULL)"});
        lists.getDBPath(false) = CString(folder.folderText().c_str());
    }
    TempFolder folder;
    ZEFTDBList lists;
};

TEST_F(ValueLists, NumbersWithAndWithoutCompanions) {
    QvArray<double> values;
    EXPECT_FALSE(lists.getList(values, true, QvDb::kMetric));  // nothing open
    ASSERT_TRUE(lists.setListDB(L"Num"));
    ASSERT_TRUE(lists.getList(values, true, QvDb::kMetric));
    EXPECT_EQ(std::vector<double>(values.begin(), values.end()),
              (std::vector<double>{1, 2, 2, 3}));  // duplicate rows once; text left out
    QvArray<double> data;
    data.append(99);
    ASSERT_TRUE(lists.getList(values, true, QvDb::kMetric, &data));
    EXPECT_EQ(std::vector<double>(values.begin(), values.end()), (std::vector<double>{2, 2, 3}));
    ASSERT_EQ(data.length(), 4);
    EXPECT_EQ(data[0], 99);
    EXPECT_EQ(data[1] + data[2], 41);  // 20 and 21, in either order
    EXPECT_EQ(data[3], 30);
    ASSERT_TRUE(lists.getList(values, false, QvDb::kEnglish));
    EXPECT_TRUE(values.isEmpty());  // single precision is left out
    QvArray<ZEFTString> texts;
    ASSERT_TRUE(lists.getList(texts, false, QvDb::kMetric));
    ASSERT_EQ(texts.length(), 1);  // only the text among the numbers
    EXPECT_EQ(texts[0], L"t");
}

TEST_F(ValueLists, TextsAndAMissingTable) {
    ASSERT_TRUE(lists.setListDB(L"Text"));
    QvArray<ZEFTString> texts;
    QvArray<ZEFTString> data;
    ASSERT_TRUE(lists.getList(texts, true, QvDb::kMetric));
    ASSERT_EQ(texts.length(), 2);
    EXPECT_EQ(texts[0], L"a");
    ASSERT_TRUE(lists.getList(texts, true, QvDb::kMetric, &data));
    ASSERT_EQ(texts.length(), 1);
    EXPECT_EQ(data[0], L"x");
    EXPECT_FALSE(lists.getList(texts, true, QvDb::kEnglish));  // no ListE
    EXPECT_FALSE(lists.setListDB(L"Nope"));
    EXPECT_FALSE(lists.getList(texts, true, QvDb::kMetric));
}

TEST(ShippedValueLists, AllFourInBothUnits) {
    cattest::ShippedFolders shipped;
    ZEFTDBList lists;
    shipped.apply(lists);
    CStringArray names;
    ASSERT_TRUE(lists.getListDBList(names));
    std::vector<std::string> found;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) found.push_back(cattest::narrow(names[i]));
    EXPECT_EQ(found,
              (std::vector<std::string>{"BOLTDIAM", "BOLTGRADE", "GRATETHICK", "PLATETHICK"}));
    ASSERT_TRUE(lists.setListDB(L"BoltDiam"));
    QvArray<double> values;
    QvArray<double> holes;
    ASSERT_TRUE(lists.getList(values, true, QvDb::kMetric, &holes));
    ASSERT_EQ(values.length(), holes.length());
    EXPECT_EQ(values[2], 20);
    EXPECT_EQ(holes[2], 22);
    ASSERT_TRUE(lists.getList(values, true, QvDb::kEnglish));
    EXPECT_EQ(values.first(), 0.5);
    ASSERT_TRUE(lists.setListDB(L"BoltGrade"));
    QvArray<ZEFTString> grades;
    ASSERT_TRUE(lists.getList(grades, false, QvDb::kMetric));
    EXPECT_EQ(grades.length(), 4);
    ASSERT_TRUE(lists.setListDB(L"GrateThick"));
    QvArray<double> none;
    ASSERT_TRUE(lists.getList(values, true, QvDb::kMetric, &none));
    EXPECT_TRUE(values.isEmpty());  // no companion values at all
    ASSERT_TRUE(lists.getList(values, true, QvDb::kMetric));
    EXPECT_EQ(values.length(), 6);
}

}  // namespace
