#include "sharedmodel/polyutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "sharedmodel/geeps.h"

namespace {

using ZeftGe::CircleApproxNum;

constexpr double kPi = 3.141592653589793;

struct DistanceCase {
    const char* name;
    QvGePoint2d point;
    double distance;
    bool between;
};

TEST(PolyUtilDistance, PointToSegmentTable) {
    const QvGePoint2d a(0.0, 0.0);
    const QvGePoint2d b(10.0, 0.0);
    const DistanceCase cases[] = {
        {"before start", {-3.0, 4.0}, 5.0, false},
        {"beyond end", {13.0, -4.0}, 5.0, false},
        {"on start", {0.0, 0.0}, 0.0, false},
        {"above middle", {5.0, 2.0}, 2.0, true},
        {"first quarter, near start", {0.000001, 0.000001}, 0.000001, false},
        {"last quarter, away from end", {9.0, 1.0}, 1.0, true},
    };
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool between = !c.between;
        EXPECT_NEAR(ZeftGe::DistanceToSegment(c.point, a, b, &between), c.distance, 1e-12);
        EXPECT_EQ(between, c.between);
    }
}

TEST(PolyUtilDistance, ThreeDimensionalEndsAndBetween) {
    const QvGePoint3d a(0, 0, 0), b(0, 0, 10);
    bool between = true;
    EXPECT_DOUBLE_EQ(ZeftGe::DistanceToSegment(QvGePoint3d(0, 0, 10), a, b, &between), 0.0);
    EXPECT_FALSE(between);  // t == c counts as beyond the end in 3D
    EXPECT_DOUBLE_EQ(ZeftGe::DistanceToSegment(QvGePoint3d(3, 4, 5), a, b, &between), 5.0);
    EXPECT_TRUE(between);
}

TEST(PolyUtilDistance, PointOnSegmentTolerance) {
    const QvGePoint2d a(0, 0), b(10, 0);
    struct Case {
        double offset;
        double tol;
        bool on;
    } cases[] = {
        {0.0009, -1.0, true},  // default Length() 0.001
        {0.001, -1.0, false},  // strictly below the tolerance
        {0.05, 0.1, true},     // explicit tolerance
        {0.05, 0.0, false},    // zero tolerance accepts nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(ZeftGe::IsPointOnSegment(QvGePoint2d(5, c.offset), a, b, nullptr, c.tol), c.on);
    }
    ZeftGe::EpsilonScope scope(0.1);
    EXPECT_TRUE(ZeftGe::IsPointOnSegment(QvGePoint2d(5, 0.05), a, b));
}

TEST(PolyUtilExtents, PointInExtentsStrictAndLoose) {
    const QvDbExtents box(QvGePoint3d(0, 0, 0), QvGePoint3d(10, 10, 10));
    EXPECT_TRUE(ZeftGe::IsPointInExtents(QvGePoint3d(10.0009, 5, 5), box, false));
    EXPECT_FALSE(ZeftGe::IsPointInExtents(QvGePoint3d(10.002, 5, 5), box, false));
    EXPECT_FALSE(ZeftGe::IsPointInExtents(QvGePoint3d(10, 5, 5), box, true));
    EXPECT_TRUE(ZeftGe::IsPointInExtents(QvGePoint3d(9.99, 5, 5), box, true));
    EXPECT_FALSE(
        ZeftGe::IsPointInExtents(QvGePoint2d(0, 5), QvGePoint2d(0, 0), QvGePoint2d(10, 10), true));
    EXPECT_TRUE(ZeftGe::IsPointInExtents(QvGePoint2d(-0.0005, 5), QvGePoint2d(0, 0),
                                         QvGePoint2d(10, 10), false));
}

TEST(PolyUtilExtents, IntersectWidensOnlyInPlane) {
    const QvDbExtents a(QvGePoint3d(0, 0, 0), QvGePoint3d(1, 1, 1));
    EXPECT_TRUE(
        ZeftGe::ExtentsIntersect(a, QvDbExtents(QvGePoint3d(1.0005, 0, 0), QvGePoint3d(2, 1, 1))));
    EXPECT_FALSE(
        ZeftGe::ExtentsIntersect(a, QvDbExtents(QvGePoint3d(0, 0, 1.0005), QvGePoint3d(1, 1, 2))));
    EXPECT_FALSE(ZeftGe::ExtentsIntersect(
        a, QvDbExtents(QvGePoint3d(1.5, 0, 0), QvGePoint3d(2, 1, 1)), 0.2));
    EXPECT_TRUE(ZeftGe::ExtentsInclude(
        a, QvDbExtents(QvGePoint3d(-0.05, 0, 0), QvGePoint3d(1, 1, 1)), 0.1));
    EXPECT_FALSE(
        ZeftGe::ExtentsInclude(a, QvDbExtents(QvGePoint3d(-0.5, 0, 0), QvGePoint3d(1, 1, 1)), 0.1));
}

