// Spiral fit data and the extent of a stored body along a sweep path.

#include <qvhost/gespline.h>

#include <gtest/gtest.h>

#include <cmath>

#include "sharedmodel/path.h"
#include "sharedmodel/zeftbody.h"

namespace {

constexpr double kPi = 3.141592653589793;

using P = QvGePoint3d;
using V = QvGeVector3d;

ZeFTPath Spiral(double angle, double height = 20.0, double radius = 5.0) {
    ZeFTPath path;
    EXPECT_EQ(path.setSpiral(P(0, 0, 0), V(0, 0, 1), P(radius, 0, 0), angle, height), Vstr::eOk);
    return path;
}

struct FitCase {
    double angle;
    int perTurn;
    int points;
};

class SpiralFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(SpiralFitTest, PointCountFollowsTheSizeOfTheTurn) {
    const FitCase c = GetParam();
    const ZeFTPath path = Spiral(c.angle);
    QvArray<QvGePoint3d> points;
    V start, end;
    ASSERT_EQ(path.getSplineFitData(points, start, end, c.perTurn), ZeFTPath::kSpiral);
    ASSERT_EQ(points.length(), c.points);
    P first, last;
    ASSERT_EQ(path.getPointAtParam(0.0, first), Vstr::eOk);
    ASSERT_EQ(path.getPointAtParam(1.0, last), Vstr::eOk);
    EXPECT_TRUE(points.first().isEqualTo(first));
    EXPECT_TRUE(points.last().isEqualTo(last));
    for (int i = 0; i < points.length(); ++i) {
        const P& p = points[i];
        EXPECT_NEAR(std::hypot(p.x, p.y), 5.0, 1e-9) << i;  // on the cylinder
        if (i > 0) {
            EXPECT_GT(p.z, points[i - 1].z) << i;  // rising all the way
        }
        double t = -1.0;
        EXPECT_EQ(path.getParamAtPoint(p, t), Vstr::eOk) << i;  // on the spiral itself
    }
    V d0, d1;
    ASSERT_EQ(path.getFirstDeriv(0.0, d0), Vstr::eOk);
    ASSERT_EQ(path.getFirstDeriv(1.0, d1), Vstr::eOk);
    EXPECT_TRUE(start.isEqualTo(d0));
    EXPECT_TRUE(end.isEqualTo(d1));
}

// Two turns at 128 per turn: step 2 pi / 128, 255 inner points, 257 in all, whichever the sense.
// A quarter turn with 2 per turn takes 4 steps of pi / 8.
INSTANTIATE_TEST_SUITE_P(Turns, SpiralFitTest,
                         ::testing::Values(FitCase{4.0 * kPi, 128, 257},
                                           FitCase{-4.0 * kPi, 128, 257}, FitCase{kPi / 2.0, 2, 5},
                                           FitCase{-kPi / 2.0, 2, 5}, FitCase{2.5 * kPi, 8, 11},
                                           FitCase{-2.5 * kPi, 8, 11}));

TEST(SpiralFit, OtherPathsLeaveTheOutputsAlone) {
    ZeFTPath line;
    line.appendVertex(P(0, 0, 0), 0.0, V());
    line.appendVertex(P(10, 0, 0), 0.0, V());
    QvArray<QvGePoint3d> points;
    points.append(P(1, 2, 3));
    V start(1, 1, 1), end(2, 2, 2);
    EXPECT_EQ(line.getSplineFitData(points, start, end, 128), ZeFTPath::kStraight);
    EXPECT_EQ(points.length(), 1);
    EXPECT_TRUE(start.isEqualTo(V(1, 1, 1)));
    QvGeCubicSplineCurve3d spline;
    EXPECT_EQ(line.getSpline(spline, 128), ZeFTPath::kStraight);
}

TEST(SpiralFit, SplineRunsThroughTheSpiral) {
    const ZeFTPath path = Spiral(-3.0 * kPi);
    QvGeCubicSplineCurve3d spline;
    ASSERT_EQ(path.getSpline(spline, 32), ZeFTPath::kSpiral);
    P mid;
    ASSERT_EQ(path.getPointAtParam(0.5, mid), Vstr::eOk);
    EXPECT_LT(spline.closestPointTo(mid).distanceTo(mid), 1e-3);
}

// ---- body extent ----

ZeFTBody BoxBody(const P& corner, const V& size) {
    ZeFTBody body;
    body.CreateBox(corner, size);
    return body;
}

struct ExtentCase {
    const char* name;
    P corner;
    V size;
    double minDist, maxDist;
};

class ExtentTest : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(ExtentTest, VerticesFallOntoTheStretch) {
    // An L: 100 along x, then 50 along y.
    ZeFTPath path;
    path.appendVertex(P(0, 0, 0), 0.0, V());
    path.appendVertex(P(100, 0, 0), 0.0, V());
    path.appendVertex(P(100, 50, 0), 0.0, V());
    const ExtentCase c = GetParam();
    double lo = -1.0, hi = -1.0;
    ASSERT_EQ(path.getExtremeDistances(BoxBody(c.corner, c.size), lo, hi), Vstr::eOk) << c.name;
    EXPECT_NEAR(lo, c.minDist, 1e-6) << c.name;
    EXPECT_NEAR(hi, c.maxDist, 1e-6) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ExtentTest,
    ::testing::Values(ExtentCase{"inside the first leg", P(20, -5, -5), V(30, 10, 10), 20, 50},
                      ExtentCase{"round the corner", P(90, -5, -5), V(5, 30, 10), 90, 125},
                      ExtentCase{"beyond both ends", P(-50, -5, -5), V(200, 100, 10), 0, 150}));

TEST(Extent, NullBodyAndDegeneratePath) {
    ZeFTPath path;
    path.appendVertex(P(0, 0, 0), 0.0, V());
    path.appendVertex(P(100, 0, 0), 0.0, V());
    double lo = -1.0, hi = -1.0;
    EXPECT_EQ(static_cast<int>(path.getExtremeDistances(ZeFTBody(), lo, hi)), 232);
    EXPECT_EQ(lo, 0.0);
    EXPECT_NEAR(hi, 100.0, 1e-12);

    ZeFTPath single;
    single.appendVertex(P(0, 0, 0), 0.0, V());
    EXPECT_EQ(single.getExtremeDistances(BoxBody(P(0, 0, 0), V(1, 1, 1)), lo, hi),
              Vstr::eGeneralModelingFailure);
}

TEST(Extent, AlongASpiral) {
    const ZeFTPath path = Spiral(2.0 * kPi, 20.0, 5.0);
    // A small box round the point half way up.
    P mid;
    ASSERT_EQ(path.getPointAtParam(0.5, mid), Vstr::eOk);
    double lo = -1.0, hi = -1.0;
    ASSERT_EQ(path.getExtremeDistances(BoxBody(mid - V(0.5, 0.5, 0.5), V(1, 1, 1)), lo, hi),
              Vstr::eOk);
    const double half = path.getLength() / 2.0;
    EXPECT_LT(lo, half);
    EXPECT_GT(hi, half);
    EXPECT_LT(hi - lo, 2.0);
}

}  // namespace
