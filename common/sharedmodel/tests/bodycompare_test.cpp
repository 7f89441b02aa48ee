// Comparison of modeller solids: counts, quick tests and shape equality up to rotation.

#include <gtest/gtest.h>

#include <modeler/ovkmodeler.h>

#include "sharedmodel/bodycompare.h"

namespace {

using OvkModeler::Body;
using OvkModeler::Point3d;
using OvkModeler::Vector3d;

Body Box(double x, double y, double z, const Point3d& at = Point3d()) {
    return Body::box(at, Vector3d(x, y, z));
}

// Three arms of different lengths along x, y and z from one corner: no rotation maps it onto
// its mirror image.
Body CrankedL() {
    Body body = Box(30, 5, 5);
    body += Box(5, 20, 5);
    body += Box(5, 5, 10);
    return body;
}

Body Moved(const Body& body, const OvkModeler::Line3d& axis, double angle, const Vector3d& shift) {
    Body out = body;
    out.transform(OvkModeler::Transf3d::rotation(axis, angle));
    out.translate(shift);
    return out;
}

TEST(BodyCompare, CountsOfABox) {
    const Body box = Box(1, 2, 3);
    EXPECT_EQ(MdlrUtils::GetFaceCount(box), 6u);
    EXPECT_EQ(MdlrUtils::GetVertexCount(box), 8u);
    EXPECT_EQ(MdlrUtils::GetEdgeCount(box), 24u);
    EXPECT_EQ(MdlrUtils::GetCurveCount(box), 12u);
    EXPECT_EQ(MdlrUtils::GetEdgeCount(Body()), 0u);
    unsigned long faces = 9;
    unsigned long edges = 9;
    MdlrUtils::GetFaceAndEdgeCount(box, faces, edges);
    EXPECT_EQ(faces, 6u);
    EXPECT_EQ(edges, 24u);
}

TEST(BodyCompare, QuickTests) {
    EXPECT_TRUE(MdlrUtils::IsTopographicalyEqual(Box(1, 2, 3), Box(4, 5, 6)));
    EXPECT_FALSE(MdlrUtils::IsTopographicalyEqual(Box(1, 2, 3), CrankedL()));
    EXPECT_TRUE(MdlrUtils::IsPhysicalyEqual(Box(1, 1, 1), Box(1, 1, 1.0005), 0.0));
    EXPECT_FALSE(MdlrUtils::IsPhysicalyEqual(Box(1, 1, 1), Box(1, 1, 1.002), -1.0));
    EXPECT_TRUE(MdlrUtils::IsPhysicalyEqual(Box(1, 1, 1), Box(1, 1, 1.04), 5.0));
}

TEST(BodyCompare, RotatedAndMovedCopiesAreEqual) {
    const Body l = CrankedL();
    const Body turned = Moved(l, OvkModeler::Line3d(Point3d(3, -2, 7), Vector3d(1, 2, 0.5)), 1.234,
                              Vector3d(1000, -50, 20));
    EXPECT_TRUE(MdlrUtils::areBodiesEqual(l, turned, 1e-4));
    EXPECT_TRUE(MdlrUtils::areBodiesEqual(turned, l, 1e-4));
    const Body box = Box(10, 20, 30);
    const Body boxTurned = Moved(box, OvkModeler::Line3d(Point3d(), Vector3d(0, 0, 1)),
                                 OvkModeler::kPi / 2, Vector3d(5, 5, 5));
    EXPECT_TRUE(MdlrUtils::areBodiesEqual(box, boxTurned, 1e-4));
}

TEST(BodyCompare, MirrorImageAndOtherShapesDiffer) {
    const Body l = CrankedL();
    Body mirrored = l;
    mirrored.mirror(OvkModeler::Plane(Point3d(), Vector3d(1, 0, 0)));
    EXPECT_NEAR(mirrored.volume(), l.volume(), 1e-9);
    EXPECT_FALSE(MdlrUtils::areBodiesEqual(l, mirrored, 1e-4));
    EXPECT_FALSE(MdlrUtils::areBodiesEqual(Box(1, 2, 3), Box(1, 2, 3.1), 1e-4));
    EXPECT_FALSE(MdlrUtils::areBodiesEqual(Box(1, 2, 3), l, 1e-4));
    EXPECT_FALSE(MdlrUtils::areBodiesEqual(Body(), Body(), 1e-4));
}

}  // namespace