TEST(PolyUtilExtents, XYSharingArea) {
    const QvDbExtents a(QvGePoint3d(0, 0, 0), QvGePoint3d(4, 4, 0));
    double area = -1.0;
    EXPECT_TRUE(ZeftGe::CalcExtentsXYSharing(
        a, QvDbExtents(QvGePoint3d(2, 1, 0), QvGePoint3d(6, 3, 0)), area, 0.0, 0.0));
    EXPECT_DOUBLE_EQ(area, 4.0);
    // Touching along an edge shares with a tolerance but has no area.
    EXPECT_TRUE(ZeftGe::CalcExtentsXYSharing(
        a, QvDbExtents(QvGePoint3d(4, 0, 0), QvGePoint3d(6, 4, 0)), area, 0.01, 0.01));
    EXPECT_DOUBLE_EQ(area, 0.0);
    EXPECT_FALSE(ZeftGe::CalcExtentsXYSharing(
        a, QvDbExtents(QvGePoint3d(4, 0, 0), QvGePoint3d(6, 4, 0)), area, 0.0, 0.0));
}

TEST(PolyUtilAngles, DotProdEpsAndSignedAngle) {
    EXPECT_NEAR(ZeftGe::GetDotProdEpsForDeg(0.05, false), 0.0008726645152351496, 1e-18);
    EXPECT_NEAR(ZeftGe::GetDotProdEpsForDeg(60.0, true), 0.5, 1e-15);
    struct Case {
        QvGeVector2d a, b;
        double angle;
    } cases[] = {
        {{1, 0}, {0, 1}, kPi / 2}, {{1, 0}, {0, -1}, -kPi / 2}, {{0, 1}, {1, 1}, -kPi / 4},
        {{1, 0}, {2, 0}, 0.0},     {{1, 0}, {0, 0}, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ZeftGe::GetSignedAngle(c.a, c.b), c.angle, 1e-12);
    }
    EXPECT_NEAR(ZeftGe::GetSignedAngle(QvGeVector3d(1, 0, 0), QvGeVector3d(0, -1, 0)), -kPi / 2,
                1e-12);
    // Out of the x-y plane the angle is scaled by the turn normal's z component.
    EXPECT_NEAR(ZeftGe::GetSignedAngle(QvGeVector3d(1, 0, 0), QvGeVector3d(0, 0, 1)), kPi / 2,
                1e-12);
}

TEST(PolyUtilHash, FourZeroBytes) {
    unsigned char bytes[4] = {0, 0, 0, 0};
    long hash = 0;
    ZeftGe::MakeHash(hash, bytes, 4);
    EXPECT_EQ(bytes[0], 121);
    EXPECT_EQ(bytes[1], 209);
    EXPECT_EQ(bytes[2], 105);
    EXPECT_EQ(bytes[3], 65);
    EXPECT_EQ(hash, 1097453945);
}

TEST(PolyUtilHash, NegativeBytesKeepSignedRemainder) {
    unsigned char bytes[8] = {0x80, 0xFF, 1, 2, 3, 4, 5, 6};
    unsigned char again[8];
    std::copy(std::begin(bytes), std::end(bytes), again);
    long h1 = 0, h2 = 0;
    ZeftGe::MakeHash(h1, bytes, 8);
    ZeftGe::MakeHash(h2, again, 8);
    EXPECT_EQ(h1, h2);
    // 97 - 128 = -31; -31 * 104729 % 256 is -7, whose low byte is 249.
    EXPECT_EQ(bytes[0], 249);
}

