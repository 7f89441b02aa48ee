// Extents, limit planes, axes, boxes (also along an arc path) and path extension of modeller
// body values.

#include <gtest/gtest.h>

#include <modeler/ovkmodeler.h>

#include <algorithm>
#include <cmath>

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

// --- boxes along an arc path --------------------------------------------------------------------

// A quarter arc of radius 100 about (0, 100, 0) from the origin, starting along +X and turning
// towards +Y (normal +Z).
ZeftGe::SingleSegment3d QuarterArc() {
    const double h = 100.0 * std::sqrt(0.5);
    ZeftGe::SingleSegment3d arc;
    arc.Set(ZeftGe::eArc, QvGePoint3d(0, 0, 0), QvGePoint3d(h, 100.0 - h, 0),
            QvGePoint3d(100, 100, 0));
    return arc;
}

QvGeMatrix3d System(const QvGeVector3d& x, const QvGeVector3d& y, const QvGeVector3d& z) {
    QvGeMatrix3d cs;
    cs.setCoordSystem(QvGePoint3d(7, -4, 2), x, y, z);  // the origin takes no part
    return cs;
}

struct Range {
    double lo;
    double hi;
};

void ExpectRanges(const ZeftGe::BoundingBox& box, const Range (&expected)[3], const char* name) {
    double r[6];
    box.GetRanges(r[0], r[1], r[2], r[3], r[4], r[5]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(r[2 * i], expected[i].lo, 1e-9) << name << " axis " << i;
        EXPECT_NEAR(r[2 * i + 1], expected[i].hi, 1e-9) << name << " axis " << i;
    }
}

TEST(GeBodyPathBox, RangesAlongAndAcrossTheArcGoToTheMatchingAxes) {
    // Box 10..20 x -3..5 x 0..4: every corner lies within the arc's sweep, so its distance
    // towards the centre is 100 minus its distance from the centre.
    const Body box = BoxBody(10, 8, 4, Point3d(10, -3, 0));
    Range inward{1e300, -1e300};
    for (const double x : {10.0, 20.0}) {
        for (const double y : {-3.0, 5.0}) {
            const double d = 100.0 - std::hypot(x, y - 100.0);
            inward = {std::min(inward.lo, d), std::max(inward.hi, d)};
        }
    }
    const double length = 50.0 * M_PI;
    const QvGeVector3d X = QvGeVector3d::kXAxis;
    const QvGeVector3d Y = QvGeVector3d::kYAxis;
    const QvGeVector3d Z = QvGeVector3d::kZAxis;
    struct Case {
        const char* name;
        QvGeMatrix3d cs;
        Range expected[3];
    };
    const Case cases[] = {
        {"world axes", System(X, Y, Z), {{0, length}, inward, {0, 4}}},
        // The path runs along the third cs axis, the centre lies along the first.
        {"cyclic axes", System(Y, Z, X), {inward, {0, 4}, {0, length}}},
        // Axes against the frame take the ranges negated.
        {"half turn", System(-X, -Y, Z), {{-length, 0}, {-inward.hi, -inward.lo}, {0, 4}}},
    };
    for (const Case& c : cases) {
        ZeftGe::BoundingBox bb;
        ASSERT_TRUE(box.GetBoundingBox(QuarterArc(), c.cs, bb)) << c.name;
        EXPECT_TRUE(bb.GetCs().isEqualTo(c.cs)) << c.name;
        ExpectRanges(bb, c.expected, c.name);
    }
}

TEST(GeBodyPathBox, OtherPathsMeasureInTheSystemAndNullBodiesFail) {
    const Body box = BoxBody(10, 5, 5);
    ZeftGe::SingleSegment3d line;
    line.SetLineSegment(QvGePoint3d(0, 0, 0), QvGePoint3d(50, 0, 0));
    const QvGeMatrix3d moved = QvGeMatrix3d::translation(QvGeVector3d(20, 0, 0));
    ZeftGe::BoundingBox alongLine;
    ASSERT_TRUE(box.GetBoundingBox(line, moved, alongLine));
    ExpectRanges(alongLine, {{-20, -10}, {0, 5}, {0, 5}}, "line");

    ZeftGe::BoundingBox none;
    EXPECT_FALSE(Body().GetBoundingBox(QuarterArc(), QvGeMatrix3d::kIdentity, none));
    EXPECT_FALSE(Body().GetBoundingBox(line, QvGeMatrix3d::kIdentity, none));
}

TEST(GeBodyPathBox, MultiBodySpansTheBoxesOfItsBodies) {
    ZeftGe::MultiBody multi;
    multi.SingleBody() = BoxBody(10, 2, 4, Point3d(10, -3, 0));
    multi.AppendBody(new Body());
    multi.AppendBody(new Body(BoxBody(10, 2, 6, Point3d(10, 1, 0))));
    ZeftGe::BoundingBox bb;
    ASSERT_TRUE(multi.GetBoundingBox(QuarterArc(), QvGeMatrix3d::kIdentity, bb));
    double r[6];
    bb.GetRanges(r[0], r[1], r[2], r[3], r[4], r[5]);
    EXPECT_NEAR(r[1], 50.0 * M_PI, 1e-9);
    EXPECT_NEAR(r[2], 100.0 - std::hypot(20.0, 103.0), 1e-9);
    EXPECT_NEAR(r[3], 100.0 - std::hypot(10.0, 97.0), 1e-9);
    EXPECT_NEAR(r[5], 6.0, 1e-9);
    ZeftGe::MultiBody empty;
    EXPECT_FALSE(empty.GetBoundingBox(QuarterArc(), QvGeMatrix3d::kIdentity, bb));
}

}  // namespace
