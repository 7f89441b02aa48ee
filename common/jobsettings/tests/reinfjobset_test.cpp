#include "jobsettings/reinfjobset.h"

#include <gtest/gtest.h>

#include "jobsettings/accessors.h"
#include "jobset_testutil.h"

using namespace jobsettest;
using ZeFTPrjReg::kReadWrite;

namespace {

class ReinfJobSettingsTest : public DisciplineDrawing {
  protected:
    ReinfJobSettingsTest() : DisciplineDrawing(ZEFTCONTEXT_REINF) {}

    // Reads a set made of the defaults with some values replaced or (null value) removed.
    void ReadVariant(ZEFTReinfJobSettings& settings, const StoredSet& replaced,
                     const std::vector<std::wstring>& removed = {}) {
        StoredSet stored = StoredValues(L"Standard");
        for (const auto& [name, value] : replaced) stored[name] = value;
        for (const std::wstring& name : removed) stored.erase(name);
        Store(L"Variant", stored);
        ASSERT_TRUE(settings.ReadJobSettings(L"Variant", nullptr, kReadWrite));
    }
};

struct NamedValue {
    const wchar_t* name;
    Stored value;
};

// Spot checks of the stored defaults, taken from the reinforcement tables.
const NamedValue kReinfDefaults[] = {
    {L"Version", 1},
    {L"Variables.sVAR_REPORT_PAGE_NUMBER", L"Page "},
    {L"Variables.sVAR_REPORT_TIME", L"%H:%M:%S"},
    {L"Variables.sVAR_USER_NAME", L""},
    {L"Variables.sVAR_COMPANY_NAME", L""},
    {L"Variables.sVAR_INV_NAME", L""},
    {L"Variables.sVAR_SCALE", L""},
    {L"PageSet.Frame", 2},
    {L"PageSet.AddHeader", 1},
    {L"Templates.NoEmpty", 0},
    {L"Templates.RowCount", 10},
    {L"Templates.RowHeight", 0},
    {L"Norms.Reinforce", L"BAEL 99"},
    {L"Norms.Drawing", L"NF P 02-016"},
    {L"Norms.ReinforceNumb", 21},
    {L"Norms.ReinforceSeismic", 0},
    {L"Units.WorkUnits", L"mm"},
    {L"Units.Length", L"m"},
    {L"Units.ReinfSurface", L"cm2"},
    {L"Units.PrintfReinfMass", L"%.2lf"},
    {L"Units.ReinfCoverPrecision", 3},
    {L"Units.LengthCoeff", 0.001},
    {L"Units.ReinfSpaceCoeff", 1.0},
    {L"Units.GreaterThenOne", L"m"},
    {L"Mater.MashReinfSteelClaas", L"HA 500"},
    {L"Mater.DistReinfSteelSymbol", 5},
    {L"Mater.MeshDataBaseNumber", 1},
    {L"Mater.ReinforcementCoverBS", 50.0},
    {L"Mater.BarDataBaseFile", L"bar_BAEL 99"},
    {L"Mater.MeshDataBaseFile", L"fabric_ADETS2"},
    {L"Mater.BarDataBasePath", 6},
    {L"Mater.TranReinfSteelBend", 30.0},
    {L"Mater.ReinfSteelSize", 0},
    {L"Mater.HookLengthMode", 0},
    {L"Options.BarDisplayPrecision", 10},
    {L"BarOpt.SurfDistribMinBarLen", 1000.0},
    {L"BarOpt.BarDrawUnderFiValue", 16.0},
    {L"BarDsp.BarPresentation_", 2},
    {L"BarDsp.BarLineWidth", -1},
    {L"BarDsp.SchemSegmentLength", 1},
    {L"BarDsp.SurDistrReinColor", 256},
    {L"BarStl.DistrEndDescription", L"Standard"},
    {L"MeshOpt.MinDistrAreaSize", 0.2},
    {L"MeshOpt.WidthSheetRoundingDen", 10.0},
    {L"MeshDsp.SchemSegmentLength", 0},
    {L"MeshDsp.NetPresentation", 2},
    {L"MeshStl.SumsTable", L"Standard"},
    {L"ProfStl.ProfTable", L"Standard"},
};

TEST_F(ReinfJobSettingsTest, NewDrawingStoresTheDefaultsUnderStandard) {
    ZEFTReinfJobSettings settings;

    const StoredSet stored = StoredValues(L"Standard");
    // "Version" and the 201 fixed values; the steel class list is empty.
    EXPECT_EQ(stored.size(), 202u);
    for (const NamedValue& expected : kReinfDefaults) {
        const auto it = stored.find(expected.name);
        ASSERT_NE(it, stored.end()) << ZEFTString(expected.name);
        EXPECT_EQ(it->second, expected.value)
            << ZEFTString(expected.name) << " is " << Describe(it->second);
    }
}

TEST_F(ReinfJobSettingsTest, DatabaseTablesFollowTheNorms) {
    ZEFTReinfJobSettings settings;
    struct Row {
        int norm;
        const wchar_t* name;
        const wchar_t* bars;
        const wchar_t* meshes;
    };
    const Row rows[] = {
        {0, L"BAEL 99", L"bar_NF A 35-027", L"fabric_ADETS2"},
        {6, L"ACI 318-99 METRIC", L"bar_ACI 318-99 M", L"fabric_ASTM"},
        {13, L"EC2 (ENV 1992-1-1:1991)", L"", L""},
        {19, L"NEN-EN 1992-1-1:2005", L"bar_NEN-EN", L"fabric_NL_Netten"},
        {20, L"DSTU 3760-98", L"bar_DSTU 3760-98", L"fabric_SNIP 2.03.01-84"},
    };
    for (const Row& r : rows) {
        EXPECT_STREQ(ZEFTReinfJobSettings::GetReinNorms()[r.norm], r.name);
        EXPECT_EQ(settings.Mater.BarDataBaseNames[r.norm], r.bars) << r.norm;
        EXPECT_EQ(settings.Mater.MeshDataBaseNames[r.norm], r.meshes) << r.norm;
    }
    EXPECT_STREQ(ZEFTReinfJobSettings::GetDrawNorms()[2], L"BS 8666:2005");
    EXPECT_STREQ(ZEFTReinfJobSettings::GetDrawNorms()[22], L"NF A35-027");
}

TEST_F(ReinfJobSettingsTest, EveryStoredValueSurvivesSaveAndLoad) {
    ZEFTReinfJobSettings settings;
    StoredSet changed = Perturbed(
        StoredValues(L"Standard"), QvDbObjectId::kNull,
        {L"Version", L"Mater.ReinfSteelSize", L"HeaderFooter.HeaderSize",
         L"HeaderFooter.HeaderData", L"HeaderFooter.FooterSize", L"HeaderFooter.FooterData"});
    changed[L"Mater.ReinfSteelSize"] = 2;
    changed[L"Mater.ReinfSteelVector0.Class"] = L"B500";
    changed[L"Mater.ReinfSteelVector0.Symbol"] = 16;
    changed[L"Mater.ReinfSteelVector1.Class"] = L"S235";
    changed[L"Mater.ReinfSteelVector1.Symbol"] = 8;
    changed[L"HeaderFooter.FooterSize"] = 1;
    changed[L"HeaderFooter.FooterData"] = Bytes{42};
    Store(L"Changed", changed);

    ASSERT_TRUE(settings.ReadJobSettings(L"Changed", nullptr, kReadWrite));
    ASSERT_TRUE(settings.WriteJobSettings(L"Copy", nullptr));
    EXPECT_TRUE(SameSets(changed, StoredValues(L"Copy")));

    ZEFTReinfJobSettings fresh;
    ASSERT_TRUE(fresh.ReadJobSettings(L"Copy", nullptr, kReadWrite));
    ASSERT_TRUE(fresh.WriteJobSettings(L"Again", nullptr));
    EXPECT_TRUE(SameSets(changed, StoredValues(L"Again")));
    EXPECT_EQ(fresh.Units.Length, L"m~");
    EXPECT_EQ(fresh.Templates.RowCount, 17);
    EXPECT_EQ(fresh.Variables.sVAR_SCALE, L"~");
    ASSERT_EQ(fresh.Mater.ReinfSteelVector.size(), 2u);
    EXPECT_EQ(fresh.Mater.ReinfSteelVector[0].Symbol, 16);
}

TEST_F(ReinfJobSettingsTest, MissingAndOddValuesKeepTheirDefaults) {
    ZEFTReinfJobSettings settings;
    const StoredSet defaults = StoredValues(L"Standard");
    StoredSet stored = {{L"Version", 1}, {L"BarDsp.ShapeColor", 3}};
    stored[L"Units.Length"] = 1;                  // string expected
    stored[L"Mater.ReinforcementCover"] = L"50";  // float expected
    stored[L"Mater.ReinfSteelSize"] = 2.0;        // integer expected
    stored[L"BarOpt.MinBarLengthFlg"] = QvDbHandle(1);
    Store(L"Sparse", stored);

    ASSERT_TRUE(settings.ReadJobSettings(L"Sparse", nullptr, kReadWrite));
    ASSERT_TRUE(settings.WriteJobSettings(L"Back", nullptr));

    StoredSet expected = defaults;
    expected[L"BarDsp.ShapeColor"] = 3;
    // Missing cover and spacing units follow the length units, whose defaults differ.
    expected[L"Units.ReinfCover"] = L"m";
    expected[L"Units.ReinfSpace"] = L"m";
    expected[L"Units.ReinfCoverCoeff"] = 0.001;
    expected[L"Units.ReinfSpaceCoeff"] = 0.001;
    EXPECT_TRUE(SameSets(expected, StoredValues(L"Back")));
}

TEST_F(ReinfJobSettingsTest, OlderNormNamesAreBroughtUpToDate) {
    struct Case {
        const wchar_t* value;
        const wchar_t* stored;
        const wchar_t* read;
    };
    const Case cases[] = {
        {L"Norms.Reinforce", L"BAEL 91", L"BAEL 99"},
        {L"Norms.Reinforce", L"PN-B-03264:1999", L"PN-B-03264:2002"},
        {L"Norms.Reinforce", L"DIN 1045", L"DIN 1045"},
        {L"Norms.Drawing", L"PN-ISO 4066:1194", L"PN-ISO 4066:1994"},
        {L"Norms.Drawing", L"ACI 318-99 M", L"ACI 318-99 METRIC"},
        {L"Norms.Drawing", L"NS 3473E:199", L"NS-EN ISO 3766"},
        {L"Norms.Drawing", L"BAEL 91", L"BAEL 91"},
    };
    for (const Case& c : cases) {
        ZEFTReinfJobSettings settings;
        ReadVariant(settings, {{c.value, c.stored}});
        const ZEFTString& read = std::wstring(c.value) == L"Norms.Reinforce"
                                     ? settings.Norms.Reinforce
                                     : settings.Norms.Drawing;
        EXPECT_EQ(read, c.read) << ZEFTString(c.stored);
    }
}

TEST_F(ReinfJobSettingsTest, CoverAndSpacingOfOlderSetsTakeTheLengthUnits) {
    ZEFTReinfJobSettings settings;
    ReadVariant(
        settings,
        {{L"Units.Length", L"cm"},
         {L"Units.PrintfLength", L"%.1lf"},
         {L"Units.LengthPrecision", 1},
         {L"Units.LengthCoeff", 0.1},
         {L"Mater.ReinforcementCover", 35.0}},
        {L"Units.ReinfCover", L"Units.ReinfSpace", L"Units.PrintfReinfCover",
         L"Units.PrintfReinfSpace", L"Units.ReinfCoverPrecision", L"Units.ReinfSpacePrecision",
         L"Units.ReinfCoverCoeff", L"Units.ReinfSpaceCoeff", L"Mater.ReinforcementCoverBS"});

    EXPECT_EQ(settings.Units.ReinfCover, L"cm");
    EXPECT_EQ(settings.Units.ReinfSpace, L"cm");
    EXPECT_EQ(settings.Units.PrintfReinfCover, L"%.1lf");
    EXPECT_EQ(settings.Units.PrintfReinfSpace, L"%.1lf");
    EXPECT_EQ(settings.Units.ReinfCoverPrecision, 1);
    EXPECT_EQ(settings.Units.ReinfSpacePrecision, 1);
    EXPECT_DOUBLE_EQ(settings.Units.ReinfCoverCoeff, 0.1);
    EXPECT_DOUBLE_EQ(settings.Units.ReinfSpaceCoeff, 0.1);
    EXPECT_DOUBLE_EQ(settings.Mater.ReinforcementCoverBS, 35.0);
}

TEST_F(ReinfJobSettingsTest, MeshDatabaseOfOlderSetsFollowsItsNumber) {
    const std::pair<int, const wchar_t*> cases[] = {
        {1, L"fabric_ADETS2"},  {2, L"fabric_CEDLER"}, {3, L"fabric_BS"},
        {4, L"fabric_TB"},      {5, L"fabric_ASTM"},   {6, L"fabric_STNB"},
        {-1, L"fabric_ADETS1"}, {0, L"fabric_ADETS1"}, {7, L"fabric_ADETS1"},
    };
    for (const auto& [number, file] : cases) {
        ZEFTReinfJobSettings settings;
        ReadVariant(settings, {{L"Mater.MeshDataBaseNumber", number}}, {L"Mater.MeshDataBaseFile"});
        EXPECT_EQ(settings.Mater.MeshDataBaseFile, file) << number;
    }
}

TEST_F(ReinfJobSettingsTest, BarDatabaseOfOlderSetsFollowsTheNormNumber) {
    const std::pair<int, const wchar_t*> cases[] = {
        {2, L"bar_BS 8666_2000"},  {0, L"bar_NF A 35-027"},
        {20, L"bar_DSTU 3760-98"}, {21, L"bar_BAEL 99"},  // no such norm: the file keeps its value
        {-1, L"bar_BAEL 99"},
    };
    for (const auto& [number, file] : cases) {
        ZEFTReinfJobSettings settings;
        ReadVariant(settings, {{L"Norms.ReinforceNumb", number}}, {L"Mater.BarDataBaseFile"});
        EXPECT_EQ(settings.Mater.BarDataBaseFile, file) << number;
    }
}

TEST_F(ReinfJobSettingsTest, InvestorAndOfficeOfOlderSetsTakeUserAndCompany) {
    ZEFTReinfJobSettings settings;
    ReadVariant(settings,
                {{L"Variables.sVAR_USER_NAME", L"Ann"},
                 {L"Variables.sVAR_USER_ADDRESS", L"Main St"},
                 {L"Variables.sVAR_COMPANY_NAME", L"Build Co"},
                 {L"Variables.sVAR_COMPANY_ADDRESS", L"Dock Rd"},
                 {L"Variables.sVAR_OFF_ADDRESS", L"Kept"}},
                {L"Variables.sVAR_INV_NAME", L"Variables.sVAR_INV_ADDRESS",
                 L"Variables.sVAR_OFF_NAME", L"Variables.sVAR_OFF_ADDRESS"});

    EXPECT_EQ(settings.Variables.sVAR_INV_NAME, L"Ann");
    EXPECT_EQ(settings.Variables.sVAR_INV_ADDRESS, L"Main St");
    EXPECT_EQ(settings.Variables.sVAR_OFF_NAME, L"Build Co");
    EXPECT_EQ(settings.Variables.sVAR_OFF_ADDRESS, L"Dock Rd");
}

TEST_F(ReinfJobSettingsTest, SteelSymbols) {
    ZEFTReinfJobSettings settings;
    RSTEEL listed;
    listed.Class = L"HA 500";
    listed.Symbol = 7;
    settings.Mater.ReinfSteelVector = {listed};
    settings.Mater.ReinfSteelSize = 1;
    settings.Mater.TranReinfSteelClass = L"B500";
    settings.Mater.TranReinfSteelSymbol = 16;
    settings.Mater.MashReinfSteelClaas = L"Mesh only";

    // The list comes before the three named classes.
    EXPECT_EQ(settings.GetSteelSymb(L"HA 500"), 7);
    EXPECT_EQ(settings.GetSteelSymb(L"B500"), 16);
    EXPECT_EQ(settings.GetSteelSymb(L"Mesh only"), 0);
    EXPECT_EQ(settings.GetSteelSymb(L"Unknown"), 0);

    const std::pair<int, const wchar_t*> texts[] = {
        {0, L"%0"}, {5, L"HA"}, {9, L"#"}, {11, L"Ks"}, {18, L"S"}, {19, L"HA"}, {-1, L"HA"},
    };
    for (const auto& [symbol, text] : texts) {
        ZEFTString out;
        ZEFTReinfJobSettings::SetSteelSymbol(static_cast<rmater_steelsymbol>(symbol), out);
        EXPECT_EQ(out, text) << symbol;
    }
}

TEST_F(ReinfJobSettingsTest, SteelClassListFollowsTheGradeNames) {
    auto entry = [](const wchar_t* name, int symbol) {
        RSTEEL e;
        e.Class = name;
        e.Symbol = symbol;
        return e;
    };
    ZEFTReinfJobSettings* settings = REINF_JOBSET();
    ASSERT_NE(settings, nullptr);
    settings->Mater.ReinfSteelVector = {entry(L"A", 5), entry(L"B", 7)};
    std::vector<ZEFTString> names = {L"B", L"C"};
    ZEFTReinfSteelVectorUpdate(names);
    EXPECT_EQ(settings->Mater.ReinfSteelVector,
              (std::vector<RSTEEL>{entry(L"B", 7), entry(L"C", 7)}));
    EXPECT_EQ(settings->Mater.ReinfSteelSize, 2);

    // Two neighbours missing from the names both go.
    settings->UpdateSteelVector({L"C"});
    settings->Mater.ReinfSteelVector = {entry(L"X", 1), entry(L"Y", 2), entry(L"C", 3)};
    settings->UpdateSteelVector({L"C"});
    EXPECT_EQ(settings->Mater.ReinfSteelVector, (std::vector<RSTEEL>{entry(L"C", 3)}));
}

TEST_F(ReinfJobSettingsTest, GetVariableKeepsAllThirtyThree) {
    ZEFTReinfJobSettings settings;
    EXPECT_EQ(settings.GetVariable(VAR_SCALE), &settings.Variables.sVAR_SCALE);
    EXPECT_EQ(settings.GetVariable(VAR_COUNT), nullptr);
}

// --- Mended faults -----------------------------------------------------------------------------

TEST_F(ReinfJobSettingsTest, DefaultsOfAMissingSetGoUnderItsOwnName) {
    StoreNames({L"Standard", L"Site"}, L"Site");
    const StoredSet standard = {{L"Version", 1}, {L"Units.Length", L"cm"}};
    Store(L"Standard", standard);

    ZEFTReinfJobSettings settings;

    EXPECT_EQ(settings.Units.Length, L"m");
    EXPECT_TRUE(SameSets(standard, StoredValues(L"Standard")));
    EXPECT_EQ(StoredValues(L"Site").size(), 202u);
}

TEST_F(ReinfJobSettingsTest, ConstructionOnADictionaryStoresUnderTheNameInForce) {
    StoreNames({L"Site"}, L"Site");
    QvDbDictionary* dict = ZEFTGetDict(QvDbDictionary::desc(), DICT_PROJECT_SETTINGS,
                                       QvDb::kForWrite, DICT_INST_CURRENT, Db());
    ASSERT_NE(dict, nullptr);

    ZEFTReinfJobSettings settings(dict, kReadWrite);

    EXPECT_EQ(settings.GetDefault(), L"Site");
    EXPECT_TRUE(SetStored(L"Site"));
    EXPECT_FALSE(SetStored(L"Standard"));
}

TEST_F(ReinfJobSettingsTest, HeaderSizeFollowsTheStoredBytes) {
    ZEFTReinfJobSettings settings;
    ReadVariant(settings, {{L"HeaderFooter.FooterSize", 4}}, {L"HeaderFooter.FooterData"});
    EXPECT_EQ(settings.HeaderFooter.FooterSize, 0);
    EXPECT_TRUE(settings.HeaderFooter.FooterData.empty());
}

TEST_F(ReinfJobSettingsTest, NoRegistryIsReportedAsFailure) {
    ZEFTReinfJobSettings settings;
    KeeperHeldOpen held(Db());
    ASSERT_TRUE(held.Held());

    EXPECT_FALSE(settings.Save());
    EXPECT_FALSE(settings.Read());
}

TEST_F(ReinfJobSettingsTest, ImpossibleSteelClassCountFailsTheRead) {
    ZEFTReinfJobSettings settings;
    StoredSet stored = StoredValues(L"Standard");
    stored[L"Mater.ReinfSteelSize"] = 5000;
    Store(L"Damaged", stored);
    EXPECT_FALSE(settings.ReadJobSettings(L"Damaged", nullptr, kReadWrite));
    EXPECT_TRUE(settings.Mater.ReinfSteelVector.empty());
}

}  // namespace
