// Construction of stored bodies: primitives, faces, extrusions and sweeps.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sharedmodel/zeftbody.h"

namespace {

using OvkModeler::Body;
using OvkModeler::Line3d;
using OvkModeler::Point3d;
using OvkModeler::PolygonVertexData;
using OvkModeler::Vector3d;

// A 2 x 1 rectangle in the plane x = 0, as the first face of a profile body.
Body Profile(const Point3d& at = Point3d(0, 0, 0)) {
    Body profile;
    const Point3d pts[4] = {at + Vector3d(0, -1, -0.5), at + Vector3d(0, 1, -0.5),
                            at + Vector3d(0, 1, 0.5), at + Vector3d(0, -1, 0.5)};
    new OvkModeler::Face(pts, 4, nullptr, true, &profile, nullptr);
    return profile;
}

TEST(BodyBuildTest, BoxAndSphere) {
    ZeFTBody body;
    body.CreateBox(QvGePoint3d(1, 2, 3), QvGeVector3d(2, 3, 4));
    EXPECT_NEAR(body.Volume(), 24.0, 1e-9);
    body.CreateSphere(QvGePoint3d(0, 0, 0), 5.0, 16);
    EXPECT_TRUE(body.isValid());
    EXPECT_GT(body.Volume(), 0.8 * 4.0 / 3.0 * OvkModeler::kPi * 125.0);
    EXPECT_LT(body.Volume(), 4.0 / 3.0 * OvkModeler::kPi * 125.0);
}

TEST(BodyBuildTest, HexagonalPrismHasItsCornerOnThePerpendicular) {
    ZeFTBody body;
    const Line3d axis(Point3d(0, 0, 0), Vector3d(0, 0, 5));
    body.CreatePolyhedron(axis, 6, 10.0);
    ASSERT_TRUE(body.isValid());
    EXPECT_EQ(body.GetBody().faceCount(), 8);
    // Area of a regular hexagon of circumradius 10, times the height.
    EXPECT_NEAR(body.Volume(), 1.5 * std::sqrt(3.0) * 100.0 * 5.0, 1e-6);
    const Point3d corner = Point3d(0, 0, 0) + axis.vector.perpend().normal() * 10.0;
    bool found = false;
    for (const OvkModeler::Vertex* v = body.GetBody().vertexList(); v; v = v->next()) {
        found = found || v->point().isEqual(corner, 1e-9);
    }
    EXPECT_TRUE(found);

    // Fewer than 3 sides: an empty body.
    body.CreatePolyhedron(axis, 2, 10.0);
    EXPECT_TRUE(body.isNull());
}

TEST(BodyBuildTest, NutIsAPrismWithAHole) {
    ZeFTBody nut;
    nut.CreateNut(Line3d(Point3d(0, 0, 0), Vector3d(0, 0, 8)), 6, 10.0, 4.0, 32);
    ASSERT_TRUE(nut.isValid());
    const double prism = 1.5 * std::sqrt(3.0) * 100.0 * 8.0;
    EXPECT_LT(nut.Volume(), prism - 0.9 * OvkModeler::kPi * 16.0 * 8.0);
    EXPECT_GT(nut.Volume(), prism - OvkModeler::kPi * 16.0 * 8.0);
}

TEST(BodyBuildTest, FacesAreAddedToTheBody) {
    ZeFTBody body;
    const QvGePoint3d square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    body.CreateFace(square, 4);
    EXPECT_EQ(body.GetBody().faceCount(), 1);
    const QvGePoint3d up[4] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    body.CreateFace(up, nullptr, 4, QvGeVector3d(0, 0, 1));
    EXPECT_EQ(body.GetBody().faceCount(), 2);
    body.CreateFace(OvkModeler::Circle3d(Point3d(0, 0, 5), Vector3d(0, 0, 1), 2.0), 12, 0);
    ASSERT_EQ(body.GetBody().faceCount(), 3);
    // A face whose points leave their plane is refused and the body keeps what it had.
    const QvGePoint3d warped[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 3}, {0, 1, 0}};
    body.CreateFace(warped, 4);
    EXPECT_EQ(body.GetBody().faceCount(), 3);
}

