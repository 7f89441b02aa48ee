// Circular arcs: construction (three points included), evaluation, queries.

#include <gtest/gtest.h>

#include <cmath>

#include "qvhost/ge.h"

namespace {

constexpr double kPi = QvGe::kPi;
const QvGeTol kLoose(1e-9, 1e-9);

struct ThreePointCase {
    const char* name;
    QvGePoint2d p1, p2, p3;
    QvGePoint2d center;
    double radius;
    bool clockWise;
    double sweep;
};

class GeCircArc2dThreePoints : public ::testing::TestWithParam<ThreePointCase> {};

TEST_P(GeCircArc2dThreePoints, PassesThroughAllThreeInOrder) {
    const ThreePointCase& c = GetParam();
    QvGeCircArc2d arc;
    QvGe::ErrorCondition error = QvGe::kDegenerateGeometry;
    arc.set(c.p1, c.p2, c.p3, error);
    ASSERT_EQ(error, QvGe::kOk);
    EXPECT_TRUE(arc.center().isEqualTo(c.center, kLoose));
    EXPECT_NEAR(arc.radius(), c.radius, 1e-9);
    EXPECT_EQ(arc.isClockWise(), c.clockWise);
    EXPECT_NEAR(arc.endAng() - arc.startAng(), c.sweep, 1e-9);
    EXPECT_TRUE(arc.startPoint().isEqualTo(c.p1, kLoose));
    EXPECT_TRUE(arc.endPoint().isEqualTo(c.p3, kLoose));
    EXPECT_TRUE(arc.isOn(c.p2, kLoose));
    EXPECT_NEAR(arc.length(), c.radius * c.sweep, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GeCircArc2dThreePoints,
    ::testing::Values(
        ThreePointCase{"quarterCcw",
                       {1, 0},
                       {std::sqrt(0.5), std::sqrt(0.5)},
                       {0, 1},
                       {0, 0},
                       1,
                       false,
                       kPi / 2},
        ThreePointCase{"quarterCw",
                       {0, 1},
                       {std::sqrt(0.5), std::sqrt(0.5)},
                       {1, 0},
                       {0, 0},
                       1,
                       true,
                       kPi / 2},
        ThreePointCase{"majorArc", {1, 0}, {-1, 0}, {0, -1}, {0, 0}, 1, false, 1.5 * kPi},
        ThreePointCase{"halfShifted", {12, 5}, {10, 7}, {8, 5}, {10, 5}, 2, false, kPi},
        ThreePointCase{"large", {-1e4, 0}, {0, 1e4}, {1e4, 0}, {0, 0}, 1e4, true, kPi}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeCircArc2d, CoincidentAndCollinearPointsAreRefused) {
    const QvGeCircArc2d before({3, 3}, 2.0);
    struct Case {
        QvGePoint2d p1, p2, p3;
        QvGe::ErrorCondition expected;
    } cases[] = {
        {{0, 0}, {0, 0}, {1, 1}, QvGe::kEqualArg1Arg2},
        {{0, 0}, {1, 1}, {0, 0}, QvGe::kEqualArg1Arg3},
        {{0, 0}, {1, 1}, {1, 1}, QvGe::kEqualArg2Arg3},
        {{0, 0}, {1, 1}, {2, 2}, QvGe::kLinearlyDependentArg1Arg2Arg3},
        {{0, 0}, {2, 2}, {1, 1}, QvGe::kLinearlyDependentArg1Arg2Arg3},
        {{1e6, 1e6}, {1e6 + 1, 1e6 + 1}, {1e6 + 3, 1e6 + 3}, QvGe::kLinearlyDependentArg1Arg2Arg3},
    };
    for (const Case& c : cases) {
        QvGeCircArc2d arc = before;
        QvGe::ErrorCondition error = QvGe::kOk;
        arc.set(c.p1, c.p2, c.p3, error);
        EXPECT_EQ(error, c.expected);
        EXPECT_TRUE(arc.isEqualTo(before));  // unchanged
    }
}

TEST(GeCircArc2d, AnglesReferenceVectorAndSense) {
    // From 3/2 pi to pi/2 counter-clockwise: the end is taken one turn further.
    const QvGeCircArc2d a({0, 0}, 2.0, 1.5 * kPi, 0.5 * kPi);
    EXPECT_NEAR(a.endAng() - a.startAng(), kPi, 1e-15);
    EXPECT_TRUE(a.startPoint().isEqualTo({0, -2}, kLoose));
    EXPECT_TRUE(a.endPoint().isEqualTo({0, 2}, kLoose));
    EXPECT_TRUE(a.evalPoint(2 * kPi).isEqualTo({2, 0}, kLoose));
    // Reference vector along y, clockwise: angle pi/2 lies along +x.
    const QvGeCircArc2d b({1, 1}, 1.0, 0.0, kPi / 2, QvGeVector2d(0, 1), true);
    EXPECT_TRUE(b.startPoint().isEqualTo({1, 2}, kLoose));
    EXPECT_TRUE(b.endPoint().isEqualTo({2, 1}, kLoose));
    // A negative radius is taken by its size.
    EXPECT_DOUBLE_EQ(QvGeCircArc2d({0, 0}, -3.0, 0, 1).radius(), 3.0);
}

TEST(GeCircArc2d, ClosestPointTangentAndIntersections) {
    const QvGeCircArc2d arc({0, 0}, 1.0, 0.0, kPi / 2);
    EXPECT_TRUE(arc.closestPointTo({2, 2}).isEqualTo({std::sqrt(0.5), std::sqrt(0.5)}, kLoose));
    EXPECT_TRUE(arc.closestPointTo({1, -5}).isEqualTo({1, 0}, kLoose));   // outside: nearer end
    EXPECT_TRUE(arc.closestPointTo({0, 0}).isEqualTo(arc.startPoint()));  // centre: defined
    QvGeLine2d tangent;
    ASSERT_TRUE(arc.tangent({0, 1}, tangent));
    EXPECT_TRUE(tangent.direction().isParallelTo(QvGeVector2d(1, 0)));
    EXPECT_FALSE(arc.tangent({0, -1}, tangent));  // on the circle but not on the arc

    int count = 0;
    QvGePoint2d p1, p2;
    EXPECT_TRUE(arc.intersectWith(QvGeLine2d({-2, 0.5}, QvGeVector2d(1, 0)), count, p1, p2));
    EXPECT_EQ(count, 1);  // the other crossing lies outside the arc
    EXPECT_TRUE(p1.isEqualTo({std::sqrt(0.75), 0.5}, kLoose));
    const QvGeCircArc2d circle({0, 0}, 1.0);
    EXPECT_TRUE(circle.intersectWith(QvGeLine2d({-2, 0.5}, QvGeVector2d(1, 0)), count, p1, p2));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(circle.intersectWith(QvGeLine2d({-2, 1}, QvGeVector2d(1, 0)), count, p1, p2));
    EXPECT_EQ(count, 1);  // tangent
    EXPECT_FALSE(circle.intersectWith(QvGeLineSeg2d({-0.1, 0}, {0.1, 0}), count, p1, p2));
    EXPECT_TRUE(circle.intersectWith(QvGeCircArc2d({1, 0}, 1.0), count, p1, p2));
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(circle.intersectWith(QvGeCircArc2d({0, 0}, 1.0), count, p1, p2));  // same circle
}

TEST(GeCircArc2d, SplitSampleAndBoundBlock) {
    const QvGeCircArc2d arc({0, 0}, 2.0, 0.0, kPi);
    std::unique_ptr<QvGeCurve2d> a, b;
    arc.getSplitCurves(kPi / 2, a, b);
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(a->length() + b->length(), arc.length(), 1e-12);
    QvGePoint2d end;
    ASSERT_TRUE(a->hasEndPoint(end));
    EXPECT_TRUE(end.isEqualTo({0, 2}, kLoose));
    arc.getSplitCurves(0.0, a, b);
    EXPECT_FALSE(a);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->isEqualTo(arc));

    // A full circle sampled with 17 points: first and last on the start.
    QvGePoint2dArray samples;
    QvGeCircArc2d({5, 5}, 1.0).getSamplePoints(17, samples);
    ASSERT_EQ(samples.length(), 17);
    EXPECT_TRUE(samples[0].isEqualTo(samples[16], kLoose));
    EXPECT_TRUE(samples[4].isEqualTo({5, 6}, kLoose));

    // Chord samples stay within the tolerance of the arc.
    QvGeDoubleArray params;
    arc.getSamplePoints(0.0, kPi, 0.01, samples, params);
    ASSERT_GE(samples.length(), 3);
    for (int i = 0; i + 1 < samples.length(); ++i) {
        const QvGePoint2d mid = samples[i] + (samples[i + 1] - samples[i]) * 0.5;
        EXPECT_LE(2.0 - mid.distanceTo({0, 0}), 0.01 + 1e-12);
    }
    const QvGeBoundBlock2d box = arc.boundBlock();
    EXPECT_TRUE(box.minPoint().isEqualTo({-2, 0}, kLoose));
    EXPECT_TRUE(box.maxPoint().isEqualTo({2, 2}, kLoose));
}

TEST(GeCircArc2d, TransformKeepsPointsUnderMirroring) {
    QvGeCircArc2d arc({1, 0}, 1.0, 0.0, kPi / 2);
    const QvGePoint2d mid = arc.evalPoint(kPi / 4);
    const QvGeMatrix2d mirror = QvGeMatrix2d::mirroring(QvGeLine2d::kYAxis);
    arc.transformBy(mirror);
    EXPECT_TRUE(arc.isClockWise());
    EXPECT_TRUE(arc.startPoint().isEqualTo({-2, 0}, kLoose));
    EXPECT_TRUE(arc.isOn(mirror * mid, kLoose));
    arc.transformBy(QvGeMatrix2d::scaling(3.0));
    EXPECT_NEAR(arc.radius(), 3.0, 1e-12);
}

TEST(GeCircArc3d, ThreePointsInSpace) {
    const QvGePoint3d p1(1, 0, 5), p2(0, 1, 5), p3(-1, 0, 5);
    const QvGeCircArc3d arc(p1, p2, p3);
    EXPECT_TRUE(arc.center().isEqualTo({0, 0, 5}, kLoose));
    EXPECT_NEAR(arc.radius(), 1.0, 1e-12);
    EXPECT_TRUE(arc.normal().isEqualTo(QvGeVector3d::kZAxis, kLoose));
    EXPECT_TRUE(arc.startPoint().isEqualTo(p1, kLoose));
    EXPECT_TRUE(arc.endPoint().isEqualTo(p3, kLoose));
    EXPECT_TRUE(arc.isOn(p2, kLoose));
    EXPECT_FALSE(arc.isOn({0, -1, 5}, kLoose));
    // Tilted, far from the origin.
    const QvGeMatrix3d m = QvGeMatrix3d::translation({100, -50, 20}) *
                           QvGeMatrix3d::rotation(0.8, QvGeVector3d(1, 2, -1));
    const QvGeCircArc3d moved(m * p1, m * p2, m * p3);
    EXPECT_TRUE(moved.center().isEqualTo(m * QvGePoint3d(0, 0, 5), kLoose));
    EXPECT_TRUE(moved.isOn(m * p2, kLoose));
    EXPECT_NEAR(moved.length(), kPi, 1e-9);

    QvGeCircArc3d refused({0, 0, 0}, QvGeVector3d::kZAxis, 4.0);
    QvGe::ErrorCondition error = QvGe::kOk;
    refused.set({0, 0, 0}, {1, 1, 1}, {3, 3, 3}, error);
    EXPECT_EQ(error, QvGe::kLinearlyDependentArg1Arg2Arg3);
    EXPECT_DOUBLE_EQ(refused.radius(), 4.0);
}

TEST(GeCircArc3d, CentreNormalReferenceAndTangent) {
    const QvGeCircArc3d arc({0, 0, 0}, QvGeVector3d(0, 0, 2), QvGeVector3d(1, 0, 1), 2.0, 0.0,
                            kPi / 2);
    // The reference vector is made perpendicular to the normal.
    EXPECT_TRUE(arc.refVec().isEqualTo(QvGeVector3d::kXAxis, kLoose));
    EXPECT_TRUE(arc.endPoint().isEqualTo({0, 2, 0}, kLoose));
    QvGeLine3d tangent;
    ASSERT_TRUE(arc.tangent(arc.startPoint(), tangent));
    EXPECT_TRUE(tangent.direction().isCodirectionalTo(QvGeVector3d::kYAxis));
    EXPECT_FALSE(arc.tangent({5, 5, 5}, tangent));

    // A reference along the normal is replaced by a valid one.
    const QvGeCircArc3d fixed({0, 0, 0}, QvGeVector3d::kZAxis, QvGeVector3d::kZAxis, 1.0, 0, 1);
    EXPECT_TRUE(fixed.refVec().isPerpendicularTo(QvGeVector3d::kZAxis));
    EXPECT_TRUE(fixed.refVec().isUnitLength());

    int count = 0;
    QvGePoint3d p1, p2;
    ASSERT_TRUE(arc.intersectWith(QvGeLine3d({2, 0, -3}, QvGeVector3d(0, 0, 1)), count, p1, p2));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(p1.isEqualTo({2, 0, 0}, kLoose));
    ASSERT_TRUE(arc.intersectWith(QvGeLine3d({-5, 1, 0}, QvGeVector3d(1, 0, 0)), count, p1, p2));
    EXPECT_EQ(count, 1);  // in the plane; the crossing at negative x is off the arc
}

TEST(GeCircArc3d, SamplesSplitAndProjectedClosestPoint) {
    const QvGeCircArc3d arc({1, 2, 3}, {0, 0, 1}, {0, 1, 0}, 2.0, 0, kPi);
    QvGePoint3dArray points;
    arc.getSamplePoints(16, points);
    ASSERT_EQ(points.length(), 16);
    EXPECT_TRUE(points[0].isEqualTo(arc.startPoint(), kLoose));
    EXPECT_TRUE(points[15].isEqualTo(arc.endPoint(), kLoose));
    for (const QvGePoint3d& p : points) EXPECT_NEAR(p.distanceTo(arc.center()), 2.0, 1e-12);

    std::unique_ptr<QvGeCurve3d> a, b;
    arc.getSplitCurves(1.0, a, b);
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(a->length(), 2.0, 1e-12);
    EXPECT_EQ(a->type(), QvGe::kCircArc3d);

    // Seen from above, the pick (1, 10, 99) is closest to the arc's top point.
    EXPECT_TRUE(
        arc.projClosestPointTo({1, 10, 99}, {0, 0, 1}).isEqualTo({1, 4, 3}, QvGeTol(1e-6, 1e-6)));
}

}  // namespace
