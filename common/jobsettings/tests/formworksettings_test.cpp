#include "jobsettings/formworksettings.h"

#include <gtest/gtest.h>

#include "jobset_testutil.h"

using namespace jobsettest;
using namespace ZeFTPrjReg;

namespace {

constexpr int kKinds[] = {2, 4, 3, 5, 20, 9, 10, 17, 11, 12, 22, 7, 6, 15, 16};
constexpr bool IsOpening(int kind) {
    return kind == 9 || kind == 10 || kind == 11 || kind == 12 || kind == 22;
}

class FormworkStructuresTest : public DisciplineDrawing {
  protected:
    FormworkStructuresTest() : DisciplineDrawing(ZEFTCONTEXT_FORMWORK) {}

    // A registry whose current key is the empty key "\Test".
    std::unique_ptr<TRegistry> TestKey() {
        auto reg = SettingsRegistry();
        reg->DestroyKey(L"\\Test");
        EXPECT_TRUE(reg->OpenKey(L"\\Test", true));
        return reg;
    }
    static std::size_t ValueCount(const TRegistry& reg) {
        return reg.GetCurrentKey()->Values().size();
    }
};

struct OutlineTableDefaults {
    const char* table;
    XOutlineMode_ByElementType (*get)();
    int solidColor, openingColor, solidWidth, openingWidth;
};

const OutlineTableDefaults kOutlineTables[] = {
    {"XOUTLINE visible", [] { return XOUTLINE().VisibOutlineMode_ByElementType; }, 150, 160, 18,
     18},
    {"XOUTLINE hidden", [] { return XOUTLINE().BlankOutlineMode_ByElementType; }, 40, 50, 18, 18},
    {"XSECTION edges", [] { return XSECTION().EdgeLineMode_ByElementType; }, 7, 252, 50, 30},
};

struct HatchTableDefaults {
    const char* table;
    XHatchMode_ByElementType (*get)();
    int color;
    double scale, angle;
};

const HatchTableDefaults kHatchTables[] = {
    {"XOUTLINE visible", [] { return XOUTLINE().VisibHatchMode_ByElementType; }, 151, 30.0, 90.0},
    {"XOUTLINE hidden", [] { return XOUTLINE().BlankHatchMode_ByElementType; }, 41, 30.0, 0.0},
    {"XSECTION", [] { return XSECTION().HatchMode_ByElementType; }, 253, 30.0, 0.0},
};

TEST_F(FormworkStructuresTest, TablesHoldFifteenKindsWithTheirStyles) {
    const QvDbObjectId continuous = Db()->continuousLinetype();
    ASSERT_FALSE(continuous.isNull());
    for (const OutlineTableDefaults& t : kOutlineTables) {
        const XOutlineMode_ByElementType table = t.get();
        ASSERT_EQ(table.size(), std::size(kKinds)) << t.table;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const int kind = kKinds[i];
            EXPECT_EQ(table[i].ElementKind, kind) << t.table;
            EXPECT_EQ(table[i].LineColor, IsOpening(kind) ? t.openingColor : t.solidColor)
                << t.table << " kind " << kind;
            EXPECT_EQ(table[i].LineWidth, IsOpening(kind) ? t.openingWidth : t.solidWidth)
                << t.table << " kind " << kind;
            EXPECT_EQ(table[i].LineStylId, continuous) << t.table;
        }
    }
    for (const HatchTableDefaults& t : kHatchTables) {
        const XHatchMode_ByElementType table = t.get();
        ASSERT_EQ(table.size(), std::size(kKinds)) << t.table;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const int kind = kKinds[i];
            EXPECT_EQ(table[i].ElementKind, kind) << t.table;
            EXPECT_EQ(table[i].HatchName, IsOpening(kind) ? L"SOLID" : L"ANSI33") << t.table;
            EXPECT_EQ(table[i].HatchColor, t.color) << t.table;
            EXPECT_DOUBLE_EQ(table[i].HatchScale, t.scale) << t.table;
            EXPECT_DOUBLE_EQ(table[i].HatchAngle, t.angle) << t.table;
        }
    }
}

TEST_F(FormworkStructuresTest, PlainDefaults) {
    const XOUTLINE outline;
    EXPECT_TRUE(outline.VisibLineStylId.isNull());
    EXPECT_EQ(outline.VisibLineColor, 0);  // given by every holder; 0 until then
    EXPECT_EQ(outline.VisibHatchName, L"ANSI33");
    EXPECT_EQ(outline.VisibHatchColor, 151);
    EXPECT_DOUBLE_EQ(outline.VisibHatchAngle, 90.0);
    EXPECT_EQ(outline.BlankHatchColor, 41);
    EXPECT_FALSE(outline.BlankHatchRemoveOverlapped);

    const XSECTION section;
    EXPECT_TRUE(section.HatchName.IsEmpty());
    EXPECT_EQ(section.EdgeLineColor, 0);
    EXPECT_EQ(section.HatchMode, 0);

    const XENDING ending;
    EXPECT_EQ(ending.EndingLineStyleId, Db()->continuousLinetype());
    EXPECT_EQ(ending.EndingLineColor, 2);
    EXPECT_EQ(ending.EndingLineWidth, 25);
    EXPECT_DOUBLE_EQ(ending.EndingLineOutsideLength, 300.0);

    const XRANGE range;
    EXPECT_TRUE(range.RangeId.isNull());
    EXPECT_TRUE(range.RangeText.IsEmpty());
}

