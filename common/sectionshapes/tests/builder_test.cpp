// The builder and presenter bases: building a cross-section step by step, the bulge rule of
// arcs, and the presenters' overrides.

#include <sectionshapes/builder.h>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "shapetest.h"

namespace {

TEST(BulgeByArc, SignAndGridRules) {
    const QvGePoint2d a(0, 0);
    const QvGePoint2d b(10, 0);
    struct Case {
        QvGePoint2d p1, p2;
        double r;
        bool clockwise;
        double bulge;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {a, b, 5, false, 1.0},
        {a, b, 5, true, 1.0},  // half the chord: always the counter-clockwise half circle
        {a, b, 10, false, 2 + std::sqrt(3.0)},
        {a, b, -10, false, 2 - std::sqrt(3.0)},
        {a, b, 10, true, -(2 - std::sqrt(3.0))},
        {a, b, -10, true, -(2 + std::sqrt(3.0))},
        {a, b, 4.9, false, 0.0},  // too short for the chord
        {a, b, 0, false, 0.0},
        {a, b, 5.0000004, false, 1.0},  // below the grid step: still the half circle
        {a, a, 0, false, 1.0},
        {a, a, 5, false, 0.0},  // back to its own start: a line, never infinite
        {a, a, -5, true, 0.0},
        {a, b, inf, false, 0.0},
        {a, b, std::nan(""), false, 0.0},
        {a, QvGePoint2d(inf, 0), 5, false, 0.0},
    };
    for (const Case& c : cases) {
        const double bulge = ZEFTSectionAnalyser::getBulgeByArc(c.p1, c.p2, c.r, c.clockwise);
        EXPECT_TRUE(std::isfinite(bulge)) << c.r;
        EXPECT_NEAR(bulge, c.bulge, 1e-6) << c.r << " " << c.clockwise;
    }
}

class Building : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(builder.attachSection(&cs)); }
    ZEFTCrossSection cs;
    ZEFTSectionAnalyser builder;
};

TEST_F(Building, ContourGrowsByLinesAndArcs) {
    EXPECT_FALSE(builder.createContour(0, 0, false));  // no section yet
    ASSERT_TRUE(builder.createSection());
    ASSERT_TRUE(builder.createContour(0, 0, false));
    ASSERT_TRUE(builder.addLine(10, 0));
    ASSERT_TRUE(builder.addArc(10, 10, 5, false));
    ASSERT_TRUE(builder.addLine(0, 10));
    ASSERT_TRUE(builder.addLine(0, 0));
    EXPECT_FALSE(builder.addArc(5, 5, -1, false));
    ASSERT_EQ(cs.numSections(), 1);
    const ZEFTBaseContour* c = cs.sectionAt(0)->contourAt(0);
    ASSERT_NE(c, nullptr);
    const auto v = shapetest::vertices(*c);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[1].bulge, 1.0);
    EXPECT_TRUE(c->isReallyClosed());
    EXPECT_NEAR(cs.getArea(), 100 + M_PI * 12.5, 1e-9);
    EXPECT_FALSE(cs.getValidation());
}

TEST_F(Building, CircleEndsTheContour) {
    ASSERT_TRUE(builder.createSection());
    EXPECT_FALSE(builder.createCircle(0, 0, 0, false));
    ASSERT_TRUE(builder.createCircle(5, 5, 2, false));
    EXPECT_FALSE(builder.addLine(1, 1));
    ASSERT_TRUE(builder.createCircle(5, 5, 1, true));
    const ZEFTBaseSection* s = cs.sectionAt(0);
    ASSERT_EQ(s->numContours(), 2);
    EXPECT_TRUE(s->contourAt(0)->isFullCircle());
    EXPECT_TRUE(s->contourAt(1)->getIsHole());
    EXPECT_NEAR(cs.getArea(), 3 * M_PI, 1e-9);
}

TEST_F(Building, ShortRadiusGivesALine) {
    ASSERT_TRUE(builder.createSection());
    ASSERT_TRUE(builder.createContour(0, 0, false));
    ASSERT_TRUE(builder.addArc(10, 0, 4, false));
    ASSERT_TRUE(builder.addArc(10, 10, 5, true));
    const auto v = shapetest::vertices(*cs.sectionAt(0)->contourAt(0));
    EXPECT_EQ(v[0].bulge, 0.0);
    EXPECT_EQ(v[1].bulge, 1.0);
}

