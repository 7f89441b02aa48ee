// Booleans, tests, measures and splitting of stored bodies.

#include <gtest/gtest.h>

#include <cmath>

#include "sharedmodel/zeftbody.h"

namespace {

using OvkModeler::Body;
using OvkModeler::Line3d;
using OvkModeler::Plane;
using OvkModeler::Point3d;
using OvkModeler::Vector3d;

Body Box(double x, double y, double z, double sx, double sy, double sz) {
    return Body::box(Point3d(x, y, z), Vector3d(sx, sy, sz));
}

// A box with a closed cubic cavity inside: two shells, the cavity inward-facing.
Body BoxWithCavity() {
    Body box = Box(0, 0, 0, 10, 10, 10);
    box -= Box(3, 3, 3, 2, 2, 2);
    return box;
}

TEST(BodyOpsTest, BooleansMatchTheirVolumes) {
    const Body cylinder = Body::cylinder(Line3d(Point3d(5, 5, -1), Vector3d(0, 0, 12)), 2.0, 32);
    const double prism = 32 * 0.5 * 4.0 * std::sin(2 * OvkModeler::kPi / 32) * 10.0;

    ZeFTBody minus(Box(0, 0, 0, 10, 10, 10));
    minus -= cylinder;
    EXPECT_NEAR(minus.Volume(), 1000.0 - prism, 1e-6);

    ZeFTBody uni(Box(0, 0, 0, 2, 2, 2));
    uni += Box(1, 0, 0, 2, 2, 2);
    EXPECT_NEAR(uni.Volume(), 12.0, 1e-9);

    ZeFTBody inter(Box(0, 0, 0, 2, 2, 2));
    inter *= Box(1, 1, 0, 2, 2, 2);
    EXPECT_NEAR(inter.Volume(), 2.0, 1e-9);

    Body tool = Box(1, 0, 0, 2, 2, 2);
    ZeFTBody viaPointer(Box(0, 0, 0, 2, 2, 2));
    viaPointer -= &tool;
    EXPECT_NEAR(viaPointer.Volume(), 4.0, 1e-9);
    viaPointer += &tool;
    EXPECT_NEAR(viaPointer.Volume(), 12.0, 1e-9);
    viaPointer *= &tool;
    EXPECT_NEAR(viaPointer.Volume(), 8.0, 1e-9);
}

TEST(BodyOpsTest, NullOperands) {
    const Body box = Box(0, 0, 0, 2, 2, 2);
    ZeFTBody empty;
    empty += box;  // a copy of the box
    EXPECT_NEAR(empty.Volume(), 8.0, 1e-12);

    ZeFTBody ref(box);
    ref *= Body();  // reference form: null
    EXPECT_TRUE(ref.isNull());

    ZeFTBody ptr(box);
    Body nothing;
    ptr *= &nothing;  // pointer form: unchanged
    ptr *= static_cast<Body*>(nullptr);
    EXPECT_NEAR(ptr.Volume(), 8.0, 1e-12);

    ZeFTBody sub(box);
    sub -= Body();
    sub -= &nothing;
    sub -= static_cast<Body*>(nullptr);
    EXPECT_NEAR(sub.Volume(), 8.0, 1e-12);

    ZeFTBody fromPointer;
    Body source = box;
    fromPointer += &source;
    EXPECT_NEAR(fromPointer.Volume(), 8.0, 1e-12);
    EXPECT_EQ(ZeFTBody().interfere(ZeFTBody(box)), OvkModeler::kNoInterference);
}

// A modeller failure in each Boolean leaves the body as it was (or, for union and intersection,
// takes the swapped attempt, which succeeds).
TEST(BodyOpsTest, ModellerFailureNeverEscapesAndKeepsTheBody) {
    const Body tool = Box(1, 0, 0, 2, 2, 2);
    struct Case {
        const char* what;
        void (*op)(ZeFTBody&, const Body&);
        double expected;
    };
    const Case cases[] = {
        {"subtract", [](ZeFTBody& b, const Body& t) { b -= t; }, 8.0},
        {"union (swapped)", [](ZeFTBody& b, const Body& t) { b += t; }, 12.0},
        {"intersect (swapped)", [](ZeFTBody& b, const Body& t) { b *= t; }, 4.0},
        {"plane cut",
         [](ZeFTBody& b, const Body&) { b -= Plane(Point3d(1, 0, 0), Vector3d(1, 0, 0)); }, 8.0},
    };
    for (const Case& c : cases) {
        ZeFTBody body(Box(0, 0, 0, 2, 2, 2));
        OvkModeler::faults::failNextBoolean();
        EXPECT_NO_THROW(c.op(body, tool)) << c.what;
        EXPECT_TRUE(body.isValid()) << c.what;
        EXPECT_NEAR(body.Volume(), c.expected, 1e-9) << c.what;
    }
    ZeFTBody body(Box(0, 0, 0, 2, 2, 2));
    OvkModeler::faults::failNextBoolean();
    EXPECT_FALSE(body.Section(Plane(Point3d(1, 0, 0), Vector3d(1, 0, 0))));
    EXPECT_NEAR(body.Volume(), 8.0, 1e-9);
}

TEST(BodyOpsTest, PlaneCutDropsTinyNormalComponents) {
    ZeFTBody body(Box(0, 0, 0, 2, 2, 2));
    const Plane tilted = Plane::raw(Vector3d(1e-7, 0, 1).normal(), -1.0);
    body -= tilted;
    EXPECT_NEAR(body.Volume(), 4.0, 1e-9);
    EXPECT_NEAR(body.Interval().upper.z, 1.0, 1e-4);
    body -= Plane();  // not valid: nothing
    EXPECT_NEAR(body.Volume(), 4.0, 1e-9);
}

TEST(BodyOpsTest, EqualityWithinATolerance) {
    const ZeFTBody box(Box(0, 0, 0, 2, 3, 4));
    EXPECT_TRUE(box.IsEqual(Box(0, 0, 0, 2, 3, 4), 1e-6));
    EXPECT_FALSE(box.IsEqual(Box(0, 0, 0, 2, 3, 4.5), 1e-6));
    EXPECT_FALSE(box.IsEqual(Box(10, 0, 0, 2, 3, 4), 1e-6));
    EXPECT_FALSE(box.IsEqual(Box(0.5, 0, 0, 2, 3, 4), 1e-6));  // same size, shifted
}

TEST(BodyOpsTest, MeasuresAndInterference) {
    const ZeFTBody box(Box(0, 0, 0, 2, 3, 4));
    EXPECT_NEAR(box.Area(), 2 * (6 + 8 + 12), 1e-9);
    EXPECT_TRUE(box.Centroid().isEqualTo(QvGePoint3d(1, 1.5, 2), QvGeTol(1e-9, 1e-9)));
    const OvkModeler::Interval3d range = box.Interval();
    EXPECT_NEAR(range.lower.x, -10 * OvkModeler::gEpsAbs, 1e-12);
    EXPECT_EQ(box.interfere(ZeFTBody(Box(1, 1, 1, 3, 3, 3))), OvkModeler::kInterfere);
    EXPECT_EQ(box.interfere(ZeFTBody(Box(2, 0, 0, 1, 1, 1))), OvkModeler::kTouch);
    EXPECT_EQ(box.interfere(ZeFTBody(Box(5, 5, 5, 1, 1, 1))), OvkModeler::kNoInterference);
    double t = 0.0;
    EXPECT_EQ(box.rayIntersection(Line3d(Point3d(-5, 1, 1), Vector3d(1, 0, 0)), 1e-6, t),
              OvkModeler::kRayEnterFace);
    EXPECT_NEAR(t, 5.0, 1e-9);
}

TEST(BodyOpsTest, ConsiderableBodies) {
    struct Case {
        Body body;
        bool expected;
    };
    const Case cases[] = {
        {Box(0, 0, 0, 0.1, 0.1, 50), false},  // a sliver: volume 0.5, length about 50
        {Box(0, 0, 0, 0.5, 0.5, 0.5), true},  // compact: 4 * cbrt(0.125) = 2 > 0.87
        {Box(0, 0, 0, 0.04, 1, 50), true},    // volume 2.0: enough
        {Body(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZeFTBody(c.body).isConsiderable(1.0, 4.0), c.expected) << c.body.volume();
    }
}

TEST(BodyOpsTest, ExtensionsInAView) {
    const Body box = Box(1, 2, 3, 4, 5, 6);
    QvGePoint2d lo;
    QvGePoint2d hi;
    ZeFTBody::CalcExtensions(box, OvkModeler::Transf3d(), lo, hi);
    EXPECT_NEAR(lo.x, 1.0, 1e-4);
    EXPECT_NEAR(hi.y, 7.0, 1e-4);
    ZeFTBody::CalcExtensions(box, OvkModeler::Transf3d::translation(Vector3d(10, 0, 0)), lo, hi);
    EXPECT_NEAR(lo.x, -9.0, 1e-4);  // the inverse of the view is applied
    EXPECT_NEAR(hi.x, -5.0, 1e-4);
}

TEST(BodyOpsTest, FacesAndEdgesByPoint) {
    Body box = Box(0, 0, 0, 1, 1, 1);
    OvkModeler::Face* face = box.faceList();
    const Point3d start = face->edgeLoop()->next()->point();
    EXPECT_EQ(ZeFTBody::FindEdgeInFaceByPoint(*face, start), face->edgeLoop()->next());
    EXPECT_EQ(ZeFTBody::FindEdgeInFaceByPoint(*face, Point3d(7, 7, 7)), nullptr);

    OvkModeler::Edge* neighbour = face->edgeLoop()->partner();
    neighbour->setFlagOn(2);
    const int faces = box.faceCount();
    ASSERT_TRUE(ZeFTBody::UnbindAndDeleteFace(box, face));
    EXPECT_EQ(box.faceCount(), faces - 1);
    EXPECT_EQ(neighbour->partner(), neighbour);
    EXPECT_FALSE(neighbour->isFlagOn(2));
    Body other = Box(5, 0, 0, 1, 1, 1);
    EXPECT_FALSE(ZeFTBody::UnbindAndDeleteFace(box, other.faceList()));  // not its face
    EXPECT_FALSE(ZeFTBody::UnbindAndDeleteFace(box, nullptr));
}

TEST(BodyOpsTest, ShellsAreSortedLargestFirst) {
    Body two = Box(0, 0, 0, 2, 2, 2);
    two.combine(Box(10, 0, 0, 3, 3, 3));
    QvArray<ZeFTBody::ZeFTBodyShell> shells;
    ASSERT_TRUE(ZeFTBody(two).SplitToShells(shells));
    ASSERT_EQ(shells.length(), 2);
    EXPECT_NEAR(shells[0].volume, 27.0, 1e-9);
    EXPECT_NEAR(shells[1].volume, 8.0, 1e-9);
    EXPECT_TRUE(shells[0].body.isValid());
    EXPECT_TRUE(shells[1].body.isValid());

    QvArray<ZeFTBody::ZeFTBodyShell> one;
    ASSERT_TRUE(ZeFTBody(Box(0, 0, 0, 1, 2, 3)).SplitToShells(one));
    ASSERT_EQ(one.length(), 1);
    EXPECT_NEAR(one[0].volume, 6.0, 1e-9);

    QvArray<ZeFTBody::ZeFTBodyShell> none;
    EXPECT_TRUE(ZeFTBody().SplitToShells(none));
    EXPECT_EQ(none.length(), 0);
}

TEST(BodyOpsTest, ComplexesKeepTheirCavities) {
    const Body hollow = BoxWithCavity();
    ASSERT_NEAR(hollow.volume(), 992.0, 1e-9);
    QvArray<ZeFTBody::ZeFTBodyShell> shells;
    ASSERT_TRUE(ZeFTBody(hollow).SplitToShells(shells));
    ASSERT_EQ(shells.length(), 2);
    EXPECT_NEAR(shells[1].volume, -8.0, 1e-9);

    QvArray<ZeFTBody::ZeFTBodyShell> complexes;
    ASSERT_TRUE(ZeFTBody(hollow).SplitToComplexes(complexes));
    ASSERT_EQ(complexes.length(), 1);
    EXPECT_NEAR(complexes[0].volume, 992.0, 1e-9);
    EXPECT_NEAR(complexes[0].body.volume(), 992.0, 1e-9);

    // A separate second solid with its own cavity, and a plain block.
    Body two = BoxWithCavity();
    Body shifted = BoxWithCavity();
    shifted.translate(Vector3d(20, 0, 0));
    two.combine(shifted);
    two.combine(Box(40, 0, 0, 1, 1, 1));
    ASSERT_TRUE(ZeFTBody(two).SplitToComplexes(complexes));
    ASSERT_EQ(complexes.length(), 3);
    EXPECT_NEAR(complexes[0].volume, 992.0, 1e-9);
    EXPECT_NEAR(complexes[1].volume, 992.0, 1e-9);
    EXPECT_NEAR(complexes[2].volume, 1.0, 1e-9);
}

TEST(BodyOpsTest, CavityWithoutAHolderIsKeptAndReported) {
    // Only the cavity of a hollow box: nothing can hold it.
    QvArray<ZeFTBody::ZeFTBodyShell> shells;
    ASSERT_TRUE(ZeFTBody(BoxWithCavity()).SplitToShells(shells));
    ASSERT_EQ(shells.length(), 2);
    Body lone = shells[1].body;
    lone.combine(Box(20, 0, 0, 1, 1, 1));  // a shell too small and too far to hold it
    QvArray<ZeFTBody::ZeFTBodyShell> complexes;
    EXPECT_FALSE(ZeFTBody(lone).SplitToComplexes(complexes));
    ASSERT_EQ(complexes.length(), 2);
    EXPECT_NEAR(complexes[1].volume, -8.0, 1e-9);
}

TEST(BodyOpsTest, CompareByVolumeSortsLargestFirst) {
    ZeFTBody::ZeFTBodyShell a;
    ZeFTBody::ZeFTBodyShell b;
    a.volume = 5.0;
    b.volume = 2.0;
    EXPECT_EQ(ZeFTBody::compareBodiesByVolume(&a, &b), -1);
    EXPECT_EQ(ZeFTBody::compareBodiesByVolume(&b, &a), 1);
    EXPECT_EQ(ZeFTBody::compareBodiesByVolume(&a, &a), 0);
}

}  // namespace
