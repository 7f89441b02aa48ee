// Definition scripts written from section texts: the compact point text, the current syntax with
// its unit, and the order in which contour trees are walked.

#include <gtest/gtest.h>
#include <math/sectiontext.h>
#include <sectioncatalog/sectionscript.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

using sectioncatalog::ShapePointText;

TEST(ShapePointText, AcceptsTheCompactFormOnly) {
    struct Case {
        const wchar_t* text;
        bool ok;
        double scale;
        std::vector<std::vector<int>> points;  // x, y, flag
    };
    const Case cases[] = {
        {L"2#0-0:10-0:10-10:0-10", true, 2, {{0, 0, 0}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}}},
        {L"  +1.5e0 #0 -0 |99-99 :", true, 1.5, {{0, 0, 0}, {99, 99, 0}}},
        {L"1#\t5-5", true, 1, {{5, 5, 0}}},
        {L"1#0-100", false, 0, {}},        // coordinates stop at 99
        {L"1#0--1", false, 0, {}},         // no negative coordinate
        {L"0#0-0:1-1:2-2", false, 0, {}},  // the scale must be above 0
        {L"-1#0-0:1-1:2-2", false, 0, {}},
        {L"1 0-0:1-1", false, 0, {}},    // no "#"
        {L"1#0-0+1-1", false, 0, {}},    // no "+" between points
        {L"1#", false, 0, {}},           // no point
        {L"1  #0-0", false, 0, {}},      // at most one blank before "#"
        {L"1#0-0  :1-1", false, 0, {}},  // and after a point
        {L"nan#0-0:1-1:2-2", false, 0, {}},
        {L"inf#0-0:1-1:2-2", false, 0, {}},
        {L"1e999#0-0:1-1:2-2", false, 0, {}},
        {L"1,5#0-0:1-1:2-2", false, 0, {}},
        {L"", false, 0, {}},
    };
    for (const Case& c : cases) {
        ShapePointText out;
        out.scale = 7;
        out.points.resize(3);
        EXPECT_EQ(sectioncatalog::readShapePointText(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out.scale, c.scale) << c.text;
        ASSERT_EQ(out.points.size(), c.points.size()) << c.text;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(out.points[i].x, c.points[i][0]) << c.text;
            EXPECT_EQ(out.points[i].y, c.points[i][1]) << c.text;
            EXPECT_EQ(out.points[i].flag, c.points[i][2]) << c.text;
        }
    }
}

std::string Script(const wchar_t* text, const wchar_t* unit, bool expected = true) {
    ZEFTString script(L"old");
    EXPECT_EQ(sectioncatalog::sectionTextToScript(text, unit, script), expected) << text;
    return std::string(script.str().begin(), script.str().end());
}

TEST(SectionScript, CompactTextsInMetresBecomeTheCataloguesUnit) {
    EXPECT_EQ(Script(L"2#0-0:10-0:10-10:0-10", L"m"),
              "StartContour(0,0,ext);\nLineTo(20,0);\nLineTo(20,20);\nLineTo(0,20);\n"
              "LineTo(0,0);\n");
    EXPECT_EQ(Script(L"2#0-0:10-0:10-10:0-10", nullptr), Script(L"2#0-0:10-0:10-10:0-10", L"m"));
    EXPECT_EQ(Script(L"0.001#0-0:10-0:10-10", L"mm"),
              "StartContour(0,0,ext);\nLineTo(10,0);\nLineTo(10,10);\nLineTo(0,0);\n");
    EXPECT_EQ(Script(L"1#0-0:10-0:10-10|2-2:8-2:8-8", L"m"),
              "StartContour(0,0,ext);\nLineTo(10,0);\nLineTo(10,10);\nLineTo(0,0);\n"
              "StartContour(2,2,ext);\nLineTo(8,2);\nLineTo(8,8);\nLineTo(2,2);\n");
    // Contours of fewer than three points are accepted and write nothing.
    EXPECT_EQ(Script(L"1#0-0:1-1|2-2", L"m"), "");
    EXPECT_EQ(Script(L"1#0-100:1-1:2-2", L"m", false), "");
    EXPECT_EQ(Script(nullptr, L"m", false), "");
}

