// Section texts of the analysis product: reading both syntaxes, writing the current one, and
// reading back what was written.

#include <gtest/gtest.h>
#include <qvhost/dbents.h>
#include <sectioncatalog/sectiontext.h>
#include <sharedmodel/catalogrecords.h>
#include <win/text.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Points = std::vector<QvGePoint2d>;

// Every contour of the cross-section as its vertices (closing repeat left out) and hole flag.
struct Outline {
    Points points;
    std::vector<double> bulges;
    bool hole = false;
};

std::vector<Outline> OutlinesOf(const ZEFTCrossSection& cs) {
    std::vector<Outline> out;
    for (int s = 0; s < cs.numSections(); ++s) {
        ZEFTSection section;
        EXPECT_TRUE(cs.getSectionAt(s, section));
        for (int c = 0; c < section.numContours(); ++c) {
            ZEFTContour contour;
            QvDbPolyline pl;
            EXPECT_TRUE(section.getContourAt(c, contour));
            EXPECT_TRUE(contour.getPolyline(pl));
            Outline outline;
            outline.hole = contour.getIsHole();
            for (unsigned i = 0; i < pl.numVerts(); ++i) {
                QvGePoint2d p;
                double b = 0;
                (void)pl.getPointAt(i, p);
                (void)pl.getBulgeAt(i, b);
                outline.points.push_back(p);
                outline.bulges.push_back(b);
            }
            // Held explicitly closed.
            EXPECT_GE(outline.points.size(), 2u);
            EXPECT_EQ(outline.points.front(), outline.points.back());
            outline.points.pop_back();
            outline.bulges.pop_back();
            out.push_back(outline);
        }
    }
    return out;
}

void ExpectPoints(const Points& got, const Points& expected, double tolerance = 1e-9) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, tolerance) << i;
        EXPECT_NEAR(got[i].y, expected[i].y, tolerance) << i;
    }
}

class SectionTextTest : public ::testing::Test {
  protected:
    SectionTextTest() { (void)m_analyser.attachSection(&m_cs); }
    int Read(const wchar_t* text, double dx = 0, double dy = 0, double angle = 0) {
        return m_analyser.setDefinition(text, dx, dy, angle);
    }

    ZEFTCrossSection m_cs;
    ZEFTKALVOAnalyser m_analyser;
};

TEST_F(SectionTextTest, LegacyTextsGiveOuterContoursPlacedByTheirMinimumCorner) {
    struct Case {
        const wchar_t* text;
        double dx, dy;
        std::vector<Points> contours;
        QvGePoint2d min, max;
    };
    const Case cases[] = {
        {L"0.5#0-0:100-0:100-200:0-200",
         0,
         0,
         {{{0, 0}, {50, 0}, {50, 100}, {0, 100}}},
         {0, 0},
         {50, 100}},
        {L"0.5#0-0:100-0:100-200:0-200",
         25,
         50,
         {{{-25, -50}, {25, -50}, {25, 50}, {-25, 50}}},
         {-25, -50},
         {25, 50}},
        {L" 1 # 0-0 :10-0:10-10|2-2:8-2:8-8 ",
         0,
         0,
         {{{0, 0}, {10, 0}, {10, 10}}, {{2, 2}, {8, 2}, {8, 8}}},
         {0, 0},
         {10, 10}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Read(c.text, c.dx, c.dy), 0) << c.text;
        const std::vector<Outline> outlines = OutlinesOf(m_cs);
        ASSERT_EQ(outlines.size(), c.contours.size()) << c.text;
        EXPECT_EQ(m_cs.numSections(), 1);
        for (std::size_t i = 0; i < outlines.size(); ++i) {
            EXPECT_FALSE(outlines[i].hole);
            ExpectPoints(outlines[i].points, c.contours[i]);
        }
        QvGePoint2d max, min;
        m_cs.getGeomExtents(max, min);
        EXPECT_NEAR(min.x, c.min.x, 1e-9);
        EXPECT_NEAR(min.y, c.min.y, 1e-9);
        EXPECT_NEAR(max.x, c.max.x, 1e-9);
        EXPECT_NEAR(max.y, c.max.y, 1e-9);
        EXPECT_EQ(ZEFTKALVOAnalyser::getShapeUnits(c.text), L"m");
    }
}

