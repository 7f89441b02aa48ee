// Contour checks, closing, end rays, parallel enlargement and fillet simplification.

#include <sectionshapes/contour.h>

#include <cmath>

#include <gtest/gtest.h>

#include "shapetest.h"

namespace {

using shapetest::contourOf;
using shapetest::polyline;
using shapetest::rectangle;

const double kQuarter = std::tan(M_PI / 8.0);

void expectBox(const ZEFTBaseContour& c, double x0, double y0, double x1, double y1) {
    QvGePoint2d max;
    QvGePoint2d min;
    ASSERT_TRUE(c.getBoundaries(max, min));
    EXPECT_NEAR(min.x, x0, 1e-9);
    EXPECT_NEAR(min.y, y0, 1e-9);
    EXPECT_NEAR(max.x, x1, 1e-9);
    EXPECT_NEAR(max.y, y1, 1e-9);
}

TEST(ContourCheck, ValidityCodes) {
    struct Case {
        const char* name;
        std::unique_ptr<QvDbPolyline> pl;
        int code;
    };
    Case cases[] = {
        {"full circle", polyline({{0, 0, 1}, {2, 0, 1}, {0, 0}}), 0},
        {"half disc", polyline({{-1, 0}, {1, 0, 1}, {-1, 0}}), 0},
        {"square", polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}), 0},
        {"closed by flag", polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true), 0},
        {"figure of eight", polyline({{0, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}}), 2},
        {"flag closing crosses", polyline({{0, 0}, {1, 1}, {1, 0}, {0, 1}}, true), 2},
        {"open zigzag", polyline({{0, 0}, {1, 1}, {2, 0}, {3, 1}}), 1},
        {"repeated vertex", polyline({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 0}}), 2},
        {"two equal vertices", polyline({{3, 3}, {3, 3}}), 0},
        {"single vertex", polyline({{3, 3}}), 0},
        {"arc crossing a side", polyline({{0, 0}, {4, 0}, {4, 2, -1.5}, {0, 2}, {0, 0}}), 2},
        {"arc round the outline", polyline({{0, 0}, {4, 0}, {4, 2, -3.0}, {0, 2}, {0, 0}}), 0},
        {"rounded corner", polyline({{0, 0}, {3, 0, kQuarter}, {4, 1}, {4, 4}, {0, 4}, {0, 0}}), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZEFTBaseContour::isPolyValid(c.pl.get()), c.code) << c.name;
    EXPECT_EQ(ZEFTBaseContour::isPolyValid(nullptr), 0);
}

TEST(ContourCheck, OpenPolylines) {
    struct Case {
        const char* name;
        std::unique_ptr<QvDbPolyline> pl;
        bool ok;
    };
    Case cases[] = {
        {"zigzag", polyline({{0, 0}, {1, 1}, {2, 0}, {3, 1}}), true},
        {"crossing", polyline({{0, 0}, {2, 2}, {2, 0}, {0, 2}}), false},
        {"closed square", polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}), false},
        {"two vertices", polyline({{0, 0}, {1, 0}}), true},
        {"arc back through a side", polyline({{0, 0}, {4, 0}, {4, 2, 1.0}, {4, -2}}), false},
    };
    for (Case& c : cases) EXPECT_EQ(ZEFTBaseContour::checkPolyline(*c.pl), c.ok) << c.name;
}

TEST(ContourClose, AppendsTheFirstPointOnce) {
    ZEFTContour c = contourOf({{0, 0}, {1, 0}, {1, 1, 0.5}});
    EXPECT_TRUE(c.closeContour(true));
    const auto v = shapetest::vertices(c);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[2].bulge, 0.0);
    EXPECT_EQ(v[3].x, 0.0);
    EXPECT_FALSE(c.closeContour(true));
    EXPECT_EQ(c.numVerts(), 4);
    ZEFTContour empty;
    EXPECT_FALSE(empty.closeContour(false));
}

TEST(ContourRays, TangentsAtBothEnds) {
    const ZEFTContour c = contourOf({{1, 0, kQuarter}, {0, 1}, {-3, 1}});
    QvGeRay2d ray;
    EXPECT_EQ(c.getElongationStart(ray), QvDbPolyline::kArc);
    EXPECT_TRUE(ray.pointOnLine().isEqualTo(QvGePoint2d(1, 0)));
    EXPECT_TRUE(ray.direction().normal().isEqualTo(QvGeVector2d(0, -1), QvGeTol(1e-12, 1e-12)));
    EXPECT_EQ(c.getElongationEnd(ray), QvDbPolyline::kLine);
    EXPECT_TRUE(ray.direction().normal().isEqualTo(QvGeVector2d(-1, 0)));
    const ZEFTContour single = contourOf({{1, 1}});
    EXPECT_EQ(single.getElongationStart(ray), QvDbPolyline::kEmpty);
}

