#include <math/contour.h>
#include <math/numtext.h>
#include <math/sectiontext.h>
#include <math/unit.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(Units, FactorsAndQuotients) {
    struct Case {
        const char* from;
        const char* to;
        double factor;  // a value in "from" times factor is the value in "to"
    };
    const Case cases[] = {
        {"m", "mm", 1000.0}, {"mm", "m", 0.001}, {"in", "mm", 25.4},  {"ft", "in", 12.0},
        {"cm", "mm", 10.0},  {"MM", "mm", 1.0},  {"In", "m", 0.0254},
    };
    for (const Case& c : cases) {
        VUnit from(1.0, SUnit::kLength);
        VUnit to(1.0, SUnit::kLength);
        ASSERT_TRUE(from.set(c.from)) << c.from;
        ASSERT_TRUE(to.set(c.to)) << c.to;
        const VUnit quotient = from / to;
        EXPECT_NEAR(quotient.to_mks(), c.factor, 1e-12 * c.factor) << c.from << "/" << c.to;
        EXPECT_EQ(quotient.type(), SUnit::kNone);
    }
    VUnit unit(1.0, SUnit::kLength);
    for (const char* unknown : {"", "km", "mm ", "kg"}) {
        EXPECT_FALSE(unit.set(unknown)) << unknown;
    }
    EXPECT_EQ(unit, VUnit(1.0, SUnit::kLength));
    EXPECT_EQ((unit / VUnit(1.0, SUnit::kAngle)).type(), SUnit::kMixed);
}

TEST(NumberText, ReadsPlainDecimalsOnly) {
    struct Case {
        const wchar_t* text;
        bool ok;
        double value;
        std::size_t end;
    };
    const Case cases[] = {
        {L"12", true, 12, 2},     {L"-0.5)", true, -0.5, 4}, {L"+.25", true, 0.25, 4},
        {L"3.", true, 3, 2},      {L"1e3x", true, 1000, 3},  {L"1e", true, 1, 1},
        {L"2E-2", true, 0.02, 4}, {L"1,5", true, 1, 1},      {L"inf", false, 0, 0},
        {L"nan", false, 0, 0},    {L"-inf", false, 0, 0},    {L"0x10", true, 0, 1},
        {L".", false, 0, 0},      {L"-", false, 0, 0},       {L"1e999", false, 0, 0},
        {L" 1", false, 0, 0},     {L"", false, 0, 0},        {L"\x0661", false, 0, 0},
    };
    for (const Case& c : cases) {
        std::size_t pos = 0;
        double value = -7;
        EXPECT_EQ(vmath::ReadDecimal(c.text, pos, value), c.ok) << c.text;
        EXPECT_EQ(pos, c.end) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -7) << c.text;
    }
    int integer = 0;
    std::size_t pos = 0;
    EXPECT_TRUE(vmath::ReadInteger(L"-2147483648", pos, integer));
    EXPECT_EQ(integer, -2147483647 - 1);
    pos = 0;
    EXPECT_FALSE(vmath::ReadInteger(L"2147483648", pos, integer));
    EXPECT_EQ(pos, 0u);
    for (double value : {0.1, -1e-7, 1e20, 123456.789, 1.0 / 3.0}) {
        const std::string text = vmath::FormatShortest(value);
        const std::wstring wide(text.begin(), text.end());
        double back = 0;
        pos = 0;
        ASSERT_TRUE(vmath::ReadDecimal(wide, pos, back)) << text;
        EXPECT_EQ(back, value) << text;
    }
}

