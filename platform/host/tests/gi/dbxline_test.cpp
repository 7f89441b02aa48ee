// The construction line, and intersections seen along a projection plane's normal.

#include "gitestsupport.h"

#include <qvhost/dbxline.h>
#include <qvhost/dxffiler.h>
#include <qvhost/qvut.h>
#include <qvhost/geplane.h>

#include <cmath>

using gitest::near;

namespace {

std::unique_ptr<QvDbXline> xline(const QvGePoint3d& base, const QvGeVector3d& dir) {
    auto x = std::make_unique<QvDbXline>();
    x->setBasePoint(base);
    EXPECT_EQ(x->setUnitDir(dir), Vstr::eOk);
    return x;
}

class Xline : public GiTest {};

}  // namespace

TEST_F(Xline, KeepsAUnitDirectionAndRefusesAZeroOne) {
    auto x = xline({1, 2, 3}, {0, 4, 0});
    EXPECT_TRUE(near(x->unitDir(), {0, 1, 0}));
    EXPECT_EQ(x->setUnitDir({0, 0, 0}), Vstr::eInvalidInput);
    EXPECT_EQ(x->setUnitDir({NAN, 0, 0}), Vstr::eInvalidInput);
    EXPECT_TRUE(near(x->unitDir(), {0, 1, 0}));
    QvDbExtents extents;
    EXPECT_EQ(x->getGeomExtents(extents), Vstr::eInvalidExtents);
    QvGePoint3d p;
    ASSERT_EQ(x->getPointAtParam(-5.0, p), Vstr::eOk);
    EXPECT_TRUE(near(p, {1, -3, 3}));
    double t = 0.0;
    ASSERT_EQ(x->getParamAtPoint({1, 12, 3}, t), Vstr::eOk);
    EXPECT_NEAR(t, 10.0, 1e-12);
    EXPECT_EQ(x->getParamAtPoint({2, 12, 3}, t), Vstr::eInvalidInput);
}

TEST_F(Xline, MeetsEntitiesBeyondAnyBound) {
    auto x = xline({0, 0, 0}, {1, 0, 0});
    QvDbLine farLine({1000, -1, 0}, {1000, 1, 0});
    QvGePoint3dArray points;
    ASSERT_EQ(x->intersectWith(&farLine, QvDb::kOnBothOperands, points), Vstr::eOk);
    ASSERT_EQ(points.length(), 1);
    EXPECT_TRUE(near(points[0], {1000, 0, 0}));
    QvDbCircle circle({-50, 0, 0}, QvGeVector3d::kZAxis, 5.0);
    points.setLogicalLength(0);
    ASSERT_EQ(circle.intersectWith(x.get(), QvDb::kOnBothOperands, points), Vstr::eOk);
    EXPECT_EQ(points.length(), 2);
    points.setLogicalLength(0);
    EXPECT_EQ(x->intersectWith(nullptr, QvDb::kOnBothOperands, points), Vstr::eNullEntityPointer);
}

TEST_F(Xline, FilesThroughDwgAndDxfAndMovesWithATransform) {
    auto x = xline({1, 2, 3}, {1, 1, 0});
    QvDbMemoryFiler out(QvDb::kFileFiler, db.get());
    ASSERT_EQ(x->dwgOutFields(&out), Vstr::eOk);
    out.rewind();
    QvDbXline copy;
    ASSERT_EQ(copy.dwgInFields(&out), Vstr::eOk);
    EXPECT_TRUE(near(copy.basePoint(), {1, 2, 3}));
    EXPECT_TRUE(near(copy.unitDir(), QvGeVector3d(1, 1, 0).normal()));

    QvDbDxfMemoryFiler dxf(db.get());
    ASSERT_EQ(x->dxfOutFields(&dxf), Vstr::eOk);
    std::vector<QvDxfGroup> groups = dxf.groups();
    groups.push_back(QvDxfGroup::string(0, L"ENDSEC"));
    QvDbDxfMemoryFiler in(db.get());
    in.setGroups(groups);
    QvDbXline fromDxf;
    ASSERT_EQ(fromDxf.dxfInFields(&in), Vstr::eOk) << qvutToUtf8(in.errorMessage());
    EXPECT_TRUE(near(fromDxf.basePoint(), {1, 2, 3}));

    // Cut short: refused, unchanged.
    std::vector<unsigned char> bytes = out.buffer();
    bytes.resize(bytes.size() - 4);
    QvDbMemoryFiler cut(QvDb::kFileFiler, db.get());
    cut.setBuffer(bytes);
    QvDbXline untouched;
    EXPECT_NE(untouched.dwgInFields(&cut), Vstr::eOk);
    EXPECT_TRUE(near(untouched.unitDir(), {1, 0, 0}));

    ASSERT_EQ(x->transformBy(QvGeMatrix3d::rotation(QvGe::kPi / 4, QvGeVector3d::kZAxis)),
              Vstr::eOk);
    EXPECT_TRUE(near(x->unitDir(), {0, 1, 0}));
}

TEST_F(Xline, ProjectedIntersectionsLieOnThisEntity) {
    // Two skew lines meet only when seen from above; the point answered is on this line.
    QvDbLine high({0, 0, 10}, {10, 0, 10});
    QvDbLine low({5, -5, 0}, {5, 5, 0});
    const QvGePlane ground(QvGePoint3d::kOrigin, QvGeVector3d::kZAxis);
    QvGePoint3dArray points;
    ASSERT_EQ(high.intersectWith(&low, QvDb::kOnBothOperands, points), Vstr::eOk);
    EXPECT_EQ(points.length(), 0);
    ASSERT_EQ(high.intersectWith(&low, QvDb::kOnBothOperands, ground, points), Vstr::eOk);
    ASSERT_EQ(points.length(), 1);
    EXPECT_TRUE(near(points[0], {5, 0, 10}));

    // An arc in a tilted plane seen from above: the points are on the arc itself.
    const QvGeVector3d tilt = QvGeVector3d(0, 1, 1).normal();
    QvDbCircle circle({0, 0, 0}, tilt, 10.0);
    QvDbLine across({-20, 0, -3}, {20, 0, -3});
    points.setLogicalLength(0);
    ASSERT_EQ(circle.intersectWith(&across, QvDb::kOnBothOperands, ground, points), Vstr::eOk);
    ASSERT_EQ(points.length(), 2);
    for (const QvGePoint3d& p : points) {
        EXPECT_NEAR(p.distanceTo({0, 0, 0}), 10.0, 1e-9);
        EXPECT_NEAR((p - QvGePoint3d::kOrigin).dotProduct(tilt), 0.0, 1e-9);
        EXPECT_NEAR(p.y, 0.0, 1e-2);  // chord-based: close to the true crossing
    }
    EXPECT_EQ(high.intersectWith(nullptr, QvDb::kOnBothOperands, ground, points),
              Vstr::eNullEntityPointer);
}