TEST_F(Building, AxisPointsAndDimLines) {
    EXPECT_FALSE(builder.addAxis(1, 2, 30));
    EXPECT_FALSE(builder.addPoint(1, 1));
    ASSERT_TRUE(builder.createSection());
    ASSERT_TRUE(builder.addAxis(1, 2, 30));
    EXPECT_EQ(cs.getOffset(), QvGePoint2d(1, 2));
    EXPECT_EQ(cs.getAlpha(), 30.0);
    ASSERT_TRUE(builder.addPoint(3, 4));
    ASSERT_TRUE(builder.addDimLine(ZEFTSectionDimLine::kRadial, 0, 0, 5, 0, 5, L"5", nullptr,
                                   ZEFTSectionDimLine::kAlignIn, ZEFTSectionDimLine::kValueBelow,
                                   ZEFTSectionDimLine::kDirDown));
    ZEFTSectionDimLine d;
    ASSERT_TRUE(cs.getDimLineAt(0, d));
    EXPECT_EQ(d.getFlags(), 0x1Du);
    EXPECT_STREQ(d.getDescString(), L"");
    EXPECT_EQ(cs.numCustomPoints(), 1);
}

TEST_F(Building, AnalysersCompareByTheirCrossSection) {
    ZEFTSectionAnalyser other;
    EXPECT_NE(builder, other);
    ASSERT_TRUE(other.attachSection(&cs));
    ASSERT_TRUE(other.createSection());
    EXPECT_EQ(builder, other);
}

TEST(Presenter, OffsetAndAngleOverrides) {
    ZEFTCrossSection a;
    a.setOffset(QvGePoint2d(1, 2));
    a.setAlpha(15);
    ZEFTCrossSection b;
    ZEFTSectionPresenter p;
    EXPECT_EQ(p.getAngle(), 0.0);
    ASSERT_TRUE(p.attachSection(&a));
    EXPECT_EQ(p.getOffset().getPoint(), QvGePoint2d(1, 2));
    EXPECT_EQ(p.getAngle(), 15.0);
    EXPECT_EQ(p.getAngle(1), 0.0);
    EXPECT_EQ(p.getOffset(1), ZEFTSectionPoint());

    const ZEFTSectionPoint byValue(3, 4);
    const double angle = 45;
    ASSERT_TRUE(p.setOffset(&byValue, &angle));
    EXPECT_EQ(p.getOffset().getPoint(), QvGePoint2d(3, 4));
    EXPECT_EQ(p.getAngle(), 45.0);
    EXPECT_EQ(p.getAngle(0), 15.0);

    // A changed angle resets the labels of an offset with a coordinate given by value.
    ZEFTSectionPoint mixed(0, 5, ZEFTSectionPoint::kOffsetMid, ZEFTSectionPoint::kOffsetValue);
    ASSERT_TRUE(p.setOffset(&mixed, &angle));
    EXPECT_EQ(p.getOffset().getDxLabel(), ZEFTSectionPoint::kOffsetMid);
    const double other = 90;
    ASSERT_TRUE(p.setOffset(&mixed, &other));
    EXPECT_EQ(p.getOffset().getDxLabel(), ZEFTSectionPoint::kOffsetValue);

    ZEFTSectionPresenter copy(p);
    EXPECT_EQ(copy, p);
    QvArray<ZEFTCrossSection*> list;
    list.append(&a);
    list.append(&b);
    ASSERT_TRUE(copy.attachSection(list));
    EXPECT_FALSE(copy.hasOffsetOverride());
    EXPECT_FALSE(copy.hasAngleOverride());
    EXPECT_EQ(copy.numSections(), 2);
    EXPECT_EQ(copy.getAngle(2), 0.0);
    EXPECT_NE(copy, p);

    ZEFTOpenGLPresenter window;
    EXPECT_TRUE(window.defineWindow(nullptr));
    EXPECT_EQ(window.numSections(), 0);
}

}  // namespace