TEST(ContourEnlarge, RectanglesGrowAndShrink) {
    struct Case {
        bool hole, clockwise;
        double d;
        double x0, y0, x1, y1;
    };
    const Case cases[] = {
        {false, false, 5, -5, -5, 105, 55},  {false, true, 5, -5, -5, 105, 55},
        {true, false, 5, 5, 5, 95, 45},      {true, true, 5, 5, 5, 95, 45},
        {false, false, -24, 24, 24, 76, 26}, {true, false, -5, -5, -5, 105, 55},
    };
    for (const Case& c : cases) {
        ZEFTContour r = rectangle(0, 0, 100, 50, c.hole, c.clockwise);
        r.enlargeBy(c.d);
        expectBox(r, c.x0, c.y0, c.x1, c.y1);
        EXPECT_TRUE(r.isReallyClosed());
        EXPECT_EQ(r.numVerts(), 5);
        QvGePoint2d max;
        QvGePoint2d min;
        r.ZEFTSectionParams::getBoundaries(max, min);
        EXPECT_NEAR(max.x, c.x1, 1e-9);  // the stored box follows
    }
    ZEFTContour gone = rectangle(0, 0, 100, 50);
    gone.enlargeBy(-25);
    EXPECT_EQ(gone.numVerts(), 0);
}

TEST(ContourEnlarge, FilletsKeepTheirBulges) {
    ZEFTContour c = contourOf({{10, 0},
                               {90, 0, kQuarter},
                               {100, 10},
                               {100, 40, kQuarter},
                               {90, 50},
                               {10, 50, kQuarter},
                               {0, 40},
                               {0, 10, kQuarter},
                               {10, 0}});
    c.enlargeBy(5);
    const auto v = shapetest::vertices(c);
    ASSERT_EQ(v.size(), 9u);
    for (int i : {1, 3, 5, 7}) EXPECT_EQ(v[static_cast<std::size_t>(i)].bulge, kQuarter);
    expectBox(c, -5 + 0.0, -5, 105, 55);
    EXPECT_NEAR(v[0].y, -5.0, 1e-9);
    EXPECT_NEAR(v[2].x, 105.0, 1e-9);
}

TEST(ContourEnlarge, ZeroAreaOutlineIsScaledAboutItsCentre) {
    ZEFTContour slit = contourOf({{0, 0}, {10, 0}, {0, 0}});
    slit.enlargeBy(1);
    const auto v = shapetest::vertices(slit);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NEAR(v[0].x, -1.0, 1e-12);  // factor 12/10 about x = 5
    EXPECT_NEAR(v[1].x, 11.0, 1e-12);
}

TEST(ContourEnlarge, LoopOfCrossingSidesIsRemoved) {
    // A tab 1 wide on top of a 20 x 10 block: shrunk by 1, the tab's offset sides cross and
    // the loop between them goes.
    ZEFTContour tab = contourOf(
        {{0, 0}, {20, 0}, {20, 10}, {10.5, 10}, {10.5, 15}, {9.5, 15}, {9.5, 10}, {0, 10}, {0, 0}});
    tab.enlargeBy(-1);
    EXPECT_TRUE(tab.isReallyClosed());
    EXPECT_LT(tab.numVerts(), 9);
    for (const auto& v : shapetest::vertices(tab)) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        EXPECT_LE(v.y, 9.0 + 1e-9);
    }
    expectBox(tab, 1, 1, 19, 9);
}

TEST(ContourSimplify, FilletsBecomeCorners) {
    const auto rounded = [] {
        return contourOf({{10, 0},
                          {90, 0, kQuarter},
                          {100, 10},
                          {100, 40, kQuarter},
                          {90, 50},
                          {10, 50, kQuarter},
                          {0, 40},
                          {0, 10, kQuarter},
                          {10, 0}});
    };
    ZEFTContour sharp = rounded();
    sharp.simplify(false);
    EXPECT_EQ(sharp.numVerts(), 5);
    EXPECT_FALSE(sharp.hasArcs());
    EXPECT_TRUE(sharp.isEqualTo(rectangle(0, 0, 100, 50), QvGeTol(1e-9, 1e-9)));
    ZEFTContour convexKept = rounded();
    convexKept.simplify(true);
    EXPECT_EQ(convexKept.numVerts(), 9);

    // An L with a re-entrant fillet at (10, 10).
    ZEFTContour l = contourOf(
        {{0, 0}, {30, 0}, {30, 5}, {15, 5, -kQuarter}, {10, 10}, {10, 30}, {0, 30}, {0, 0}});
    l.simplify(true);
    EXPECT_FALSE(l.hasArcs());
    EXPECT_EQ(l.numVerts(), 7);
    const auto v = shapetest::vertices(l);
    EXPECT_NEAR(v[3].x, 10.0, 1e-9);
    EXPECT_NEAR(v[3].y, 5.0, 1e-9);
}

TEST(ContourSimplify, SlotBecomesItsEnclosingRectangle) {
    ZEFTContour slot = contourOf({{0, -1}, {10, -1, 1.0}, {10, 1}, {0, 1, 1.0}, {0, -1}});
    slot.simplify(false);
    EXPECT_FALSE(slot.hasArcs());
    EXPECT_TRUE(slot.isEqualTo(contourOf({{-1, -1}, {11, -1}, {11, 1}, {-1, 1}, {-1, -1}}),
                               QvGeTol(1e-9, 1e-9)));
}

}  // namespace