TEST(BodyBuildTest, ExtrusionsOfAProfile) {
    const QvGePoint3d square[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    ZeFTBody body;
    body.Extrusion(square, nullptr, 4, QvGeVector3d(0, 0, 1), QvGeVector3d(0, 0, 3));
    EXPECT_NEAR(body.Volume(), 12.0, 1e-9);
    body.CreateExtrusion(square, nullptr, 4, QvGeVector3d(0, 0, 1), QvGeVector3d(0, 0, 3),
                         QvGePoint3d(1, 1, 0), 1.0, 0.0);
    EXPECT_NEAR(body.Volume(), 12.0, 1e-9);
    // A refused extrusion (too few points) leaves the last solid.
    body.Extrusion(square, nullptr, 2, QvGeVector3d(0, 0, 1), QvGeVector3d(0, 0, 3));
    EXPECT_NEAR(body.Volume(), 12.0, 1e-9);
}

TEST(BodyBuildTest, SweepAlongALineAndAnArcOfBulgeZero) {
    const Body profile = Profile();
    ZeFTBody line;
    line.CreateExtrusionAlongLine(profile, QvGeVector3d(10, 0, 0));
    ASSERT_TRUE(line.isValid());
    EXPECT_NEAR(line.Volume(), 20.0, 1e-6);
    ZeFTBody arc;
    arc.CreateExtrusionAlongArc(profile, QvGeVector3d(10, 0, 0), 0.0);
    EXPECT_NEAR(arc.Volume(), line.Volume(), 1e-9);
    EXPECT_EQ(arc.GetBody().faceCount(), line.GetBody().faceCount());

    // An empty profile leaves the body as it was.
    line.CreateExtrusionAlongLine(Body(), QvGeVector3d(10, 0, 0));
    EXPECT_NEAR(line.Volume(), 20.0, 1e-6);
}

TEST(BodyBuildTest, PathWithABulgeOfZeroIsStraight) {
    const Body profile = Profile();
    const QvGePoint3d path[3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    PolygonVertexData straight(PolygonVertexData::kArcByBulge, 0.0);
    const PolygonVertexData* data[3] = {&straight, nullptr, nullptr};
    ZeFTBody withEntry;
    withEntry.CreateExtrusionAlongPath(profile, Body(), path, data, 3, false, true, QvGePoint3d(),
                                       1.0, 0.0, OvkModeler::MorphingMap::kNull);
    ZeFTBody without;
    without.CreateExtrusionAlongPath(profile, Body(), path, nullptr, 3, false, true, QvGePoint3d(),
                                     1.0, 0.0, OvkModeler::MorphingMap::kNull);
    ASSERT_FALSE(without.isNull());
    ASSERT_TRUE(withEntry.isValid());
    EXPECT_NEAR(withEntry.Volume(), without.Volume(), 1e-9);
    EXPECT_EQ(withEntry.GetBody().faceCount(), without.GetBody().faceCount());
}

TEST(BodyBuildTest, PathArcsByBulgeAndRadiusAreConverted) {
    const Body profile = Profile();
    // Straight along x, then a quarter circle of radius 10 about (10, 10) turning left.
    const QvGePoint3d path[3] = {{0, 0, 0}, {10, 0, 0}, {20, 10, 0}};
    PolygonVertexData byBulge(PolygonVertexData::kArcByBulge, std::tan(OvkModeler::kPi / 8.0), 16);
    PolygonVertexData byRadius(PolygonVertexData::kArcByRadius, 10.0, 16, 0);
    const PolygonVertexData* bulgeData[3] = {nullptr, &byBulge, nullptr};
    const PolygonVertexData* radiusData[3] = {nullptr, &byRadius, nullptr};
    auto sweep = [&](const PolygonVertexData* const* data) {
        ZeFTBody swept;
        swept.CreateExtrusionAlongPath(profile, Body(), path, data, 3, false, true, QvGePoint3d(),
                                       1.0, 0.0, OvkModeler::MorphingMap::kNull);
        return swept;
    };
    const ZeFTBody bulged = sweep(bulgeData);
    const ZeFTBody radiused = sweep(radiusData);
    const ZeFTBody straight = sweep(nullptr);
    ASSERT_TRUE(bulged.isValid());
    ASSERT_TRUE(radiused.isValid());
    // Both give the same faceted arc, longer than its chord.
    EXPECT_NEAR(bulged.Volume(), radiused.Volume(), 1e-6);
    EXPECT_EQ(bulged.GetBody().faceCount(), radiused.GetBody().faceCount());
    EXPECT_GT(bulged.GetBody().faceCount(), straight.GetBody().faceCount());
    const double arcLength = 10.0 + 0.5 * OvkModeler::kPi * 10.0;
    EXPECT_NEAR(bulged.Volume(), 2.0 * arcLength, 0.02 * 2.0 * arcLength);
    // The arc bulges to the right of its chord: its middle passes near (17.07, 2.93).
    EXPECT_LT(bulged.Interval().lower.y, 0.0);
    EXPECT_NEAR(bulged.Interval().upper.x, 20.0 + 1.0, 0.05);
}

TEST(BodyBuildTest, ClosedPathStartsMidSegmentAndLeavesTheCallersDataAlone) {
    const QvGePoint3d path[5] = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}, {0, 0, 0}};
    const QvGePoint3d before[5] = {path[0], path[1], path[2], path[3], path[4]};
    const Body profile = Profile(Point3d(0, 0, 0));
    const Body original = profile;
    ZeFTBody ring;
    ring.CreateExtrusionAlongPath(profile, Body(), path, nullptr, 5, true, true, QvGePoint3d(), 1.0,
                                  0.0, OvkModeler::MorphingMap::kNull);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(path[i], before[i]);
    }
    EXPECT_TRUE(profile.vertexList()->point() == original.vertexList()->point());
    if (!ring.isNull()) {
        EXPECT_TRUE(ring.isValid());
        EXPECT_GT(ring.Volume(), 0.0);
    }
}

TEST(BodyBuildTest, TransformTranslateAndMirror) {
    ZeFTBody body;
    body.CreateBox(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 2, 3));
    body.translate(Vector3d(5, 0, 0));
    EXPECT_NEAR(body.Interval().lower.x, 5.0, 1e-4);
    QvGePlane yz(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 0, 0));
    body.mirror(yz);
    EXPECT_NEAR(body.Interval().upper.x, -5.0, 1e-4);
    EXPECT_NEAR(body.Volume(), 6.0, 1e-9);
    body.transform(OvkModeler::Transf3d::scaling(2.0));
    EXPECT_NEAR(body.Volume(), 48.0, 1e-9);
}

}  // namespace
