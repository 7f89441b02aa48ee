// Fastener catalogues: the shipped ISO and imperial catalogues, the unit rule, the six-decimal
// matching of diameters, the reading rules per row, the standards database and clamping ranges.

#include <gtest/gtest.h>

#include <sectioncatalog/boltdb.h>

#include <clocale>
#include <string>
#include <vector>

#include "fastenertesting.h"

using cattest::makeDatabase;
using cattest::ShippedFolders;
using cattest::TempFolder;

namespace {

std::vector<double> values(const ZEFTDoubleList& list) {
    return std::vector<double>(list.begin(), list.end());
}

std::vector<std::string> names(const CStringArray& list) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) out.push_back(cattest::narrow(list.GetAt(i)));
    return out;
}

class Fasteners : public ::testing::Test {
  protected:
    template <class T>
    T& use(T& accessor) {
        shipped.apply(accessor);
        return accessor;
    }
    ShippedFolders shipped;
};

TEST_F(Fasteners, ShippedIsoBoltsByDiameterAndLength) {
    ZEFTDBBolt bolts;
    ASSERT_TRUE(use(bolts).setBoltDB(L"ISO4014"));
    EXPECT_EQ(bolts.units(), QvDb::kMetric);
    ZEFTDoubleList list;
    ASSERT_TRUE(bolts.getBoltDiameterList(list));
    EXPECT_EQ(values(list), (std::vector<double>{12, 16, 20, 24, 27, 30}));
    ASSERT_TRUE(bolts.getBoltLengthList(16, list));
    EXPECT_EQ(values(list),
              (std::vector<double>{65, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160}));
    ASSERT_TRUE(bolts.getBoltLengthList(17, list));
    EXPECT_TRUE(list.isEmpty());

    ZEFTDBBoltData bolt;
    ASSERT_TRUE(bolts.getBoltData(20, 150, QvDb::kEnglish, &bolt));
    EXPECT_EQ(bolt.diameter, 20);
    EXPECT_EQ(bolt.length, 150);
    EXPECT_EQ(bolt.threadLength, 52);  // 2d + 12 between 125 and 200
    EXPECT_EQ(bolt.symbol, L"M20");
    EXPECT_DOUBLE_EQ(bolt.unitFactor, 1 / 25.4);
    EXPECT_TRUE(bolts.getBoltData(20, 80, QvDb::kMetric, nullptr));
    ZEFTDBBoltData untouched;
    untouched.id = 77;
    EXPECT_FALSE(bolts.getBoltData(20, 81, QvDb::kMetric, &untouched));
    EXPECT_EQ(untouched.id, 77);

    QvArray<ZEFTDBBoltData, QvArrayObjectCopyReallocator<ZEFTDBBoltData>> all;
    ASSERT_TRUE(bolts.getWholeBoltData(all, QvDb::kMetric, -1));
    EXPECT_EQ(all.length(), 2 * (10 + 11 + 11 + 12 + 12 + 13));
    for (int i = 1; i < all.length(); ++i) {
        EXPECT_LE(all[i - 1].diameter, all[i].diameter);
    }
    const int before = all.length();
    ASSERT_TRUE(bolts.getWholeBoltData(all, QvDb::kMetric, 12));
    EXPECT_EQ(all.length(), before + 20);
    EXPECT_FALSE(bolts.getWholeBoltData(all, QvDb::kMetric, 13));
    EXPECT_EQ(all.length(), before + 20);
}

TEST_F(Fasteners, LengthsMatchUnderADecimalCommaLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 not generated";
    }
    ZEFTDBBolt bolts;
    ZEFTDoubleList list;
    const bool opened = use(bolts).setBoltDB(L"HH_B1826");
    const bool read = opened && bolts.getBoltLengthList(0.625, list);
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_TRUE(read);
    EXPECT_EQ(list.length(), 13);
    EXPECT_EQ(list.first(), 1.5);
}

