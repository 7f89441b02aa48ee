#include "jobsettings/steeljobset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "jobset_testutil.h"

using namespace jobsettest;
using ZeFTPrjReg::kReadWrite;

namespace {

class SteelJobSettingsTest : public DisciplineDrawing {
  protected:
    SteelJobSettingsTest() : DisciplineDrawing(ZEFTCONTEXT_STEEL) {}
};

struct NamedValue {
    const wchar_t* name;
    Stored value;
};

// Spot checks of the stored defaults, taken from the steel tables.
const NamedValue kSteelDefaults[] = {
    {L"Version", 1},
    {L"Variables.sVAR_REPORT_PAGE_NUMBER", L"Page "},
    {L"Variables.sVAR_REPORT_DATE", L"%a %b %d %Y"},
    {L"Variables.sVAR_REPORT_TIME", L"%H:%M:%S"},
    {L"Variables.sVAR_USER_ADDRESS", L"New York 5th Avenue 1006"},
    {L"Variables.sVAR_PROJECT_FILE", L"testproject.dwg"},
    {L"Variables.sVAR_PROJECT_CREATED", L"99/99/99 - custom user date"},
    {L"Variables.sVAR_PROJECT_VERSION", L"1.100"},
    {L"Variables.sVAR_COMPANY_NAME", L"Quorlin Ltd."},
    {L"Variables.sVAR_COMPANY_FAX", L"000 - 998877666"},
    {L"Variables.sVAR_COMPANY_LOGO", L""},
    {L"PageSet.AddFooter", 1},
    {L"PageSet.Frame", 2},
    {L"PageSet.IsFooterFrame", 1},
    {L"PageSet.Orientation", 0},
    {L"PageSet.ProjNameTile", 0},
    {L"HeaderFooter.HeaderSize", 0},
    {L"HeaderFooter.FooterData", Bytes{}},
    {L"Templates.AddTable", 0},
    {L"General.TolerPartsIdent", 1.0},
    {L"General.TolerArcDisplay", 128},
    {L"General.AssembliesText", L""},
    {L"Material.DefaultMatBolts", L"Standard"},
    {L"Material.SurfaceFinishingSize", 0},
    {L"Material.SurfaceFinishingDefault", 0},
    {L"Profiles.ProfDatabase", L"KDAT"},
    {L"Styles.TableBoltAssign", L"Standard"},
    {L"Styles.DescrWelding", L"Standard"},
    {L"Welding.WorkColor", 256},
    {L"Welding.BoltOutOfDateColor", 256},
    {L"Welding.BoltColorGradeSize", 0},
    {L"Welding.BoltColorDiamSize", 0},
    {L"Welding.WeldSiteColor", 256},
    {L"Welding.BoltRoundup", 5.0},
    {L"Parts.Fit2Object", 0},
    {L"Printouts.Frame", 1},
    {L"Printouts.BlockName", L"Standard"},
    {L"Printouts.MarginLeft", 1.0},
    {L"Norm.StructuralStd", L"EC3"},
    {L"Norm.DrawingStd", L"ISO-129"},
    {L"Project.Note", L""},
    {L"AppSett.INTERNATIONAL.PAR_LANG", 33},
    {L"AppSett.INTERNATIONAL.PAR_DRAW", L"ISO-129"},
    {L"AppSett.DISPLAY.PAR_WELDS", 1},
    {L"AppSett.DISPLAY.PAR_BEHIND", 1.0},
    {L"AppSett.DISPLAY.PAR_COURVE", 1},
    {L"AppSett.DISPLAY.PAR_COLMACH", 6},
    {L"AppSett.DISPLAY.PAR_MARKSIZE", 5.0},
    {L"AppSett.PROFILES.PAR_DISP", 2},
    {L"AppSett.PLATES.PAR_MIDDLE", 0},
    {L"AppSett.FRAMES.PAR_LABEL", 1},
    {L"AppSett.FRAMES.PAR_TEXTSTYLE", L"Standard"},
    {L"AppSett.CONNECT.PAR_SPHERESIZE", 20.0},
    {L"AppSett.CONNECT.PAR_EWCOLOR", 0},
    {L"AppSett.CONNECT.PAR_SCHEMESIZE", 20.0},
    {L"AppSett.BOLTWELD.PAR_WELDDISP", 1},
    {L"AppSett.ENVIRONMENT.PAR_INSPECTOR", 1},
};

// Head values that only reinforcement files.
const wchar_t* const kNotStoredBySteel[] = {
    L"Variables.sVAR_INV_NAME", L"Variables.sVAR_SCALE", L"Templates.NoEmpty",
    L"Templates.RowCount",      L"Templates.RowHeight",
};

// Names of the values whose meaning ties them to others (counts, header sizes): the round trip
// sets them itself.
const std::vector<std::wstring> kTiedValues = {
    L"Version",
    L"Material.SurfaceFinishingSize",
    L"Welding.BoltColorGradeSize",
    L"Welding.BoltColorDiamSize",
    L"HeaderFooter.HeaderSize",
    L"HeaderFooter.HeaderData",
    L"HeaderFooter.FooterSize",
    L"HeaderFooter.FooterData",
};

TEST_F(SteelJobSettingsTest, NewDrawingStoresTheDefaultsUnderStandard) {
    ZEFTSteelJobSettings settings;

    const StoredSet stored = StoredValues(L"Standard");
    // "Version" and the 159 fixed values; the lists are empty.
    EXPECT_EQ(stored.size(), 160u);
    for (const NamedValue& expected : kSteelDefaults) {
        const auto it = stored.find(expected.name);
        ASSERT_NE(it, stored.end()) << ZEFTString(expected.name);
        EXPECT_EQ(it->second, expected.value)
            << ZEFTString(expected.name) << " is " << Describe(it->second);
    }
    for (const wchar_t* name : kNotStoredBySteel)
        EXPECT_EQ(stored.count(name), 0u) << ZEFTString(name);
}

TEST_F(SteelJobSettingsTest, DefaultsInMemory) {
    ZEFTSteelJobSettings settings;

    EXPECT_EQ(settings.GetDefault(), L"Standard");
    EXPECT_EQ(settings.Welding.BoltWorkColor, 256);
    EXPECT_DOUBLE_EQ(settings.AppSett.CONNECT.PAR_GRSIZE, 20.0);
    EXPECT_TRUE(settings.Material.SurfaceFinishingVector.empty());
    EXPECT_TRUE(settings.HeaderFooter.HeaderData.empty());
    // The unit block is never stored.
    EXPECT_EQ(settings.Units.Name[0], L"mm");
    EXPECT_EQ(settings.Units.Name[2], L"deg");
    EXPECT_EQ(settings.Units.Printf[1], L"%.5lf");
    EXPECT_EQ(settings.Units.Printf[2], L"%d");
    EXPECT_EQ(settings.Units.Precision[1], 5);
    EXPECT_EQ(settings.Units.Precision[2], 1);
    EXPECT_DOUBLE_EQ(settings.Units.Coeff[2], 1.0);
    // Reinforcement-only variables are left alone.
    EXPECT_TRUE(settings.Variables.sVAR_INV_NAME.IsEmpty());
}

TEST_F(SteelJobSettingsTest, EveryStoredValueSurvivesSaveAndLoad) {
    ZEFTSteelJobSettings settings;
    StoredSet changed = Perturbed(StoredValues(L"Standard"), QvDbObjectId::kNull, kTiedValues);
    changed[L"Material.SurfaceFinishingSize"] = 2;
    changed[L"Material.SurfaceFinishingVector0"] = L"Galvanised";
    changed[L"Material.SurfaceFinishingVector1"] = L"Primed";
    changed[L"Welding.BoltColorGradeSize"] = 2;
    changed[L"Welding.BoltColorGrade0.Grade"] = L"8.8";
    changed[L"Welding.BoltColorGrade0.Color"] = 3;
    changed[L"Welding.BoltColorGrade1.Grade"] = L"10.9";
    changed[L"Welding.BoltColorGrade1.Color"] = 5;
    changed[L"Welding.BoltColorDiamSize"] = 1;
    changed[L"Welding.BoltColorDiam0.Diam"] = 16.0;
    changed[L"Welding.BoltColorDiam0.Color"] = 4;
    changed[L"HeaderFooter.HeaderSize"] = 3;
    changed[L"HeaderFooter.HeaderData"] = Bytes{1, 2, 3};
    changed[L"HeaderFooter.FooterSize"] = 2;
    changed[L"HeaderFooter.FooterData"] = Bytes{9, 8};
    Store(L"Changed", changed);

    ASSERT_TRUE(settings.ReadJobSettings(L"Changed", nullptr, kReadWrite));
    ASSERT_TRUE(settings.WriteJobSettings(L"Copy", nullptr));
    EXPECT_TRUE(SameSets(changed, StoredValues(L"Copy")));

    // A new object takes every field from the stored copy.
    ZEFTSteelJobSettings fresh;
    ASSERT_TRUE(fresh.ReadJobSettings(L"Copy", nullptr, kReadWrite));
    ASSERT_TRUE(fresh.WriteJobSettings(L"Again", nullptr));
    EXPECT_TRUE(SameSets(changed, StoredValues(L"Again")));
    EXPECT_EQ(fresh.General.TolerArcDisplay, 135);
    EXPECT_DOUBLE_EQ(fresh.Welding.BoltRoundup, 11.5);
    EXPECT_EQ(fresh.Norm.DrawingStd, L"ISO-129~");
    ASSERT_EQ(fresh.Welding.BoltColorGrade.size(), 2u);
    EXPECT_EQ(fresh.Welding.BoltColorGradeSize, 2);
    EXPECT_EQ(fresh.Welding.BoltColorGrade[1].Grade, L"10.9");
    EXPECT_EQ(fresh.HeaderFooter.HeaderSize, 3);
    EXPECT_EQ(fresh.HeaderFooter.HeaderData, (Bytes{1, 2, 3}));
}

TEST_F(SteelJobSettingsTest, MissingValuesKeepTheirDefaults) {
    ZEFTSteelJobSettings settings;
    const StoredSet defaults = StoredValues(L"Standard");
    Store(L"Sparse", {{L"Version", 1}, {L"General.TolerArcDisplay", 64}});

    ASSERT_TRUE(settings.ReadJobSettings(L"Sparse", nullptr, kReadWrite));
    ASSERT_TRUE(settings.WriteJobSettings(L"Back", nullptr));

    StoredSet expected = defaults;
    expected[L"General.TolerArcDisplay"] = 64;
    EXPECT_TRUE(SameSets(expected, StoredValues(L"Back")));
}

TEST_F(SteelJobSettingsTest, ValuesOfAnotherKindAreRefused) {
    ZEFTSteelJobSettings settings;
    const StoredSet defaults = StoredValues(L"Standard");
    const NamedValue odd[] = {
        {L"General.TolerPartsIdent", 3},       {L"General.TolerArcDisplay", 3.5},
        {L"Material.DefaultMatPlates", 7},     {L"AppSett.DISPLAY.PAR_FRAME", L"yes"},
        {L"Welding.WorkColor", QvDbHandle(5)}, {L"Profiles.ProfDatabase", Bytes{1}},
        {L"Variables.sVAR_USER_NAME", 4},      {L"PageSet.Frame", 2.0},
        {L"Welding.BoltColorGradeSize", L"2"},
    };
    StoredSet stored = defaults;
    for (const NamedValue& v : odd) stored[v.name] = v.value;
    Store(L"Odd", stored);

    ASSERT_TRUE(settings.ReadJobSettings(L"Odd", nullptr, kReadWrite));
    ASSERT_TRUE(settings.WriteJobSettings(L"Back", nullptr));
    EXPECT_TRUE(SameSets(defaults, StoredValues(L"Back")));
}

TEST_F(SteelJobSettingsTest, BoltAndWeldColoursOfOlderSetsTakeTheGeneralColours) {
    ZEFTSteelJobSettings settings;
    Store(L"Old",
          {{L"Welding.WorkColor", 1}, {L"Welding.SiteColor", 2}, {L"Welding.OutOfDateColor", 3}});

    ASSERT_TRUE(settings.ReadJobSettings(L"Old", nullptr, kReadWrite));
    EXPECT_EQ(settings.Welding.BoltWorkColor, 1);
    EXPECT_EQ(settings.Welding.BoltSiteColor, 2);
    EXPECT_EQ(settings.Welding.BoltOutOfDateColor, 3);
    EXPECT_EQ(settings.Welding.WeldWorkColor, 1);
    EXPECT_EQ(settings.Welding.WeldSiteColor, 2);
    EXPECT_EQ(settings.Welding.WeldOutOfDateColor, 3);
}

TEST_F(SteelJobSettingsTest, ShrunkListLeavesOldEntriesStoredButReadsItsOwnCount) {
    ZEFTSteelJobSettings settings;
    settings.Material.SurfaceFinishingVector = {L"A", L"B", L"C"};
    ASSERT_TRUE(settings.Save());
    settings.Material.SurfaceFinishingVector = {L"A"};
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(settings.Material.SurfaceFinishingSize, 1);

    const StoredSet stored = StoredValues(L"Standard");
    EXPECT_EQ(stored.at(L"Material.SurfaceFinishingVector2"), Stored(L"C"));

    ZEFTSteelJobSettings fresh;
    EXPECT_EQ(fresh.Material.SurfaceFinishingVector, std::vector<ZEFTString>{L"A"});
    EXPECT_EQ(fresh.Material.SurfaceFinishingSize, 1);
}

// A stored count beyond what the key holds cannot be right: the read fails, the list stays.
TEST_F(SteelJobSettingsTest, ImpossibleListCountsFailTheRead) {
    for (int count : {-1, 1000000}) {
        ZEFTSteelJobSettings settings;
        settings.Welding.BoltColorDiam = {SDIAM()};
        StoredSet stored = StoredValues(L"Standard");
        stored[L"Welding.BoltColorDiamSize"] = count;
        Store(L"Damaged", stored);

        EXPECT_FALSE(settings.ReadJobSettings(L"Damaged", nullptr, kReadWrite)) << count;
        EXPECT_EQ(settings.Welding.BoltColorDiam.size(), 1u) << count;
    }
}

TEST_F(SteelJobSettingsTest, BoltColourLookups) {
    ZEFTSteelJobSettings settings;
    SGRADE first, second;
    first.Grade = second.Grade = L"8.8";
    first.Color = 1;
    second.Color = 2;
    settings.Welding.BoltColorGrade = {first, second};
    settings.Welding.BoltColorGradeSize = 2;
    SDIAM sixteen, almost;
    sixteen.Diam = 16.0;
    sixteen.Color = 5;
    almost.Diam = 16.0000001;
    almost.Color = 6;
    settings.Welding.BoltColorDiam = {almost, sixteen};
    settings.Welding.BoltColorDiamSize = 2;

    EXPECT_EQ(settings.GetBoltColorByGrade(L"8.8"), 1);
    EXPECT_EQ(settings.GetBoltColorByGrade(L"10.9"), 256);
    EXPECT_EQ(settings.GetBoltColorByDiameter(16.0), 5);
    EXPECT_EQ(settings.GetBoltColorByDiameter(20.0), 256);
    // Only the first count entries are walked.
    settings.Welding.BoltColorDiamSize = 1;
    EXPECT_EQ(settings.GetBoltColorByDiameter(16.0), 256);
}

TEST_F(SteelJobSettingsTest, GetVariableKeepsTheFirstEighteen) {
    ZEFTSteelJobSettings settings;
    EXPECT_EQ(settings.GetVariable(VAR_REPORT_PAGE_NUMBER),
              &settings.Variables.sVAR_REPORT_PAGE_NUMBER);
    EXPECT_EQ(settings.GetVariable(VAR_COMPANY_LOGO), &settings.Variables.sVAR_COMPANY_LOGO);
    EXPECT_EQ(settings.GetVariable(VAR_INV_NAME), nullptr);
    EXPECT_EQ(settings.GetVariable(static_cast<PRN_VARIABLE_TYPES>(-1)), nullptr);
}

TEST_F(SteelJobSettingsTest, ProjectFieldsAndVariablesExchange) {
    ZEFTSteelJobSettings settings;
    for (int i = 0; i < 18; ++i)
        *settings.GetVariable(static_cast<PRN_VARIABLE_TYPES>(i)) = ZEFTString(std::to_wstring(i));
    const TVARIABLES before = settings.Variables;

    settings.TVARIABLES_2_SPROJECT();
    EXPECT_EQ(settings.Project.Office, L"12");
    EXPECT_EQ(settings.Project.Investor, L"4");
    EXPECT_EQ(settings.Project.ProjectNo, L"11");
    EXPECT_EQ(settings.Project.Designer, L"5");
    EXPECT_EQ(settings.Project.Verified, L"9");
    EXPECT_EQ(settings.Project.Date, L"2");
    EXPECT_TRUE(settings.Project.Note.IsEmpty());

    settings.SPROJECT_2_TVARIABLES();
    for (int i = 0; i < VAR_COUNT; ++i) EXPECT_EQ(*settings.Variables.At(i), *before.At(i)) << i;
}

TEST_F(SteelJobSettingsTest, CopyHasItsOwnHeaderBytes) {
    ZEFTSteelJobSettings settings;
    settings.HeaderFooter.HeaderData = {7, 7};
    settings.HeaderFooter.HeaderSize = 2;
    settings.Welding.BoltColorGrade = {SGRADE()};

    ZEFTSteelJobSettings copy(settings);
    settings.HeaderFooter.HeaderData[0] = 1;
    EXPECT_EQ(copy.HeaderFooter.HeaderData, (Bytes{7, 7}));
    EXPECT_EQ(copy.Welding.BoltColorGrade.size(), 1u);
}

TEST_F(SteelJobSettingsTest, SettingsSurviveTheDrawingFile) {
    ZEFTSteelJobSettings settings;
    settings.General.TolerArcDisplay = 77;
    settings.Norm.DrawingStd = L"DIN";
    SGRADE grade;
    grade.Grade = L"8.8";
    grade.Color = 3;
    settings.Welding.BoltColorGrade = {grade};
    ASSERT_TRUE(settings.Save());
    const std::string path = ::testing::TempDir() + "steeljobset_test.vxd";
    const ZEFTString file = ZEFTString::FromUtf8(path);
    ASSERT_EQ(Db()->saveAs(file), Vstr::eOk);

    QvDbDatabase reopened(false);
    ASSERT_EQ(reopened.readDwgFile(file), Vstr::eOk);
    std::remove(path.c_str());
    QvDbWorkingDatabaseScope working(&reopened);
    ZEFTContext context(ZEFTCONTEXT_STEEL, &reopened);
    ZEFTSteelJobSettings loaded(&reopened);

    EXPECT_EQ(loaded.General.TolerArcDisplay, 77);
    EXPECT_EQ(loaded.Norm.DrawingStd, L"DIN");
    EXPECT_EQ(loaded.Welding.BoltColorGrade, std::vector<SGRADE>{grade});
}

// --- Mended faults -----------------------------------------------------------------------------

// The defaults of a set in force that is not stored go under its own name; a stored "Standard"
// is not overwritten.
TEST_F(SteelJobSettingsTest, DefaultsOfAMissingSetGoUnderItsOwnName) {
    StoreNames({L"Standard", L"Mine"}, L"Mine");
    const StoredSet standard = {{L"Version", 1}, {L"General.TolerArcDisplay", 7}};
    Store(L"Standard", standard);

    ZEFTSteelJobSettings settings;

    EXPECT_EQ(settings.GetDefault(), L"Mine");
    EXPECT_EQ(settings.General.TolerArcDisplay, 128);
    EXPECT_TRUE(SameSets(standard, StoredValues(L"Standard")));
    EXPECT_EQ(StoredValues(L"Mine").size(), 160u);
}

// A stored set that cannot be read is not replaced by the defaults.
TEST_F(SteelJobSettingsTest, UnreadableSetIsNotOverwritten) {
    StoredSet damaged = {{L"Version", 1}, {L"Material.SurfaceFinishingSize", 99}};
    Store(L"Standard", damaged);

    ZEFTSteelJobSettings settings;

    EXPECT_TRUE(SameSets(damaged, StoredValues(L"Standard")));
}

// Header and footer sizes follow the bytes actually stored.
TEST_F(SteelJobSettingsTest, HeaderSizeFollowsTheStoredBytes) {
    struct Case {
        int storedSize;
        std::optional<Bytes> storedData;
        Bytes expected;
    };
    const Case cases[] = {
        {5, std::nullopt, {}},
        {2, Bytes{1, 2, 3, 4}, {1, 2, 3, 4}},
        {9, Bytes{1}, {1}},
    };
    for (const Case& c : cases) {
        ZEFTSteelJobSettings settings;
        StoredSet stored = StoredValues(L"Standard");
        stored[L"HeaderFooter.HeaderSize"] = c.storedSize;
        stored.erase(L"HeaderFooter.HeaderData");
        if (c.storedData)
            stored[L"HeaderFooter.HeaderData"] = *c.storedData;
        Store(L"Header", stored);

        ASSERT_TRUE(settings.ReadJobSettings(L"Header", nullptr, kReadWrite));
        EXPECT_EQ(settings.HeaderFooter.HeaderData, c.expected) << c.storedSize;
        EXPECT_EQ(settings.HeaderFooter.HeaderSize, static_cast<int>(c.expected.size()))
            << c.storedSize;
    }
}

// Without a keeper to be had, reading and writing report failure.
TEST_F(SteelJobSettingsTest, NoRegistryIsReportedAsFailure) {
    ZEFTSteelJobSettings settings;
    KeeperHeldOpen held(Db());
    ASSERT_TRUE(held.Held());

    EXPECT_FALSE(settings.Save());
    EXPECT_FALSE(settings.WriteJobSettings(L"Other", nullptr));
    EXPECT_FALSE(settings.Read());
}

}  // namespace
