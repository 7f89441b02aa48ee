#include <gtest/gtest.h>

#include "jobset_testutil.h"
#include "jobsettings/accessors.h"
#include "jobsettings/unitconv.h"
#include "jobsettings/units.h"

namespace {

// A formwork drawing whose settings keep lengths in millimetres and show values below one metre
// in centimetres (dimensions) or millimetres (descriptions).
class FormworkTextTest : public jobsettest::DisciplineDrawing {
  protected:
    FormworkTextTest() : DisciplineDrawing(ZEFTCONTEXT_FORMWORK) {}

    void SetUp() override {
        DisciplineDrawing::SetUp();
        ZEFTFormworkJobSettings* settings = FORMWORK_JOBSET();
        ASSERT_NE(settings, nullptr);
        auto& units = settings->Units;
        units.WorkUnits = L"mm";
        units.LessThenOne = L"cm";
        units.FormworkLessThanOnePrecision = 1;
        units.GreaterThenOne = L"m";
        units.FormworkGreaterThanOnePrecision = 3;
        units.DescLessThenOne = L"mm";
        units.FormworkDescLessThanOnePrecision = 0;
        units.DescGreaterThenOne = L"m";
        units.FormworkDescGreaterThanOnePrecision = 2;
    }
};

TEST_F(FormworkTextTest, OneMetreSeparatesTheTwoUnits) {
    struct Case {
        double base;
        const wchar_t* dimension;
        const wchar_t* description;
    };
    const Case cases[] = {
        {999.0, L"99.9", L"999"},
        {-999.0, L"-99.9", L"-999"},
        {1000.0, L"1.000", L"1.00"},  // the threshold itself takes the greater unit
        {2346.0, L"2.346", L"2.35"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZeftUnit::BaseValue2DimText(c.base), c.dimension) << c.base;
        EXPECT_EQ(ZeftUnit::BaseValue2DescText(c.base), c.description) << c.base;
    }
}

TEST_F(FormworkTextTest, APrecisionThatMakesNoFormatGivesTheDefaultText) {
    FORMWORK_JOBSET()->Units.FormworkGreaterThanOnePrecision = -4;
    EXPECT_EQ(ZeftUnit::BaseValue2DimText(2346.0), L"2.35");
    FORMWORK_JOBSET()->Units.FormworkGreaterThanOnePrecision = 1000;
    EXPECT_EQ(ZeftUnit::BaseValue2DimText(2346.0), L"2.35");
}

TEST_F(FormworkTextTest, CoefficientsFollowTheFormworkWorkUnits) {
    EXPECT_DOUBLE_EQ(GetCoeffFromSel(0), 0.001);
    FORMWORK_JOBSET()->Units.WorkUnits = L"cm";
    EXPECT_DOUBLE_EQ(GetCoeffFromSel(0), 0.01);
    EXPECT_DOUBLE_EQ(GetSurfaceCoeffFromSel(1), 1.0);
    FORMWORK_JOBSET()->Units.WorkUnits = L"parsec";
    EXPECT_DOUBLE_EQ(GetCoeffFromSel(0), 1.0);
    EXPECT_DOUBLE_EQ(GetVolumeCoeffFromSel(2), 1.0);
}

}  // namespace
