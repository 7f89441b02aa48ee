#include "sharedmodel/polyshadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using ZeftGe::Polygon;
using ZeftGe::Polyline;

constexpr double kPi = 3.14159265358979323846;

Polygon FromPoints(const std::vector<QvGePoint2d>& points) {
    QvArray<QvGePoint2d> pts;
    for (const QvGePoint2d& p : points) pts.append(p);
    return Polygon(Polyline(pts));
}

Polygon UnitSquare() {
    return FromPoints({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

Polygon Circle(int sides, double radius) {
    std::vector<QvGePoint2d> pts;
    for (int i = 0; i < sides; ++i) {
        const double a = 2.0 * kPi * i / sides;
        pts.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return FromPoints(pts);
}

bool HasVertexNear(const Polygon& polygon, const QvGePoint2d& p, double tol) {
    for (int i = 0; i < polygon.GetPointsNum(); ++i)
        if (polygon.Points()[i].distanceTo(p) < tol)
            return true;
    return false;
}

TEST(PolygonShadow, UnitSquareCornerCrescent) {
    for (bool clockwise : {false, true}) {
        Polygon square = UnitSquare();
        if (clockwise)
            square.Reverse();
        Polygon out;
        ASSERT_TRUE(ZeftGe::MakeShadow(square, out, QvGeVector2d(1, 1), kPi / 4.0));
        EXPECT_EQ(out.GetPointsNum(), 4);
        EXPECT_TRUE(HasVertexNear(out, {0, 0}, 1e-9));
        EXPECT_TRUE(HasVertexNear(out, {0, 1}, 1e-9));
        EXPECT_TRUE(HasVertexNear(out, {1, 0}, 1e-9));
        EXPECT_TRUE(HasVertexNear(out, {0.4446, 0.4446}, 1e-4)) << clockwise;
    }
}

TEST(PolygonShadow, DepthGrowsWithTheAngle) {
    double previous = 0.0;
    for (double angle : {0.1, 0.3, 0.5, kPi / 4.0}) {
        Polygon out;
        ASSERT_TRUE(ZeftGe::MakeShadow(UnitSquare(), out, QvGeVector2d(1, 1), angle));
        double deepest = 0.0;
        for (int i = 0; i < out.GetPointsNum(); ++i)
            deepest = std::max(deepest, std::min(out.Points()[i].x, out.Points()[i].y));
        EXPECT_GT(deepest, previous) << angle;
        previous = deepest;
    }
}

TEST(PolygonShadow, RefusedRequestsLeaveTheOutputAlone) {
    struct Case {
        const char* name;
        QvGeVector2d direction;
        double angle;
    };
    const Case cases[] = {
        {"angle above pi/4", {1, 1}, kPi / 4.0 + 1e-6},
        {"negative angle", {1, 1}, -0.01},
        {"zero angle gives no depth", {1, 1}, 0.0},
        {"zero direction", {0, 0}, 0.5},
    };
    for (const Case& c : cases) {
        Polygon out = FromPoints({{5, 5}, {6, 5}, {6, 6}});
        EXPECT_FALSE(ZeftGe::MakeShadow(UnitSquare(), out, c.direction, c.angle)) << c.name;
        EXPECT_EQ(out.GetPointsNum(), 3) << c.name;
    }
    Polygon out;
    EXPECT_FALSE(ZeftGe::MakeShadow(Polygon(), out, QvGeVector2d(1, 0), 0.5));
}

TEST(PolygonShadow, CircleKeepsTheHalfTowardsTheLowSide) {
    const Polygon circle = Circle(36, 10.0);
    Polygon out;
    ASSERT_TRUE(ZeftGe::MakeShadow(circle, out, QvGeVector2d(1, 0), 0.5));
    ASSERT_GT(out.GetPointsNum(), 10);
    double deepest = 0.0;
    double deepestY = 99.0;
    for (int i = 0; i < out.GetPointsNum(); ++i) {
        const QvGePoint2d& p = out.Points()[i];
        // The whole crescent lies in the half on the side of the smallest x.
        EXPECT_LE(p.x, 1e-6);
        const double depth = 10.0 - p.distanceTo(QvGePoint2d(0, 0));
        if (depth > deepest) {
            deepest = depth;
            deepestY = p.y;
        }
    }
    // The inner curve leaves the circle at the ends of the half and is deepest in its middle.
    EXPECT_GT(deepest, 1.0);
    EXPECT_NEAR(deepestY, 0.0, 1.0);
    EXPECT_TRUE(HasVertexNear(out, {0, 10}, 1e-6));
    EXPECT_TRUE(HasVertexNear(out, {0, -10}, 1e-6));
}

TEST(PolygonShadow, CorneredContourKeepsToTheCorner) {
    // A long rectangle seen along (1, 1): the crescent stays at the corner near (0, 0).
    const Polygon rect = FromPoints({{0, 0}, {10, 0}, {10, 4}, {0, 4}});
    Polygon out;
    ASSERT_TRUE(ZeftGe::MakeShadow(rect, out, QvGeVector2d(1, 1), 0.6));
    EXPECT_TRUE(HasVertexNear(out, {0, 0}, 1e-9));
    for (int i = 0; i < out.GetPointsNum(); ++i) {
        EXPECT_GE(out.Points()[i].x, -1e-9);
        EXPECT_GE(out.Points()[i].y, -1e-9);
    }
}

}  // namespace