TEST(SectionScript, SectionTextsAreConvertedFromTheirUnit) {
    const wchar_t* text =
        L"\"in\" ( ( (S ( (L 0 0) (L 10 0) (L 10 20) ) 1 ( (H ( (L 1 1) (L 2 1) (L 2 2) ) ) ) ) )";
    EXPECT_EQ(Script(text, L"in"),
              "StartContour(0,0,ext);\nLineTo(10,0);\nLineTo(10,20);\nLineTo(0,0);\n"
              "StartContour(1,1,hole);\nLineTo(2,1);\nLineTo(2,2);\nLineTo(1,1);\n");
    EXPECT_EQ(Script(text, L"mm"),
              "StartContour(0,0,ext);\nLineTo(254,0);\nLineTo(254,508);\nLineTo(0,0);\n"
              "StartContour(25.4,25.4,hole);\nLineTo(50.8,25.4);\nLineTo(50.8,50.8);\n"
              "LineTo(25.4,25.4);\n");
    EXPECT_EQ(Script(L"\"mm\" ( ( (S ( (L 0 inf) (L 1 0) (L 1 1) ) 0 ( ) ) )", L"mm", false), "");
}

TEST(SectionScript, ArcsGiveSignedRadiusAndDirection) {
    struct Case {
        const wchar_t* text;
        const char* script;
    };
    const Case cases[] = {
        // A quarter turning counter-clockwise from (10, 0) to (0, 10).
        {L"\"mm\" ( ( (S ( (A 0 0 10 0 1.5707963267948966) (L 0 10) ) 0 ( ) ) )",
         "StartContour(10,0,ext);\nArcTo(0,10,-10,CCW);\nLineTo(10,0);\n"},
        // A quarter turning clockwise from (10, 0) to (0, -10).
        {L"\"mm\" ( ( (S ( (A 0 0 10 0 -1.5707963267948966) (L 0 -10) ) 0 ( ) ) )",
         "StartContour(10,0,ext);\nArcTo(0,-10,10,CW);\nLineTo(10,0);\n"},
        // A last edge that is an arc is closed with a line all the same.
        {L"\"mm\" ( ( (S ( (L -10 0) (A 0 0 10 0 3.141592653589793) ) 0 ( ) ) )",
         "StartContour(-10,0,ext);\nLineTo(10,0);\nLineTo(-10,0);\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Script(c.text, L"mm"), c.script) << c.text;
    }
}

TEST(ClosedContourWalker, OuterContourThenItsHolesThenTheNext) {
    ProContourFactory factory;
    auto root = factory.CreateComplexContour();
    ProSolidContour* a = root->Attach(factory.CreateSolidContour());
    ProClosedContour* a1 = a->Attach(factory.CreateEmptyContour());
    ProClosedContour* a2 = a->Attach(factory.CreateSolidContour());
    ProSolidContour* b = root->Attach(factory.CreateSolidContour());
    ProClosedContour* b1 = b->Attach(factory.CreateEmptyContour());
    ProSolidContour* c = root->Attach(factory.CreateSolidContour());

    std::vector<const ProClosedContour*> seen;
    sectioncatalog::ClosedContourWalker walker(*root);
    while (const ProClosedContour* contour = walker.next()) {
        seen.push_back(contour);
    }
    EXPECT_EQ(seen, (std::vector<const ProClosedContour*>{a, a1, a2, b, b1, c}));
    EXPECT_EQ(walker.next(), nullptr);

    sectioncatalog::ClosedContourWalker fromSolid(*b);  // a closed root is visited itself
    EXPECT_EQ(fromSolid.next(), b);
    EXPECT_EQ(fromSolid.next(), b1);
    EXPECT_EQ(fromSolid.next(), nullptr);
    const std::unique_ptr<ProComplexContour> nothing = factory.CreateComplexContour();
    sectioncatalog::ClosedContourWalker empty(*nothing);
    EXPECT_EQ(empty.next(), nullptr);
}

TEST(SectionScript, DecimalCommaLocaleChangesNothing) {
    const std::string expected =
        Script(L"0.25#0-0:10-0:10-10", L"m") +
        Script(L"\"m\" ( ( (S ( (L 0.5 0) (L 1.5 0) (L 1 1e-5) ) 0 ( ) ) )", L"mm");
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    const std::string got =
        Script(L"0.25#0-0:10-0:10-10", L"m") +
        Script(L"\"m\" ( ( (S ( (L 0.5 0) (L 1.5 0) (L 1 1e-5) ) 0 ( ) ) )", L"mm");
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(got, expected);
    EXPECT_NE(got.find("LineTo(2.5,0)"), std::string::npos) << got;
    EXPECT_NE(got.find("LineTo(1000,0.01)"), std::string::npos) << got;
    EXPECT_EQ(sectioncatalog::formatG(1e-5), "1e-05");
    EXPECT_EQ(sectioncatalog::formatG(1234567), "1.23457e+06");
    EXPECT_EQ(sectioncatalog::formatG(0.1 + 0.2), "0.3");
}

}  // namespace
