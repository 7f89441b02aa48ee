// Open outlines: trimming and lengthening, sideways offset, meeting points, side pieces.

#include <sectionshapes/contour.h>

#include <cmath>

#include <gtest/gtest.h>

#include "shapetest.h"

namespace {

using shapetest::contourOf;
using shapetest::polyline;
using shapetest::V;

const double kQuarter = std::tan(M_PI / 8.0);

void expectVertices(const QvDbPolyline& pl, std::initializer_list<V> expected, double tol = 1e-9) {
    const auto got = shapetest::vertices(pl);
    ASSERT_EQ(got.size(), expected.size());
    std::size_t i = 0;
    for (const V& e : expected) {
        EXPECT_NEAR(got[i].x, e.x, tol) << i;
        EXPECT_NEAR(got[i].y, e.y, tol) << i;
        EXPECT_NEAR(got[i].bulge, e.bulge, tol) << i;
        ++i;
    }
}

TEST(Trim, StraightPolyline) {
    struct Case {
        double a, b;
        bool ok;
        std::initializer_list<V> result;
    };
    const Case cases[] = {
        {5, 15, true, {{5, 0}, {10, 0}, {15, 0}}},
        {-5, 25, true, {{-5, 0}, {10, 0}, {25, 0}}},
        {10, 20, true, {{10, 0}, {20, 0}}},
        {0, 10, true, {{0, 0}, {10, 0}}},
        {15, 5, false, {{0, 0}, {10, 0}, {20, 0}}},
        {0, 5e-8, false, {{0, 0}, {10, 0}, {20, 0}}},
        {20.5, 30, false, {{0, 0}, {10, 0}, {20, 0}}},
    };
    for (const Case& c : cases) {
        auto pl = polyline({{0, 0}, {10, 0}, {20, 0}});
        EXPECT_EQ(ZEFTBaseContour::trimPolyline(*pl, c.a, c.b, true), c.ok) << c.a << " " << c.b;
        expectVertices(*pl, c.result);
    }
}

TEST(Trim, ArcsAreCutAndLengthenedAlongTheirCircle) {
    // A half circle of radius 10 cut at half its length keeps a quarter arc.
    auto half = polyline({{10, 0, 1.0}, {-10, 0}});
    ASSERT_TRUE(ZEFTBaseContour::trimPolyline(*half, 0, 5 * M_PI, true));
    expectVertices(*half, {{10, 0, kQuarter}, {0, 10}});
    // Its start cut at a quarter keeps the rest.
    auto again = polyline({{10, 0, 1.0}, {-10, 0}});
    ASSERT_TRUE(ZEFTBaseContour::trimPolyline(*again, 5 * M_PI, 10 * M_PI, true));
    expectVertices(*again, {{0, 10, kQuarter}, {-10, 0}});

    // A line and a quarter arc of radius 10, lengthened by 5 at the end.
    auto along = polyline({{0, 0}, {10, 0, kQuarter}, {20, 10}});
    const double length = 10 + 5 * M_PI;
    ASSERT_TRUE(ZEFTBaseContour::trimPolyline(*along, 0, length + 5, true));
    const double theta = M_PI / 2 + 0.5;
    expectVertices(*along, {{0, 0},
                            {10, 0, std::tan(theta / 4)},
                            {10 + 10 * std::sin(theta), 10 - 10 * std::cos(theta)}});
    auto straight = polyline({{0, 0}, {10, 0, kQuarter}, {20, 10}});
    ASSERT_TRUE(ZEFTBaseContour::trimPolyline(*straight, -2, length + 5, false));
    expectVertices(*straight, {{-2, 0}, {10, 0, kQuarter}, {20, 10}, {20, 15}});

    // A lengthening that would close the circle leaves that end alone.
    auto closing = polyline({{0, 0}, {10, 0, kQuarter}, {20, 10}});
    EXPECT_TRUE(ZEFTBaseContour::trimPolyline(*closing, 0, length + 60, true));
    expectVertices(*closing, {{0, 0}, {10, 0, kQuarter}, {20, 10}});
    // Lengthening an arc at the start turns the start back along the circle.
    auto start = polyline({{10, 0, kQuarter}, {20, 10}});
    ASSERT_TRUE(ZEFTBaseContour::trimPolyline(*start, -5, 5 * M_PI, true));
    expectVertices(
        *start, {{10 - 10 * std::sin(0.5), 10 - 10 * std::cos(0.5), std::tan((M_PI / 2 + 0.5) / 4)},
                 {20, 10}});
}

TEST(Trim, ContourTrimAnswersForAnyOutline) {
    ZEFTContour c = contourOf({{0, 0}, {10, 0}});
    EXPECT_TRUE(c.trimContour(8, 2, true));  // refused inside, still true
    EXPECT_EQ(c.numVerts(), 2);
    ZEFTContour empty;
    EXPECT_FALSE(empty.trimContour(0, 1, true));
}

TEST(Offset, FollowsTheBends) {
    struct Case {
        QvGeVector2d v;
        std::initializer_list<V> result;
    };
    const Case cases[] = {
        {{0, -1}, {{0, -1}, {11, -1}, {11, 10}}},
        {{0, 1}, {{0, 1}, {9, 1}, {9, 10}}},
    };
    for (const Case& c : cases) {
        auto pl = polyline({{0, 0}, {10, 0}, {10, 10}});
        ASSERT_TRUE(ZEFTBaseContour::offsetPolyline(*pl, c.v));
        expectVertices(*pl, c.result);
    }
    // An arc offset away from its centre keeps its angle on a larger radius.
    auto arc = polyline({{0, 0}, {10, 0, kQuarter}, {20, 10}});
    ASSERT_TRUE(ZEFTBaseContour::offsetPolyline(*arc, QvGeVector2d(0, -2)));
    expectVertices(*arc, {{0, -2}, {10, -2, kQuarter}, {22, 10}});
}

TEST(Offset, RefusesWhatWouldFold) {
    auto half = polyline({{2, 0, 1.0}, {-2, 0}});
    EXPECT_FALSE(ZEFTBaseContour::offsetPolyline(*half, QvGeVector2d(-3, 0)));
    expectVertices(*half, {{2, 0, 1.0}, {-2, 0}});
    auto back = polyline({{0, 0}, {10, 0}, {0, 0}});
    EXPECT_FALSE(ZEFTBaseContour::offsetPolyline(*back, QvGeVector2d(0, 1)));
    auto single = polyline({{0, 0}});
    EXPECT_FALSE(ZEFTBaseContour::offsetPolyline(*single, QvGeVector2d(0, 1)));
}

TEST(Meet, PolylinesAndTheirExtensions) {
    struct Case {
        std::initializer_list<V> a, b;
        int bits;
        QvGePoint2d point;
    };
    const Case cases[] = {
        {{{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, 1, {1, 1}},
        {{{0, 0}, {1, 0}}, {{3, -1}, {3, 1}}, 16, {3, 0}},
        {{{3, -1}, {3, 1}}, {{0, 0}, {1, 0}}, 4, {3, 0}},
        {{{2, 0}, {3, 0}}, {{0, -1}, {0, 1}}, 8, {0, 0}},
        {{{0, 0}, {1, 1}}, {{5, 0}, {4, 1}}, 256, {2.5, 2.5}},
    };
    for (const Case& c : cases) {
        QvArray<QvGePoint3d> points;
        const int bits = ZEFTBaseContour::intersectPolylines(*polyline(c.a), *polyline(c.b), points,
                                                             QvGeTol(1e-9, 1e-9));
        EXPECT_EQ(bits, c.bits);
        ASSERT_EQ(points.length(), 1);
        EXPECT_NEAR(points[0].x, c.point.x, 1e-9);
        EXPECT_NEAR(points[0].y, c.point.y, 1e-9);
    }
    QvArray<QvGePoint3d> none;
    EXPECT_EQ(
        ZEFTBaseContour::intersectPolylines(*polyline({{0, 0}, {1, 0}}),
                                            *polyline({{0, 1}, {1, 1}}), none, QvGeTol(1e-9, 1e-9)),
        0);
    EXPECT_EQ(none.length(), 0);
    // An arc met by a ray.
    QvArray<QvGePoint3d> onArc;
    EXPECT_EQ(ZEFTBaseContour::intersectPolylines(*polyline({{-5, 5}, {-4, 5}}),
                                                  *polyline({{10, 0, 1.0}, {-10, 0}}), onArc,
                                                  QvGeTol(1e-9, 1e-9)),
              8 | 16);
    ASSERT_EQ(onArc.length(), 2);  // one ahead of each end
}

std::vector<std::unique_ptr<ZEFTBaseContour>> sides(const ZEFTContour& c, bool alongY,
                                                    bool maxSide) {
    std::vector<std::unique_ptr<ZEFTBaseContour>> out;
    c.generateSideExtensions(alongY, maxSide, out);
    return out;
}

TEST(SidePieces, ProfileOutlines) {
    const ZEFTContour iSection = contourOf({{-5, -10},
                                            {5, -10},
                                            {5, -8},
                                            {1, -8},
                                            {1, 8},
                                            {5, 8},
                                            {5, 10},
                                            {-5, 10},
                                            {-5, 8},
                                            {-1, 8},
                                            {-1, -8},
                                            {-5, -8},
                                            {-5, -10}});
    auto left = sides(iSection, false, false);
    ASSERT_EQ(left.size(), 1u);
    expectVertices(*left[0]->polyline(),
                   {{-5, 10}, {-5, 8}, {-1, 8}, {-1, -8}, {-5, -8}, {-5, -10}});
    auto right = sides(iSection, false, true);
    ASSERT_EQ(right.size(), 1u);
    expectVertices(*right[0]->polyline(), {{5, -10}, {5, -8}, {1, -8}, {1, 8}, {5, 8}, {5, 10}});

    const ZEFTContour rect = shapetest::rectangle(0, 0, 10, 5);
    auto l = sides(rect, false, false);
    ASSERT_EQ(l.size(), 1u);
    expectVertices(*l[0]->polyline(), {{0, 5}, {0, 0}});
    auto bottom = sides(rect, true, false);  // faces parallel to y: the bottom piece
    ASSERT_EQ(bottom.size(), 1u);
    expectVertices(*bottom[0]->polyline(), {{0, 0}, {10, 0}});
    EXPECT_FALSE(bottom[0]->getIsHole());
}

TEST(SidePieces, WalksThatMeetNoGapEnd) {
    // Triangle on its base: the apex touch and the base leave nothing between them.
    EXPECT_TRUE(sides(contourOf({{0, 0}, {10, 0}, {5, 8}, {0, 0}}), false, false).empty());
    // A flat bar with one round end gives its straight end only.
    const ZEFTContour bar = contourOf({{0, 0}, {10, 0, 1.0}, {10, 2}, {0, 2}, {0, 0}});
    auto left = sides(bar, false, false);
    ASSERT_EQ(left.size(), 1u);
    expectVertices(*left[0]->polyline(), {{0, 2}, {0, 0}});
    EXPECT_TRUE(sides(bar, false, true).empty());
    // Holes, circles and open outlines give nothing.
    EXPECT_TRUE(sides(shapetest::circle(0, 0, 1), false, false).empty());
    EXPECT_TRUE(sides(shapetest::rectangle(0, 0, 1, 1, true), false, false).empty());
    EXPECT_TRUE(sides(contourOf({{0, 0}, {1, 0}, {1, 1}}), false, false).empty());
}

}  // namespace