TEST_F(Fasteners, ImperialCatalogueAndItsStandards) {
    ZEFTDBBolt bolts;
    ASSERT_TRUE(use(bolts).setBoltDB(L"HH_B1826"));
    EXPECT_EQ(bolts.units(), QvDb::kEnglish);
    EXPECT_DOUBLE_EQ(bolts.getCrossFactor(QvDb::kMetric), 25.4);
    EXPECT_DOUBLE_EQ(bolts.getCrossFactor(QvDb::kEnglish), 1.0);
    ZEFTDBNut nuts;
    ASSERT_TRUE(use(nuts).setNutDB(L"HH_B1826"));
    EXPECT_EQ(nuts.units(), QvDb::kEnglish);  // the (Nuts, Diag) row
    ZEFTDoubleList thick;
    ASSERT_TRUE(nuts.getNutThickList(0.75, thick));
    EXPECT_EQ(values(thick), std::vector<double>{47.0 / 64});

    CStringArray list;
    ASSERT_TRUE(bolts.getBoltDBList(list, L"whatever"));
    auto sorted = names(list);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"HH_B1826", "ISO4014"}));
    ASSERT_TRUE(nuts.getNutDBList(list));
    EXPECT_EQ(list.GetSize(), 2);

    ZEFTDBBoltStandards standards;
    standards.copyFolders(bolts);
    CString nut, washer, range;
    ASSERT_TRUE(standards.getStandardsByBolt(L"ISO4014", nut, washer, range));
    EXPECT_EQ(cattest::narrow(nut), "ISO4032");
    EXPECT_EQ(cattest::narrow(washer), "ISO7089");
    EXPECT_EQ(cattest::narrow(range), "ISO4014");
    EXPECT_FALSE(standards.getStandardsByBolt(L"iso4014", nut, washer, range));
    range = L"kept";
    ASSERT_TRUE(standards.getStandardsByBolt(L"HH_B1826", nut, washer, range));
    EXPECT_EQ(cattest::narrow(washer), "F436");
    EXPECT_EQ(cattest::narrow(range), "");
}

TEST_F(Fasteners, NutAndWasherSymbolsPairWithTheBolts) {
    ZEFTDBBolt bolts;
    ZEFTDBNut nuts;
    ZEFTDBWasher washers;
    ASSERT_TRUE(use(bolts).setBoltDB(L"ISO4014"));
    ASSERT_TRUE(use(nuts).setNutDB(L"ISO4032"));
    ASSERT_TRUE(use(washers).setWasherDB(L"ISO7089"));
    QvArray<ZEFTDBNutData, QvArrayObjectCopyReallocator<ZEFTDBNutData>> nutList;
    QvArray<ZEFTDBWasherData, QvArrayObjectCopyReallocator<ZEFTDBWasherData>> washerList;
    ASSERT_TRUE(nuts.getWholeNutData(nutList, QvDb::kMetric));
    ASSERT_TRUE(washers.getWholeWasherData(washerList, QvDb::kMetric));
    ASSERT_EQ(nutList.length(), 6);
    ASSERT_EQ(washerList.length(), 6);
    ZEFTDoubleList diameters;
    ASSERT_TRUE(bolts.getBoltDiameterList(diameters));
    for (int i = 0; i < 6; ++i) {
        ZEFTDBBoltData bolt;
        ZEFTDoubleList lengths;
        ASSERT_TRUE(bolts.getBoltLengthList(diameters[i], lengths));
        ASSERT_TRUE(bolts.getBoltData(diameters[i], lengths.first(), QvDb::kMetric, &bolt));
        EXPECT_EQ(nutList[i].symbol, bolt.symbol);
        EXPECT_EQ(washerList[i].symbol, bolt.symbol);
        EXPECT_EQ(nutList[i].innerDiameter, bolt.diameter);
    }
    EXPECT_EQ(nutList[2].thickness, 18.0);    // M20, ISO 4032 m max
    EXPECT_EQ(washerList[2].thickness, 3.0);  // M20, ISO 7089 h
}

