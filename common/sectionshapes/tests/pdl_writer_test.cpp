// The script writer: its text, and scripts that read back into the same geometry.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <string>

#include <qvhost/dbregion.h>

#include "pdltesting.h"

using pdltest::ScriptRun;
using pdltest::runScript;
using pdltest::vertices;

namespace {

std::wstring written(const ZEFTCrossSection& cs) {
    ZEFTPDLPresenter writer;
    EXPECT_TRUE(writer.attachSection(&cs));
    ZEFTString text;
    EXPECT_TRUE(writer.getDefinition(text, 0));
    return text.str();
}

// Area of the symmetric difference of the two cross-sections' regions.
double symmetricDifference(const ZEFTCrossSection& a, const ZEFTCrossSection& b) {
    auto area = [](const ZEFTCrossSection& from, const ZEFTCrossSection& minus) {
        std::unique_ptr<QvDbRegion> left = from.createRegion();
        std::unique_ptr<QvDbRegion> right = minus.createRegion();
        if (!left) {
            return 0.0;
        }
        if (right && left->booleanOper(QvDb::kBoolSubtract, right.get()) != Vstr::eOk) {
            return 1e300;
        }
        double result = 0.0;
        (void)left->getArea(result);
        return result;
    };
    return area(a, b) + area(b, a);
}

// Reads text into a new cross-section.
ScriptRun readBack(const std::wstring& text) {
    ScriptRun run = runScript(text);
    EXPECT_TRUE(run.messages.empty()) << std::string(text.begin(), text.end());
    return run;
}

TEST(Writer, IndexPastTheListGivesFalseAndNothing) {
    ZEFTCrossSection cs;
    ZEFTPDLPresenter writer;
    ASSERT_TRUE(writer.attachSection(&cs));
    ZEFTString text(L"old");
    EXPECT_FALSE(writer.getDefinition(text, 1));
    EXPECT_TRUE(text.IsEmpty());
    ZEFTPDLPresenter empty;
    EXPECT_FALSE(empty.getDefinition(text, 0));
}

TEST(Writer, RectangleAsTheExampleShows) {
    const ScriptRun run = runScript(L"StartGroup(); StartContour(0, 0); LineTo(100, 0); LineTo(100, 50);"
                              L"LineTo(0, 50); LineTo(0, 0);");
    EXPECT_EQ(written(run.cs),
              L"Axis(0.000000,0.000000,0.000000);\r\n"
              L"StartGroup();\r\n"
              L"StartContour(0.000000,0.000000,ext);\r\n"
              L"LineTo(100.000000,0.000000);\r\n"
              L"LineTo(100.000000,50.000000);\r\n"
              L"LineTo(0.000000,50.000000);\r\n"
              L"LineTo(0.000000,0.000000);\r\n");
}

TEST(Writer, WithoutSectionsOnlyTheAxis) {
    const ScriptRun run = runScript(L"Axis(-2.5, 1, 2); DimLine(lin, 0, 0, 1, 0, 1); Point(1, 1);");
    EXPECT_EQ(written(run.cs), L"Axis(-2.500000,1.000000,2.000000);\r\n");
}

TEST(Writer, OverridesReplaceThePlacement) {
    const ScriptRun run = runScript(L"Axis(10, 1, 2); Circle(0, 0, 1);");
    ZEFTPDLPresenter writer;
    ASSERT_TRUE(writer.attachSection(&run.cs));
    const ZEFTSectionPoint at(7, 8);
    const double angle = 45;
    ASSERT_TRUE(writer.setOffset(&at, &angle));
    ZEFTString text;
    ASSERT_TRUE(writer.getDefinition(text, 0));
    EXPECT_EQ(text.str().rfind(L"Axis(45.000000,7.000000,8.000000);\r\n", 0), 0u);
}

TEST(Writer, QuarterCircleReadsBackWithTheSameBulge) {
    const double bulge = std::tan(M_PI / 8);
    const double c = 10 * std::sqrt(2.0);
    const ScriptRun run = runScript(L"StartContour(0, 0); ArcTo(" + std::to_wstring(c) + L", 0, -10, CCW);");
    const auto v = vertices(run.cs);
    ASSERT_GE(v.size(), 2u);
    ASSERT_NEAR(v[0].bulge, bulge, 1e-6);
    const std::wstring text = written(run.cs);
    EXPECT_NE(text.find(L",-10.000000,CCW);"), std::wstring::npos);
    const ScriptRun back = readBack(text);
    const auto w = vertices(back.cs);
    ASSERT_GE(w.size(), 2u);
    EXPECT_NEAR(w[0].bulge, v[0].bulge, 1e-6);
}

struct ArcShape {
    const char* name;
    double bulge;  // of the arc from (0, 0) to (10, 0)
};

class WriterArcs : public ::testing::TestWithParam<ArcShape> {};

// Half circles in either sense and arcs a hair from a half turn read back on their own side.
TEST_P(WriterArcs, ReadBackIntoTheSameArea) {
    const ArcShape& shape = GetParam();
    ZEFTCrossSection cs;
    ZEFTSection section;
    ZEFTContour contour;
    QvDbPolyline pl;
    // The arc is the top side of a 10 x 20 rectangle and bulges away from it: counter-clockwise
    // arcs run to the left, clockwise ones to the right.
    const double from = shape.bulge > 0 ? 10 : 0;
    const double to = 10 - from;
    ASSERT_EQ(pl.addVertexAt(0, QvGePoint2d(from, 0), shape.bulge), Vstr::eOk);
    ASSERT_EQ(pl.addVertexAt(1, QvGePoint2d(to, 0), 0), Vstr::eOk);
    ASSERT_EQ(pl.addVertexAt(2, QvGePoint2d(to, -20), 0), Vstr::eOk);
    ASSERT_EQ(pl.addVertexAt(3, QvGePoint2d(from, -20), 0), Vstr::eOk);
    ASSERT_EQ(pl.addVertexAt(4, QvGePoint2d(from, 0), 0), Vstr::eOk);
    ASSERT_EQ(contour.setPolyline(&pl), 0);
    ASSERT_EQ(section.addContour(contour), 0);
    ASSERT_EQ(cs.addSection(section), 0);
    const std::wstring text = written(cs);
    const ScriptRun back = readBack(text);
    const double area = cs.getArea();
    ASSERT_GT(area, 0);
    EXPECT_NEAR(back.cs.getArea(), area, 1e-6 * area) << shape.name;
    EXPECT_LT(symmetricDifference(cs, back.cs), 1e-6 * area) << shape.name;
}

INSTANTIATE_TEST_SUITE_P(
    Writer, WriterArcs,
    ::testing::Values(ArcShape{"ccw half circle", 1.0}, ArcShape{"cw half circle", -1.0},
                      ArcShape{"just below a half turn", 1.0 - 1e-9},
                      ArcShape{"just above a half turn", 1.0 + 1e-9},
                      ArcShape{"cw just above", -1.0 - 1e-9},
                      ArcShape{"cw just below", -1.0 + 1e-9}, ArcShape{"major arc", 3.0},
                      ArcShape{"cw major arc", -3.0}, ArcShape{"small arc", 0.05},
                      ArcShape{"nearly a full circle", 50.0}));

TEST(Writer, ClosingSegmentOfAFlagClosedOutlineIsWritten) {
    // A half-disc whose arc is the closing segment, the polyline closed by its flag only.
    ZEFTCrossSection cs;
    ZEFTSection section;
    ZEFTContour contour;
    QvDbPolyline pl;
    ASSERT_EQ(pl.addVertexAt(0, QvGePoint2d(0, 0), 0), Vstr::eOk);
    ASSERT_EQ(pl.addVertexAt(1, QvGePoint2d(10, 0), 1), Vstr::eOk);
    ASSERT_EQ(pl.setClosed(true), Vstr::eOk);
    ASSERT_EQ(contour.setPolyline(&pl), 0);
    ASSERT_EQ(section.addContour(contour), 0);
    ASSERT_EQ(cs.addSection(section), 0);
    const double area = cs.getArea();
    ASSERT_NEAR(area, M_PI * 25 / 2, 1e-6);
    const ScriptRun back = readBack(written(cs));
    EXPECT_NEAR(back.cs.getArea(), area, 1e-6 * area);
}

TEST(Writer, EmptyContourIsWrittenWithPlainZeros) {
    ZEFTCrossSection cs;
    ZEFTSection section;
    ZEFTContour outer;
    ZEFTContour hole;
    ASSERT_TRUE(hole.setIsHole(true));
    ASSERT_EQ(section.addContour(outer), 0);
    ASSERT_EQ(section.addContour(hole), 0);
    ASSERT_EQ(cs.addSection(section), 0);
    const std::wstring text = written(cs);
    EXPECT_NE(text.find(L"StartContour(0,0,ext);\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"StartContour(0,0,hole);\r\n"), std::wstring::npos);
}

TEST(Writer, PointsAndDimensionLinesReadBack) {
    const ScriptRun run = runScript(
        L"Axis(30, 1, 2); StartGroup(); Circle(0, 0, 10); StartContour(0, 0, hole);"
        L"Circle(0, 0, 4);\n"
        L"DimLine(rad, 0, 0, 10, 0, 10, \"R10\", \"outer\", out1, av, down);\n"
        L"DimLine(lin, -10, -12, 10, -12, 20, \"20\", \"\", in);\n"
        L"Point(1.25, -2.5, 45, show, angle, delta); Point(3, 4);");
    ASSERT_TRUE(run.messages.empty());
    const ScriptRun back = readBack(written(run.cs));
    EXPECT_DOUBLE_EQ(back.cs.getAlpha(), 30);
    EXPECT_DOUBLE_EQ(back.cs.getOffset().x, 1);
    EXPECT_DOUBLE_EQ(back.cs.getOffset().y, 2);
    // Full circles stay full circles, holes stay holes.
    ASSERT_EQ(back.cs.numSections(), 1);
    const ZEFTBaseSection* section = back.cs.sectionAt(0);
    ASSERT_EQ(section->numContours(), 2);
    int holes = 0;
    for (int c = 0; c < 2; ++c) {
        EXPECT_TRUE(section->contourAt(c)->isFullCircle());
        holes += section->contourAt(c)->getIsHole() ? 1 : 0;
    }
    EXPECT_EQ(holes, 1);
    EXPECT_NEAR(back.cs.getArea(), run.cs.getArea(), 1e-9 * run.cs.getArea());
    ZEFTPointArray points;
    ZEFTPointArray pointsBack;
    ASSERT_TRUE(run.cs.getAllCustomPoints(points));
    ASSERT_TRUE(back.cs.getAllCustomPoints(pointsBack));
    EXPECT_TRUE(points == pointsBack);
    ZEFTDimLineArray lines;
    ZEFTDimLineArray linesBack;
    ASSERT_TRUE(run.cs.getAllDimLines(lines));
    ASSERT_TRUE(back.cs.getAllDimLines(linesBack));
    EXPECT_TRUE(lines == linesBack);
}

TEST(Writer, TextsThatWouldEndTheScriptAreCleaned) {
    ZEFTCrossSection cs;
    ZEFTSectionDimLine line;
    line.setValueString(L"a\"b\nc");
    ASSERT_TRUE(cs.addDimLine(line));
    ASSERT_EQ(cs.addSection(ZEFTSection()), 0);
    const ScriptRun back = readBack(written(cs));
    ZEFTDimLineArray lines;
    ASSERT_TRUE(back.cs.getAllDimLines(lines));
    ASSERT_EQ(lines.length(), 1);
    EXPECT_STREQ(lines[0].getValueString(), L"abc");
}

// Numbers go out and come back with '.' under a decimal-comma locale.
TEST(Writer, DecimalCommaLocaleChangesNothing) {
    const std::wstring script =
        L"Axis(12.5, 0.25, -0.75); StartContour(0.5, 0); LineTo(10.25, 0); "
        L"ArcTo(10.25, 5.5, 2.75, CCW); LineTo(0.5, 5.5); LineTo(0.5, 0);";
    const ScriptRun plain = runScript(script);
    const std::wstring plainText = written(plain.cs);
    const ScriptRun plainBack = runScript(plainText);
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/setup generates it)";
    }
    const ScriptRun local = runScript(script);
    const std::wstring localText = written(local.cs);
    const ScriptRun back = runScript(localText);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_TRUE(local.messages.empty());
    EXPECT_EQ(localText, plainText);
    EXPECT_TRUE(local.cs == plain.cs);
    EXPECT_TRUE(back.messages.empty());
    EXPECT_TRUE(back.cs == plainBack.cs);
    // A half circle goes out as two arcs through a midpoint with six decimals.
    EXPECT_NEAR(back.cs.getArea(), plain.cs.getArea(), 1e-6 * plain.cs.getArea());
}

}  // namespace
