// Extents, limit planes, axes, boxes and path extension of modeller body values.

#include <gtest/gtest.h>

#include <modeler/ovkmodeler.h>

#include "sharedmodel/gebody.h"

namespace {

using OvkModeler::Point3d;
using OvkModeler::Vector3d;
using ZeftGe::Body;

Body BoxBody(double x, double y, double z, const Point3d& at = Point3d()) {
    return Body(OvkModeler::Body::box(at, Vector3d(x, y, z)));
}

TEST(GeBodyExtents, NullBodyHasNoMeasures) {
    const Body none;
    QvDbExtents ext;
    QvGePoint3d centre;
    ZeftGe::SingleSegment3d axis;
    QvGePlane lower;
    QvGePlane upper;
    ZeftGe::BoundingBox box;
    EXPECT_FALSE(none.GetExtents(ext));
    EXPECT_FALSE(none.GetCenter(centre));
    EXPECT_FALSE(none.GetAxis(QvGeVector3d::kZAxis, axis));
    EXPECT_FALSE(none.GetLimitPlanes(QvGeVector3d::kXAxis, lower, upper));
    EXPECT_FALSE(none.GetBoundingBox(QvGeMatrix3d::kIdentity, box));
    EXPECT_FALSE(none.ExtentsIntersect(BoxBody(1, 1, 1)));
}

TEST(GeBodyExtents, AxisOnlyAlongWorldAxesWhateverTheSign) {
    const Body box = BoxBody(10, 5, 4);
    ZeftGe::SingleSegment3d down;
    ZeftGe::SingleSegment3d up;
    ASSERT_TRUE(box.GetAxis(QvGeVector3d(0, 0, -5), down));
    ASSERT_TRUE(box.GetAxis(QvGeVector3d(0, 0, 1), up));
    EXPECT_EQ(down.GetFirstPoint(), QvGePoint3d(5, 2.5, 0));
    EXPECT_EQ(down.GetLastPoint(), QvGePoint3d(5, 2.5, 4));
    EXPECT_EQ(up.GetFirstPoint(), down.GetFirstPoint());
    EXPECT_FALSE(box.GetAxis(QvGeVector3d(1, 1, 0), up));
}

TEST(GeBodyExtents, LimitPlanesAlongAnAxisAndObliquely) {
    const Body box = BoxBody(10, 5, 5);
    QvGePlane lower;
    QvGePlane upper;
    ASSERT_TRUE(box.GetLimitPlanes(QvGeVector3d(-1, 0, 0), lower, upper));
    EXPECT_NEAR(lower.signedDistanceTo(QvGePoint3d(10, 5, 5)), 0.0, 1e-12);
    EXPECT_NEAR(upper.signedDistanceTo(QvGePoint3d(0, 0, 0)), 0.0, 1e-12);
    EXPECT_TRUE(lower.normal().isEqualTo(QvGeVector3d::kXAxis));
    EXPECT_TRUE(upper.normal().isEqualTo(QvGeVector3d::kXAxis));
    ASSERT_TRUE(box.GetLimitPlanes(QvGeVector3d(1, 1, 0), lower, upper));
    EXPECT_NEAR(upper.signedDistanceTo(QvGePoint3d(10, 5, 0)), 0.0, 1e-9);
    EXPECT_NEAR(lower.signedDistanceTo(QvGePoint3d(0, 0, 0)), 0.0, 1e-9);
    EXPECT_FALSE(box.GetLimitPlanes(QvGeVector3d(0, 0, 0), lower, upper));
}

TEST(GeBodyExtents, BoundingBoxRangesAreSignedDistances) {
    const Body box = BoxBody(10, 5, 5);
    ZeftGe::BoundingBox bb;
    ASSERT_TRUE(box.GetBoundingBox(QvGeMatrix3d::kIdentity, bb));
    double r[6];
    bb.GetRanges(r[0], r[1], r[2], r[3], r[4], r[5]);
    EXPECT_DOUBLE_EQ(r[0], 0.0);
    EXPECT_DOUBLE_EQ(r[1], 10.0);
    EXPECT_DOUBLE_EQ(r[3], 5.0);
    EXPECT_DOUBLE_EQ(r[5], 5.0);
    ASSERT_TRUE(box.GetBoundingBox(QvGeMatrix3d::translation(QvGeVector3d(20, 0, 0)), bb));
    bb.GetRanges(r[0], r[1], r[2], r[3], r[4], r[5]);
    EXPECT_DOUBLE_EQ(r[0], -20.0);
    EXPECT_DOUBLE_EQ(r[1], -10.0);
}

TEST(GeBodyExtents, ExtendPathToThePrismEnds) {
    const Body prism = BoxBody(100, 10, 10);
    for (bool byBox : {false, true}) {
        ZeftGe::SingleSegment3d path;
        path.SetLineSegment(QvGePoint3d(20, 5, 5), QvGePoint3d(70, 5, 5));
        prism.ExtendPath(path, byBox);
        EXPECT_NEAR(path.GetFirstPoint().x, 0.0, 1e-9) << byBox;
        EXPECT_NEAR(path.GetLastPoint().x, 100.0, 1e-9) << byBox;
    }
    ZeftGe::SingleSegment3d outside;
    outside.SetLineSegment(QvGePoint3d(20, 50, 5), QvGePoint3d(70, 50, 5));
    prism.ExtendPath(outside, false);
    EXPECT_DOUBLE_EQ(outside.GetFirstPoint().x, 20.0);  // no face met: the end stays
}

TEST(GeBodyExtents, MultiBodyMeasuresSpanAllBodies) {
    ZeftGe::MultiBody multi;
    multi.SingleBody() = BoxBody(1, 1, 1);
    multi.AppendBody(new Body());
    multi.AppendBody(new Body(BoxBody(1, 1, 1, Point3d(9, 0, 0))));
    QvDbExtents ext;
    ASSERT_TRUE(multi.GetExtents(ext));
    EXPECT_DOUBLE_EQ(ext.maxPoint().x, 10.0);
    QvGePoint3d centre;
    ASSERT_TRUE(multi.GetCenter(centre));
    EXPECT_DOUBLE_EQ(centre.x, 5.0);
    ZeftGe::BoundingBox bb;
    ASSERT_TRUE(multi.GetBoundingBox(QvGeMatrix3d::kIdentity, bb));
    double r[6];
    bb.GetRanges(r[0], r[1], r[2], r[3], r[4], r[5]);
    EXPECT_DOUBLE_EQ(r[1], 10.0);
}

}  // namespace