// A bolt catalogue with one bolt of the given diameter and the given unit rows.
void makeBolts(const cattest::fs::path& file, const char* diameter, const char* unitRows) {
    const std::string bolts =
        std::string("INSERT INTO Bolts VALUES (1, ") + diameter + ", 'X', NULL)";
    CDaoDatabase db;
    db.Create(file.string());
    db.Execute("CREATE TABLE Bolts (Id LONG, Diameter DOUBLE, Symbol TEXT(50), TextComment TEXT)");
    db.Execute("CREATE TABLE Shanks (Id LONG, Lenght DOUBLE)");
    db.Execute("CREATE TABLE Materials (Id LONG, Symbol TEXT(50))");
    db.Execute(
        "CREATE TABLE BoltsTypes (Id LONG, BoltId LONG, ShankId LONG, MaterialId LONG, "
        "ThreadLenght DOUBLE)");
    db.Execute(bolts);
    db.Execute("INSERT INTO Bolts VALUES (2, NULL, 'N', NULL)");
    db.Execute("INSERT INTO Shanks VALUES (1, 40)");
    db.Execute("INSERT INTO Materials VALUES (1, '8.8')");
    db.Execute("INSERT INTO BoltsTypes VALUES (1, 1, 1, 1, 20)");
    if (unitRows != nullptr) {
        db.Execute("CREATE TABLE Descriptions (\"Table\" TEXT(64), Field TEXT(64), Unit TEXT(16))");
        if (*unitRows != '\0') {
            db.Execute(std::string("INSERT INTO Descriptions VALUES ('Bolts', 'Diameter', ") +
                       unitRows + ")");
        }
    }
    db.Close();
}

TEST(BoltUnits, OnlyExactlyInMakesACatalogueImperial) {
    struct Case {
        const char* rows;  // null: no Descriptions table; "": no row
        QvDb::MeasurementValue units;
    };
    const Case cases[] = {{"'in'", QvDb::kEnglish},  {"'IN'", QvDb::kMetric},
                          {"'inch'", QvDb::kMetric}, {"'mm'", QvDb::kMetric},
                          {"NULL", QvDb::kMetric},   {"", QvDb::kMetric},
                          {nullptr, QvDb::kMetric}};
    for (const Case& c : cases) {
        TempFolder folder;
        makeBolts(folder / "Bolts_T.mdb", "12", c.rows);
        ZEFTDBBolt bolts;
        bolts.getDBPath(false) = CString(folder.folderText().c_str());
        ASSERT_TRUE(bolts.setBoltDB(L"T")) << (c.rows ? c.rows : "no table");
        EXPECT_EQ(bolts.units(), c.units) << (c.rows ? c.rows : "no table");
        EXPECT_DOUBLE_EQ(bolts.getCrossFactor(QvDb::kMetric),
                         c.units == QvDb::kEnglish ? 25.4 : 1.0);
        EXPECT_DOUBLE_EQ(bolts.getCrossFactor(static_cast<QvDb::MeasurementValue>(7)),
                         c.units == QvDb::kEnglish ? 1.0 : 1 / 25.4);
    }
}

TEST(BoltMatching, SixDecimalRuleAndNullDiameters) {
    TempFolder folder;
    makeBolts(folder / "Bolts_THIRD.mdb", "1.0/3", "");
    makeBolts(folder / "Bolts_HALF.mdb", "0.5", "");
    ZEFTDBBolt bolts;
    bolts.getDBPath(false) = CString(folder.folderText().c_str());
    ZEFTDoubleList list;
    ASSERT_TRUE(bolts.setBoltDB(L"THIRD"));
    ASSERT_TRUE(bolts.getBoltDiameterList(list));
    ASSERT_EQ(list.length(), 1);  // the Null diameter row is left out
    ASSERT_TRUE(bolts.getBoltLengthList(list.first(), list));
    EXPECT_TRUE(list.isEmpty());  // 1/3 has no six-decimal text of its own
    ASSERT_TRUE(bolts.setBoltDB(L"HALF"));
    ASSERT_TRUE(bolts.getBoltLengthList(0.5, list));
    EXPECT_EQ(values(list), std::vector<double>{40});
    ASSERT_TRUE(bolts.getBoltLengthList(0.5000000001, list));
    EXPECT_EQ(values(list), std::vector<double>{40});
}