TEST_F(SectionTextTest, BadTextsAreSyntaxErrorsAndNeverVertices) {
    ASSERT_EQ(Read(L"1#0-0:10-0:10-10"), 0);
    const ZEFTCrossSection before = m_cs;
    const wchar_t* legacy[] = {
        L"#0-0:10-0:10-10",
        L"inf#0-0:10-0:10-10",
        L"nan#0-0:10-0:10-10",
        L"1e999#0-0:10-0:10-10",
        L"1#0-0:10-x",
        L"1#0-0:10-0:",
        L"1#",
        L"1#0 -0",
        L"1#99999999999-0",
    };
    for (const wchar_t* text : legacy) {
        EXPECT_EQ(Read(text), 1) << text;
        EXPECT_TRUE(m_cs == before) << text;  // the legacy reading changes nothing on failure
    }
    const wchar_t* current[] = {
        L"\"mm\" ( ( (S ( (X 0 0) (L 1 0) (L 1 1) ) 0 ( ) ) ) )",
        L"\"mm\" ( ( (S ( (L 0 inf) (L 1 0) (L 1 1) ) 0 ( ) ) ) )",
        L"\"mm\" ( ( (S ( (L nan 0) (L 1 0) (L 1 1) ) 0 ( ) ) ) )",
        L"\"mm\" ( ( (S ( (L 1e39 0) (L 1 0) (L 1 1) ) 0 ( ) ) ) )",
        L"\"mm\" ( ( (S ( (A 0 0 1 0) ) 0 ( ) ) ) )",
        L"\"mm\" ( ( (S ( (L 0 0) (L 1 0) (L 1 1) ) x ( ) ) ) )",
        L"\"mm\" ( ( (S ( (L 0 0) (L 1 0) (L 1 1) ) 0( ) ) ) )",
        L"\"mm\" ( ( (S ( (L 0 0) (L 1 0",
        L"\"mm ( ( (S",
        L"no quotes",
        L"\"mm\" x",
    };
    for (const wchar_t* text : current) {
        EXPECT_EQ(Read(text), 1) << text;
        EXPECT_EQ(m_cs.numSections(), 0) << text;  // emptied first; the group never completed
    }
    EXPECT_EQ(Read(nullptr), -1);
    EXPECT_EQ(Read(L""), -1);
}

TEST_F(SectionTextTest, CurrentSyntaxWithHolesArcsAndSinglePrecision) {
    ASSERT_EQ(Read(L"\"mm\" ( ( (S ( (L 0 0) (L 100 0) (L 100 200) (L 0 200) ) 1 ( (H ( (L 10 10) "
                   L"(L 90 10) (L 90 190) (L 10 190) ) ) ) ) ) )"),
              0);
    std::vector<Outline> outlines = OutlinesOf(m_cs);
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_FALSE(outlines[0].hole);
    EXPECT_TRUE(outlines[1].hole);
    ExpectPoints(outlines[1].points, {{10, 10}, {90, 10}, {90, 190}, {10, 190}});

    // A half circle from (50, 0) back along the diameter.
    ASSERT_EQ(Read(L"\"in\"(((S((A 0 0 50 0 3.14159265)(L -50 0))7(  )))"), 1)
        << "the group's inner list follows its count after one character";
    ASSERT_EQ(Read(L"\"in\"(((S((A 0 0 50 0 3.14159265)(L -50 0))7 ()))"), 0);
    outlines = OutlinesOf(m_cs);
    ASSERT_EQ(outlines.size(), 1u);
    ExpectPoints(outlines[0].points, {{50, 0}, {-50, 0}}, 1e-4);
    EXPECT_NEAR(outlines[0].bulges[0], 1.0, 1e-6);
    EXPECT_EQ(ZEFTKALVOAnalyser::getShapeUnits(L"\"in\"(((S"), L"in");

    ASSERT_EQ(Read(L"\"mm\" ( ( (S ( (L 1234.567891 0) (L 2000 0) (L 2000 1) ) 0 ( ) ) ) )"), 0);
    outlines = OutlinesOf(m_cs);
    EXPECT_EQ(outlines[0].points[0].x, static_cast<double>(1234.567891f));
}

TEST(SectionTextUnits, UnitTextBetweenTheFirstTwoQuotes) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {nullptr, L""},   {L"", L""},       {L"\"mm\" (", L"mm"}, {L"x \"in\"(", L"in"},
        {L"\"mm (", L""}, {L"1#0-0", L"m"}, {L"\"\"", L""},
    };
    for (const auto& [text, unit] : cases) {
        EXPECT_EQ(ZEFTKALVOAnalyser::getShapeUnits(text), unit);
    }
}

TEST_F(SectionTextTest, RecordScalesByItsCrossFactorWhateverTheReadingGave) {
    ZEFTDBProfileData record;
    record.symbol = L"0.5#0-0:100-0:100-200:0-200";
    record.sectionValues[17] = 25;  // VPY
    record.sectionValues[19] = 50;  // VPZ
    record.unitFactor = 1000.0;     // metres to millimetres
    ASSERT_EQ(m_analyser.setDefinitionByData(record), 0);
    QvGePoint2d max, min;
    m_cs.getGeomExtents(max, min);
    EXPECT_NEAR(min.x, -25000, 1e-6);
    EXPECT_NEAR(max.y, 50000, 1e-6);

    record.symbol = L"";
    EXPECT_EQ(m_analyser.setDefinitionByData(record), -1);
    record.symbol = L"\"mm\" ( ( (S ( (L 0 0) (L 2 0) (L 2 2) ) 0 ( ) ) ( (S ( (Q";
    record.unitFactor = 10.0;
    EXPECT_EQ(m_analyser.setDefinitionByData(record), 1);
    ASSERT_EQ(m_cs.numSections(), 1);  // what was read before the error stays, scaled
    m_cs.getGeomExtents(max, min);
    EXPECT_NEAR(max.x, 20, 1e-9);
}

