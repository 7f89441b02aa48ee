// User-object catalogues: creation, categories and filters, objects with parameters and masses,
// translations, and writes that leave the catalogue read-only again.

#include <gtest/gtest.h>

#include <sectioncatalog/userobjdb.h>

#include <string>
#include <vector>

#include "fastenertesting.h"

using cattest::fileBytes;
using cattest::makeDatabase;
using cattest::modeText;
using cattest::TempFolder;

namespace {

std::vector<std::string> names(const CStringArray& list) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) out.push_back(cattest::narrow(list.GetAt(i)));
    return out;
}

class UserObjects : public ::testing::Test {
  protected:
    void SetUp() override { apply(objects); }
    void apply(ZEFTDBBaseData& accessor) {
        accessor.getDBPath(true) = CString(user.folderText().c_str());
        accessor.getDBPath(false) = CString(installed.folderText().c_str());
    }
    ZEFTDBUserObjData object(const wchar_t* name, const wchar_t* category, double mass) {
        ZEFTDBUserObjData data;
        data.name = name;
        data.category = category;
        data.sizes[0] = 100;
        data.sizes[6] = mass;
        data.symbolFiles[1] = L"Anchor_XY.vxd";
        data.extraParameters.append(ZEFTDBUserObjData::ExtraParameter(L"Grade", L"8.8"));
        data.extraParameters.append(ZEFTDBUserObjData::ExtraParameter(L"Ø", L"Łódź ёж"));
        return data;
    }
    TempFolder user;
    TempFolder installed;
    ZEFTDBUserObj objects;
};

