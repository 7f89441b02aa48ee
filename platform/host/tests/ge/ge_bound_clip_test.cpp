// Bound blocks and clipping of polylines.

#include <gtest/gtest.h>

#include "qvhost/ge.h"

namespace {

TEST(GeBoundBlock2d, EmptyThenExtendedByPoints) {
    QvGeBoundBlock2d box;
    EXPECT_TRUE(box.isEmpty());
    EXPECT_FALSE(box.contains({0, 0}));  // an empty block holds nothing, not even the origin
    box.extend({3, 4});
    box.addPoint({-1, 2});
    EXPECT_EQ(box.minPoint(), QvGePoint2d(-1, 2));
    EXPECT_EQ(box.maxPoint(), QvGePoint2d(3, 4));
    EXPECT_TRUE(box.contains({0, 3}));
    EXPECT_TRUE(box.contains({3, 4}));
    EXPECT_FALSE(box.contains({3.1, 4}));
    box.swell(1.0);
    EXPECT_EQ(box.minPoint(), QvGePoint2d(-2, 1));
    QvGePoint2d base;
    QvGeVector2d s1, s2;
    box.get(base, s1, s2);
    EXPECT_EQ(base, QvGePoint2d(-2, 1));
    EXPECT_EQ(s1, QvGeVector2d(6, 0));
    EXPECT_EQ(s2, QvGeVector2d(0, 4));
}

TEST(GeBoundBlock2d, DisjointnessTable) {
    const QvGeBoundBlock2d unit({0, 0}, {1, 1});
    struct Case {
        QvGeBoundBlock2d other;
        bool disjoint;
    } cases[] = {
        {QvGeBoundBlock2d({2, 2}, {3, 3}), true},
        {QvGeBoundBlock2d({0.5, 0.5}, {3, 3}), false},
        {QvGeBoundBlock2d({1, 0}, {2, 1}), false},  // touching edge
        {QvGeBoundBlock2d({0.2, 0.2}, {0.3, 0.3}), false},
        // A diamond whose envelope overlaps the box but whose body does not.
        {QvGeBoundBlock2d({0.6, 1.6}, QvGeVector2d(1, -1), QvGeVector2d(1, 1)), true},
        {QvGeBoundBlock2d({0.5, 1.2}, QvGeVector2d(1, -1), QvGeVector2d(1, 1)), false},
        {QvGeBoundBlock2d(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unit.isDisjoint(c.other), c.disjoint);
        EXPECT_EQ(c.other.isDisjoint(unit), c.disjoint);
    }
}

TEST(GeBoundBlock2d, ParallelogramContainsAndTransforms) {
    QvGeBoundBlock2d para({0, 0}, QvGeVector2d(2, 1), QvGeVector2d(0, 1));
    EXPECT_FALSE(para.isBox());
    EXPECT_TRUE(para.contains({1, 1}));
    EXPECT_FALSE(para.contains({1, 1.6}));  // inside the envelope, outside the shape
    para.extend({4, 2});
    EXPECT_TRUE(para.contains({4, 2}));
    EXPECT_TRUE(para.contains({1, 1}));
    QvGeBoundBlock2d box({0, 0}, {2, 1});
    box.transformBy(QvGeMatrix2d::rotation(QvGe::kPi / 4));
    EXPECT_FALSE(box.isBox());
    EXPECT_TRUE(box.contains(QvGeMatrix2d::rotation(QvGe::kPi / 4) * QvGePoint2d(1.9, 0.9)));
    box.setToBox(true);
    EXPECT_TRUE(box.isBox());
    QvGeBoundBlock2d moved({0, 0}, {2, 1});
    moved.transformBy(QvGeMatrix2d::translation({1, 1}) * QvGeMatrix2d::scaling(2.0));
    EXPECT_TRUE(moved.isBox());
    EXPECT_EQ(moved.maxPoint(), QvGePoint2d(5, 3));
}

TEST(GeBoundBlock3d, BoxParallelepipedAndFlatBlocks) {
    QvGeBoundBlock3d box;
    box.extend({0, 0, 0});
    box.extend({2, 3, 4});
    EXPECT_TRUE(box.contains({1, 1, 1}));
    EXPECT_FALSE(box.contains({1, 1, 5}));
    EXPECT_FALSE(box.isDisjoint(QvGeBoundBlock3d({1, 1, 1}, {9, 9, 9})));
    EXPECT_TRUE(box.isDisjoint(QvGeBoundBlock3d({3, 0, 0}, {4, 1, 1})));
    // A flat block (third side zero) bounds a planar face in space.
    const QvGeBoundBlock3d flat({0, 0, 0}, QvGeVector3d(1, 0, 1), QvGeVector3d(0, 1, 0),
                                QvGeVector3d::kIdentity);
    EXPECT_TRUE(flat.contains({0.5, 0.5, 0.5}));
    EXPECT_FALSE(flat.contains({0.5, 0.5, 0.6}));
    EXPECT_FALSE(flat.isDisjoint(QvGeBoundBlock3d({0.4, 0.4, 0.4}, {0.6, 0.6, 0.6})));
    EXPECT_TRUE(flat.isDisjoint(QvGeBoundBlock3d({0.4, 0.4, 0.0}, {0.6, 0.6, 0.1})));
    // Slanted parallelepipeds side by side.
    const QvGeBoundBlock3d a({0, 0, 0}, QvGeVector3d(1, 1, 0), QvGeVector3d(0, 0, 1),
                             QvGeVector3d(0.1, -0.1, 0));
    const QvGeBoundBlock3d b({1.2, 0, 0}, QvGeVector3d(1, -1, 0), QvGeVector3d(0, 0, 1),
                             QvGeVector3d(0.1, 0.1, 0));
    EXPECT_TRUE(a.isDisjoint(b));
    QvGeBoundBlock3d rotated({0, 0, 0}, {1, 1, 1});
    QvGeEntity3d& entity = rotated;
    entity.transformBy(QvGeMatrix3d::rotation(0.3, QvGeVector3d(1, 1, 0)));
    EXPECT_FALSE(rotated.isBox());
    EXPECT_TRUE(rotated.contains(QvGeMatrix3d::rotation(0.3, QvGeVector3d(1, 1, 0)) *
                                 QvGePoint3d(0.99, 0.01, 0.5)));
}

QvGePoint2dArray points(std::initializer_list<QvGePoint2d> list) {
    return QvGePoint2dArray(list);
}

TEST(GeClipBoundary2d, BoundaryValidation) {
    QvGeClipBoundary2d clip;
    EXPECT_EQ(clip.set({0, 0}, {0, 5}), QvGe::eInvalidClipBoundary);  // no area
    EXPECT_FALSE(clip.isSet());
    EXPECT_EQ(clip.set(points({{0, 0}, {1, 0}})), QvGe::eInvalidClipBoundary);
    // Not convex (an L).
    EXPECT_EQ(clip.set(points({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}})),
              QvGe::eInvalidClipBoundary);
    // Clockwise, closed, with a point on a straight run: accepted and tidied.
    EXPECT_EQ(clip.set(points({{0, 0}, {0, 2}, {2, 2}, {2, 1}, {2, 0}, {0, 0}})), QvGe::eOk);
    EXPECT_EQ(clip.corners().length(), 4);
    QvGePoint2dArray out;
    QvGe::ClipCondition condition = QvGe::kAllSegmentsInside;
    QvGeClipBoundary2d unset;
    EXPECT_EQ(unset.clipPolyline(points({{0, 0}, {1, 1}}), out, condition), QvGe::eNotInitialized);
    EXPECT_EQ(condition, QvGe::kInvalid);
}

struct ClipCase {
    const char* name;
    std::vector<QvGePoint2d> input;
    std::vector<QvGePoint2d> expected;
    QvGe::ClipCondition condition;
};

class GeClipPolyline : public ::testing::TestWithParam<ClipCase> {};

TEST_P(GeClipPolyline, AgainstRectangle) {
    const ClipCase& c = GetParam();
    QvGeClipBoundary2d clip;
    ASSERT_EQ(clip.set({0, 0}, {10, 5}), QvGe::eOk);
    QvGePoint2dArray in;
    for (const QvGePoint2d& p : c.input) in.append(p);
    QvGePoint2dArray out;
    QvGeIntArray labels;
    QvGe::ClipCondition condition = QvGe::kInvalid;
    ASSERT_EQ(clip.clipPolyline(in, out, condition, &labels), QvGe::eOk);
    EXPECT_EQ(condition, c.condition);
    ASSERT_EQ(out.length(), static_cast<int>(c.expected.size()));
    ASSERT_EQ(labels.length(), out.length());
    for (int i = 0; i < out.length(); ++i)
        EXPECT_TRUE(out[i].isEqualTo(c.expected[static_cast<size_t>(i)], QvGeTol(1e-9, 1e-9)))
            << i << ": " << out[i].x << ", " << out[i].y;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GeClipPolyline,
    ::testing::Values(
        ClipCase{
            "inside", {{1, 1}, {2, 2}, {3, 1}}, {{1, 1}, {2, 2}, {3, 1}}, QvGe::kAllSegmentsInside},
        ClipCase{"crossing", {{-5, 2}, {15, 2}}, {{0, 2}, {10, 2}}, QvGe::kSegmentsIntersect},
        ClipCase{"outside", {{-5, -5}, {-1, 20}}, {}, QvGe::kAllSegmentsOutside},
        ClipCase{"leavesAndReturns",
                 {{1, 1}, {1, 8}, {4, 8}, {4, 1}},
                 {{1, 1}, {1, 5}, {4, 5}, {4, 1}},
                 QvGe::kSegmentsIntersect},
        ClipCase{"diagonalThroughCorner",
                 {{-1, -1}, {1, 1}},
                 {{0, 0}, {1, 1}},
                 QvGe::kSegmentsIntersect},
        ClipCase{"alongEdge", {{-2, 0}, {12, 0}}, {{0, 0}, {10, 0}}, QvGe::kSegmentsIntersect},
        ClipCase{"singlePointInside", {{3, 3}}, {{3, 3}}, QvGe::kAllSegmentsInside},
        ClipCase{"zeroLengthOutside", {{20, 20}, {20, 20}}, {}, QvGe::kAllSegmentsOutside}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeClipBoundary2d, CircleSamplesInsideComeBackUnchanged) {
    QvGeClipBoundary2d clip;
    ASSERT_EQ(clip.set({-10, -10}, {10, 10}), QvGe::eOk);
    QvGePoint2dArray samples;
    QvGeCircArc2d({1, 1}, 3.0).getSamplePoints(17, samples);
    QvGePoint2dArray out;
    QvGe::ClipCondition condition = QvGe::kInvalid;
    ASSERT_EQ(clip.clipPolyline(samples, out, condition), QvGe::eOk);
    EXPECT_EQ(condition, QvGe::kAllSegmentsInside);
    EXPECT_TRUE(out == samples);
    // A convex polygon boundary (a triangle) cuts the same circle.
    QvGeClipBoundary2d triangle;
    ASSERT_EQ(triangle.set(points({{1, -5}, {8, -5}, {1, 6}})), QvGe::eOk);
    ASSERT_EQ(triangle.clipPolyline(samples, out, condition), QvGe::eOk);
    EXPECT_EQ(condition, QvGe::kSegmentsIntersect);
    for (const QvGePoint2d& p : out) EXPECT_TRUE(triangle.contains(p));
}

}  // namespace
