// Points and vectors: arithmetic, angles, tolerance predicates.

#include <gtest/gtest.h>

#include <cmath>

#include "qvhost/ge.h"

namespace {

constexpr double kPi = QvGe::kPi;

TEST(GeTolerance, DefaultsAreDocumentedValues) {
    const QvGeTol tol;
    EXPECT_DOUBLE_EQ(tol.equalPoint(), 1e-10);
    EXPECT_DOUBLE_EQ(tol.equalVector(), 1e-12);
    EXPECT_DOUBLE_EQ(QvGeContext::gTol.equalPoint(), 1e-10);
    EXPECT_DOUBLE_EQ(QvGeContext::gTol.equalVector(), 1e-12);
}

TEST(GeVector3d, ArithmeticAndProducts) {
    const QvGeVector3d a(1, 2, 3), b(-4, 5, 0.5);
    EXPECT_EQ(a + b, QvGeVector3d(-3, 7, 3.5));
    EXPECT_EQ(a - b, QvGeVector3d(5, -3, 2.5));
    EXPECT_EQ(2.0 * a, QvGeVector3d(2, 4, 6));
    EXPECT_DOUBLE_EQ(a.dotProduct(b), -4 + 10 + 1.5);
    const QvGeVector3d c = a.crossProduct(b);
    EXPECT_NEAR(c.dotProduct(a), 0.0, 1e-12);
    EXPECT_NEAR(c.dotProduct(b), 0.0, 1e-12);
    EXPECT_EQ(QvGeVector3d::kXAxis.crossProduct(QvGeVector3d::kYAxis), QvGeVector3d::kZAxis);
    EXPECT_DOUBLE_EQ(QvGeVector3d(3, 4, 12).length(), 13.0);
}

TEST(GeVector3d, NormalOfZeroIsZeroNotNaN) {
    const QvGeVector3d tiny(1e-14, 0, 0);
    EXPECT_EQ(tiny.normal(), QvGeVector3d::kIdentity);
    EXPECT_TRUE(tiny.isZeroLength());
    EXPECT_EQ(QvGeVector3d::kIdentity.normal(), QvGeVector3d::kIdentity);
    EXPECT_TRUE(QvGeVector3d(0, 0, 5).normal().isUnitLength());
}

struct AngleCase {
    QvGeVector3d from, to, reference;
    double unsignedAngle, referencedAngle;
};

class GeVector3dAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(GeVector3dAngle, WithAndWithoutReference) {
    const AngleCase& c = GetParam();
    EXPECT_NEAR(c.from.angleTo(c.to), c.unsignedAngle, 1e-12);
    EXPECT_NEAR(c.from.angleTo(c.to, c.reference), c.referencedAngle, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GeVector3dAngle,
    ::testing::Values(AngleCase{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, kPi / 2, kPi / 2},
                      AngleCase{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, kPi / 2, 3 * kPi / 2},
                      AngleCase{{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, kPi, kPi},
                      AngleCase{{1, 0, 0}, {2, 0, 0}, {0, 0, 1}, 0.0, 0.0},
                      AngleCase{{1, 0, 0}, {1, -1, 0}, {0, 0, 1}, kPi / 4, 7 * kPi / 4},
                      // Nearly parallel: atan2 keeps the small angle that acos would lose.
                      AngleCase{{1, 0, 0}, {1, 1e-9, 0}, {0, 0, 1}, 1e-9, 1e-9}));

TEST(GeVector3d, ParallelPerpendicularCodirectionalByTolerance) {
    const QvGeVector3d x(5, 0, 0);
    EXPECT_TRUE(x.isParallelTo({-2, 0, 0}));
    EXPECT_FALSE(x.isCodirectionalTo({-2, 0, 0}));
    EXPECT_TRUE(x.isCodirectionalTo({2, 0, 0}));
    EXPECT_TRUE(x.isPerpendicularTo({0, 3, 3}));
    // An angle of 1e-6 rad is parallel only for a looser tolerance.
    const QvGeVector3d tilted(1, 1e-6, 0);
    EXPECT_FALSE(x.isParallelTo(tilted));
    EXPECT_TRUE(x.isParallelTo(tilted, QvGeTol(1e-3, 1e-5)));
    // The system's own vector tolerance: the sine of 0.05 degrees.
    const QvGeTol system(0.001, 0.0008726645152351496);
    QvGeVector3d at004 = x;
    at004.rotateBy(0.04 * kPi / 180, QvGeVector3d::kZAxis);
    QvGeVector3d at006 = x;
    at006.rotateBy(0.06 * kPi / 180, QvGeVector3d::kZAxis);
    EXPECT_TRUE(x.isParallelTo(at004, system));
    EXPECT_FALSE(x.isParallelTo(at006, system));
    // Zero vectors are neither parallel nor perpendicular to anything.
    EXPECT_FALSE(x.isParallelTo(QvGeVector3d::kIdentity));
    EXPECT_FALSE(x.isPerpendicularTo(QvGeVector3d::kIdentity));
}

TEST(GeVector3d, PerpVectorIsUnitAndPerpendicularForEveryDirection) {
    const QvGeVector3d dirs[] = {{1, 0, 0},    {0, 1, 0},    {0, 0, 1},   {1, 1, 1},
                                 {1e-8, 0, 1}, {-3, 0.5, 2}, {0, -1e5, 1}};
    for (const QvGeVector3d& d : dirs) {
        const QvGeVector3d p = d.perpVector();
        EXPECT_TRUE(p.isUnitLength()) << d.x << " " << d.y << " " << d.z;
        EXPECT_NEAR(p.dotProduct(d.normal()), 0.0, 1e-15);
    }
    EXPECT_EQ(QvGeVector3d::kIdentity.perpVector(), QvGeVector3d::kIdentity);
}

TEST(GeVector3d, RotateToTurnsOntoTargetIncludingOpposite) {
    const QvGeVector3d cases[][2] = {{{1, 0, 0}, {0, 1, 0}},
                                     {{1, 2, 3}, {-2, 0.5, 1}},
                                     {{0, 0, 1}, {0, 0, -1}},
                                     {{1, 1, 0}, {-1, -1, 0}},
                                     {{1, 0, 0}, {3, 0, 0}}};
    for (const auto& c : cases) {
        const QvGeMatrix3d m = c[0].rotateTo(c[1]);
        EXPECT_TRUE((m * c[0]).normal().isEqualTo(c[1].normal(), QvGeTol(1e-10, 1e-10)));
        EXPECT_NEAR(m.det(), 1.0, 1e-12);  // a rotation, no mirroring or scaling
    }
    // With an axis for the opposite case, the half turn goes about that axis.
    const QvGeMatrix3d half =
        QvGeVector3d::kZAxis.rotateTo(-QvGeVector3d::kZAxis, QvGeVector3d::kXAxis);
    EXPECT_TRUE(
        (half * QvGeVector3d::kXAxis).isEqualTo(QvGeVector3d::kXAxis, QvGeTol(1e-10, 1e-10)));
}

TEST(GeVector3d, OrthoProjectAndConvert2d) {
    const QvGeVector3d v(1, 2, 3);
    EXPECT_EQ(v.orthoProject({0, 0, 7}), QvGeVector3d(1, 2, 0));
    EXPECT_EQ(v.orthoProject(QvGeVector3d::kIdentity), v);
    const QvGePlane plane(QvGePoint3d(5, 5, 5), QvGeVector3d(0, 1, 0), QvGeVector3d(0, 0, 2));
    const QvGeVector2d uv = v.convert2d(plane);
    EXPECT_NEAR(uv.x, 2.0, 1e-12);
    EXPECT_NEAR(uv.y, 1.5, 1e-12);
    EXPECT_EQ(QvGeVector3d(plane, uv), QvGeVector3d(0, 2, 3));
}

TEST(GeVector2d, AngleAndAngleToRunCounterClockwiseFromZeroToTwoPi) {
    EXPECT_DOUBLE_EQ(QvGeVector2d(1, 0).angle(), 0.0);
    EXPECT_DOUBLE_EQ(QvGeVector2d(0, 1).angle(), kPi / 2);
    EXPECT_DOUBLE_EQ(QvGeVector2d(0, -1).angle(), 3 * kPi / 2);
    EXPECT_DOUBLE_EQ(QvGeVector2d(-1, -0.0).angle(), kPi);
    EXPECT_DOUBLE_EQ(QvGeVector2d(0, 0).angle(), 0.0);
    EXPECT_NEAR(QvGeVector2d(0, 1).angleTo({1, 0}), 3 * kPi / 2, 1e-15);
    EXPECT_NEAR(QvGeVector2d(1, 0).angleTo({0, 1}), kPi / 2, 1e-15);
    EXPECT_GE(QvGeVector2d(1, 0).angleTo({1, -1e-300}), 0.0);
    EXPECT_LT(QvGeVector2d(1, 0).angleTo({1, -1e-300}), 2 * kPi);
}

TEST(GeVector2d, PerpRotateAndPredicates) {
    const QvGeVector2d v(3, 4);
    EXPECT_EQ(v.perpVector(), QvGeVector2d(-4, 3));
    QvGeVector2d r = v;
    r.rotateBy(kPi / 2);
    EXPECT_TRUE(r.isEqualTo(v.perpVector(), QvGeTol(1e-10, 1e-12)));
    EXPECT_TRUE(v.isParallelTo({-6, -8}));
    EXPECT_FALSE(v.isCodirectionalTo({-6, -8}));
    EXPECT_TRUE(v.isPerpendicularTo({4, -3}));
    EXPECT_TRUE(v.normal().isUnitLength());
}

TEST(GePoint, DistanceProjectionAndTolerantEquality) {
    const QvGePoint3d p(1, 2, 3);
    EXPECT_DOUBLE_EQ(p.distanceTo({4, 6, 3}), 5.0);
    EXPECT_TRUE(p == QvGePoint3d(1 + 5e-11, 2, 3));
    EXPECT_FALSE(p == QvGePoint3d(1 + 5e-10, 2, 3));
    EXPECT_TRUE(QvGePoint2d(1, 1) == QvGePoint2d(1, 1 + 1e-11));

    const QvGePlane xy = QvGePlane::kXYPlane;
    EXPECT_EQ(p.orthoProject(xy), QvGePoint3d(1, 2, 0));
    // Along a slanted direction onto the plane.
    EXPECT_EQ(p.project(xy, {1, 0, -1}), QvGePoint3d(4, 2, 0));
    // A direction in the plane has no meeting point: the point stays.
    EXPECT_EQ(p.project(xy, {1, 1, 0}), p);
    EXPECT_EQ(p.convert2d(xy), QvGePoint2d(1, 2));

    QvGePoint3d r = p;
    r.rotateBy(kPi / 2, QvGeVector3d::kZAxis, QvGePoint3d(1, 0, 0));
    EXPECT_TRUE(r.isEqualTo({-1, 0, 3}, QvGeTol(1e-12, 1e-12)));
    QvGePoint3d m = p;
    m.mirror(xy);
    EXPECT_EQ(m, QvGePoint3d(1, 2, -3));
}

TEST(GeScale3d, InverseMatrixAndExtraction) {
    const QvGeScale3d s(2, -4, 0);
    EXPECT_EQ(s.inverse(), QvGeScale3d(0.5, -0.25, 0));  // a zero factor has no reciprocal
    QvGeScale3d e;
    // Rotation after scaling keeps the column lengths.
    e.extractScale(QvGeMatrix3d::rotation(0.7, {1, 2, 3}) *
                   QvGeMatrix3d::scaling(QvGeScale3d(2, 3, 4)));
    EXPECT_TRUE(e.isEqualTo(QvGeScale3d(2, 3, 4), QvGeTol(1e-10, 1e-12)));
    EXPECT_TRUE(QvGeScale3d(2.0).isProportional());
    EXPECT_FALSE(s.isProportional());
}

}  // namespace