TEST_F(UserObjects, CreateRefusesBadCategoriesNamesAndExistingFiles) {
    makeDatabase(installed / "Other.mdb", {"CREATE TABLE T (Id LONG)"});
    const struct {
        const wchar_t* name;
        const wchar_t* category;
        int result;
    } cases[] = {
        {L"A", L"", 2},
        {L"A", L"x;y", 2},
        {L"other", L"Anchors", 1},
        {L"../x", L"Anchors", -1},
        {L"/etc/x", L"Anchors", -1},
        {L"Anchors", L"Anchors", 0},
        {L"ANCHORS", L"Anchors", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(objects.createUserObjDB(c.name, c.category, L"d", QvDb::kMetric), c.result)
            << cattest::narrow(c.name);
    }
    EXPECT_TRUE(cattest::fs::exists(user / "Anchors.mdb"));
    EXPECT_FALSE(cattest::fs::exists(user.path().parent_path() / "x.mdb"));
    EXPECT_EQ(cattest::narrow(objects.Category()), "Anchors");
    EXPECT_EQ(cattest::narrow(objects.LocalCategory(3)), "Anchors");
}

TEST_F(UserObjects, ObjectsRoundTripWithMassConversion) {
    ASSERT_EQ(objects.createUserObjDB(L"Anchors", L"Anchors", L"Anchor bolts", QvDb::kMetric), 0);
    EXPECT_EQ(objects.setUserObjData(object(L"", L"Anchors", 1), QvDb::kMetric), 2);
    EXPECT_EQ(objects.setUserObjData(object(L"A1", L"Bolts", 1), QvDb::kMetric), 1);
    EXPECT_EQ(objects.setUserObjData(object(L"A1", L"", 1), QvDb::kMetric), 1);
    ASSERT_EQ(objects.setUserObjData(object(L"A1\nrest", L"Anchors", 10), QvDb::kMetric), 0);
    ASSERT_EQ(objects.setUserObjData(object(L"A2", L"Anchors", 10), QvDb::kEnglish), 0);
    CStringArray list;
    ASSERT_TRUE(objects.getUserObjNameList(list));
    EXPECT_EQ(names(list), (std::vector<std::string>{"A1", "A2"}));

    const struct {
        const wchar_t* name;
        QvDb::MeasurementValue units;
        double mass;
    } cases[] = {{L"A1", QvDb::kMetric, 10},
                 {L"A1", QvDb::kEnglish, 22.04622622},
                 {L"A2", QvDb::kMetric, 4.5359237},
                 {L"A2\tx", QvDb::kEnglish, 10}};
    for (const auto& c : cases) {
        ZEFTDBUserObjData data;
        ASSERT_TRUE(objects.getUserObjData(c.name, &data, c.units)) << cattest::narrow(c.name);
        EXPECT_NEAR(data.sizes[6], c.mass, 1e-9) << cattest::narrow(c.name);
        EXPECT_EQ(data.catalogueName, L"ANCHORS");
        EXPECT_EQ(data.description, L"Anchor bolts");
        EXPECT_EQ(data.symbolFiles[1], L"Anchor_XY.vxd");
        ASSERT_EQ(data.extraParameters.length(), 2);
        EXPECT_EQ(data.extraParameters[1].value, L"Łódź ёж");
    }
    EXPECT_TRUE(objects.getUserObjData(L"A1", nullptr, QvDb::kMetric));
    EXPECT_FALSE(objects.getUserObjData(L"A1' OR '1'='1", nullptr, QvDb::kMetric));
    ASSERT_TRUE(objects.removeUserObjData(L"A1"));
    EXPECT_FALSE(objects.getUserObjData(L"A1", nullptr, QvDb::kMetric));
}

TEST_F(UserObjects, ATooLongParameterCostsNothingAndTheFileStaysReadOnly) {
    ASSERT_EQ(objects.createUserObjDB(L"Anchors", L"Anchors", L"d", QvDb::kMetric), 0);
    ASSERT_EQ(objects.setUserObjData(object(L"A1", L"Anchors", 1), QvDb::kMetric), 0);
    const auto file = user / "Anchors.mdb";
    cattest::fs::permissions(file,
                             cattest::fs::perms::owner_write | cattest::fs::perms::group_write |
                                 cattest::fs::perms::others_write,
                             cattest::fs::perm_options::remove);
    const std::string bytes = fileBytes(file);
    ZEFTDBUserObjData tooLong = object(L"A1", L"Anchors", 5);
    tooLong.extraParameters.append(
        ZEFTDBUserObjData::ExtraParameter(L"Long", std::wstring(256, L'x').c_str()));
    EXPECT_EQ(objects.setUserObjData(tooLong, QvDb::kMetric), -1);
    EXPECT_EQ(fileBytes(file), bytes);
    EXPECT_EQ(modeText(file), "-r--r--r--");
    ZEFTDBUserObjData data;
    ASSERT_TRUE(objects.getUserObjData(L"A1", &data, QvDb::kMetric));
    EXPECT_EQ(data.extraParameters.length(), 2);
    EXPECT_EQ(data.sizes[6], 1);
    // Written through the attribute, which comes back.
    ASSERT_EQ(objects.setUserObjData(object(L"A1", L"Anchors", 5), QvDb::kMetric), 0);
    EXPECT_EQ(modeText(file), "-r--r--r--");
    ASSERT_TRUE(objects.getUserObjData(L"A1", &data, QvDb::kMetric));
    EXPECT_EQ(data.sizes[6], 5);
}

TEST_F(UserObjects, CatalogueListsByCategoryAndTranslations) {
    makeDatabase(installed / "NotOne.mdb", {"CREATE TABLE UserObjects (Id LONG)"});
    ASSERT_EQ(objects.createUserObjDB(L"Anch", L"Anchors", L"d", QvDb::kMetric), 0);
    ASSERT_EQ(objects.createUserObjDB(L"Bolt", L"Bolts", L"d", QvDb::kMetric), 0);
    ASSERT_EQ(objects.createUserObjDB(L"Bolt2", L"Bolts", L"d", QvDb::kMetric), 0);
    ASSERT_EQ(objects.createUserObjDB(L"Plate", L"Plates", L"d", QvDb::kMetric), 0);
    ASSERT_TRUE(objects.setUserObjDB(L"Bolt2"));
    ASSERT_TRUE(objects.SetLocalCategory(L"Schrauben", 7));
    ASSERT_TRUE(objects.SetLocalCategory(std::wstring(300, L'k').c_str(), 8));
    EXPECT_EQ(objects.LocalCategory(8).GetLength(), 255);
    ASSERT_TRUE(objects.SetLocalCategory(L"Bolzen", 7));  // edits the row
    EXPECT_EQ(cattest::narrow(objects.LocalCategory(7)), "Bolzen");
    EXPECT_EQ(cattest::narrow(objects.LocalCategory(9)), "Bolts");

    const struct {
        const wchar_t* filter;
        std::vector<std::string> expected;
    } cases[] = {
        {nullptr, {"ANCH", "BOLT", "BOLT2", "PLATE"}},
        {L" ;Anchors;Bolts; ", {"ANCH", "BOLT", "BOLT2"}},
        {L"Plates", {"PLATE"}},
        {L"", {}},
        {L"bolts", {}},
    };
    for (const auto& c : cases) {
        CStringArray list;
        ASSERT_TRUE(objects.getUserObjDBList(list, c.filter));
        EXPECT_EQ(names(list), c.expected) << (c.filter ? cattest::narrow(c.filter) : "null");
    }
    EXPECT_TRUE(cattest::narrow(objects.getFullDBName()).find("Bolt2") != std::string::npos);

    CStringArray categories;
    CStringArray locals;
    ASSERT_TRUE(objects.getUserObjCategoryList(categories, &locals, 7));
    EXPECT_EQ(names(categories), (std::vector<std::string>{"Plates", "Bolts", "Anchors"}));
    EXPECT_EQ(names(locals), (std::vector<std::string>{"Plates", "Bolzen", "Anchors"}));
    ZEFTDBUserObjData::Locales locales;
    ASSERT_TRUE(objects.getUserObjCategoryLocales(L"Bolts", locales));
    ASSERT_EQ(locales.length(), 2);
    EXPECT_EQ(locales[0].category, L"Bolzen");

    CString category, description;
    CStringArray symbols;
    ASSERT_TRUE(objects.collectUserObjDBInfo((user / "Bolt2.mdb").wstring().c_str(), category,
                                             description, symbols, &locales));
    EXPECT_EQ(cattest::narrow(category), "Bolts");
    EXPECT_EQ(locales.length(), 2);
    EXPECT_FALSE(objects.collectUserObjDBInfo((installed / "NotOne.mdb").wstring().c_str(),
                                              category, description, symbols, nullptr));
    ASSERT_TRUE(objects.setUserObjDB(L"Bolt2"));
    ASSERT_TRUE(objects.clearLocales());
    EXPECT_EQ(cattest::narrow(objects.LocalCategory(7)), "Bolts");
}

TEST_F(UserObjects, AHeldCatalogueRefusesWritesUnchanged) {
    ASSERT_EQ(objects.createUserObjDB(L"Anchors", L"Anchors", L"d", QvDb::kMetric), 0);
    const auto file = user / "Anchors.mdb";
    const std::string bytes = fileBytes(file);
    ZEFTDBUserObj other;
    apply(other);
    ASSERT_TRUE(other.setUserObjDB(L"Anchors"));
    ASSERT_TRUE(other.getDBPath(true).GetLength() > 0);
    {
        CDaoDatabase holder;
        // The readers let go; the holder takes the file alone.
        EXPECT_TRUE(objects.setUserObjDB(L""));
        EXPECT_TRUE(other.setUserObjDB(L""));
        holder.Open(file.string(), true, true);
        ASSERT_FALSE(objects.setUserObjDB(L"Anchors"));
        holder.Close();
    }
    ASSERT_TRUE(objects.setUserObjDB(L"Anchors"));
    ASSERT_TRUE(other.setUserObjDB(L"Anchors"));  // a second reader: writing needs the file alone
    EXPECT_EQ(objects.setUserObjData(object(L"A1", L"Anchors", 1), QvDb::kMetric), -1);
    EXPECT_FALSE(objects.SetLocalCategory(L"x", 3));
    EXPECT_EQ(fileBytes(file), bytes);
    ZEFTDBUserObjData data;
    EXPECT_FALSE(objects.getUserObjData(L"A1", &data, QvDb::kMetric));
}

}  // namespace
