#include "jobsettings/formworkjobset.h"

#include <corelib/doubledbscope.h>
#include <qvhost/dbsymtb.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jobset_testutil.h"

using namespace jobsettest;
using ZeFTPrjReg::kReadWrite;

namespace {

class FormworkJobSettingsTest : public DisciplineDrawing {
  protected:
    FormworkJobSettingsTest() : DisciplineDrawing(ZEFTCONTEXT_FORMWORK) {}
};

struct NamedValue {
    const wchar_t* name;
    Stored value;
};

// Spot checks of the stored defaults, taken from the formwork tables and the structures.
const NamedValue kFormworkDefaults[] = {
    {L"Version", 2},
    {L"Variables.sVAR_USER_NAME", L"Default User Name"},
    {L"Variables.sVAR_COMPANY_ADDRESS", L"Company Address"},
    {L"PageSet.IsTableFrame", 1},
    {L"Templates.ExcelName", L""},
    {L"Units.WorkUnits", L"m"},
    {L"Units.FormworkVolume", L"m3"},
    {L"Units.FormworkCurrency", L"EUR"},
    {L"Units.PrintfFormworkAngle", L"%.2lf"},
    {L"Units.FormworkVolumePrecision", 3},
    {L"Units.FormworkDescGreaterThanOnePrecision", 1},
    {L"Units.FormworkAngleCoeff", 57.29577951308232},
    {L"Units.DescLessThenOne", L"mm"},
    {L"Styles.TableHole", L"Standard"},
    {L"Priorities.StairsPriority", 30},
    {L"Descs.strSFootDesc", L"{%El_num}"},
    {L"Descs.strGBeamDesc", L"{%S_num}_{%El_num}"},
    {L"Descs.bNWDFT", 1},
    {L"Descs.eAxisScanType", 1},
    {L"Descs.strPrefix", L""},
    {L"Dims.DimensionalStyleId", QvDbObjectId::kNull},
    {L"Dims.MidLineFromObjLength", 100.0},
    {L"Dims.GroupLineDef", 0},
    {L"Dims.CutKordStairs", 0},
    {L"Trims.SteelEl", 0},
    {L"Found.SectionOffset", 10.0},
    {L"Found.Par.Scale", 50.0},
    {L"Found.Par.SymbolHole", 0},
    {L"Found.Out.BlankOn", 1},
    {L"Found.Out.VisibLineColor", 256},
    {L"Found.Out.BlankLineWidth", -1},
    {L"Found.Out.VisibHatchColor", 151},
    {L"Found.Sect.HatchName", L"ANSI33"},
    {L"Found.Sect.HatchScale", 1.0},
    {L"Found.Sect.HatchMode", 0},
    {L"Found.Sect.EdgeLineMode_ByElementType.vOutlineStyle22.LineWidth", 30},
    {L"Stor.CastDepth", 300.0},
    {L"Stor.StylId", QvDbObjectId::kNull},
    {L"Stor.LineWidth", -1},
    {L"Stor.Par.ShowAllHoles", 0},
    {L"Stor.Par.TextStyle", L"Standard"},
    {L"Sect.Range.RangeType", 0},
    {L"Sect.Par.Distance", 500.0},
    {L"Sect.Ending.EndingLineColor", 2},
    {L"Sect.Ending.EndingLineOutsideLength", 300.0},
    {L"Elev.Par.PresentationType", 0},
    {L"Elev.Par.DescrPlace", 1},
    {L"Elev.Ending.EndingLineWidth", 25},
    {L"View.Par.Scale", 200.0},
    {L"View.Out.BlankOn", 0},
    {L"View.Out.BlankHatchMode_ByElementType.vHatchStyle10.HatchName", L"SOLID"},
    {L"Curves.CircleParts", 128},
    {L"Curves.WallHoles", 0},
};

// XPARAM members that a group does not file.
const wchar_t* const kNotStored[] = {
    L"Sect.Par.SymbolHole",        L"View.Par.SymbolHole",       L"Found.Par.ShowAllHoles",
    L"Found.Par.PresentationType", L"Stor.Par.PresentationType", L"Variables.sVAR_INV_NAME",
    L"Templates.RowCount",         L"Sect.Sect.HatchType",
};

TEST_F(FormworkJobSettingsTest, NewDrawingStoresTheDefaultsUnderStandard) {
    ZEFTFormworkJobSettings settings;

    const StoredSet stored = StoredValues(L"Standard");
    // Version, 33 head values, 41 units, 5 styles, 10 priorities, 21 names, 38 dimensioning,
    // 2 trims, Found 2 + 10 + 232 + 115, Stor 9 + 11 + 232 + 115, Sect 1 + 9 + 232 + 115 + 5,
    // Elev 1 + 10 + 232 + 5, View 9 + 232, 2 curves.
    EXPECT_EQ(stored.size(), 1u + 33 + 41 + 5 + 10 + 21 + 38 + 2 + 359 + 367 + 362 + 248 + 241 + 2);
    for (const NamedValue& expected : kFormworkDefaults) {
        const auto it = stored.find(expected.name);
        ASSERT_NE(it, stored.end()) << ZEFTString(expected.name);
        EXPECT_EQ(it->second, expected.value)
            << ZEFTString(expected.name) << " is " << Describe(it->second);
    }
    for (const wchar_t* name : kNotStored) EXPECT_EQ(stored.count(name), 0u) << ZEFTString(name);
}

TEST_F(FormworkJobSettingsTest, DrawingPropertiesOfEachKindOfDrawing) {
    ZEFTFormworkJobSettings s;
    struct Group {
        const char* name;
        const XPARAM& par;
        const XOUTLINE& out;
        double scale;
        int symbolHole;
        bool blankOn;
    };
    const Group groups[] = {
        {"Found", s.Found.Par, s.Found.Out, 50.0, 0, true},
        {"Stor", s.Stor.Par, s.Stor.Out, 50.0, 0, true},
        {"Sect", s.Sect.Par, s.Sect.Out, 50.0, 1, true},
        {"Elev", s.Elev.Par, s.Elev.Out, 50.0, 1, true},
        {"View", s.View.Par, s.View.Out, 200.0, 1, false},
    };
    for (const Group& g : groups) {
        EXPECT_DOUBLE_EQ(g.par.Scale, g.scale) << g.name;
        EXPECT_EQ(g.par.SymbolHole, g.symbolHole) << g.name;
        EXPECT_TRUE(g.par.DescrOn) << g.name;
        EXPECT_EQ(g.par.TextStyle, L"Standard") << g.name;
        EXPECT_EQ(g.par.TextColor, 256) << g.name;
        EXPECT_DOUBLE_EQ(g.par.TextSize, 20.0) << g.name;
        EXPECT_EQ(g.par.DescrPlace, 1) << g.name;
        EXPECT_DOUBLE_EQ(g.par.Distance, 500.0) << g.name;
        EXPECT_FALSE(g.par.ShowAllHoles) << g.name;
        EXPECT_EQ(g.out.BlankOn, g.blankOn) << g.name;
        EXPECT_EQ(g.out.VisibLineColor, 256) << g.name;
        EXPECT_EQ(g.out.VisibLineWidth, -1) << g.name;
        EXPECT_TRUE(g.out.BlankLineStylId.isNull()) << g.name;
        EXPECT_EQ(g.out.VisibHatchColor, 151) << g.name;
    }
    for (const XSECTION* sect : {&s.Found.Sect, &s.Stor.Sect, &s.Sect.Sect}) {
        EXPECT_TRUE(sect->HatchOn);
        EXPECT_EQ(sect->HatchName, L"ANSI33");
        EXPECT_EQ(sect->HatchColor, 256);
        EXPECT_EQ(sect->EdgeLineWidth, -1);
        EXPECT_DOUBLE_EQ(sect->HatchScale, 1.0);
        EXPECT_EQ(sect->HatchMode_ByElementType.size(), 15u);
    }
    EXPECT_EQ(s.Elev.Ending, XENDING());
    EXPECT_EQ(s.Sect.Range.RangeType, 0);
}

TEST_F(FormworkJobSettingsTest, EveryStoredValueSurvivesSaveAndLoad) {
    ZEFTFormworkJobSettings settings;
    StoredSet changed =
        Perturbed(StoredValues(L"Standard"), Db()->byLayerLinetype(),
                  {L"Version", L"HeaderFooter.HeaderSize", L"HeaderFooter.HeaderData",
                   L"HeaderFooter.FooterSize", L"HeaderFooter.FooterData"});
    Store(L"Changed", changed);

    ASSERT_TRUE(settings.ReadJobSettings(L"Changed", nullptr, kReadWrite));
    ASSERT_TRUE(settings.WriteJobSettings(L"Copy", nullptr));
    EXPECT_TRUE(SameSets(changed, StoredValues(L"Copy")));

    ZEFTFormworkJobSettings fresh;
    ASSERT_TRUE(fresh.ReadJobSettings(L"Copy", nullptr, kReadWrite));
    ASSERT_TRUE(fresh.WriteJobSettings(L"Again", nullptr));
    EXPECT_TRUE(SameSets(changed, StoredValues(L"Again")));
    EXPECT_EQ(fresh.Stor.StylId, Db()->byLayerLinetype());
    EXPECT_TRUE(fresh.Found.Out.VisibOutlineMode_ByElementType[0].LineStylId.isNull());
    EXPECT_EQ(fresh.Dims.CutKordAxe, 1);
    EXPECT_EQ(fresh.Sect.Sect.HatchMode, 1);
    EXPECT_EQ(fresh.Elev.Par.DrawName, L"~");
    EXPECT_DOUBLE_EQ(fresh.View.Par.Scale, 401.5);
}

TEST_F(FormworkJobSettingsTest, MissingAndOddValuesKeepTheMembers) {
    ZEFTFormworkJobSettings settings;
    const StoredSet defaults = StoredValues(L"Standard");
    Store(L"Sparse", {{L"Version", 2},
                      {L"Curves.CircleParts", 64},
                      {L"Units.Length", 1.0},
                      {L"Stor.StylId", 5},
                      {L"Found.Out.VisibHatchName", 3},
                      {L"Sect.Par.Scale", L"100"}});

    ASSERT_TRUE(settings.ReadJobSettings(L"Sparse", nullptr, kReadWrite));
    ASSERT_TRUE(settings.WriteJobSettings(L"Back", nullptr));

    StoredSet expected = defaults;
    expected[L"Curves.CircleParts"] = 64;
    // Missing cross-section and hole precisions follow the length precision.
    expected[L"Units.FormworkCrossDimPrecision"] = 3;
    expected[L"Units.FormworkHoleDimPrecision"] = 3;
    EXPECT_TRUE(SameSets(expected, StoredValues(L"Back")));
}

TEST_F(FormworkJobSettingsTest, CrossSectionAndHoleUnitsOfOlderSetsTakeTheLengthUnits) {
    ZEFTFormworkJobSettings settings;
    Store(L"Old", {{L"Version", 2},
                   {L"Units.Length", L"cm"},
                   {L"Units.PrintfLength", L"%.1lf"},
                   {L"Units.LengthPrecision", 1},
                   {L"Units.LengthCoeff", 100.0}});

    ASSERT_TRUE(settings.ReadJobSettings(L"Old", nullptr, kReadWrite));
    const auto& u = settings.Units;
    EXPECT_EQ(u.FormworkCrossDim, L"cm");
    EXPECT_EQ(u.FormworkHoleDim, L"cm");
    EXPECT_EQ(u.PrintfFormworkCrossDim, L"%.1lf");
    EXPECT_EQ(u.PrintfFormworkHoleDim, L"%.1lf");
    EXPECT_EQ(u.FormworkCrossDimPrecision, 1);
    EXPECT_EQ(u.FormworkHoleDimPrecision, 1);
    EXPECT_DOUBLE_EQ(u.FormworkCrossDimCoeff, 100.0);
    EXPECT_DOUBLE_EQ(u.FormworkHoleDimCoeff, 100.0);
    // Values that were never split off keep their defaults.
    EXPECT_EQ(u.FormworkVolume, L"m3");
}

// Layout 1 kept a hatch type instead of the hatch mode; a set without any version is older
// still and read the same way.
TEST_F(FormworkJobSettingsTest, OlderSetsGiveTheSectionHatchModeByHatchType) {
    struct Case {
        std::optional<int> version;
        int hatchType;
        int expected;
    };
    const Case cases[] = {{1, 0, 3}, {1, 5, 0}, {std::nullopt, 0, 3}, {2, 0, 1}};
    for (const Case& c : cases) {
        ZEFTFormworkJobSettings settings;
        StoredSet stored = StoredValues(L"Standard");
        stored.erase(L"Version");
        if (c.version)
            stored[L"Version"] = *c.version;
        stored[L"Found.Sect.HatchType"] = c.hatchType;
        stored[L"Found.Sect.HatchMode"] = 1;  // read from layout 2 on only
        Store(L"Old", stored);

        EXPECT_TRUE(settings.ReadJobSettings(L"Old", nullptr, kReadWrite));
        EXPECT_EQ(settings.Found.Sect.HatchMode, c.expected)
            << "version " << c.version.value_or(0) << ", hatch type " << c.hatchType;
    }
}

TEST_F(FormworkJobSettingsTest, GetVariableKeepsTheFirstEighteen) {
    ZEFTFormworkJobSettings settings;
    EXPECT_EQ(settings.GetVariable(VAR_COMPANY_LOGO), &settings.Variables.sVAR_COMPANY_LOGO);
    EXPECT_EQ(settings.GetVariable(VAR_INV_NAME), nullptr);
}

TEST_F(FormworkJobSettingsTest, AssignmentCopiesOnlyTheFormworkMembers) {
    ZEFTFormworkJobSettings target;
    ZEFTFormworkJobSettings source;
    source.Units.WorkUnits = L"cm";
    source.Found.Out.BlankHatchMode_ByElementType[3].HatchName = L"NET";
    source.Variables.sVAR_USER_NAME = L"Source";
    source.PageSet.Frame = 9;
    source.AddSettingName(L"Other");

    target = source;

    EXPECT_EQ(target.Units.WorkUnits, L"cm");
    EXPECT_EQ(target.Found.Out, source.Found.Out);
    EXPECT_EQ(target.Variables.sVAR_USER_NAME, L"Default User Name");
    EXPECT_EQ(target.PageSet.Frame, 2);
    EXPECT_EQ(target.GetSettingSize(), 1);
}

// --- Settings read while one drawing is copied into another -----------------------------------

class FormworkLinetypeTranslationTest : public FormworkJobSettingsTest {
  protected:
    void SetUp() override {
        FormworkJobSettingsTest::SetUp();
        m_other = std::make_unique<QvDbDatabase>();
    }
    void TearDown() override {
        m_other.reset();
        FormworkJobSettingsTest::TearDown();
    }

