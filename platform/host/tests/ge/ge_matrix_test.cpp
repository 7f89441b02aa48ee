// Matrices: identities that every transform must satisfy.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qvhost/ge.h"

namespace {

constexpr double kPi = QvGe::kPi;
const QvGeTol kLoose(1e-9, 1e-9);

struct NamedMatrix {
    std::string name;
    QvGeMatrix3d m;
};

std::vector<NamedMatrix> invertibleMatrices() {
    QvGeMatrix3d general;
    const double values[4][4] = {{2, -1, 0.5, 10}, {0.3, 4, 1, -7}, {1, 0, 3, 2}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) general(i, j) = values[i][j];
    QvGeMatrix3d perspective = general;
    perspective(3, 2) = 0.01;
    return {
        {"identity", QvGeMatrix3d::kIdentity},
        {"translation", QvGeMatrix3d::translation({1e4, -3, 0.25})},
        {"rotation", QvGeMatrix3d::rotation(1.1, {1, -2, 0.5}, {3, 4, 5})},
        {"tinyScale", QvGeMatrix3d::scaling(1e-4, {1, 1, 1})},
        {"hugeScale", QvGeMatrix3d::scaling(1e5)},
        {"nonUniform", QvGeMatrix3d::scaling(QvGeScale3d(2, 0.5, -3), {1, 0, 0})},
        {"mirror", QvGeMatrix3d::mirroring(QvGePlane({1, 2, 3}, QvGeVector3d(1, 1, 0)))},
        {"general", general},
        {"perspective", perspective},
    };
}

class GeMatrix3dInverse : public ::testing::TestWithParam<NamedMatrix> {};

TEST_P(GeMatrix3dInverse, InverseTimesMatrixIsIdentity) {
    const QvGeMatrix3d& m = GetParam().m;
    QvGeMatrix3d inv;
    ASSERT_TRUE(m.inverse(inv));
    EXPECT_FALSE(m.isSingular());
    EXPECT_TRUE((inv * m).isEqualTo(QvGeMatrix3d::kIdentity, kLoose));
    EXPECT_TRUE((m * inv).isEqualTo(QvGeMatrix3d::kIdentity, kLoose));
    QvGeMatrix3d inverted = m;
    inverted.invert();
    EXPECT_TRUE(inverted.isEqualTo(inv, kLoose));
    EXPECT_NEAR(m.det() * inv.det(), 1.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, GeMatrix3dInverse, ::testing::ValuesIn(invertibleMatrices()),
                         [](const auto& info) { return info.param.name; });

TEST(GeMatrix3d, SingularMatricesAreRefusedAndLeftAlone) {
    const QvGeMatrix3d flat = QvGeMatrix3d::scaling(QvGeScale3d(1, 1, 0));
    const QvGeMatrix3d projection = QvGeMatrix3d::projection(QvGePlane::kXYPlane, {0, 0, 1});
    for (const QvGeMatrix3d& m : {flat, projection}) {
        EXPECT_TRUE(m.isSingular());
        QvGeMatrix3d inv;
        EXPECT_FALSE(m.inverse(inv));
        QvGeMatrix3d copy = m;
        copy.invert();
        EXPECT_EQ(copy, m);
        EXPECT_EQ(m.inverse(), QvGeMatrix3d::kIdentity);
    }
    // Tiny but regular scaling is not singular: the test is relative.
    EXPECT_FALSE(QvGeMatrix3d::scaling(1e-5).isSingular());
}

struct RotationCase {
    QvGeVector3d axis;
    double angle;
    QvGeVector3d from, to;
};

class GeMatrix3dRotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(GeMatrix3dRotation, RotatesAboutAxisByRightHandRule) {
    const RotationCase& c = GetParam();
    const QvGeMatrix3d r = QvGeMatrix3d::rotation(c.angle, c.axis);
    EXPECT_TRUE((r * c.from).isEqualTo(c.to, kLoose));
    EXPECT_TRUE(r.isUniScaledOrtho());
    EXPECT_NEAR(r.det(), 1.0, 1e-12);
    // Points on the axis stay where they are.
    EXPECT_TRUE((r * (QvGePoint3d::kOrigin + c.axis * 3.0))
                    .isEqualTo(QvGePoint3d::kOrigin + c.axis * 3.0, kLoose));
}

INSTANTIATE_TEST_SUITE_P(Table, GeMatrix3dRotation,
                         ::testing::Values(RotationCase{{0, 0, 1}, kPi / 2, {1, 0, 0}, {0, 1, 0}},
                                           RotationCase{{1, 0, 0}, kPi / 2, {0, 1, 0}, {0, 0, 1}},
                                           RotationCase{{0, 1, 0}, kPi / 2, {0, 0, 1}, {1, 0, 0}},
                                           RotationCase{{0, 0, -1}, kPi / 2, {1, 0, 0}, {0, -1, 0}},
                                           RotationCase{
                                               {1, 1, 1}, 2 * kPi / 3, {1, 0, 0}, {0, 1, 0}},
                                           RotationCase{{0, 0, 5}, kPi, {1, 2, 3}, {-1, -2, 3}}));

TEST(GeMatrix3d, RotationAboutCentreAndZeroAxis) {
    const QvGeMatrix3d r = QvGeMatrix3d::rotation(kPi / 2, {0, 0, 1}, {1, 1, 0});
    EXPECT_TRUE((r * QvGePoint3d(2, 1, 7)).isEqualTo({1, 2, 7}, kLoose));
    EXPECT_EQ(QvGeMatrix3d::rotation(1.0, QvGeVector3d::kIdentity), QvGeMatrix3d::kIdentity);
}

TEST(GeMatrix3d, CoordSystemRoundTripAndAlignment) {
    const QvGePoint3d origin(10, -5, 2);
    const QvGeVector3d x = QvGeVector3d(1, 1, 0).normal();
    const QvGeVector3d y = QvGeVector3d(-1, 1, 0).normal();
    const QvGeVector3d z = QvGeVector3d::kZAxis;
    QvGeMatrix3d m;
    m.setCoordSystem(origin, x, y, z);
    QvGePoint3d o2;
    QvGeVector3d x2, y2, z2;
    m.getCoordSystem(o2, x2, y2, z2);
    EXPECT_EQ(o2, origin);
    EXPECT_EQ(x2, x);
    EXPECT_EQ(y2, y);
    EXPECT_EQ(z2, z);
    // A point given in the system maps to the world and back.
    const QvGePoint3d local(3, 4, 5);
    const QvGePoint3d world = m * local;
    EXPECT_TRUE(world.isEqualTo(origin + x * 3 + y * 4 + z * 5, kLoose));
    EXPECT_TRUE((m.inverse() * world).isEqualTo(local, kLoose));

    // Align maps the "from" system onto the "to" system.
    const QvGeMatrix3d a =
        QvGeMatrix3d::alignCoordSys(QvGePoint3d::kOrigin, QvGeVector3d::kXAxis,
                                    QvGeVector3d::kYAxis, QvGeVector3d::kZAxis, origin, x, y, z);
    EXPECT_TRUE(a.isEqualTo(m, kLoose));
    const QvGeMatrix3d back =
        QvGeMatrix3d::alignCoordSys(origin, x, y, z, QvGePoint3d::kOrigin, QvGeVector3d::kXAxis,
                                    QvGeVector3d::kYAxis, QvGeVector3d::kZAxis);
    EXPECT_TRUE((back * a).isEqualTo(QvGeMatrix3d::kIdentity, kLoose));
    // A flat source system cannot be aligned: identity rather than garbage.
    EXPECT_EQ(QvGeMatrix3d::alignCoordSys(origin, x, x, z, origin, x, y, z),
              QvGeMatrix3d::kIdentity);
}

TEST(GeMatrix3d, MirroringIsAnInvolutionWithNegativeDeterminant) {
    const QvGePlane plane({1, 2, 3}, QvGeVector3d(1, -1, 2));
    const QvGeLine3d line({0, 1, 0}, QvGeVector3d(1, 1, 0));
    const QvGeMatrix3d mirrors[] = {QvGeMatrix3d::mirroring(plane),
                                    QvGeMatrix3d::mirroring(QvGePoint3d(1, 1, 1)),
                                    QvGeMatrix3d::mirroring(line)};
    for (const QvGeMatrix3d& m : mirrors)
        EXPECT_TRUE((m * m).isEqualTo(QvGeMatrix3d::kIdentity, kLoose));
    EXPECT_NEAR(mirrors[0].det(), -1.0, 1e-12);
    // Points of the plane stay; a point off it lands at the same distance on the other side.
    EXPECT_TRUE((mirrors[0] * QvGePoint3d(1, 2, 3)).isEqualTo({1, 2, 3}, kLoose));
    const QvGePoint3d off = QvGePoint3d(1, 2, 3) + plane.normal() * 2.0;
    EXPECT_NEAR(plane.signedDistanceTo(mirrors[0] * off), -2.0, 1e-12);
    EXPECT_TRUE((mirrors[1] * QvGePoint3d(0, 0, 0)).isEqualTo({2, 2, 2}, kLoose));
    EXPECT_TRUE((mirrors[2] * QvGePoint3d(0, 1, 5)).isEqualTo({0, 1, -5}, kLoose));
    QvGeMatrix3d set;
    set.setToMirroring(plane);
    EXPECT_EQ(set, mirrors[0]);
}

TEST(GeMatrix3d, ProjectionAlongDirectionLandsOnPlane) {
    const QvGePlane plane({0, 0, 2}, QvGeVector3d(0, 0, 1));
    const QvGeMatrix3d p = QvGeMatrix3d::projection(plane, {1, 0, -1});
    EXPECT_TRUE((p * QvGePoint3d(0, 0, 5)).isEqualTo({3, 0, 2}, kLoose));
    EXPECT_TRUE((p * p).isEqualTo(p, kLoose));
    // A direction inside the plane cannot project: identity.
    EXPECT_EQ(QvGeMatrix3d::projection(plane, {1, 0, 0}), QvGeMatrix3d::kIdentity);
}

TEST(GeMatrix3d, ScaleTranslationAndMultiplicationOrder) {
    const QvGeMatrix3d s = QvGeMatrix3d::scaling(QvGeScale3d(2, 5, 3));
    EXPECT_DOUBLE_EQ(s.scale(), 5.0);
    const QvGeMatrix3d t = QvGeMatrix3d::translation({1, 0, 0});
    QvGeMatrix3d m = s;
    m.preMultBy(t);  // t after s
    EXPECT_EQ(m * QvGePoint3d(1, 1, 1), QvGePoint3d(3, 5, 3));
    QvGeMatrix3d n = s;
    n.postMultBy(t);  // t before s
    EXPECT_EQ(n * QvGePoint3d(1, 1, 1), QvGePoint3d(4, 5, 3));
    EXPECT_EQ(m.translation(), QvGeVector3d(1, 0, 0));
    // Vectors ignore the translation.
    EXPECT_EQ(m * QvGeVector3d(1, 1, 1), QvGeVector3d(2, 5, 3));
}

TEST(GeMatrix3d, PlaneToWorldFollowsArbitraryAxisRule) {
    const QvGeVector3d normals[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0.01, 0.001, 1}, {1, 2, 3}};
    for (const QvGeVector3d& n : normals) {
        const QvGeMatrix3d toWorld = QvGeMatrix3d::planeToWorld(n);
        EXPECT_TRUE((toWorld * QvGeVector3d::kZAxis).isEqualTo(n.normal(), kLoose));
        EXPECT_TRUE(toWorld.isUniScaledOrtho());
        EXPECT_NEAR(toWorld.det(), 1.0, 1e-12);
        EXPECT_TRUE(
            (QvGeMatrix3d::worldToPlane(n) * toWorld).isEqualTo(QvGeMatrix3d::kIdentity, kLoose));
    }
    // World z gives the identity.
    EXPECT_TRUE(
        QvGeMatrix3d::planeToWorld(QvGeVector3d::kZAxis).isEqualTo(QvGeMatrix3d::kIdentity));
}

TEST(GeMatrix2d, InverseRotationMirroringAndCoordSystem) {
    const QvGeMatrix2d r = QvGeMatrix2d::rotation(kPi / 2, {1, 1});
    EXPECT_TRUE((r * QvGePoint2d(2, 1)).isEqualTo({1, 2}, kLoose));
    EXPECT_TRUE((r.inverse() * r).isEqualTo(QvGeMatrix2d::kIdentity, kLoose));
    EXPECT_NEAR(r.det(), 1.0, 1e-12);

    const QvGeMatrix2d m = QvGeMatrix2d::mirroring(QvGeLine2d({0, 1}, QvGeVector2d(1, 1)));
    EXPECT_TRUE((m * QvGePoint2d(1, 0)).isEqualTo({-1, 2}, kLoose));
    EXPECT_TRUE((m * m).isEqualTo(QvGeMatrix2d::kIdentity, kLoose));
    EXPECT_NEAR(m.det(), -1.0, 1e-12);

    QvGeMatrix2d cs;
    cs.setCoordSystem({5, 6}, {0, 2}, {-2, 0});
    QvGePoint2d o;
    QvGeVector2d x, y;
    cs.getCoordSystem(o, x, y);
    EXPECT_EQ(o, QvGePoint2d(5, 6));
    EXPECT_EQ(x, QvGeVector2d(0, 2));
    EXPECT_EQ(y, QvGeVector2d(-2, 0));
    EXPECT_DOUBLE_EQ(cs.scale(), 2.0);
    EXPECT_TRUE(QvGeMatrix2d::scaling(0.0).isSingular());
    QvGeMatrix2d singular = QvGeMatrix2d::scaling(0.0);
    singular.invert();
    EXPECT_EQ(singular, QvGeMatrix2d::scaling(0.0));

    const QvGeMatrix2d align =
        QvGeMatrix2d::alignCoordSys({0, 0}, {1, 0}, {0, 1}, {5, 6}, {0, 2}, {-2, 0});
    EXPECT_TRUE(align.isEqualTo(cs, kLoose));
}

}  // namespace
