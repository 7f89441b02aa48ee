// The profile catalogue: queries on the shipped catalogue, layouts, creation and storing.

#include <gtest/gtest.h>

#include <sectioncatalog/dbprofile.h>
#include <sharedmodel/catalogrecords.h>
#include <win/files.h>

#include <string>
#include <vector>

#include "catalogtesting.h"

using cattest::fileBytes;
using cattest::Folders;
using cattest::makeDatabase;
using cattest::modeText;
using cattest::narrow;
using cattest::TempFolder;

namespace {

std::vector<std::string> list(const CStringArray& names) {
    std::vector<std::string> out;
    for (int i = 0; i < static_cast<int>(names.GetSize()); ++i) {
        out.push_back(narrow(names.GetAt(i)));
    }
    return out;
}

class ProfileCatalogue : public ::testing::Test {
  protected:
    void SetUp() override {
        folders.apply(profiles);
        installedBytes = fileBytes(folders.installed / "ENpro.mdb");
    }
    Folders folders;
    ZEFTDBProfile profiles;
    std::string installedBytes;
};

TEST_F(ProfileCatalogue, FamiliesComeWithTheirShapeTypes) {
    ASSERT_TRUE(profiles.setProfileDB(CString(L"EN")));
    CStringArray names;
    QvArray<int> types;
    ASSERT_TRUE(profiles.getProfileShapeList(names, &types));
    EXPECT_EQ(list(names),
              (std::vector<std::string>{"CHS", "FL", "HEA", "HEB", "IPE", "L", "SHS", "UPN"}));
    const int expected[] = {36, 41, 11, 12, 10, 1, 31, 38};
    ASSERT_EQ(types.length(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(types[i], expected[i]) << i;
    }
    EXPECT_EQ(narrow(profiles.getProfileShapeDescription(CString(L"IPE"))),
              "I sections with parallel flanges, EN 10365");
    EXPECT_EQ(narrow(profiles.getProfileShapeDescription(CString(L"NONE"))), "");
}

TEST_F(ProfileCatalogue, IpeSizesAscend) {
    ASSERT_TRUE(profiles.setProfileDB(CString(L"EN")));
    CStringArray dims;
    ASSERT_TRUE(profiles.getProfileDimList(CString(L"IPE"), dims));
    EXPECT_EQ(list(dims), (std::vector<std::string>{"80", "100", "120", "140", "160", "180", "200",
                                                    "220", "240", "270", "300", "330", "360", "400",
                                                    "450", "500", "550", "600"}));
    ASSERT_TRUE(profiles.getProfileDimList(CString(L"IPE"), dims, 11));
    EXPECT_TRUE(list(dims).empty());
    ASSERT_TRUE(profiles.getProfileDimList(CString(L"CHS"), dims, 36));
    EXPECT_EQ(list(dims).front(), "21.3x2.6");
    ASSERT_TRUE(profiles.getProfileDimList(CString(L"L"), dims));
    EXPECT_EQ(list(dims).back(), "200x200x24");
}

TEST_F(ProfileCatalogue, RecordOfIpe200) {
    ASSERT_TRUE(profiles.setProfileDB(CString(L"EN")));
    ZEFTDBProfileData record;
    ASSERT_TRUE(profiles.getProfileData(CString(L"IPE"), CString(L"200"), &record));
    EXPECT_EQ(record.name, ZEFTString(L"IPE"));
    EXPECT_EQ(record.shapeType, 10);
    EXPECT_EQ(record.dimensions[0], 200.0);
    EXPECT_GT(record.shapeId, 0);
    EXPECT_GT(record.sectionId, 0);
    EXPECT_NEAR(record.sectionValues[9], 2848.41, 0.01);     // SX
    EXPECT_NEAR(record.sectionValues[13], 19431682.5, 1.0);  // IY
    EXPECT_NEAR(record.sectionValues[0], 22.36, 0.005);      // MASS
    EXPECT_EQ(record.sectionValues[2], 200.0);               // H
    EXPECT_TRUE(record.isSymmetric);
    EXPECT_NE(record.script.str().find(L"StartContour"), std::wstring::npos);
    EXPECT_EQ(record.unitFactor, 1.0);
    EXPECT_TRUE(profiles.getProfileData(CString(L"IPE"), CString(L"200"), nullptr));
    EXPECT_TRUE(profiles.getProfileData(CString(L"CHS"), CString(L"168.3x8"), nullptr));
    EXPECT_TRUE(profiles.getProfileData(CString(L"FL"), CString(L"100x10"), nullptr));
    EXPECT_TRUE(profiles.getProfileData(CString(L"L"), CString(L"100x100x10"), nullptr));
    EXPECT_EQ(profiles.getCrossFactor(CString(L"in")), 0.03937007874015748);
    CStringArray units;
    EXPECT_EQ(profiles.getCrossFactor(CString(L"mm"), &units), 1.0);
    EXPECT_EQ(list(units), (std::vector<std::string>{"mm", "m", "kG"}));
}

TEST_F(ProfileCatalogue, HostileTextsFindNothingAndChangeNothing) {
    ASSERT_TRUE(profiles.setProfileDB(CString(L"EN")));
    const wchar_t* names[] = {L"IPE' OR '1'='1",
                              L"IPE\"; DROP TABLE Shape; --",
                              L"%",
                              L"_PE",
                              L"IP%",
                              L"Łódź",
                              L"Сталь",
                              L""};
    const wchar_t* dims[] = {L"200; DROP TABLE Shape",
                             L"200x",
                             L"x",
                             L"",
                             L"1e999",
                             L"nan",
                             L"inf",
                             L"200 OR 1=1",
                             L"0x0x0"};
    for (const wchar_t* name : names) {
        CStringArray out;
        ASSERT_TRUE(profiles.getProfileDimList(CString(name), out));
        EXPECT_TRUE(list(out).empty()) << dao::toUtf8(name);
        EXPECT_FALSE(profiles.getProfileData(CString(name), CString(L"200"), nullptr));
        EXPECT_EQ(narrow(profiles.getProfileShapeDescription(CString(name))), "");
    }
    for (const wchar_t* d : dims) {
        ZEFTDBProfileData record;
        EXPECT_FALSE(profiles.getProfileData(CString(L"IPE"), CString(d), &record))
            << dao::toUtf8(d);
        EXPECT_TRUE(record.name.IsEmpty());
    }
    std::wstring longName(10000, L'A');
    CStringArray out;
    EXPECT_TRUE(profiles.getProfileDimList(CString(longName.c_str()), out));
    EXPECT_FALSE(profiles.setProfileDB(CString(longName.c_str())));
    EXPECT_FALSE(profiles.setProfileDB(CString(L"../EN")));
    EXPECT_EQ(fileBytes(folders.installed / "ENpro.mdb"), installedBytes);
    EXPECT_TRUE(cattest::fs::is_empty(folders.user.path()));
}

TEST_F(ProfileCatalogue, FirstStoreWritesTheUsersCopyNeverTheDelivered) {
    ASSERT_TRUE(profiles.setProfileDB(CString(L"EN")));
    ZEFTDBProfileData record;
    ASSERT_TRUE(profiles.getProfileData(CString(L"IPE"), CString(L"200"), &record));
    record.sectionValues[0] = 22.5;
    EXPECT_EQ(profiles.setProfileData(record), 0);
    EXPECT_EQ(fileBytes(folders.installed / "ENpro.mdb"), installedBytes);
    ASSERT_TRUE(cattest::fs::exists(folders.user / "ENpro.mdb"));

    ZEFTDBProfile again;
    folders.apply(again);
    ASSERT_TRUE(again.setProfileDB(CString(L"EN")));
    ZEFTDBProfileData stored;
    ASSERT_TRUE(again.getProfileData(CString(L"IPE"), CString(L"200"), &stored));
    EXPECT_EQ(stored.sectionValues[0], 22.5);
    EXPECT_EQ(stored.shapeId, record.shapeId);
    CStringArray dims;
    ASSERT_TRUE(again.getProfileDimList(CString(L"IPE"), dims));
    EXPECT_EQ(list(dims).size(), 18u);
}

TEST_F(ProfileCatalogue, AnExistingUserCopyInAnotherCaseIsUsedNotReplaced) {
    cattest::copyShipped("ENpro.mdb", folders.user.path(), "enPRO.MDB");
    {
        ZEFTDBProfile first;
        folders.apply(first);
        ASSERT_TRUE(first.setProfileDB(CString(L"EN")));
        ZEFTDBProfileData record;
        ASSERT_TRUE(first.getProfileData(CString(L"IPE"), CString(L"200"), &record));
        record.sectionValues[0] = 30.0;
        ASSERT_EQ(first.setProfileData(record), 0);
    }
    EXPECT_FALSE(cattest::fs::exists(folders.user / "ENpro.mdb"));
    ASSERT_TRUE(profiles.setProfileDB(CString(L"EN")));
    ZEFTDBProfileData record;
    ASSERT_TRUE(profiles.getProfileData(CString(L"IPE"), CString(L"200"), &record));
    EXPECT_EQ(record.sectionValues[0], 30.0);
    EXPECT_EQ(fileBytes(folders.installed / "ENpro.mdb"), installedBytes);
}

TEST_F(ProfileCatalogue, ReadOnlyUserCopyIsWrittenAndStaysReadOnly) {
    cattest::copyShipped("ENpro.mdb", folders.user.path());
    const auto copy = folders.user / "ENpro.mdb";
    ASSERT_TRUE(SetFileAttributesW(copy.wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(profiles.setProfileDB(CString(L"EN")));
    ZEFTDBProfileData record;
    ASSERT_TRUE(profiles.getProfileData(CString(L"IPE"), CString(L"220"), &record));
    record.sectionValues[0] = 26.0;
    EXPECT_EQ(profiles.setProfileData(record), 0);
    EXPECT_EQ(modeText(copy), "-r--r--r--");
    ZEFTDBProfileData stored;
    ASSERT_TRUE(profiles.getProfileData(CString(L"IPE"), CString(L"220"), &stored));
    EXPECT_EQ(stored.sectionValues[0], 26.0);
}

TEST_F(ProfileCatalogue, StoreWhileHeldFailsAndChangesNothing) {
    cattest::copyShipped("ENpro.mdb", folders.user.path());
    const auto copy = folders.user / "ENpro.mdb";
    ASSERT_TRUE(SetFileAttributesW(copy.wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    ZEFTDBProfileData record;
    ASSERT_TRUE(profiles.setProfileDB(CString(L"EN")));
    ASSERT_TRUE(profiles.getProfileData(CString(L"IPE"), CString(L"220"), &record));
    ASSERT_TRUE(profiles.setDB(CString(L"")));
    const std::string before = fileBytes(copy);
    CDaoDatabase holder;
    holder.Open(copy.string(), true, true);
    EXPECT_FALSE(profiles.setProfileDB(CString(L"EN")));
    record.sectionValues[0] = 1.0;
    EXPECT_EQ(profiles.setProfileData(record), -1);
    holder.Close();
    EXPECT_EQ(fileBytes(copy), before);
    EXPECT_EQ(modeText(copy), "-r--r--r--");
}

TEST_F(ProfileCatalogue, StoreRulesForNamesRowsAndScripts) {
    cattest::copyShipped("ENpro.mdb", folders.user.path());
    ASSERT_TRUE(profiles.setProfileDB(CString(L"EN")));
    ZEFTDBProfileData record;
    EXPECT_EQ(profiles.setProfileData(record), 2);  // no name
    record.name = L"ABCDEF";
    record.dimensions[0] = 100;
    EXPECT_EQ(profiles.setProfileData(record), 2);  // longer than a family name
    CStringArray names;
    ASSERT_TRUE(profiles.getProfileShapeList(names));
    EXPECT_EQ(list(names).size(), 8u);

    // An existing row keeps its P4 values; a new family of a type without a script row gets
    // the library's script copied.
    ZEFTDBProfileData tee;
    tee.name = L"TST";
    tee.dimensions[0] = 50;
    tee.shapeType = 41;
    tee.sectionValues[2] = 10;  // H
    tee.sectionValues[3] = 50;  // B
    tee.plateValues[8] = 7;     // P4_L, not written
    ASSERT_EQ(profiles.setProfileData(tee), 0);
    ZEFTDBProfileData back;
    ASSERT_TRUE(profiles.getProfileData(CString(L"TST"), CString(L"50"), &back));
    EXPECT_EQ(back.sectionValues[3], 50.0);
    EXPECT_EQ(back.plateValues[8], 0.0);
    EXPECT_FALSE(back.script.IsEmpty());
    tee.sectionValues[3] = 60;
    ASSERT_EQ(profiles.setProfileData(tee), 0);
    CStringArray dims;
    ASSERT_TRUE(profiles.getProfileDimList(CString(L"TST"), dims));
    EXPECT_EQ(list(dims), (std::vector<std::string>{"50"}));
}

// Names are stored as values: quotes, SQL words and non-ASCII letters come back unchanged and
// touch no other row.
TEST_F(ProfileCatalogue, StoredNamesAreValues) {
    cattest::copyShipped("ENpro.mdb", folders.user.path());
    ASSERT_TRUE(profiles.setProfileDB(CString(L"EN")));
    for (const wchar_t* name : {L"';--", L"Łódź", L"Ст%_", L"\"x\""}) {
        ZEFTDBProfileData record;
        record.name = name;
        record.dimensions[0] = 42;
        record.sectionValues[0] = 4.2;
        ASSERT_EQ(profiles.setProfileData(record), 0) << dao::toUtf8(name);
        ZEFTDBProfileData back;
        ASSERT_TRUE(profiles.getProfileData(CString(name), CString(L"42"), &back));
        EXPECT_EQ(back.name, ZEFTString(name));
        EXPECT_EQ(back.sectionValues[0], 4.2);
    }
    CStringArray names;
    ASSERT_TRUE(profiles.getProfileShapeList(names));
    EXPECT_EQ(list(names).size(), 12u);
    CStringArray dims;
    ASSERT_TRUE(profiles.getProfileDimList(CString(L"IPE"), dims));
    EXPECT_EQ(list(dims).size(), 18u);
}

// Values of another kind than their column's (Null, a text in a number column, a number out of
// 16 bits) leave the record's field as it was; rows with such dimensions are not listed.
TEST_F(ProfileCatalogue, KindRulesKeepFieldsAndSkipRows) {
    const auto path = folders.user / "KINDpro.mdb";
    makeDatabase(path,
                 {"CREATE TABLE Shape (ID INTEGER PRIMARY KEY, NAME TEXT(50), DIM1 DOUBLE, DIM2 "
                  "DOUBLE, DIM3 DOUBLE, SHAPE_TYPE SHORT, MASS DOUBLE, H DOUBLE, SYMBOL MEMO TEXT, "
                  "HAS_MATS YESNO, MATERIALS TEXT(255))",
                  "CREATE TABLE Section (ID INTEGER PRIMARY KEY, SHAPE_TYPE SHORT, PDL_SCRIPT "
                  "MEMO TEXT, IS_SYMMETRIC YESNO)",
                  "INSERT INTO Section (SHAPE_TYPE, PDL_SCRIPT, IS_SYMMETRIC) VALUES (41, 'x', 1)",
                  "INSERT INTO Shape (NAME, DIM1, DIM2, DIM3, SHAPE_TYPE, MASS, H, SYMBOL, "
                  "HAS_MATS, MATERIALS) VALUES ('K', 10, 0, 0, 70000, NULL, 'tall', NULL, 5, "
                  "NULL)",
                  "INSERT INTO Shape (NAME, DIM1, DIM2, DIM3, SHAPE_TYPE) VALUES ('K', 20, NULL, "
                  "0, 41)",
                  "INSERT INTO Shape (NAME, DIM1, DIM2, DIM3, SHAPE_TYPE) VALUES ('K', 30, 0, 0, "
                  "41)",
                  "INSERT INTO Shape (NAME, DIM1, DIM2, DIM3, SHAPE_TYPE) VALUES ('K', 5, 0, 0, "
                  "42)"});
    ASSERT_TRUE(profiles.setProfileDB(CString(L"KIND")));
    CStringArray dims;
    ASSERT_TRUE(profiles.getProfileDimList(CString(L"K"), dims));
    EXPECT_EQ(list(dims), (std::vector<std::string>{"5", "10", "30"}));
    CStringArray names;
    QvArray<int> types;
    ASSERT_TRUE(profiles.getProfileShapeList(names, &types));
    ASSERT_EQ(list(names), (std::vector<std::string>{"K", "K", "K"}));
    EXPECT_EQ(types[0], 41);
    EXPECT_EQ(types[1], 42);
    EXPECT_EQ(types[2], -1);  // 70000 is no 16-bit value

    ZEFTDBProfileData record;
    record.sectionValues[0] = 1.5;  // MASS
    record.sectionValues[2] = 2.5;  // H
    record.shapeType = 7;
    record.materials = L"kept";
    record.symbol = L"gone";
    record.script = L"gone too";
    record.sectionId = 99;
    record.isSymmetric = true;
    ASSERT_TRUE(profiles.getProfileData(CString(L"K"), CString(L"10"), &record));
    EXPECT_EQ(record.sectionValues[0], 1.5);
    EXPECT_EQ(record.sectionValues[2], 2.5);
    EXPECT_EQ(record.shapeType, 7);
    EXPECT_EQ(record.materials, ZEFTString(L"kept"));
    EXPECT_TRUE(record.hasMaterials);  // any non-zero value is true
    EXPECT_TRUE(record.symbol.IsEmpty());
    EXPECT_TRUE(record.script.IsEmpty());  // no Section row for its type
    EXPECT_EQ(record.sectionId, 99);
    EXPECT_TRUE(record.isSymmetric);
    // A missing description table is no error.
    EXPECT_EQ(narrow(profiles.getProfileShapeDescription(CString(L"K"))), "");
}

// A catalogue of layout 2 (no Section) or 3 (the older "Profile" and "shape" tables).
void makeOldCatalogue(const cattest::fs::path& path, int layout) {
    if (layout == 2) {
        makeDatabase(path, {"CREATE TABLE shape (ID INTEGER PRIMARY KEY, NAME TEXT(50), DIM1 "
                            "DOUBLE, DIM2 DOUBLE, DIM3 DOUBLE, SHAPE_TYPE SHORT, H DOUBLE, B "
                            "DOUBLE, EA DOUBLE, ES DOUBLE, RA DOUBLE)",
                            "INSERT INTO shape (NAME, DIM1, DIM2, DIM3, SHAPE_TYPE, H, B, EA, ES, "
                            "RA) VALUES ('OLD', 200, 0, 0, 10, 200, 100, 5.6, 8.5, 12)"});
    } else {
        makeDatabase(path,
                     {"CREATE TABLE Profile (ID INTEGER PRIMARY KEY, NAME TEXT(50), DIM1 DOUBLE, "
                      "DIM2 DOUBLE, DIM3 DOUBLE, SHAPE_TYPE SHORT, H DOUBLE, B DOUBLE)",
                      "INSERT INTO Profile (NAME, DIM1, DIM2, DIM3, SHAPE_TYPE, H, B) VALUES "
                      "('OLD', 100, 0, 10, 41, 10, 100)",
                      "CREATE TABLE shape (ID INTEGER PRIMARY KEY, SHAPE_TYPE SHORT, PDL_SCRIPT "
                      "MEMO TEXT, IS_SYMMETRIC YESNO)",
                      "INSERT INTO shape (SHAPE_TYPE, PDL_SCRIPT, IS_SYMMETRIC) VALUES (41, "
                      "'StartGroup();', 1)"});
    }
    CDaoDatabase db;
    db.Open(path.string(), true, false);
    db.Properties().Create("unit_sect", dbText, COleVariant("mm"));
    db.Close();
}

class Layouts : public ProfileCatalogue, public ::testing::WithParamInterface<int> {};

TEST_P(Layouts, OlderLayoutsAreConvertedInACopyInTheUserFolder) {
    const auto delivered = folders.installed / "OLDpro.mdb";
    makeOldCatalogue(delivered, GetParam());
    ASSERT_TRUE(SetFileAttributesW(delivered.wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string before = fileBytes(delivered);
    ASSERT_TRUE(profiles.setProfileDB(CString(L"OLD")));
    EXPECT_EQ(fileBytes(delivered), before);
    EXPECT_EQ(modeText(delivered), "-r--r--r--");
    ASSERT_TRUE(cattest::fs::exists(folders.user / "OLDpro.mdb"));
    ZEFTDBProfileData record;
    const wchar_t* dims = GetParam() == 2 ? L"200" : L"100x10";
    ASSERT_TRUE(profiles.getProfileData(CString(L"OLD"), CString(dims), &record));
    EXPECT_FALSE(record.script.IsEmpty());
    // Converted once: the next opening finds the current layout.
    ZEFTDBProfile again;
    folders.apply(again);
    ASSERT_TRUE(again.setProfileDB(CString(L"OLD")));
    const std::string converted = fileBytes(folders.user / "OLDpro.mdb");
    ASSERT_TRUE(again.setProfileDB(CString(L"OLD")));
    EXPECT_EQ(fileBytes(folders.user / "OLDpro.mdb"), converted);
}

INSTANTIATE_TEST_SUITE_P(TwoAndThree, Layouts, ::testing::Values(2, 3));

TEST_F(ProfileCatalogue, FailedConversionLeavesTheFileAsItWas) {
    // Without a script library the make-table query cannot run.
    cattest::fs::remove(folders.installed / "PDLScripts.mdb");
    const auto own = folders.user / "OLDpro.mdb";
    makeOldCatalogue(own, 2);
    const std::string before = fileBytes(own);
    EXPECT_FALSE(profiles.setProfileDB(CString(L"OLD")));
    EXPECT_EQ(fileBytes(own), before);
    // A library without the scripts table fails inside the transaction.
    makeDatabase(folders.installed / "PDLScripts.mdb", {"CREATE TABLE Other (X LONG)"});
    EXPECT_FALSE(profiles.setProfileDB(CString(L"OLD")));
    CDaoDatabase db;
    db.Open(own.string(), false, true);
    EXPECT_TRUE(db.TableExists("shape"));
    EXPECT_FALSE(db.TableExists("Section"));
    EXPECT_FALSE(db.TableExists("PDLScripts"));
}

TEST_F(ProfileCatalogue, NotAProfileCatalogueIsClosed) {
    makeDatabase(folders.installed / "XYpro.mdb", {"CREATE TABLE Other (X LONG)"});
    EXPECT_FALSE(profiles.setProfileDB(CString(L"XY")));
    CStringArray names;
    EXPECT_FALSE(profiles.getProfileShapeList(names));
    EXPECT_EQ(profiles.getCrossFactor(CString(L"mm")), 0.0);
}

struct CreateCase {
    QvDb::MeasurementValue measurement;
    const char* longUnit;
    const char* weightUnit;
    const char* sectUnit;
};

class Creation : public ProfileCatalogue, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(Creation, NewCatalogueStartsInTheCurrentLayout) {
    const CreateCase& c = GetParam();
    ASSERT_EQ(profiles.createProfileDB(CString(L"MY"), c.measurement), 0);
    ASSERT_TRUE(cattest::fs::exists(folders.user / "MYPro.mdb"));
    for (const auto& [name, value] :
         {std::pair{L"unit_long", c.longUnit}, std::pair{L"unit_weight", c.weightUnit},
          std::pair{L"unit_sect", c.sectUnit},
          std::pair{L"catalog_comment", "MY custom profiles"}}) {
        COleVariant v;
        ASSERT_TRUE(profiles.getDBProperty(name, v));
        EXPECT_EQ(v.strVal, value);
    }
    // The new catalogue stays open for writing, which holds the file alone.
    ASSERT_TRUE(profiles.setDB(CString(L"")));
    ZEFTDBProfile reopened;
    folders.apply(reopened);
    ASSERT_TRUE(reopened.setProfileDB(CString(L"MY")));
    CStringArray names;
    ASSERT_TRUE(reopened.getProfileShapeList(names));
    EXPECT_EQ(list(names).size(), 8u);
    EXPECT_EQ(profiles.createProfileDB(CString(L"MY"), c.measurement), 1);
    EXPECT_EQ(profiles.createProfileDB(CString(L"EN"), c.measurement), 1);
    EXPECT_EQ(profiles.createProfileDB(CString(L"../evil"), c.measurement), -1);
    EXPECT_EQ(profiles.createProfileDB(CString(L"my"), c.measurement), 1);
}

INSTANTIATE_TEST_SUITE_P(Units, Creation,
                         ::testing::Values(CreateCase{QvDb::kMetric, "mm", "kG", "mm"},
                                           CreateCase{QvDb::kEnglish, "ft", "lb", "in"}));

TEST_F(ProfileCatalogue, CreationFailsCleanlyWithoutAUserFolder) {
    cattest::fs::remove_all(folders.user.path());
    EXPECT_EQ(profiles.createProfileDB(CString(L"MY"), QvDb::kMetric), -1);
    ASSERT_TRUE(profiles.setProfileDB(CString(L"EN")));
    ZEFTDBProfileData record;
    ASSERT_TRUE(profiles.getProfileData(CString(L"IPE"), CString(L"200"), &record));
    EXPECT_EQ(profiles.setProfileData(record), -1);
    EXPECT_EQ(fileBytes(folders.installed / "ENpro.mdb"), installedBytes);
}

}  // namespace