TEST(PolyUtilCircle, ApproxCountTable) {
    struct Case {
        double radius, angle;
        int count;
    } cases[] = {
        {100.0, 2 * kPi, 32},   {5000.0, 2 * kPi, 32},  // side just below 1000
        {10000.0, 2 * kPi, 64}, {1e7, 2 * kPi, 512},    // 32768 halved until the circle gets 512
        {1e9, 2 * kPi, 512},                            // doubling stops after 2^10
        {1e7, kPi / 2, 2048},                           // a quarter arc may take 512 of 2048
        {0.0, 2 * kPi, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(CircleApproxNum(c.radius, c.angle), c.count);
    }
    EXPECT_EQ(CircleApproxNum(), 32);
    EXPECT_DOUBLE_EQ(ZeftGe::CircleApproxMaxSegLen(), 1000.0);
}

TEST(PolyUtilArc, BulgeAndMidPoint) {
    const QvGePoint2d s(0, 0), e(2, 0);
    // Half circle: radius equals half the chord.
    EXPECT_NEAR(std::fabs(ZeftGe::GetArcBulge(s, e, QvGeVector2d(1, -1), 1.0)), 1.0, 1e-12);
    EXPECT_GT(ZeftGe::GetArcBulge(s, e, QvGeVector2d(1, -1), 1.0), 0.0);  // right of chord
    EXPECT_LT(ZeftGe::GetArcBulge(s, e, QvGeVector2d(1, 1), 1.0), 0.0);   // left of chord
    EXPECT_EQ(ZeftGe::GetArcBulge(s, e, QvGeVector2d(1, 1), 0.5), 0.0);   // radius too short
    EXPECT_EQ(ZeftGe::GetArcBulge(s, s, QvGeVector2d(1, 1), 1.0), 0.0);   // no chord
    const QvGePoint2d mid = ZeftGe::GetArcMidPoint(s, e, 1.0);
    EXPECT_NEAR(mid.x, 1.0, 1e-12);
    EXPECT_NEAR(mid.y, -1.0, 1e-12);
}

TEST(PolyUtilPoints, FahrestKeepsFirstOfEqual) {
    const std::vector<QvGePoint2d> points = {{0, 0}, {3, 1}, {3, 2}, {-1, 5}};
    QvGePoint2d lo, hi;
    ASSERT_TRUE(ZeftGe::FindFahrestPoints(QvGeVector2d(1, 0), points, lo, hi));
    EXPECT_EQ(lo, QvGePoint2d(-1, 5));
    EXPECT_EQ(hi, QvGePoint2d(3, 1));
    EXPECT_FALSE(ZeftGe::FindFahrestPoints(QvGeVector2d(0, 0), points, lo, hi));
    EXPECT_FALSE(ZeftGe::FindFahrestPoints(QvGeVector2d(1, 0), std::vector<QvGePoint2d>{}, lo, hi));
}

TEST(PolyUtilPlane, CastAndTransform) {
    const QvGePlane plane(QvGePoint3d(0, 0, 5), QvGeVector3d(0, 0, 1));
    QvGePoint3d out;
    ASSERT_TRUE(ZeftGe::CastXY(plane, QvGePoint2d(2, 3), out));
    EXPECT_EQ(out, QvGePoint3d(2, 3, 5));
    EXPECT_FALSE(ZeftGe::CastXY(QvGePlane(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 0, 0)),
                                QvGePoint2d(2, 3), out));
    QvGePoint2d p(1, 0);
    ZeftGe::TransformPoint2dBy(p, QvGeMatrix3d::rotation(kPi / 2, QvGeVector3d::kZAxis));
    EXPECT_NEAR(p.x, 0.0, 1e-12);
    EXPECT_NEAR(p.y, 1.0, 1e-12);
}

TEST(PolyUtilPlane, ConvexContourOfSquareWithInnerPoints) {
    const std::vector<QvGePoint3d> points = {{0, 0, 3}, {2, 0, 1}, {1, 1, 7},
                                             {2, 2, 0}, {0, 2, 2}, {0, 0, 0}};
    const auto outline =
        ZeftGe::ProjectConvexContour(points, QvGePlane(QvGePoint3d::kOrigin, QvGeVector3d::kZAxis));
    ASSERT_EQ(outline.size(), 4u);
    for (const QvGePoint3d& p : outline) {
        EXPECT_DOUBLE_EQ(p.z, 0.0);
        EXPECT_FALSE(p.isEqualTo(QvGePoint3d(1, 1, 0)));
    }
    EXPECT_TRUE(ZeftGe::ProjectConvexContour({}, QvGePlane()).empty());
}

TEST(PolyUtilFiles, TempFileIsCreated) {
    const ZEFTString path = ZeftGe::GetTempFilePath(L"zgtest");
    const std::filesystem::path file(path.str());
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(file.filename().wstring().find(L"zgtest"), std::wstring::npos);
    std::filesystem::remove(file);
}

}  // namespace
