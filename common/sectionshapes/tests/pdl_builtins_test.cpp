// Built-in functions of the profile script language and the geometry they build.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pdltesting.h"

using pdltest::pointXs;
using pdltest::ScriptRun;
using pdltest::runScript;
using pdltest::vertices;

namespace {

const ZEFTBaseContour* contourOf(const ZEFTCrossSection& cs, int s, int c) {
    const ZEFTBaseSection* section = cs.sectionAt(s);
    return section != nullptr ? section->contourAt(c) : nullptr;
}

TEST(Builtins, CircleAfterStartContourHoleIsAHole) {
    const ScriptRun run = runScript(L"StartGroup(); Circle(0, 0, 100); StartContour(0, 0, hole); "
                              L"Circle(50, 50, 10);");
    EXPECT_TRUE(run.messages.empty());
    ASSERT_EQ(run.cs.numSections(), 1);
    const ZEFTBaseSection* section = run.cs.sectionAt(0);
    ASSERT_EQ(section->numContours(), 2);
    int holes = 0;
    for (int c = 0; c < 2; ++c) {
        const ZEFTBaseContour* contour = section->contourAt(c);
        ASSERT_NE(contour, nullptr);
        EXPECT_TRUE(contour->isFullCircle());
        holes += contour->getIsHole() ? 1 : 0;
    }
    EXPECT_EQ(holes, 1);
}

TEST(Builtins, CircleRightAfterStartGroupIsNoHole) {
    const ScriptRun run = runScript(L"StartGroup(); Circle(50, 50, 10);");
    const ZEFTBaseContour* contour = contourOf(run.cs, 0, 0);
    ASSERT_NE(contour, nullptr);
    EXPECT_FALSE(contour->getIsHole());
    QvGePoint2d center;
    double radius = 0.0;
    ASSERT_TRUE(contour->isFullCircle(center, radius));
    EXPECT_DOUBLE_EQ(center.x, 50);
    EXPECT_DOUBLE_EQ(center.y, 50);
    EXPECT_DOUBLE_EQ(radius, 10);
}

TEST(Builtins, FirstLineToStartsASectionAndAContourAtTheOrigin) {
    const ScriptRun run = runScript(L"LineTo(10, 0);");
    ASSERT_EQ(run.cs.numSections(), 1);
    const auto v = vertices(run.cs);
    ASSERT_GE(v.size(), 2u);
    EXPECT_DOUBLE_EQ(v[0].x, 0);
    EXPECT_DOUBLE_EQ(v[0].y, 0);
    EXPECT_DOUBLE_EQ(v[1].x, 10);
    EXPECT_DOUBLE_EQ(v[0].bulge, 0);
}

struct ArcCase {
    const wchar_t* call;
    double bulge;  // of the segment from the pen at (0, 0)
};

class Arcs : public ::testing::TestWithParam<ArcCase> {};

TEST_P(Arcs, BulgeFromEndPointRadiusAndDirection) {
    const ArcCase& c = GetParam();
    const ScriptRun run = runScript(std::wstring(L"StartContour(0, 0); ") + c.call);
    EXPECT_TRUE(run.messages.empty());
    const auto v = vertices(run.cs);
    ASSERT_GE(v.size(), 2u);
    EXPECT_NEAR(v[0].bulge, c.bulge, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Builtins, Arcs,
    ::testing::Values(
        // The chord equals the diameter: always a counter-clockwise half circle.
        ArcCase{L"ArcTo(10, 0, 5, CW);", 1}, ArcCase{L"ArcTo(10, 0, 5, CCW);", 1},
        // A radius shorter than half the chord: a straight segment. Direction defaults to CCW.
        ArcCase{L"ArcTo(10, 0, 4);", 0},
        // Points 10 apart, radius 10: minor and major arcs by the radius' sign.
        ArcCase{L"ArcTo(10, 0, 10, CCW);", 2 + std::sqrt(3.0)},
        ArcCase{L"ArcTo(10, 0, -10, CCW);", 2 - std::sqrt(3.0)},
        ArcCase{L"ArcTo(10, 0, 10, CW);", -(2 - std::sqrt(3.0))},
        // To the pen's own point: no arc rather than an infinite bulge.
        ArcCase{L"ArcTo(0, 0, 5);", 0}));

TEST(Builtins, AxisNormalisesItsAngleAndSetsTheOffset) {
    const ScriptRun run = runScript(L"Axis(370, 5, 6);");
    EXPECT_TRUE(run.messages.empty());
    EXPECT_DOUBLE_EQ(run.cs.getAlpha(), 10);
    EXPECT_DOUBLE_EQ(run.cs.getOffset().x, 5);
    EXPECT_DOUBLE_EQ(run.cs.getOffset().y, 6);
    EXPECT_EQ(run.cs.numSections(), 0);
}

TEST(Builtins, AngleNormalisation) {
    const std::vector<std::pair<double, double>> cases = {
        {190, -170}, {540, 180}, {-190, 170}, {-180, -180}, {180, 180}, {725, 5}, {-545, 175}};
    for (const auto& [in, out] : cases) {
        const ScriptRun run = runScript(L"Point(0, 0, " + std::to_wstring(in) + L");");
        ZEFTPointArray points;
        ASSERT_TRUE(run.cs.getAllCustomPoints(points));
        ASSERT_EQ(points.length(), 1);
        EXPECT_DOUBLE_EQ(points[0].getAngle(), out) << in;
    }
}

TEST(Builtins, PointFlags) {
    const ScriptRun run = runScript(L"Point(1, 2, 30, show, angle, delta); Point(3, 4);");
    ZEFTPointArray points;
    ASSERT_TRUE(run.cs.getAllCustomPoints(points));
    ASSERT_EQ(points.length(), 2);
    EXPECT_TRUE(points[0].getShowOnly());
    EXPECT_TRUE(points[0].getUseAngle());
    EXPECT_FALSE(points[0].getByValue());
    EXPECT_DOUBLE_EQ(points[0].getAngle(), 30);
    EXPECT_FALSE(points[1].getShowOnly());
    EXPECT_FALSE(points[1].getUseAngle());
    EXPECT_TRUE(points[1].getByValue());
    EXPECT_EQ(run.cs.numSections(), 0);
}

TEST(Builtins, DimLineTakesEveryOption) {
    const ScriptRun run = runScript(L"DimLine(rad, 0, 0, 10, 0, 10, \"h\", \"d\", out1, av, down);"
                              L"DimLine(lin, 1, 2, 3, 4, 5, \"q\");");
    EXPECT_TRUE(run.messages.empty());
    ZEFTDimLineArray lines;
    ASSERT_TRUE(run.cs.getAllDimLines(lines));
    ASSERT_EQ(lines.length(), 2);
    EXPECT_EQ(lines[0].getDimLineType(), ZEFTSectionDimLine::kRadial);
    EXPECT_EQ(lines[0].getTextAlign(), ZEFTSectionDimLine::kAlignOut1);
    EXPECT_EQ(lines[0].getValuePos(), ZEFTSectionDimLine::kValueBelow);
    EXPECT_EQ(lines[0].getValueDir(), ZEFTSectionDimLine::kDirDown);
    EXPECT_STREQ(lines[0].getValueString(), L"h");
    EXPECT_STREQ(lines[0].getDescString(), L"d");
    EXPECT_DOUBLE_EQ(lines[0].getEndPoint().x, 10);
    EXPECT_EQ(lines[1].getDimLineType(), ZEFTSectionDimLine::kLinear);
    EXPECT_DOUBLE_EQ(lines[1].getLength(), 5);
    EXPECT_EQ(run.cs.numSections(), 0);
}

TEST(Builtins, FunctionResults) {
    const ScriptRun run = runScript(
        L"Point(Sum(1, \"2\", 3), 0); Point(Sum(), 0); Point(atan2(1, 0), 0);"
        L"Point(atan2(0, 0), 0); Point(atan2(-1, 0), 0); Point(atan2(1, 1), 0);"
        L"Point(hypot(3, 4), 0); Point(todeg(M_PI), 0); Point(torad(180), 0);"
        L"Point(int(-2.5), 0); Point(abs(-3), 0); Point(floor(-1.5), 0); Point(ceil(1.2), 0);"
        L"Point(sqrt(16), 0); Point(log(M_E), 0); Point(log10(1000), 0); Point(exp(0), 0);"
        L"Point(sin(M_PI_2), 0); Point(cos(0), 0);");
    EXPECT_TRUE(run.messages.empty());
    const std::vector<double> expected = {6, 0, M_PI / 2, 0, -M_PI / 2, M_PI / 4, 5, 180, M_PI,
                                          -2, 3, -2, 2, 4, 1, 3, 1, 1, 1};
    const std::vector<double> got = pointXs(run.cs);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], expected[i], 1e-12) << i;
    }
}

