#include <qvhost/dbdatabase.h>
#include <win/registry.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "jobset_testutil.h"
#include "jobsettings/context.h"
#include "jobsettings/unitconv.h"
#include "unit_service_doubles.h"

namespace {

std::vector<std::wstring> Names(const wchar_t* const* list) {
    std::vector<std::wstring> names;
    for (; **list != L'\0'; ++list) {
        names.emplace_back(*list);
    }
    return names;
}

// The "ZEFT_UNITS" service published and, on demand, a working drawing.
class UnitConvTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_previous = qvdbHostApplicationServices()->workingDatabase();
        qvdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
    void TearDown() override {
        m_db.reset();
        qvdbHostApplicationServices()->setWorkingDatabase(m_previous);
    }

    // The drawing works from the first call on.
    QvDbDatabase& Drawing() {
        if (!m_db) {
            m_db = std::make_unique<QvDbDatabase>();
            qvdbHostApplicationServices()->setWorkingDatabase(m_db.get());
        }
        return *m_db;
    }
    void MakeImperial() { ASSERT_EQ(Drawing().setMeasurement(QvDb::kEnglish), Vstr::eOk); }

    unittest::PublishedUnitsService m_units;

  private:
    QvDbDatabase* m_previous = nullptr;
    std::unique_ptr<QvDbDatabase> m_db;
};

