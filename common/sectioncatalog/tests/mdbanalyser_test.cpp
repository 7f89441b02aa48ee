// Sections from profile catalogue records: units, factors and the failures that leave the
// attached cross-section alone.

#include <gtest/gtest.h>

#include <qvhost/dbregion.h>
#include <sectioncatalog/mdbanalyser.h>
#include <sharedmodel/catalogrecords.h>

#include <cmath>
#include <memory>
#include <string>

#include "catalogtesting.h"

using cattest::Folders;
using cattest::makeDatabase;
using cattest::narrow;

namespace {

double regionArea(const ZEFTCrossSection& section) {
    const std::unique_ptr<QvDbRegion> region = section.createRegion();
    double area = 0.0;
    if (region) {
        (void)region->getArea(area);
    }
    return area;
}

class Analyser : public ::testing::Test {
  protected:
    void SetUp() override {
        folders.apply(analyser);
        (void)analyser.attachSection(&section);
    }
    int build(const wchar_t* family, const wchar_t* dims,
              QvDb::MeasurementValue measurement = QvDb::kMetric,
              ZEFTDBProfileData* record = nullptr, const wchar_t* catalogue = L"EN") {
        return analyser.setDefinition(CString(catalogue), CString(family), CString(dims),
                                      measurement, record);
    }
    Folders folders;
    ZEFTCrossSection section;
    ZEFTMDBAnalyser analyser;
};

TEST_F(Analyser, MetricAndImperialFactors) {
    ZEFTDBProfileData record;
    ASSERT_EQ(build(L"IPE", L"200", QvDb::kMetric, &record), 0);
    EXPECT_EQ(record.unitFactor, 1.0);
    const double metricArea = regionArea(section);
    EXPECT_NEAR(metricArea, record.sectionValues[9], record.sectionValues[9] * 1e-6);

    ZEFTCrossSection inches;
    (void)analyser.attachSection(&inches);
    ASSERT_EQ(build(L"IPE", L"200", QvDb::kEnglish, &record), 0);
    EXPECT_EQ(record.unitFactor, 0.03937007874015748);
    EXPECT_NEAR(regionArea(inches), metricArea / (25.4 * 25.4), metricArea * 1e-9);
}

// Every family the catalogue ships is drawn by its script with the area its row states.
TEST_F(Analyser, ScriptsDrawTheAreaOfEveryShippedFamily) {
    const struct {
        const wchar_t* family;
        const wchar_t* dims;
        double tolerance;
    } cases[] = {{L"IPE", L"600", 1e-6},
                 {L"HEA", L"100", 1e-6},
                 {L"HEB", L"300", 1e-6},
                 {L"UPN", L"200", 1e-6},
                 {L"L", L"100x100x10", 1e-6},
                 {L"CHS", L"168.3x8", 1e-3},
                 {L"FL", L"100x10", 1e-9},
                 // The script rounds the inner corners of hollow sections more tightly than the
                 // standard's calculation does.
                 {L"SHS", L"100x100x5", 2e-2}};
    for (const auto& c : cases) {
        ZEFTCrossSection built;
        (void)analyser.attachSection(&built);
        ZEFTDBProfileData record;
        ASSERT_EQ(build(c.family, c.dims, QvDb::kMetric, &record), 0) << dao::toUtf8(c.family);
        const double area = record.sectionValues[9];
        EXPECT_NEAR(regionArea(built), area, area * c.tolerance) << dao::toUtf8(c.family);
    }
}

TEST_F(Analyser, NullRecordBuildsTheSameSection) {
    ZEFTDBProfileData record;
    ASSERT_EQ(build(L"UPN", L"200", QvDb::kMetric, &record), 0);
    ZEFTCrossSection other;
    (void)analyser.attachSection(&other);
    ASSERT_EQ(build(L"UPN", L"200"), 0);
    EXPECT_TRUE(other == section);
}

TEST_F(Analyser, FailuresLeaveTheSectionUntouched) {
    ASSERT_EQ(build(L"IPE", L"200"), 0);
    const ZEFTCrossSection before = section;
    EXPECT_EQ(build(L"IPE", L"200", QvDb::kMetric, nullptr, L"NOPE"), -1);
    EXPECT_EQ(build(L"IPE", L"201"), -1);
    EXPECT_EQ(build(L"IPE' OR '1'='1", L"200"), -1);
    EXPECT_TRUE(section == before);
}

// A catalogue whose section unit is missing or unknown cannot be scaled: -1, nothing built.
class UnitCatalogues : public Analyser, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnitCatalogues, SectionUnitDecides) {
    const std::string unit = GetParam();
    const auto path = folders.user / "UNITpro.mdb";
    cattest::copyShipped("ENpro.mdb", folders.user.path(), "UNITpro.mdb");
    {
        CDaoDatabase db;
        db.Open(path.string(), true, false);
        if (unit.empty()) {
            db.Properties().Delete("unit_sect");
        } else {
            db.Properties().SetValue("unit_sect", COleVariant(unit));
        }
        db.Close();
    }
    ASSERT_EQ(build(L"FL", L"100x10"), 0);
    const ZEFTCrossSection before = section;
    ZEFTDBProfileData record;
    const int result = build(L"FL", L"100x10", QvDb::kMetric, &record, L"UNIT");
    if (unit == "in") {
        ASSERT_EQ(result, 0);
        EXPECT_EQ(record.unitFactor, 25.4);
        EXPECT_NEAR(regionArea(section), 1000.0 * 25.4 * 25.4, 1e-3);
    } else {
        EXPECT_EQ(result, -1);
        EXPECT_TRUE(section == before);
    }
}