TEST(Builtins, WithoutGeometryTheTargetHasNoSection) {
    const ScriptRun run = runScript(L"Point(1, 1); DimLine(lin, 0, 0, 1, 0, 1); Axis(5);");
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(run.cs.numSections(), 0);
    EXPECT_EQ(run.cs.numAllCustomPoints(), 1);
    EXPECT_EQ(run.cs.numAllDimLines(), 1);
}

TEST(Builtins, GroupsMakeSectionsAndTheRunHandsOverWhatIsOpen) {
    const ScriptRun run = runScript(
        L"StartGroup(); StartContour(0, 0); LineTo(10, 0); LineTo(10, 10); LineTo(0, 0);"
        L"StartSection(\"b\", 2, 5, stp16); StartContour(20, 0); LineTo(30, 0); LineTo(30, 10);"
        L"LineTo(20, 0);");
    EXPECT_TRUE(run.messages.empty());
    ASSERT_EQ(run.cs.numSections(), 2);
    EXPECT_EQ(run.cs.sectionAt(1)->numContours(), 1);
    EXPECT_NEAR(run.cs.getArea(), 100, 1e-9);
}

TEST(Builtins, AFailedRunKeepsWhatItBuilt) {
    const ScriptRun run = runScript(L"StartContour(0, 0); LineTo(10, 0); LineTo(10, 10);\n"
                              L"LineTo(0, 0); Circle(0, 0, -1);");
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0], L"Illegal argument in line 2");
    ASSERT_EQ(run.cs.numSections(), 1);
    EXPECT_NEAR(run.cs.getArea(), 50, 1e-9);
}

TEST(Builtins, EachRunStartsFromAnEmptyTarget) {
    ScriptRun run;
    ZEFTPDLAnalyser analyser;
    pdltest::runInto(run, analyser, L"Circle(0, 0, 1); Point(1, 1); DimLine(lin,0,0,1,0,1);");
    ASSERT_EQ(run.cs.numSections(), 1);
    pdltest::runInto(run, analyser, L"Axis(0);");
    EXPECT_EQ(run.cs.numSections(), 0);
    EXPECT_EQ(run.cs.numAllCustomPoints(), 0);
    EXPECT_EQ(run.cs.numAllDimLines(), 0);
}

TEST(Builtins, WithoutTargetArgumentsAreStillChecked) {
    ZEFTPDLAnalyser analyser;
    EXPECT_EQ(analyser.setDefinition(L"LineTo(1, 1); Circle(0, 0, 2);"), 0);
    EXPECT_EQ(analyser.setDefinition(L"Circle(0, 0, 0);"), 1);
}

}  // namespace