TEST_F(UnitConvTest, CoefficientsOfANamedUnit) {
    struct Case {
        const coeff_struct* table;
        int selection;
        const wchar_t* unit;
        double expected;
    };
    const coeff_struct* length = ZeftUnitUtl::LengthCoeffs();
    const coeff_struct* surface = ZeftUnitUtl::SurfaceCoeffs();
    const coeff_struct* volume = ZeftUnitUtl::VolumeCoeffs();
    const coeff_struct* mass = ZeftUnitUtl::MassCoeffs();
    const Case cases[] = {
        {length, 0, L"mm", 0.001},
        {length, 1, L"mm", 0.1},
        {length, 2, L"m", 1000.0},
        {length, 1, L"дюйм", 1.0 / 12.0},
        {length, 0, L"furlong", 1.0},  // not in the table
        {length, 3, L"mm", 1.0},       // no such selection
        {length, -1, L"mm", 1.0},
        {surface, 0, L"mm2", 0.000001},
        {volume, 0, L"mm3", 0.000000001},
        {mass, 0, L"kg", 0.001},
        // The imperial surface and volume lists start at the foot: position 0 is the square or
        // cubic foot, position 1 the square or cubic inch.
        {surface, 0, L"in2", 1.0 / 144.0},
        {surface, 1, L"in2", 1.0},
        {surface, 0, L"ft2", 1.0},
        {surface, 1, L"фут2", 144.0},
        {surface, 2, L"ft2", 1.0},  // past the two-name list
        {volume, 0, L"in3", 1.0 / 1728.0},
        {volume, 1, L"ft3", 1728.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(GetCoeff(c.table, c.selection, c.unit), c.expected)
            << ZEFTString(c.unit) << " selection " << c.selection;
    }
}

TEST_F(UnitConvTest, SelectionsOfNames) {
    Drawing();
    EXPECT_EQ(GetLengthSel(L"cm"), 1);
    EXPECT_EQ(GetLengthSel(L"furlong"), 0);
    EXPECT_EQ(GetSurfSel(L"mm2"), 2);
    EXPECT_EQ(GetMassSel(L"kg"), 1);
    EXPECT_EQ(ZeftUnitUtl::GetLengthSel(L"furlong", ZeftUnitUtl::UNIT_LANGUAGE_LATIN), -1);
    EXPECT_EQ(ZeftUnitUtl::GetLengthSel(L"мм", ZeftUnitUtl::UNIT_LANGUAGE_CYRILLIC), 2);
    EXPECT_EQ(ZeftUnitUtl::GetLengthSel(L"мм", ZeftUnitUtl::UNIT_LANGUAGE_LATIN), -1);
    EXPECT_EQ(ZeftUnitUtl::GetLengthSel_li(L"мм"), 2);
    EXPECT_EQ(ZeftUnitUtl::GetVolumeSel_li(L"cm3"), 1);
    EXPECT_EQ(ZeftUnitUtl::GetMassSel_li(L"фунт"), -1);  // an imperial name in a metric drawing
}

TEST_F(UnitConvTest, ListsFollowTheDrawingsUnitSystem) {
    Drawing();
    EXPECT_EQ(Names(GetLengthUnits()), (std::vector<std::wstring>{L"m", L"cm", L"mm"}));
    EXPECT_EQ(Names(GetMassUnits()), (std::vector<std::wstring>{L"t", L"kg"}));
    EXPECT_EQ(Names(GetCurrencyUnits()),
              (std::vector<std::wstring>{L"EUR", L"USD", L"PLN", L"GBP", L"JPY", L"CHF", L"$"}));
    EXPECT_EQ(Names(GetAngleUnits()), (std::vector<std::wstring>{L"deg"}));

    MakeImperial();
    EXPECT_EQ(IsMetric(), 0);
    EXPECT_EQ(Names(GetLengthUnits()), (std::vector<std::wstring>{L"yd", L"ft", L"in"}));
    EXPECT_EQ(Names(GetSurfUnits()), (std::vector<std::wstring>{L"ft2", L"in2"}));
    EXPECT_EQ(Names(ZeftUnitUtl::GetMassUnits(ZeftUnitUtl::UNIT_LANGUAGE_CYRILLIC)),
              (std::vector<std::wstring>{L"амер.т", L"фунт"}));
    EXPECT_DOUBLE_EQ(GetMassCoeffFromSel(0), 0.0005);
    EXPECT_EQ(GetSurfSel(L"in2"), 1);
}

// In an imperial drawing the selection of a surface or volume comes from a list that starts at
// the foot; with inch work units a square foot holds 144 square inches.
TEST_F(UnitConvTest, ImperialSurfaceAndVolumeSelectionsTakeTheirOwnColumn) {
    MakeImperial();
    const int squareFoot = GetSurfSel(L"ft2");
    const int cubicFoot = GetVolumeSel(L"ft3");
    EXPECT_DOUBLE_EQ(GetCoeff(ZeftUnitUtl::SurfaceCoeffs(), squareFoot, L"in2"), 1.0 / 144.0);
    EXPECT_DOUBLE_EQ(GetCoeff(ZeftUnitUtl::VolumeCoeffs(), cubicFoot, L"in3"), 1.0 / 1728.0);
}

TEST_F(UnitConvTest, ConversionsByNameGoThroughTheService) {
    double result = 0.0;
    ASSERT_TRUE(ConvertMassValue(L"ustons", L"lb", 1.0, result));
    EXPECT_DOUBLE_EQ(result, 2000.0);
    ASSERT_TRUE(ConvertMassValue(L"Н", L"кг", 9.80665, result));
    EXPECT_DOUBLE_EQ(result, 1.0);
    ASSERT_TRUE(ConvertSurfValue(L"фут2", L"дюйм2", 1.0, result));
    EXPECT_DOUBLE_EQ(result, 144.0);
    ASSERT_TRUE(ConvertVolumeValue(L"m3", L"mm3", 2.0, result));
    EXPECT_DOUBLE_EQ(result, 2e9);
    result = 5.0;
    EXPECT_FALSE(ConvertLengthValue(L"kg", L"mm", 1.0, result));
    EXPECT_EQ(result, 5.0);
}

// Reinforcement settings keep lengths in millimetres by default.
class ReinfCoefficientsTest : public jobsettest::DisciplineDrawing {
  protected:
    ReinfCoefficientsTest() : DisciplineDrawing(ZEFTCONTEXT_REINF) {}
};

TEST_F(ReinfCoefficientsTest, CoefficientsFromTheWorkUnits) {
    EXPECT_DOUBLE_EQ(GetCoeffFromSel(0), 0.001);
    EXPECT_DOUBLE_EQ(GetCoeffFromSel(1), 0.1);
    EXPECT_DOUBLE_EQ(GetCoeffFromSel(2), 1.0);
    EXPECT_DOUBLE_EQ(GetSurfaceCoeffFromSel(0), 0.000001);
    EXPECT_DOUBLE_EQ(GetVolumeCoeffFromSel(0), 0.000000001);
    EXPECT_DOUBLE_EQ(GetCoeffFromSel(1, L"m"), 100.0);
    EXPECT_DOUBLE_EQ(GetMassCoeffFromSel(0), 0.001);
    EXPECT_DOUBLE_EQ(GetMassCoeffFromSel(1), 1.0);
    // A steel context reads the reinforcement work units as well.
    ZEFTContext steel(ZEFTCONTEXT_STEEL, Db());
    EXPECT_DOUBLE_EQ(GetCoeffFromSel(0), 0.001);
}

TEST(UnitConvWithoutServiceTest, ConversionsFailAndTheDrawingCountsAsMetric) {
    ASSERT_EQ(ZeftUnitsService(), nullptr);
    double result = 5.0;
    EXPECT_FALSE(ConvertLengthValue(L"m", L"mm", 1.0, result));
    EXPECT_FALSE(ConvertMassValue(L"t", L"kg", 1.0, result));
    EXPECT_EQ(result, 5.0);
    EXPECT_EQ(IsMetric(), 1);
}

TEST_F(UnitConvTest, PlainNumbersInMetricMode) {
    Drawing();
    EXPECT_FALSE(ZeftUnitImperialUtil::IsImperialUnitModeOn());
    EXPECT_EQ(ZeftUnitImperialUtil::PrtDbl(0.5), L"0.5");
    EXPECT_EQ(ZeftUnitImperialUtil::PrtDbl(1250.0), L"1250");
    EXPECT_EQ(ZeftUnitImperialUtil::GetDbl(L"2.75"), 2.75);
    EXPECT_EQ(ZeftUnitImperialUtil::GetDbl(L"abc"), 0.0);
}

TEST_F(UnitConvTest, FeetAndInchesInImperialUnitMode) {
    MakeImperial();
    struct Case {
        int lunits;
        bool imperialMode;
    };
    const Case cases[] = {
        {QvDb::kUnitsDecimal, false},
        {QvDb::kUnitsEngineering, true},
        {QvDb::kUnitsArchitectural, true},
        {QvDb::kUnitsFractional, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Drawing().setLunits(static_cast<Qv::Int16>(c.lunits)), Vstr::eOk);
        EXPECT_EQ(ZeftUnitImperialUtil::IsImperialUnitModeOn(), c.imperialMode) << c.lunits;
    }
    ASSERT_EQ(Drawing().setLunits(QvDb::kUnitsArchitectural), Vstr::eOk);
    const ZEFTString text = ZeftUnitImperialUtil::PrtDbl(14.0);
    EXPECT_NE(text.Find(L'\''), -1) << text;
    EXPECT_DOUBLE_EQ(ZeftUnitImperialUtil::GetDbl(text), 14.0);

    double value = -1.0;
    EXPECT_FALSE(ZeftUnitImperialUtil::String2Numeric(L"not a length", value));
    EXPECT_EQ(value, -1.0);
    EXPECT_EQ(ZeftUnitImperialUtil::GetDbl(L"not a length"), 0.0);
}

TEST(UnitConvLanguageTest, RussianProfileIsReadFromTheUsersRegistry) {
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("jsa-units-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    {
        win::registry::ScopedHome scoped(home);
        const std::wstring profiles = L"Software\\Quorlin\\ZEFT\\2009\\Profiles\\";
        ASSERT_TRUE(win::registry::SetDword(
            HKEY_CURRENT_USER, profiles + L"Moscow\\ZEFT_INTERNATIONAL", L"ZEFT_LANG", 70));
        ASSERT_TRUE(win::registry::SetDword(
            HKEY_CURRENT_USER, profiles + L"Berlin\\ZEFT_INTERNATIONAL", L"ZEFT_LANG", 49));
        ASSERT_TRUE(win::registry::SetString(HKEY_CURRENT_USER, profiles + L"Empty", L"x", L"y"));

        struct Case {
            const wchar_t* profile;
            bool russian;
        };
        const Case cases[] = {
            {L"Moscow", true},
            {L"Berlin", false},
            {L"Empty", false},               // no "ZEFT_INTERNATIONAL" key
            {L"Nowhere", false},             // no profile key
            {L"Berlin\\..\\Moscow", false},  // not one key name
            {L"", false},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(ZeftUnitUtl::IsRussianProfile(c.profile), c.russian) << ZEFTString(c.profile);
        }
        // The host stand-in has no profiles: the Latin lists apply.
        EXPECT_EQ(IsRussian(), 0);
    }
    std::filesystem::remove_all(home);
}

}  // namespace