INSTANTIATE_TEST_SUITE_P(Units, UnitCatalogues, ::testing::Values("in", "", "parsec", "MM"));

// A profile with a section text is drawn from it: through a generated script when the text
// reads as contours or compact points, else by the section-text builder with the text's unit.
TEST_F(Analyser, SectionTextsDecideTheOutline) {
    cattest::copyShipped("ENpro.mdb", folders.user.path(), "TXTpro.mdb");
    {
        CDaoDatabase db;
        db.Open((folders.user / "TXTpro.mdb").string(), true, false);
        db.Execute(
            "INSERT INTO Shape (NAME, DIM1, DIM2, DIM3, SHAPE_TYPE, SYMBOL) VALUES "
            "('TX', 1, 0, 0, 41, '0.01#0-0:10-0:10-20:0-20')");
        db.Execute(
            "INSERT INTO Shape (NAME, DIM1, DIM2, DIM3, SHAPE_TYPE, SYMBOL) VALUES "
            "('TX', 2, 0, 0, 41, '0.001#0-0:150-0:150-100:0-100')");
        db.Close();
    }
    ZEFTDBProfileData record;
    ASSERT_EQ(build(L"TX", L"1", QvDb::kMetric, &record, L"TXT"), 0);
    EXPECT_NE(record.script.str().find(L"StartContour"), std::wstring::npos);
    EXPECT_EQ(record.unitFactor, 1.0);
    EXPECT_NEAR(regionArea(section), 100.0 * 200.0, 1e-6);

    ZEFTCrossSection legacy;
    (void)analyser.attachSection(&legacy);
    ZEFTDBProfileData second;
    ASSERT_EQ(build(L"TX", L"2", QvDb::kMetric, &second, L"TXT"), 0);
    EXPECT_TRUE(second.script.IsEmpty());
    EXPECT_EQ(second.unitFactor, 1000.0);
    EXPECT_NEAR(regionArea(legacy), 150.0 * 100.0, 1e-2);  // read in single precision
}

TEST_F(Analyser, CopiesKeepTheirOwnCatalogue) {
    ASSERT_EQ(build(L"IPE", L"200"), 0);
    ZEFTMDBAnalyser copy(analyser);
    EXPECT_TRUE(copy == analyser);
    EXPECT_TRUE(narrow(copy.getFullDBName()).empty());
    EXPECT_FALSE(narrow(analyser.getFullDBName()).empty());
}

}  // namespace