    QvDbDatabase* Other() const { return m_other.get(); }

    static QvDbObjectId AddLinetype(QvDbDatabase* database, const std::wstring& name) {
        QvDbLinetypeTable* table = nullptr;
        EXPECT_EQ(database->getLinetypeTable(table, QvDb::kForWrite), Vstr::eOk);
        if (!table)
            return QvDbObjectId::kNull;
        auto record = std::make_unique<QvDbLinetypeTableRecord>();
        EXPECT_EQ(record->setName(name.c_str()), Vstr::eOk);
        QvDbObjectId id;
        EXPECT_EQ(table->add(id, record.get()), Vstr::eOk);
        record.release()->close();
        table->close();
        return id;
    }

  private:
    std::unique_ptr<QvDbDatabase> m_other;
};

struct LinetypeSlot {
    const char* name;
    QvDbObjectId* id;
    bool translated;
};

// The drawing-wide line styles are translated; the per-element-kind tables, the endings and the
// dimension style are not.
std::vector<LinetypeSlot> LinetypeSlots(ZEFTFormworkJobSettings& s) {
    return {
        {"Found.Out.VisibLineStylId", &s.Found.Out.VisibLineStylId, true},
        {"Found.Out.BlankLineStylId", &s.Found.Out.BlankLineStylId, true},
        {"Found.Sect.EdgeLineStylId", &s.Found.Sect.EdgeLineStylId, true},
        {"Stor.StylId", &s.Stor.StylId, true},
        {"Stor.Out.VisibLineStylId", &s.Stor.Out.VisibLineStylId, true},
        {"Stor.Out.BlankLineStylId", &s.Stor.Out.BlankLineStylId, true},
        {"Stor.Sect.EdgeLineStylId", &s.Stor.Sect.EdgeLineStylId, true},
        {"Sect.Out.VisibLineStylId", &s.Sect.Out.VisibLineStylId, true},
        {"Sect.Out.BlankLineStylId", &s.Sect.Out.BlankLineStylId, true},
        {"Sect.Sect.EdgeLineStylId", &s.Sect.Sect.EdgeLineStylId, true},
        {"Elev.Out.VisibLineStylId", &s.Elev.Out.VisibLineStylId, true},
        {"Elev.Out.BlankLineStylId", &s.Elev.Out.BlankLineStylId, true},
        {"View.Out.VisibLineStylId", &s.View.Out.VisibLineStylId, true},
        {"View.Out.BlankLineStylId", &s.View.Out.BlankLineStylId, false},
        {"Found.Out.VisibOutlineMode_ByElementType[0].LineStylId",
         &s.Found.Out.VisibOutlineMode_ByElementType[0].LineStylId, false},
        {"Stor.Sect.EdgeLineMode_ByElementType[2].LineStylId",
         &s.Stor.Sect.EdgeLineMode_ByElementType[2].LineStylId, false},
        {"Sect.Ending.EndingLineStyleId", &s.Sect.Ending.EndingLineStyleId, false},
        {"Elev.Ending.EndingLineStyleId", &s.Elev.Ending.EndingLineStyleId, false},
        {"Dims.DimensionalStyleId", &s.Dims.DimensionalStyleId, false},
    };
}

TEST_F(FormworkLinetypeTranslationTest, ReadInACopyScopeNamesTheLinetypesOfTheSecondDrawing) {
    ZEFTFormworkJobSettings written;
    const std::vector<LinetypeSlot> slots = LinetypeSlots(written);
    // One linetype per slot, so that a slot given another's linetype shows. The second drawing
    // gets its linetypes in the other order and one more, so no id of it equals one of ours.
    std::vector<QvDbObjectId> ours;
    std::vector<QvDbObjectId> theirs(slots.size());
    AddLinetype(Other(), L"Spare");
    for (std::size_t i = 0; i < slots.size(); ++i)
        ours.push_back(AddLinetype(Db(), L"Line" + std::to_wstring(i)));
    for (std::size_t i = slots.size(); i-- > 0;)
        theirs[i] = AddLinetype(Other(), L"Line" + std::to_wstring(i));
    for (std::size_t i = 0; i < slots.size(); ++i) *slots[i].id = ours[i];
    ASSERT_TRUE(written.WriteJobSettings(L"Lines", nullptr));

    struct Case {
        const char* what;
        bool scoped;
        QvDbDatabase* second;
        bool translates;
    };
    const Case cases[] = {
        {"no scope", false, nullptr, false},
        {"scope within one drawing", true, Db(), false},
        {"scope between two drawings", true, Other(), true},
    };
    for (const Case& c : cases) {
        ZEFTFormworkJobSettings read;
        std::optional<ZeftDoubleDbScope> scope;
        if (c.scoped)
            scope.emplace(Db(), c.second);
        ASSERT_TRUE(read.ReadJobSettings(L"Lines", nullptr, kReadWrite)) << c.what;
        const std::vector<LinetypeSlot> readSlots = LinetypeSlots(read);
        for (std::size_t i = 0; i < readSlots.size(); ++i) {
            const bool translated = c.translates && readSlots[i].translated;
            EXPECT_EQ(*readSlots[i].id, translated ? theirs[i] : ours[i])
                << c.what << ": " << readSlots[i].name;
        }
    }
}

TEST_F(FormworkLinetypeTranslationTest, LinetypeMissingInTheSecondDrawingLeavesNoForeignId) {
    const QvDbObjectId ours = AddLinetype(Db(), L"Dashed");
    const QvDbObjectId shared = AddLinetype(Db(), L"Hidden");
    const QvDbObjectId theirs = AddLinetype(Other(), L"HIDDEN");
    ZEFTFormworkJobSettings settings;
    settings.Stor.StylId = ours;
    settings.Elev.Out.BlankLineStylId = shared;
    settings.View.Out.VisibLineStylId = Db()->continuousLinetype();
    ASSERT_TRUE(settings.WriteJobSettings(L"Lines", nullptr));

    ZeftDoubleDbScope scope(Db(), Other());
    // A set that is not stored is not read, and nothing is translated either.
    EXPECT_FALSE(settings.ReadJobSettings(L"Missing", nullptr, kReadWrite));
    EXPECT_EQ(settings.Stor.StylId, ours);

    ASSERT_TRUE(settings.ReadJobSettings(L"Lines", nullptr, kReadWrite));
    EXPECT_TRUE(settings.Stor.StylId.isNull());
    EXPECT_EQ(settings.Elev.Out.BlankLineStylId, theirs);  // names compare without case
    EXPECT_EQ(settings.View.Out.VisibLineStylId, Other()->continuousLinetype());
    EXPECT_TRUE(settings.Found.Out.VisibLineStylId.isNull());  // null stays null
}

// --- Mended faults -----------------------------------------------------------------------------

// Integer members without a default start at 0 (never undefined) and keep their value when a
// stored set lacks them.
TEST_F(FormworkJobSettingsTest, MembersWithoutDefaultStartAtZeroAndKeepTheirValue) {
    ZEFTFormworkJobSettings settings;
    EXPECT_EQ(settings.Dims.GroupLineDef, 0);
    EXPECT_EQ(settings.Dims.CutVstrSpline, 0);
    EXPECT_EQ(settings.Dims.CutKordFoundSlab, 0);

    settings.Dims.CutAxis = 7;
    settings.Initialize();  // gives these members no value
    EXPECT_EQ(settings.Dims.CutAxis, 7);
    Store(L"Sparse", {{L"Version", 2}});
    ASSERT_TRUE(settings.ReadJobSettings(L"Sparse", nullptr, kReadWrite));
    EXPECT_EQ(settings.Dims.CutAxis, 7);
}

TEST_F(FormworkJobSettingsTest, DefaultsOfAMissingSetGoUnderItsOwnName) {
    StoreNames({L"Plans"}, L"Plans");
    const StoredSet standard = {{L"Version", 2}, {L"Curves.CircleParts", 12}};
    Store(L"Standard", standard);

    ZEFTFormworkJobSettings settings;

    EXPECT_EQ(settings.Curves.CircleParts, 128);
    EXPECT_TRUE(SameSets(standard, StoredValues(L"Standard")));
    EXPECT_TRUE(SetStored(L"Plans"));
}

TEST_F(FormworkJobSettingsTest, ConstructionOnADictionaryStoresUnderTheNameInForce) {
    StoreNames({L"Plans"}, L"Plans");
    QvDbDictionary* dict = ZEFTGetDict(QvDbDictionary::desc(), DICT_PROJECT_SETTINGS,
                                       QvDb::kForWrite, DICT_INST_CURRENT, Db());
    ASSERT_NE(dict, nullptr);

    ZEFTFormworkJobSettings settings(dict);

    EXPECT_TRUE(SetStored(L"Plans"));
    EXPECT_FALSE(SetStored(L"Standard"));
}

TEST_F(FormworkJobSettingsTest, NoRegistryIsReportedAsFailure) {
    ZEFTFormworkJobSettings settings;
    KeeperHeldOpen held(Db());
    ASSERT_TRUE(held.Held());

    EXPECT_FALSE(settings.Save());
    EXPECT_FALSE(settings.Read());
}

}  // namespace