TEST(FormworkStructuresWithoutDrawing, LinetypesAreNull) {
    QvDbWorkingDatabaseScope none(nullptr);
    EXPECT_TRUE(XENDING().EndingLineStyleId.isNull());
    EXPECT_TRUE(XOUTLINE().VisibOutlineMode_ByElementType[0].LineStylId.isNull());
}

TEST_F(FormworkStructuresTest, WritingStoresEveryMember) {
    struct Case {
        const char* structure;
        bool (*write)(TRegistry&);
        std::size_t values;
    };
    const Case cases[] = {
        // 22 plain members, two outline tables of 15 x 3 and two hatch tables of 15 x 4.
        {"XOUTLINE",
         [](TRegistry& r) {
             XOUTLINE o;
             return RWXOutlineSturcture(r, false, L"P", o);
         },
         232},
        // 10 plain members, one outline table and one hatch table.
        {"XSECTION",
         [](TRegistry& r) {
             XSECTION s;
             return RWXSectionSturcture(r, false, 1, L"P", s);
         },
         115},
        {"XENDING",
         [](TRegistry& r) {
             XENDING e;
             return RWXEndingStructure(r, false, L"P", e);
         },
         5},
    };
    for (const Case& c : cases) {
        auto reg = TestKey();
        EXPECT_TRUE(c.write(*reg)) << c.structure;
        EXPECT_EQ(ValueCount(*reg), c.values) << c.structure;
    }
}

TEST_F(FormworkStructuresTest, ValueNamesFollowPrefixMemberAndKind) {
    auto reg = TestKey();
    XOUTLINE o;
    XSECTION s;
    ASSERT_TRUE(RWXOutlineSturcture(*reg, false, L"Found.Out", o));
    ASSERT_TRUE(RWXSectionSturcture(*reg, false, 2, L"Found.Sect", s));

    int color = 0;
    EXPECT_TRUE(reg->ReadInteger(
        L"Found.Out.VisibOutlineMode_ByElementType.vOutlineStyle2.LineColor", color));
    EXPECT_EQ(color, 150);
    EXPECT_TRUE(reg->ReadInteger(
        L"Found.Out.BlankOutlineMode_ByElementType.vOutlineStyle22.LineColor", color));
    EXPECT_EQ(color, 50);
    ZEFTString hatch;
    EXPECT_TRUE(
        reg->ReadString(L"Found.Sect.HatchMode_ByElementType.vHatchStyle9.HatchName", hatch));
    EXPECT_EQ(hatch, L"SOLID");
    double angle = 0;
    EXPECT_TRUE(
        reg->ReadFloat(L"Found.Out.VisibHatchMode_ByElementType.vHatchStyle16.HatchAngle", angle));
    EXPECT_DOUBLE_EQ(angle, 90.0);
    EXPECT_TRUE(reg->GetCurrentKey()->ValueExists(L"Found.Sect.HatchMode"));
    EXPECT_FALSE(reg->GetCurrentKey()->ValueExists(L"Found.Sect.HatchType"));
    EXPECT_TRUE(reg->GetCurrentKey()->ValueExists(L"Found.Out.BlankHatchRemoveOverlapped"));
}

TEST_F(FormworkStructuresTest, ReadingBackGivesEqualStructures) {
    auto reg = TestKey();
    XOUTLINE o;
    o.VisibLineStylId = Db()->continuousLinetype();
    o.BlankOn = true;
    o.VisibLineColor = 3;
    o.BlankHatchName = L"NET";
    o.BlankHatchMode_ByElementType[4].HatchScale = 2.5;
    o.VisibOutlineMode_ByElementType[14].LineStylId = QvDbObjectId::kNull;
    XSECTION s;
    s.HatchMode = 2;
    s.HatchAngle = 45.0;
    s.EdgeLineMode_ByElementType[0].LineWidth = 70;
    XENDING e;
    e.EndingMode = 4;
    e.EndingLineStyleId = QvDbObjectId::kNull;
    ASSERT_TRUE(RWXOutlineSturcture(*reg, false, L"O", o));
    ASSERT_TRUE(RWXSectionSturcture(*reg, false, 2, L"S", s));
    ASSERT_TRUE(RWXEndingStructure(*reg, false, L"E", e));

    XOUTLINE o2;
    XSECTION s2;
    XENDING e2;
    EXPECT_TRUE(RWXOutlineSturcture(*reg, true, L"O", o2));
    EXPECT_TRUE(RWXSectionSturcture(*reg, true, 2, L"S", s2));
    EXPECT_TRUE(RWXEndingStructure(*reg, true, L"E", e2));
    EXPECT_EQ(o2, o);
    EXPECT_EQ(s2, s);
    EXPECT_EQ(e2, e);
}