TEST(BoltFormat, MissingTablesCloseTheCatalogue) {
    TempFolder folder;
    makeDatabase(folder / "Bolts_BAD.mdb", {"CREATE TABLE Bolts (Id LONG)"});
    makeDatabase(folder / "Nuts_BAD.mdb", {"CREATE TABLE Nuts (Id LONG)"});
    std::FILE* f = std::fopen((folder / "Washers_JUNK.mdb").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a database at all", f);
    std::fclose(f);
    ZEFTDBBolt bolts;
    ZEFTDBNut nuts;
    ZEFTDBWasher washers;
    for (ZEFTDBBaseData* a : std::initializer_list<ZEFTDBBaseData*>{&bolts, &nuts, &washers}) {
        a->getDBPath(false) = CString(folder.folderText().c_str());
    }
    EXPECT_FALSE(bolts.setBoltDB(L"BAD"));
    EXPECT_TRUE(bolts.getFullDBName().IsEmpty());
    ZEFTDoubleList list;
    EXPECT_FALSE(bolts.getBoltDiameterList(list));
    EXPECT_FALSE(nuts.setNutDB(L"BAD"));
    EXPECT_FALSE(washers.setWasherDB(L"JUNK"));
    EXPECT_FALSE(washers.setWasherDB(L"../JUNK"));
    EXPECT_FALSE(bolts.setBoltDB(L"NONE"));
}

TEST(NutRows, ANullTakesNothingFromThePreviousRow) {
    TempFolder folder;
    makeDatabase(folder / "Nuts_N.mdb",
                 {"CREATE TABLE Nuts (Id LONG, InnerDiam DOUBLE, Thick DOUBLE, Symbol TEXT(9))",
                  "CREATE TABLE NutsTypes (NutId LONG)", "CREATE TABLE Materials (Id LONG)",
                  "INSERT INTO Nuts VALUES (1, 12, 10.8, 'M12')",
                  "INSERT INTO Nuts VALUES (2, 16, NULL, NULL)", "INSERT INTO NutsTypes VALUES (1)",
                  "INSERT INTO NutsTypes VALUES (2)"});
    ZEFTDBNut nuts;
    nuts.getDBPath(false) = CString(folder.folderText().c_str());
    ASSERT_TRUE(nuts.setNutDB(L"N"));
    QvArray<ZEFTDBNutData, QvArrayObjectCopyReallocator<ZEFTDBNutData>> list;
    ASSERT_TRUE(nuts.getWholeNutData(list, QvDb::kMetric));
    ASSERT_EQ(list.length(), 2);
    EXPECT_EQ(list[1].innerDiameter, 16);
    EXPECT_EQ(list[1].thickness, 0.0);
    EXPECT_TRUE(list[1].symbol.IsEmpty());
}

TEST(Standards, ANullBoltStandardEndsTheListAndUnusableOnesAreLeftOut) {
    TempFolder folder;
    makeBolts(folder / "Bolts_abc.mdb", "12", nullptr);
    makeDatabase(folder / "BoltsNutsWashers.mdb",
                 {"CREATE TABLE Bolts (Id LONG, BoltStand TEXT(99), NutStand TEXT(99), "
                  "WasherStand TEXT(99), ClampingRange TEXT(99))",
                  "INSERT INTO Bolts VALUES (1, 'Bolts_missing.mdb', 'n', 'w', NULL)",
                  "INSERT INTO Bolts VALUES (2, 'Bolts_abc.mdb', 'Nuts_none.mdb', 'w', NULL)",
                  "INSERT INTO Bolts VALUES (3, NULL, NULL, NULL, NULL)",
                  "INSERT INTO Bolts VALUES (4, 'bolts_ABC.MDB', NULL, NULL, NULL)"});
    ZEFTDBBolt bolts;
    bolts.getDBPath(false) = CString(folder.folderText().c_str());
    CStringArray list;
    ASSERT_TRUE(bolts.getBoltDBList(list));
    EXPECT_EQ(names(list), std::vector<std::string>{"ABC"});
    ZEFTDBBoltStandards standards;
    standards.copyFolders(bolts);
    CString nut, washer, range;
    EXPECT_FALSE(standards.getStandardsByBolt(L"ABC", nut, washer, range));  // no usable nut
    EXPECT_EQ(cattest::narrow(nut), "NONE");
}

TEST_F(Fasteners, ClampingRangesOfTheShippedCatalogue) {
    ZEFTDBClampingRange ranges;
    ASSERT_TRUE(use(ranges).setClampingRangeDB(L"ISO4014"));
    ZEFTDoubleList diameters;
    ASSERT_TRUE(ranges.getClampingRangeDiameterList(diameters));
    EXPECT_EQ(values(diameters), (std::vector<double>{12, 16, 20, 24, 27, 30}));
    ZEFTIntList counts;
    ASSERT_TRUE(ranges.getClampingRangeWasherNumList(20, counts));
    EXPECT_EQ(std::vector<int>(counts.begin(), counts.end()), (std::vector<int>{1, 2}));
    ASSERT_TRUE(ranges.getClampingRangeWasherNumList(21, counts));
    EXPECT_TRUE(counts.isEmpty());
    QvArray<ZEFTDBClampingRangeData, QvArrayMemCopyReallocator<ZEFTDBClampingRangeData>> all;
    ASSERT_TRUE(ranges.getWholeClampingRangeData(all, QvDb::kMetric));
    ASSERT_FALSE(all.isEmpty());
    for (const ZEFTDBClampingRangeData& r : all) {
        EXPECT_LT(r.lowerLimit, r.upperLimit);
        EXPECT_GE(r.lowerLimit, 0.0);
    }
    // M20 x 80 with one washer: 80 - 46 - 3 = 31 to 80 - 3 - 18 - 2 x 2.5 = 54.
    bool found = false;
    for (const ZEFTDBClampingRangeData& r : all) {
        if (r.diameter == 20 && r.shankLength == 80 && r.washerCount == 1) {
            found = true;
            EXPECT_EQ(r.lowerLimit, 31);
            EXPECT_EQ(r.upperLimit, 54);
            EXPECT_EQ(r.threadLength, 46);
        }
    }
    EXPECT_TRUE(found);
}

TEST(ClampingRanges, ListDropsUnusableFilesAndRestoresTheOpenOne) {
    TempFolder folder;
    const char* table =
        "CREATE TABLE GripLength (Id LONG, Diameter DOUBLE, WasherNum SHORT, RangeLower DOUBLE, "
        "RangeUpper DOUBLE, ShankLength DOUBLE, ThreadLength DOUBLE)";
    makeDatabase(folder / "cr_INCH.mdb",
                 {table, "INSERT INTO GripLength VALUES (1, 0.5, 1, 0, 1, 2, 1)",
                  "CREATE TABLE Descriptions (\"Table\" TEXT(64), Field TEXT(64), Unit TEXT(9))",
                  "INSERT INTO Descriptions VALUES ('GripLength', 'Diameter', 'in')"});
    makeDatabase(folder / "cr_MM.mdb", {table});
    makeDatabase(folder / "cr_NOT.mdb", {"CREATE TABLE Other (Id LONG)"});
    ZEFTDBClampingRange ranges;
    ranges.getDBPath(false) = CString(folder.folderText().c_str());
    ASSERT_TRUE(ranges.setClampingRangeDB(L"INCH"));
    CStringArray list;
    ASSERT_TRUE(ranges.getClampingRangeDBList(list));
    EXPECT_EQ(names(list), (std::vector<std::string>{"INCH", "MM"}));
    EXPECT_EQ(ranges.units(), QvDb::kEnglish);  // the reopened catalogue's own unit
    ZEFTIntList counts;
    ASSERT_TRUE(ranges.getClampingRangeWasherNumList(0.5, counts));
    EXPECT_TRUE(counts.isEmpty());  // 16-bit washer counts give no entries
    ASSERT_TRUE(ranges.getClampingRangeDBList(list, L"MM,NOT"));
    EXPECT_EQ(names(list), std::vector<std::string>{"MM"});
    ZEFTDBClampingRange empty;
    empty.getDBPath(false) = CString(folder.folderText().c_str());
    ASSERT_TRUE(empty.setClampingRangeDB(L"MM"));
    QvArray<ZEFTDBClampingRangeData, QvArrayMemCopyReallocator<ZEFTDBClampingRangeData>> all;
    EXPECT_FALSE(empty.getWholeClampingRangeData(all, QvDb::kMetric));
}

TEST_F(Fasteners, AFileHeldExclusivelyIsNotRead) {
    CDaoDatabase holder;
    holder.Open((shipped.installed / "Bolts_ISO4014.mdb").string(), true, true);
    ZEFTDBBolt bolts;
    EXPECT_FALSE(use(bolts).setBoltDB(L"ISO4014"));
    holder.Close();
    EXPECT_TRUE(bolts.setBoltDB(L"ISO4014"));
}

}  // namespace
