// Planes, lines, rays and segments: intersections, including parallel and degenerate cases.

#include <gtest/gtest.h>

#include <cmath>

#include "qvhost/ge.h"

namespace {

const QvGeTol kLoose(1e-9, 1e-9);

TEST(GePlane, SetParamOfAndEvalRoundTrip) {
    QvGePlane plane;
    EXPECT_TRUE(plane.isEqualTo(QvGePlane::kXYPlane));
    plane.set(QvGePoint3d(1, 2, 3), QvGeVector3d(1, 0, 0), QvGeVector3d(1, 1, 0));  // skewed axes
    const QvGePoint2d uv(2.5, -1.5);
    EXPECT_TRUE(plane.paramOf(plane.evalPoint(uv)).isEqualTo(uv, kLoose));
    // A point off the plane gives the parameters of its foot.
    EXPECT_TRUE(plane.paramOf(plane.evalPoint(uv) + QvGeVector3d(0, 0, 7)).isEqualTo(uv, kLoose));
    EXPECT_TRUE(plane.normal().isEqualTo(QvGeVector3d::kZAxis));
    EXPECT_DOUBLE_EQ(plane.signedDistanceTo({0, 0, 1}), -2.0);
    EXPECT_EQ(plane.closestPointTo({5, 5, 5}), QvGePoint3d(5, 5, 3));

    QvGePoint3d o;
    QvGeVector3d u, v;
    plane.get(o, u, v);
    EXPECT_EQ(o, QvGePoint3d(1, 2, 3));
    EXPECT_EQ(v, QvGeVector3d(1, 1, 0));
}

TEST(GePlane, DegenerateDefinitionsLeaveThePlaneUnchanged) {
    QvGePlane plane({0, 0, 5}, QvGeVector3d(0, 0, 1));
    const QvGePlane before = plane;
    plane.set(QvGePoint3d(1, 1, 1), QvGeVector3d::kIdentity);
    EXPECT_TRUE(plane.isEqualTo(before));
    plane.set(QvGePoint3d(0, 0, 0), QvGePoint3d(1, 1, 1), QvGePoint3d(2, 2, 2));  // collinear
    EXPECT_TRUE(plane.isEqualTo(before));
    plane.set(0.0, 0.0, 0.0, 4.0);
    EXPECT_TRUE(plane.isEqualTo(before));
}

TEST(GePlane, CoefficientsRoundTrip) {
    const QvGePlane plane(2.0, 0.0, 0.0, -8.0);  // x = 4
    EXPECT_TRUE(plane.isOn({4, 17, -3}));
    double a, b, c, d;
    plane.getCoefficients(a, b, c, d);
    EXPECT_NEAR(a * 4 + d, 0.0, 1e-12);
    EXPECT_NEAR(std::hypot(a, b, c), 1.0, 1e-15);
}

TEST(GePlane, PlanePlaneIntersection) {
    const QvGePlane a({0, 0, 1}, QvGeVector3d(0, 0, 1));
    const QvGePlane b({2, 0, 0}, QvGeVector3d(1, 0, 0));
    QvGeLine3d line;
    ASSERT_TRUE(a.intersectWith(b, line));
    EXPECT_TRUE(a.isOn(line.pointOnLine()));
    EXPECT_TRUE(b.isOn(line.pointOnLine()));
    EXPECT_TRUE(line.direction().isParallelTo(QvGeVector3d::kYAxis));
    // Oblique planes far from the origin.
    const QvGePlane c({1e3, 2e3, -5e2}, QvGeVector3d(1, 2, 3));
    const QvGePlane d({-7, 4, 9}, QvGeVector3d(-2, 1, 0.5));
    ASSERT_TRUE(c.intersectWith(d, line));
    for (double t : {-1e3, 0.0, 1e3}) {
        EXPECT_NEAR(c.distanceTo(line.evalPoint(t)), 0.0, 1e-9);
        EXPECT_NEAR(d.distanceTo(line.evalPoint(t)), 0.0, 1e-9);
    }
    // Parallel and coincident planes have no line.
    EXPECT_FALSE(a.intersectWith(QvGePlane({0, 0, 9}, QvGeVector3d(0, 0, -1)), line));
    EXPECT_FALSE(a.intersectWith(a, line));
}

struct PlaneLineCase {
    const char* name;
    QvGePoint3d start, end;
    bool segment;
    bool hits;
    QvGePoint3d point;
};

class GePlaneLine : public ::testing::TestWithParam<PlaneLineCase> {};

TEST_P(GePlaneLine, Intersection) {
    const PlaneLineCase& c = GetParam();
    const QvGePlane plane({0, 0, 1}, QvGeVector3d(0, 0, 1));
    QvGePoint3d hit;
    bool found = false;
    if (c.segment) {
        found = plane.intersectWith(QvGeLineSeg3d(c.start, c.end), hit);
    } else {
        found = plane.intersectWith(QvGeLine3d(c.start, c.end), hit);
    }
    EXPECT_EQ(found, c.hits);
    if (c.hits) {
        EXPECT_TRUE(hit.isEqualTo(c.point, kLoose));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GePlaneLine,
    ::testing::Values(PlaneLineCase{"crossing", {0, 0, 0}, {2, 2, 2}, true, true, {1, 1, 1}},
                      PlaneLineCase{"segmentShort", {0, 0, 0}, {0, 0, 0.5}, true, false, {}},
                      PlaneLineCase{
                          "lineThroughShort", {0, 0, 0}, {0, 0, 0.5}, false, true, {0, 0, 1}},
                      PlaneLineCase{"endOnPlane", {3, 0, 0}, {3, 0, 1}, true, true, {3, 0, 1}},
                      PlaneLineCase{"parallel", {0, 0, 0}, {1, 0, 0}, false, false, {}},
                      PlaneLineCase{"inPlane", {0, 0, 1}, {1, 0, 1}, false, false, {}},
                      PlaneLineCase{"degenerate", {0, 0, 1}, {0, 0, 1}, true, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Line2dCase {
    const char* name;
    QvGePoint2d a0, a1, b0, b1;
    bool hits;
    QvGePoint2d point;
};

class GeLineSeg2dIntersect : public ::testing::TestWithParam<Line2dCase> {};

TEST_P(GeLineSeg2dIntersect, Table) {
    const Line2dCase& c = GetParam();
    const QvGeLineSeg2d a(c.a0, c.a1), b(c.b0, c.b1);
    QvGePoint2d p;
    EXPECT_EQ(a.intersectWith(b, p), c.hits);
    if (c.hits) {
        EXPECT_TRUE(p.isEqualTo(c.point, kLoose));
    }
    QvGePoint2d q;
    EXPECT_EQ(b.intersectWith(a, q), c.hits);  // symmetric
}

INSTANTIATE_TEST_SUITE_P(
    Table, GeLineSeg2dIntersect,
    ::testing::Values(Line2dCase{"cross", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
                      Line2dCase{"touchAtEnd", {0, 0}, {1, 0}, {1, -1}, {1, 1}, true, {1, 0}},
                      Line2dCase{"missBeyondEnd", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false, {}},
                      Line2dCase{"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, {}},
                      Line2dCase{"colinearOverlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, {}},
                      Line2dCase{"degenerate", {0, 0}, {0, 0}, {-1, 0}, {1, 0}, false, {}},
                      Line2dCase{"farFromOrigin",
                                 {1e6, 1e6},
                                 {1e6 + 2, 1e6 + 2},
                                 {1e6, 1e6 + 2},
                                 {1e6 + 2, 1e6},
                                 true,
                                 {1e6 + 1, 1e6 + 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeLinear2d, LinesAndRaysUseTheirBounds) {
    const QvGeLine2d line({0, 0}, QvGeVector2d(1, 0));
    const QvGeRay2d ray({5, 1}, QvGeVector2d(0, 1));  // upwards from y = 1
    QvGePoint2d p;
    EXPECT_FALSE(line.intersectWith(ray, p));
    const QvGeRay2d down({5, 1}, QvGeVector2d(0, -1));
    ASSERT_TRUE(line.intersectWith(down, p));
    EXPECT_EQ(p, QvGePoint2d(5, 0));
    EXPECT_EQ(ray.closestPointTo({5, -10}), QvGePoint2d(5, 1));
    EXPECT_EQ(line.closestPointTo({-7, 3}), QvGePoint2d(-7, 0));
}

TEST(GeLinear2d, OverlapGivesTheCommonPart) {
    const QvGeLineSeg2d a({0, 0}, {4, 0});
    std::unique_ptr<QvGeLinearEnt2d> common;
    ASSERT_TRUE(a.overlap(QvGeLineSeg2d({6, 0}, {2, 0}), common));  // opposite direction
    ASSERT_EQ(common->type(), QvGe::kLineSeg2d);
    const auto& seg = static_cast<const QvGeLineSeg2d&>(*common);
    EXPECT_EQ(seg.startPoint(), QvGePoint2d(2, 0));
    EXPECT_EQ(seg.endPoint(), QvGePoint2d(4, 0));
    // With a ray: bounded by the segment.
    ASSERT_TRUE(a.overlap(QvGeRay2d({3, 0}, QvGeVector2d(-1, 0)), common));
    EXPECT_DOUBLE_EQ(static_cast<const QvGeLineSeg2d&>(*common).length(), 3.0);
    // Two rays in one direction overlap in a ray.
    const QvGeRay2d r1({0, 0}, QvGeVector2d(1, 0)), r2({2, 0}, QvGeVector2d(3, 0));
    ASSERT_TRUE(r1.overlap(r2, common));
    EXPECT_EQ(common->type(), QvGe::kRay2d);
    EXPECT_TRUE(common->isOn({100, 0}));
    EXPECT_FALSE(common->isOn({1, 0}));
    // Touching segments share a zero-length piece; separate or parallel ones share nothing.
    ASSERT_TRUE(a.overlap(QvGeLineSeg2d({4, 0}, {5, 0}), common));
    EXPECT_NEAR(static_cast<const QvGeLineSeg2d&>(*common).length(), 0.0, 1e-12);
    EXPECT_FALSE(a.overlap(QvGeLineSeg2d({5, 0}, {6, 0}), common));
    EXPECT_FALSE(a.overlap(QvGeLineSeg2d({0, 1}, {4, 1}), common));
    EXPECT_TRUE(a.isColinearTo(QvGeLine2d({9, 0}, QvGeVector2d(-2, 0))));
}

TEST(GeLinear3d, SkewLinesDoNotIntersectButHaveClosestPoints) {
    const QvGeLine3d a({0, 0, 0}, QvGeVector3d(1, 0, 0));
    const QvGeLine3d b({0, 0, 1}, QvGeVector3d(0, 1, 0));
    QvGePoint3d p;
    EXPECT_FALSE(a.intersectWith(b, p));
    QvGePoint3d onA, onB;
    ASSERT_TRUE(a.closestPointsTo(b, onA, onB));
    EXPECT_EQ(onA, QvGePoint3d(0, 0, 0));
    EXPECT_EQ(onB, QvGePoint3d(0, 0, 1));
    const QvGeLineSeg3d c({1, -1, 0}, {1, 1, 0});
    ASSERT_TRUE(a.intersectWith(c, p));
    EXPECT_EQ(p, QvGePoint3d(1, 0, 0));
    EXPECT_FALSE(a.intersectWith(QvGeLine3d({0, 1, 0}, QvGeVector3d(2, 0, 0)), p));  // parallel
}

TEST(GeLinear3d, ProjClosestPointAlongViewDirection) {
    const QvGeLineSeg3d seg({0, 0, 0}, {10, 0, 10});
    // Seen from above the pick at (4, 3, 50) is closest to the segment point above x = 4.
    EXPECT_TRUE(seg.projClosestPointTo({4, 3, 50}, {0, 0, 1}).isEqualTo({4, 0, 4}, kLoose));
    // Outside the segment it clamps to the end.
    EXPECT_TRUE(seg.projClosestPointTo({40, 3, 0}, {0, 0, -1}).isEqualTo({10, 0, 10}, kLoose));
    // Looking along the segment: every point looks the same; the plain closest point is given.
    const QvGeLineSeg3d vertical({1, 1, 0}, {1, 1, 5});
    EXPECT_TRUE(vertical.projClosestPointTo({0, 0, 3}, {0, 0, 1}).isEqualTo({1, 1, 3}, kLoose));
    EXPECT_TRUE(seg.closestPointTo({10, 0, 0}).isEqualTo({5, 0, 5}, kLoose));
}

TEST(GeLinear3d, PerpPlaneBisectorAndSegmentQueries) {
    const QvGeLineSeg3d seg({0, 0, 0}, {4, 0, 0});
    QvGePlane perp;
    seg.getPerpPlane({1, 5, 5}, perp);
    QvGePoint3d foot;
    ASSERT_TRUE(seg.intersectWith(perp, foot));
    EXPECT_EQ(foot, QvGePoint3d(1, 0, 0));
    QvGePlane bisector;
    seg.getBisector(bisector);
    EXPECT_TRUE(bisector.isOn(seg.midPoint()));
    EXPECT_DOUBLE_EQ(seg.length(), 4.0);
    EXPECT_EQ(seg.midPoint(), QvGePoint3d(2, 0, 0));
    EXPECT_TRUE(seg.isOn({3, 0, 0}));
    EXPECT_FALSE(seg.isOn({5, 0, 0}));
    EXPECT_TRUE(seg.isOn(QvGePlane::kXYPlane));
    EXPECT_EQ(seg.type(), QvGe::kLineSeg3d);
    EXPECT_TRUE(seg.isKindOf(QvGe::kLinearEnt3d));
    EXPECT_TRUE(seg.isKindOf(QvGe::kCurve3d));
    EXPECT_FALSE(seg.isKindOf(QvGe::kLine3d));
    double param = 0.0;
    EXPECT_TRUE(seg.getNormalPoint({2, 7, 0}, param));
    EXPECT_DOUBLE_EQ(param, 0.5);
    EXPECT_FALSE(seg.getNormalPoint({9, 7, 0}, param));  // foot beyond the end
}

TEST(GeEntity3d, TransformByMovesGeometry) {
    QvGeLineSeg3d seg({1, 0, 0}, {2, 0, 0});
    QvGeEntity3d& e = seg;
    e.transformBy(QvGeMatrix3d::rotation(QvGe::kPi / 2, QvGeVector3d::kZAxis));
    EXPECT_TRUE(seg.startPoint().isEqualTo({0, 1, 0}, kLoose));
    EXPECT_TRUE(seg.endPoint().isEqualTo({0, 2, 0}, kLoose));
    QvGePlane plane;
    plane.transformBy(QvGeMatrix3d::translation({0, 0, 3}));
    EXPECT_TRUE(plane.isOn({7, 7, 3}));
    const std::unique_ptr<QvGeEntity3d> copy = e.copy();
    EXPECT_EQ(copy->type(), QvGe::kLineSeg3d);
    EXPECT_TRUE(copy->isEqualTo(seg));
}

}  // namespace