TEST(NumberText, IgnoresTheLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old != nullptr ? old : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    EXPECT_EQ(vmath::FormatShortest(2.5), "2.5");
    std::size_t pos = 0;
    double value = 0;
    EXPECT_TRUE(vmath::ReadDecimal(L"2.5", pos, value));
    EXPECT_EQ(value, 2.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ContourTree, ParentsOwnTheirChildren) {
    ProContourFactory factory;
    std::unique_ptr<ProComplexContour> root = factory.CreateComplexContour();
    EXPECT_EQ(root->ContourChild(0), nullptr);
    ProSolidContour* solid = root->Attach(factory.CreateSolidContour());
    ASSERT_NE(solid, nullptr);
    solid->SetLAContour({LAEdge(Point2(0, 0)), LAEdge(Point2(1, 0), Point2(1, 1), 1.0)});
    ProClosedContour* hole = solid->Attach(factory.CreateEmptyContour());
    EXPECT_EQ(root->Attach(nullptr), nullptr);
    EXPECT_EQ(root->ContourChild(0), solid);
    EXPECT_EQ(root->ContourChild(1), nullptr);
    EXPECT_EQ(root->ContourChild(-1), nullptr);
    EXPECT_EQ(solid->ContourChild(0), hole);
    EXPECT_EQ(hole->Parent(), solid);
    EXPECT_EQ(solid->GetLAContour()[1].kind, LAEdge::kArc);
    EXPECT_EQ(LAEdge().kind, LAEdge::kLine);
}

// A square with a round hole beside a triangle with a nested solid in its hole.
std::unique_ptr<ProComplexContour> SampleTree(const ProContourFactory& factory) {
    auto root = factory.CreateComplexContour();
    ProSolidContour* square = root->Attach(factory.CreateSolidContour());
    square->SetLAContour({LAEdge(Point2(0, 0)), LAEdge(Point2(100, 0)), LAEdge(Point2(100, 200)),
                          LAEdge(Point2(0, 200))});
    auto hole = factory.CreateEmptyContour();
    hole->SetLAContour({LAEdge(Point2(60, 100), Point2(50, 100), std::numbers::pi),
                        LAEdge(Point2(40, 100), Point2(50, 100), std::numbers::pi)});
    square->Attach(std::move(hole));
    ProSolidContour* triangle = root->Attach(factory.CreateSolidContour());
    triangle->SetLAContour(
        {LAEdge(Point2(200, 0)), LAEdge(Point2(300.125, 0)), LAEdge(Point2(250, 1e-7))});
    auto inner = factory.CreateSolidContour();
    inner->SetLAContour({LAEdge(Point2(240, 1)), LAEdge(Point2(260, 1)), LAEdge(Point2(250, 2))});
    triangle->Attach(std::move(inner));
    root->Attach(factory.CreateSolidContour());  // no edges: left out
    return root;
}

void ExpectSameTree(const ProContour& a, const ProContour& b, double tolerance) {
    std::vector<const ProClosedContour*> left;
    std::vector<const ProClosedContour*> right;
    const auto collect = [](const ProContour& node, std::vector<const ProClosedContour*>& out,
                            auto& self) -> void {
        for (int i = 0; const ProContour* child = node.ContourChild(i); ++i) {
            const auto* closed = dynamic_cast<const ProClosedContour*>(child);
            if (closed != nullptr && !closed->GetLAContour().empty()) {
                out.push_back(closed);
            }
            self(*child, out, self);
        }
    };
    collect(a, left, collect);
    collect(b, right, collect);
    ASSERT_EQ(left.size(), right.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        EXPECT_EQ(dynamic_cast<const ProEmptyContour*>(left[i]) != nullptr,
                  dynamic_cast<const ProEmptyContour*>(right[i]) != nullptr);
        const LAContour& l = left[i]->GetLAContour();
        const LAContour& r = right[i]->GetLAContour();
        ASSERT_EQ(l.size(), r.size());
        for (std::size_t e = 0; e < l.size(); ++e) {
            EXPECT_EQ(l[e].kind, r[e].kind);
            EXPECT_NEAR(l[e].start.x, r[e].start.x, tolerance);
            EXPECT_NEAR(l[e].start.y, r[e].start.y, tolerance);
            EXPECT_NEAR(l[e].centre.x, r[e].centre.x, tolerance);
            EXPECT_NEAR(l[e].centre.y, r[e].centre.y, tolerance);
            EXPECT_DOUBLE_EQ(l[e].sweep, r[e].sweep);
        }
    }
}

TEST(SectionText, WhatTheWriterWritesTheReaderReadsBack) {
    ProContourFactory factory;
    const auto tree = SampleTree(factory);
    const std::string text = ProComplexContourAndUnitWriter("in").write(*tree);
    EXPECT_EQ(
        text.rfind("\"in\" ( ( (S ( (L 0 0) (L 100 0) (L 100 200) (L 0 200) ) 1 ( (H ( (A ", 0), 0u)
        << text;
    const std::wstring wide(text.begin(), text.end());
    ProComplexContourAndUnitReader reader(wide, factory);
    std::string unit;
    const auto back = reader.read(unit);
    ASSERT_NE(back, nullptr) << reader.error() << "\n" << text;
    EXPECT_EQ(unit, "in");
    // Nested solids come back below their group's solid, as the tree holds them.
    EXPECT_NE(dynamic_cast<ProSolidContour*>(back->ContourChild(1)->ContourChild(0)), nullptr);
    ExpectSameTree(*tree, *back, 1e-12);
    EXPECT_EQ(ProComplexContourAndUnitWriter("in").write(*back), text);
}

TEST(SectionText, ReadsTheProductsOwnLayout) {
    const std::wstring text =
        L"\"mm\" ( ( (S ( (L 0 0) (L 100 0) (L 100 200) (L 0 200) ) 1 ( (H ( (L 10 10) "
        L"(L 90 10) (L 90 190) (L 10 190) ) ) ) ) )";
    ProContourFactory factory;
    ProComplexContourAndUnitReader reader(text, factory);
    std::string unit;
    const auto tree = reader.read(unit);
    ASSERT_NE(tree, nullptr) << reader.error();
    EXPECT_EQ(unit, "mm");
    const auto* solid = dynamic_cast<ProSolidContour*>(tree->ContourChild(0));
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->GetLAContour().size(), 4u);
    const auto* hole = dynamic_cast<ProEmptyContour*>(solid->ContourChild(0));
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->GetLAContour()[2].start, Point2(90, 190));
    EXPECT_EQ(tree->ContourChild(1), nullptr);
}

