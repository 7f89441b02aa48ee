// Polylines, composite curves, intervals and the generic curve operations.

#include <gtest/gtest.h>

#include <cmath>

#include "qvhost/ge.h"

namespace {

constexpr double kPi = QvGe::kPi;
const QvGeTol kLoose(1e-9, 1e-9);

QvGePolyline2d lShape() {
    QvGePoint2dArray pts;
    pts.append({0, 0});
    pts.append({4, 0});
    pts.append({4, 3});
    return QvGePolyline2d(pts);
}

TEST(GeInterval, BoundsToleranceAndIntersection) {
    const QvGeInterval i(3.0, 1.0, 0.01);  // put in order
    EXPECT_DOUBLE_EQ(i.lowerBound(), 1.0);
    EXPECT_DOUBLE_EQ(i.length(), 2.0);
    EXPECT_TRUE(i.contains(3.005));
    EXPECT_FALSE(i.contains(3.02));
    EXPECT_TRUE(i.isEqualAtUpper(2.995));
    QvGeInterval unbounded;
    EXPECT_TRUE(unbounded.isUnBounded());
    EXPECT_DOUBLE_EQ(unbounded.length(), -1.0);
    EXPECT_TRUE(unbounded.contains(1e300));
    QvGeInterval ray;
    ray.setLower(0.0);
    QvGeInterval common;
    ASSERT_TRUE(ray.intersectWith(QvGeInterval(-5.0, 2.0), common));
    EXPECT_TRUE(common.isBounded());
    EXPECT_DOUBLE_EQ(common.lowerBound(), 0.0);
    EXPECT_DOUBLE_EQ(common.upperBound(), 2.0);
    EXPECT_FALSE(QvGeInterval(0, 1).intersectWith(QvGeInterval(2, 3), common));
}

TEST(GePolyline2d, EvaluationLengthAndClosestPoint) {
    const QvGePolyline2d pl = lShape();
    EXPECT_EQ(pl.numFitPoints(), 3);
    EXPECT_DOUBLE_EQ(pl.length(), 7.0);
    EXPECT_DOUBLE_EQ(pl.length(0.5, 1.5), 2.0 + 1.5);
    EXPECT_DOUBLE_EQ(pl.length(1.5, 0.5), -3.5);
    EXPECT_EQ(pl.evalPoint(1.5), QvGePoint2d(4, 1.5));
    EXPECT_EQ(pl.evalPoint(2.0), QvGePoint2d(4, 3));
    EXPECT_EQ(pl.closestPointTo({5, 1}), QvGePoint2d(4, 1));
    EXPECT_DOUBLE_EQ(pl.paramOf({2, -1}), 0.5);
    EXPECT_TRUE(pl.isOn({4, 2}));
    EXPECT_FALSE(pl.isOn({2, 2}));
    EXPECT_FALSE(pl.isClosed());
    const QvGeBoundBlock2d box = pl.boundBlock();
    EXPECT_EQ(box.minPoint(), QvGePoint2d(0, 0));
    EXPECT_EQ(box.maxPoint(), QvGePoint2d(4, 3));
    // Empty and single-point polylines are answered without reading past the points.
    const QvGePolyline2d empty;
    EXPECT_EQ(empty.evalPoint(0.7), QvGePoint2d::kOrigin);
    EXPECT_DOUBLE_EQ(empty.length(), 0.0);
    QvGePoint2dArray one;
    one.append({1, 1});
    EXPECT_EQ(QvGePolyline2d(one).closestPointTo({5, 5}), QvGePoint2d(1, 1));
}

TEST(GePolyline2d, SplitAtParametersKeepsEveryPointOnce) {
    const QvGePolyline2d pl = lShape();
    struct Case {
        double param;
        int first, second;
    } cases[] = {{0.5, 2, 3}, {1.0, 2, 2}, {1.25, 3, 2}, {0.0, 0, 3}, {2.0, 3, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<QvGeCurve2d> a, b;
        pl.getSplitCurves(c.param, a, b);
        EXPECT_EQ(a ? static_cast<QvGePolyline2d&>(*a).numFitPoints() : 0, c.first) << c.param;
        EXPECT_EQ(b ? static_cast<QvGePolyline2d&>(*b).numFitPoints() : 0, c.second) << c.param;
        const double la = a ? a->length() : 0.0, lb = b ? b->length() : 0.0;
        EXPECT_NEAR(la + lb, 7.0, 1e-12);
    }
}

TEST(GePolyline2d, SamplesFollowTheVertices) {
    const QvGePolyline2d pl = lShape();
    QvGePoint2dArray points;
    QvGeDoubleArray params;
    pl.getSamplePoints(0.5, 2.0, 0.1, points, params);
    ASSERT_EQ(points.length(), 3);
    EXPECT_EQ(points[0], QvGePoint2d(2, 0));
    EXPECT_EQ(points[1], QvGePoint2d(4, 0));
    EXPECT_EQ(points[2], QvGePoint2d(4, 3));
    EXPECT_DOUBLE_EQ(params[1], 1.0);
}

TEST(GePolyline2d, ReverseTransformAndEquality) {
    QvGePolyline2d pl = lShape();
    pl.reverseParam();
    EXPECT_EQ(pl.fitPointAt(0), QvGePoint2d(4, 3));
    pl.transformBy(QvGeMatrix2d::translation({1, 1}));
    EXPECT_EQ(pl.fitPointAt(2), QvGePoint2d(1, 1));
    QvGePolyline2d other = lShape();
    EXPECT_FALSE(other.isEqualTo(pl));
    other.reverseParam();
    other.transformBy(QvGeMatrix2d::translation({1, 1}));
    EXPECT_TRUE(other.isEqualTo(pl));
}

QvGeCompositeCurve2d slot() {
    // A segment, a half circle and a segment back: an open "U".
    std::vector<std::unique_ptr<QvGeCurve2d>> curves;
    curves.push_back(std::make_unique<QvGeLineSeg2d>(QvGePoint2d(0, 0), QvGePoint2d(4, 0)));
    curves.push_back(std::make_unique<QvGeCircArc2d>(QvGePoint2d(4, 1), 1.0, 1.5 * kPi, 0.5 * kPi));
    curves.push_back(std::make_unique<QvGeLineSeg2d>(QvGePoint2d(4, 2), QvGePoint2d(0, 2)));
    return QvGeCompositeCurve2d(std::move(curves));
}

TEST(GeCompositeCurve2d, ParametersLengthAndCopies) {
    const QvGeCompositeCurve2d c = slot();
    ASSERT_EQ(c.numCurves(), 3);
    EXPECT_NEAR(c.length(), 8.0 + kPi, 1e-12);
    EXPECT_NEAR(c.length(1.0, 2.0), kPi, 1e-12);
    EXPECT_TRUE(c.evalPoint(1.5).isEqualTo({5, 1}, kLoose));
    EXPECT_TRUE(c.evalPoint(3.0).isEqualTo({0, 2}, kLoose));
    EXPECT_TRUE(c.closestPointTo({7, 1}).isEqualTo({5, 1}, kLoose));
    EXPECT_NEAR(c.paramOf({2, 2.5}), 2.5, 1e-12);
    const QvGeBoundBlock2d box = c.boundBlock();
    EXPECT_TRUE(box.maxPoint().isEqualTo({5, 2}, kLoose));
    // Copies are deep: changing one leaves the other.
    QvGeCompositeCurve2d copy = c;
    copy.transformBy(QvGeMatrix2d::translation({10, 0}));
    EXPECT_TRUE(c.evalPoint(0.0).isEqualTo({0, 0}));
    EXPECT_TRUE(copy.evalPoint(0.0).isEqualTo({10, 0}));
    // Unbounded pieces cannot join.
    QvGeCompositeCurve2d open;
    EXPECT_FALSE(
        open.appendCurve(std::make_unique<QvGeLine2d>(QvGePoint2d(0, 0), QvGeVector2d(1, 0))));
    EXPECT_FALSE(open.appendCurve(nullptr));
    EXPECT_EQ(open.numCurves(), 0);
}

TEST(GeCompositeCurve2d, SplitAndSamples) {
    const QvGeCompositeCurve2d c = slot();
    std::unique_ptr<QvGeCurve2d> a, b;
    c.getSplitCurves(1.5, a, b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(static_cast<QvGeCompositeCurve2d&>(*a).numCurves(), 2);
    EXPECT_EQ(static_cast<QvGeCompositeCurve2d&>(*b).numCurves(), 2);
    EXPECT_NEAR(a->length() + b->length(), c.length(), 1e-12);
    QvGePoint2dArray points;
    QvGeDoubleArray params;
    c.getSamplePoints(0.0, 3.0, 0.01, points, params);
    ASSERT_GE(points.length(), 6);
    EXPECT_EQ(points.length(), params.length());
    for (int i = 0; i + 1 < points.length(); ++i) {
        EXPECT_FALSE(points[i].isEqualTo(points[i + 1]));  // joints not repeated
        EXPECT_LT(params[i], params[i + 1]);
    }
    EXPECT_TRUE(points.last().isEqualTo({0, 2}, kLoose));
}

TEST(GeCurve2d, NormalPointOnUnboundedLine) {
    const QvGeLine2d line({0, 0}, QvGeVector2d(1, 1));
    double param = 0.0;
    ASSERT_TRUE(line.getNormalPoint({0, 4}, param));
    EXPECT_TRUE(line.evalPoint(param).isEqualTo({2, 2}, kLoose));
    const QvGeCircArc2d arc({0, 0}, 1.0, 0.0, kPi / 2);
    ASSERT_TRUE(arc.getNormalPoint({3, 3}, param));
    EXPECT_NEAR(param, kPi / 4, 1e-9);
}

TEST(GeCompositeCurve3d, ProjClosestPointOverPieces) {
    std::vector<std::unique_ptr<QvGeCurve3d>> curves;
    curves.push_back(std::make_unique<QvGeLineSeg3d>(QvGePoint3d(0, 0, 0), QvGePoint3d(5, 0, 0)));
    curves.push_back(std::make_unique<QvGeLineSeg3d>(QvGePoint3d(5, 0, 0), QvGePoint3d(5, 0, 5)));
    const QvGeCompositeCurve3d c(std::move(curves));
    EXPECT_NEAR(c.length(), 10.0, 1e-12);
    // Seen along y, a pick beside the vertical piece meets it.
    EXPECT_TRUE(c.projClosestPointTo({6, 30, 3}, {0, 1, 0}).isEqualTo({5, 0, 3}, kLoose));
    EXPECT_TRUE(c.closestPointTo({2, 7, 0}).isEqualTo({2, 0, 0}, kLoose));
}

}  // namespace

namespace {

TEST(GeCubicSplineCurve3d, InterpolatesFitPointsAndEndDerivatives) {
    QvGePoint3dArray pts{{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {4, 0, 1}, {4, 0, 1}};  // last repeated
    const QvGeVector3d startDeriv(1, 0, 0), endDeriv(0, 1, 0);
    const QvGeCubicSplineCurve3d spline(pts, startDeriv, endDeriv);
    ASSERT_EQ(spline.numFitPoints(), 4);  // the repeat is dropped
    const QvGeInterval i = spline.interval();
    EXPECT_NEAR(i.upperBound(), std::sqrt(2.0) + std::sqrt(3.0) + 2.0, 1e-12);
    double t = 0.0;
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(spline.evalPoint(t).isEqualTo(pts[k], kLoose)) << k;
        if (k < 3)
            t += pts[k].distanceTo(pts[k + 1]);
    }
    EXPECT_TRUE(spline.evalDeriv(0.0).isEqualTo(startDeriv, kLoose));
    EXPECT_TRUE(spline.evalDeriv(i.upperBound()).isEqualTo(endDeriv, kLoose));
    // Smooth at an inner fit point: the derivative is continuous.
    const double knot = std::sqrt(2.0);
    EXPECT_TRUE(spline.evalDeriv(knot - 1e-9)
                    .isEqualTo(spline.evalDeriv(knot + 1e-9), QvGeTol(1e-6, 1e-6)));
}

TEST(GeCubicSplineCurve3d, StraightFitPointsGiveALine) {
    const QvGeCubicSplineCurve3d spline(QvGePoint3dArray{{0, 0, 0}, {1, 1, 1}, {3, 3, 3}});
    EXPECT_NEAR(spline.length(), std::sqrt(27.0), 1e-9);
    EXPECT_TRUE(spline.evalPoint(std::sqrt(3.0) * 2).isEqualTo({2, 2, 2}, kLoose));
}

TEST(GeCubicSplineCurve3d, SplitReverseAndTransform) {
    const QvGeCubicSplineCurve3d spline(
        QvGePoint3dArray{{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}});
    std::unique_ptr<QvGeCurve3d> a, b;
    const double mid = spline.interval().element();
    spline.getSplitCurves(mid, a, b);
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(a->length() + b->length(), spline.length(), 1e-9);
    QvGePoint3d end;
    ASSERT_TRUE(a->hasEndPoint(end));
    EXPECT_TRUE(end.isEqualTo(spline.evalPoint(mid), kLoose));

    QvGeCubicSplineCurve3d reversed = spline;
    reversed.reverseParam();
    const double total = spline.interval().upperBound();
    for (double s : {0.0, 0.7, 2.5, total})
        EXPECT_TRUE(reversed.evalPoint(total - s).isEqualTo(spline.evalPoint(s), kLoose)) << s;

    const QvGeMatrix3d m = QvGeMatrix3d::translation({5, 0, 0}) *
                           QvGeMatrix3d::rotation(0.4, QvGeVector3d::kZAxis) *
                           QvGeMatrix3d::scaling(2.0);
    QvGeCubicSplineCurve3d moved = spline;
    moved.transformBy(m);
    for (double s : {0.3, 1.9, 4.0})
        EXPECT_TRUE(moved.evalPoint(2.0 * s).isEqualTo(m * spline.evalPoint(s), kLoose)) << s;
}

}  // namespace