// A cross-section with two sections: a plate with a hole of two half circles, and a triangle.
ZEFTCrossSection Sample() {
    ZEFTCrossSection cs;
    ZEFTKALVOAnalyser analyser;
    (void)analyser.attachSection(&cs);
    EXPECT_EQ(analyser.setDefinition(
                  L"\"mm\" ( ( (S ( (L 0 0) (L 100.25 0) (L 100.25 200) (L 0 200) ) 1 ( (H ( "
                  L"(A 50 100 10 0 3.14159265358979) (A 50 100 10 3.14159265358979 "
                  L"3.14159265358979) ) ) ) ) ) ( (S ( (L 200 0) (L 300 0) (L 250 -86.6) ) 0 ( ) "
                  L") ) )",
                  0, 0, 0),
              0);
    return cs;
}

TEST(SectionTextPresenter, WhatIsWrittenReadsBackToTheSameGeometry) {
    const ZEFTCrossSection cs = Sample();
    for (int metric : {1, 0}) {
        ZEFTKALVOPresenter presenter;
        presenter.metric = metric;
        ASSERT_TRUE(presenter.attachSection(&cs));
        CString text;
        ASSERT_TRUE(presenter.getDefinition(text, 0));
        EXPECT_EQ(ZEFTKALVOAnalyser::getShapeUnits(text), metric != 0 ? L"mm" : L"in");

        ZEFTCrossSection back;
        ZEFTKALVOAnalyser analyser;
        (void)analyser.attachSection(&back);
        ASSERT_EQ(analyser.setDefinition(text, 0, 0, 0), 0) << win::Utf8FromWide(text.str());
        const std::vector<Outline> a = OutlinesOf(cs);
        const std::vector<Outline> b = OutlinesOf(back);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].hole, b[i].hole);
            ExpectPoints(b[i].points, a[i].points, 1e-4);
            ASSERT_EQ(a[i].bulges.size(), b[i].bulges.size());
            for (std::size_t j = 0; j < a[i].bulges.size(); ++j) {
                EXPECT_NEAR(a[i].bulges[j], b[i].bulges[j], 1e-6);
            }
        }
        EXPECT_NEAR(back.getArea(), cs.getArea(), 1e-6 * cs.getArea());
    }
}

TEST(SectionTextPresenter, NothingToWriteAndHolesWithoutOuterContour) {
    ZEFTKALVOPresenter presenter;
    CString text(L"old");
    EXPECT_FALSE(presenter.getDefinition(text, 0));
    EXPECT_TRUE(text.IsEmpty());

    // A section whose only contour is a hole: the hole is dropped.
    ZEFTCrossSection cs;
    ZEFTSection section;
    QvDbPolyline pl;
    for (const QvGePoint2d& p :
         {QvGePoint2d(0, 0), QvGePoint2d(1, 0), QvGePoint2d(1, 1), QvGePoint2d(0, 0)}) {
        (void)pl.addVertexAt(pl.numVerts(), p);
    }
    ZEFTContour hole;
    ASSERT_EQ(hole.setPolyline(&pl), 0);
    (void)hole.setIsHole(true);
    ASSERT_EQ(section.addContour(hole), 0);
    (void)cs.addSection(section);
    ASSERT_TRUE(presenter.attachSection(&cs));
    ASSERT_TRUE(presenter.getDefinition(text, 0));
    EXPECT_EQ(text, L"\"mm\" ( )");
    EXPECT_FALSE(presenter.getDefinition(text, 1));
}

TEST(SectionTextLocale, DecimalCommaLocaleChangesNothing) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    std::string error;
    const std::vector<std::string> lines =
        sectioncatalog::sectionTextLines(L"0.5#0-0:100-0:100-200:0-200", error);
    const std::vector<std::string> current = sectioncatalog::sectionTextLines(
        L"\"mm\" ( ( (S ( (L 0.5 0) (L 2.5 0) (L 2.5 1.25) ) 0 ( ) ) ) )", error);
    const ZEFTCrossSection cs = Sample();
    ZEFTKALVOPresenter presenter;
    (void)presenter.attachSection(&cs);
    CString text;
    const bool written = presenter.getDefinition(text, 0);
    std::setlocale(LC_ALL, saved.c_str());

    EXPECT_EQ(lines, std::vector<std::string>{"(0,0), (50,0), (50,100), (0,100)"});
    EXPECT_EQ(current, std::vector<std::string>{"(0.5,0), (2.5,0), (2.5,1.25)"});
    ASSERT_TRUE(written);
    EXPECT_NE(text.Find(L"100.25"), -1);
    EXPECT_EQ(text.Find(L','), -1);
}

TEST(SectionTextLines, OneLinePerContourOrTheReason) {
    std::string error;
    EXPECT_EQ(sectioncatalog::sectionTextLines(L"1#0-0:10-0:10-10|2-2:8-2:8-8", error),
              (std::vector<std::string>{"(0,0), (10,0), (10,10)", "(2,2), (8,2), (8,8)"}));
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(sectioncatalog::sectionTextLines(L"nan#0-0:1-0:1-1", error).empty());
    EXPECT_FALSE(error.empty());
}

}  // namespace