TEST(SectionText, RefusesWhatIsNotInTheSyntax) {
    const wchar_t* bad[] = {
        L"",
        L"mm ( )",
        L"\"mm ( )",
        L"\"mm\"",
        L"\"mm\" ( ( (S ( (L 0 inf) (L 1 0) (L 1 1) ) 0 ( ) ) )",
        L"\"mm\" ( ( (S ( (L 0 nan) (L 1 0) (L 1 1) ) 0 ( ) ) )",
        L"\"mm\" ( ( (S ( (L 0 1e999) (L 1 0) (L 1 1) ) 0 ( ) ) )",
        L"\"mm\" ( ( (S ( (L 0 0,5) (L 1 0) (L 1 1) ) 0 ( ) ) )",
        L"\"mm\" ( ( (S ( (X 0 0) ) 0 ( ) ) )",
        L"\"mm\" ( ( (S ( (L 0) ) 0 ( ) ) )",
        L"\"mm\" ( ( (S ( (A 0 0 1 0) ) 0 ( ) ) )",
        L"\"mm\" ( ( (S ( (L 0 0) ) ( ) ) )",
        L"\"mm\" ( ( (S ( (L 0 0) ) 0 ( (Q ( ) ) ) ) )",
        L"\"mm\" ( ( (S ( (L 0 0) ) 0 ( ) ) ) trailing",
        L"\"mm\" ( ( (S ( (L 0 0) ) 0 ( ) )",
        L"\"\x00e9\" ( )",
    };
    ProContourFactory factory;
    for (const wchar_t* text : bad) {
        ProComplexContourAndUnitReader reader(text, factory);
        std::string unit = "kept?";
        EXPECT_EQ(reader.read(unit), nullptr) << text;
        EXPECT_TRUE(unit.empty());
        EXPECT_FALSE(reader.error().empty()) << text;
    }
    // An empty list and a section without groups are well formed.
    for (const wchar_t* text : {L"\"m\" ( )", L"\"m\" ( ( ) )"}) {
        ProComplexContourAndUnitReader reader(text, factory);
        std::string unit;
        const auto tree = reader.read(unit);
        ASSERT_NE(tree, nullptr) << reader.error();
        EXPECT_EQ(tree->ContourChild(0), nullptr);
    }
}

TEST(SectionText, WriterRefusesWhatCannotBeReadBack) {
    EXPECT_THROW(ProComplexContourAndUnitWriter("m\"m"), std::invalid_argument);
    EXPECT_THROW(ProComplexContourAndUnitWriter("m\nm"), std::invalid_argument);
    ProContourFactory factory;
    auto root = factory.CreateComplexContour();
    root->Attach(factory.CreateSolidContour())
        ->SetLAContour({LAEdge(Point2(0, 0)), LAEdge(Point2(NAN, 0)), LAEdge(Point2(1, 1))});
    EXPECT_THROW(ProComplexContourAndUnitWriter("mm").write(*root), std::domain_error);
}

}  // namespace