TEST_F(FormworkStructuresTest, EntriesOfKindsTheTableLacksAreLeftAlone) {
    auto reg = TestKey();
    XOutlineMode_ByElementType table = XSECTION().EdgeLineMode_ByElementType;
    ASSERT_TRUE(RWXOutlineMode_ByElementTypeSturcture(*reg, false, L"P", table));
    reg->WriteInteger(L"P.vOutlineStyle8.LineColor", 99);
    const XOutlineMode_ByElementType before = table;

    EXPECT_TRUE(RWXOutlineMode_ByElementTypeSturcture(*reg, true, L"P", table));
    EXPECT_EQ(table, before);
}

TEST_F(FormworkStructuresTest, WritingStoresExactlyTheEntriesTheTableHolds) {
    auto reg = TestKey();
    const XHatchMode_ByElementType full = XOUTLINE().VisibHatchMode_ByElementType;
    XHatchMode_ByElementType two(full.begin(), full.begin() + 2);
    ASSERT_TRUE(RWXHatchMode_ByElementTypeSturcture(*reg, false, L"T", two));
    EXPECT_EQ(ValueCount(*reg), 8u);
    EXPECT_TRUE(reg->GetCurrentKey()->ValueExists(L"T.vHatchStyle4.HatchAngle"));
}

TEST_F(FormworkStructuresTest, MissingEntryValueKeepsItsMemberAndFailsTheRead) {
    auto reg = TestKey();
    XOutlineMode_ByElementType written = XOUTLINE().VisibOutlineMode_ByElementType;
    written[0].LineColor = 1;
    written[0].LineStylId = QvDbObjectId::kNull;
    written[0].LineWidth = 13;
    ASSERT_TRUE(RWXOutlineMode_ByElementTypeSturcture(*reg, false, L"T", written));
    reg->DeleteValue(L"T.vOutlineStyle2.LineWidth");

    XOutlineMode_ByElementType read = XOUTLINE().VisibOutlineMode_ByElementType;
    EXPECT_FALSE(RWXOutlineMode_ByElementTypeSturcture(*reg, true, L"T", read));
    EXPECT_EQ(read[0].LineColor, 1);
    EXPECT_TRUE(read[0].LineStylId.isNull());
    EXPECT_EQ(read[0].LineWidth, 18);
    EXPECT_EQ(read[1], written[1]);
}

TEST_F(FormworkStructuresTest, OlderSectionsGiveTheHatchModeByHatchType) {
    struct Case {
        long version;
        std::optional<int> hatchType;
        int hatchMode;  // stored beside it
        int expected;
        bool result;
    };
    const Case cases[] = {
        {1, 0, 1, 3, true}, {1, 2, 1, 0, true},
        {1, 5, 3, 0, true}, {2, 0, 1, 1, true},
        {3, 0, 2, 2, true}, {1, std::nullopt, 1, 9, false},  // nothing to go by: the mode stays
    };
    for (const Case& c : cases) {
        auto reg = TestKey();
        XSECTION stored;
        ASSERT_TRUE(RWXSectionSturcture(*reg, false, 2, L"S", stored));
        reg->WriteInteger(L"S.HatchMode", c.hatchMode);
        if (c.hatchType)
            reg->WriteInteger(L"S.HatchType", *c.hatchType);

        XSECTION read;
        read.HatchMode = 9;
        EXPECT_EQ(RWXSectionSturcture(*reg, true, c.version, L"S", read), c.result)
            << "version " << c.version;
        EXPECT_EQ(read.HatchMode, c.expected) << "version " << c.version;
    }
}

TEST_F(FormworkStructuresTest, EmptyTableReadsNothing) {
    auto reg = TestKey();
    XHatchMode_ByElementType empty;
    EXPECT_TRUE(RWXHatchMode_ByElementTypeSturcture(*reg, true, L"T", empty));
    EXPECT_TRUE(empty.empty());
}

TEST_F(FormworkStructuresTest, WithoutCurrentKeyNothingHappens) {
    auto reg = SettingsRegistry();
    ASSERT_FALSE(reg->OpenKey(L"\\No\\Such", false));
    XOUTLINE outline;
    outline.VisibLineColor = 5;
    const XOUTLINE before = outline;
    XENDING ending;

    EXPECT_FALSE(RWXOutlineSturcture(*reg, true, L"P", outline));
    EXPECT_FALSE(RWXOutlineSturcture(*reg, false, L"P", outline));
    EXPECT_FALSE(RWXEndingStructure(*reg, false, L"P", ending));
    EXPECT_EQ(outline, before);
}

}  // namespace
