// Plane equality and the hash that groups modeller edges by the line or circle they lie on.

#include <gtest/gtest.h>

#include <modeler/ovkmodeler.h>

#include <cmath>
#include <string>

#include "sharedmodel/bodyprocessor.h"
#include "sharedmodel/polyutil.h"

namespace {

using OvkModeler::Plane;
using OvkModeler::Point3d;
using OvkModeler::Vector3d;

struct PlaneCase {
    const char* name;
    Plane a, b;
    double tolerance;
    bool equal;
};

const Vector3d kUp(0, 0, 1);
const Vector3d kDown(0, 0, -1);

const PlaneCase kPlaneCases[] = {
    {"Same", Plane::raw(kUp, -5), Plane::raw(kUp, -5), 0.001, true},
    {"ReversedAwayFromTheOrigin", Plane::raw(kUp, -5), Plane::raw(kDown, 5), 0.001, true},
    // The same point set through the origin too, whichever way the normals point.
    {"ReversedThroughTheOrigin", Plane::raw(kUp, 0), Plane::raw(kDown, 0), 0.001, true},
    {"ReversedButApart", Plane::raw(kUp, -5), Plane::raw(kDown, -5), 0.001, false},
    {"OffsetWithinTolerance", Plane::raw(kUp, -5), Plane::raw(kUp, -5.0005), 0.001, true},
    {"OffsetBeyondTolerance", Plane::raw(kUp, -5), Plane::raw(kUp, -5.01), 0.001, false},
    {"TiltedBeyondTolerance", Plane::raw(kUp, -5),
     Plane::raw(Vector3d(std::sin(0.1), 0, std::cos(0.1)), -5), 0.001, false},
    {"TiltedWithinTolerance", Plane::raw(kUp, -5),
     Plane::raw(Vector3d(std::sin(0.01), 0, std::cos(0.01)), -5), 0.001, true},
};

class PlanesEqual : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(PlanesEqual, BothWays) {
    const PlaneCase& c = GetParam();
    EXPECT_EQ(ZeftGe::PlanesAreEqual(c.a, c.b, c.tolerance), c.equal);
    EXPECT_EQ(ZeftGe::PlanesAreEqual(c.b, c.a, c.tolerance), c.equal);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanesEqual, ::testing::ValuesIn(kPlaneCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

// Two boxes side by side along x: (0,0,0)-(10,10,10) and (20,0,0)-(30,10,10).
class EdgeHash : public ::testing::Test {
  protected:
    void SetUp() override {
        bodies[0] = OvkModeler::Body::box(Point3d(0, 0, 0), Vector3d(10, 10, 10));
        bodies[1] = OvkModeler::Body::box(Point3d(20, 0, 0), Vector3d(10, 10, 10));
    }

    OvkModeler::Edge* edge(const Point3d& p, const Point3d& q) const {
        for (const OvkModeler::Body& body : bodies) {
            for (OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
                OvkModeler::Edge* e = f->edgeLoop();
                do {
                    if (e->point() == p && e->endPoint() == q)
                        return e;
                    e = e->next();
                } while (e != f->edgeLoop());
            }
        }
        ADD_FAILURE() << "no edge " << p.x << "," << p.y << "," << p.z;
        return nullptr;
    }

    long hash(const Point3d& p, const Point3d& q) const {
        return ZeftGe::EdgeHashValue(edge(p, q));
    }

    OvkModeler::Body bodies[2];
};

TEST_F(EdgeHash, EdgesOnOneLineHashAlike) {
    const long bottom = hash(Point3d(0, 0, 0), Point3d(10, 0, 0));
    // Either direction, either box, and (seen from above) either height.
    EXPECT_EQ(hash(Point3d(10, 0, 0), Point3d(0, 0, 0)), bottom);
    EXPECT_EQ(hash(Point3d(20, 0, 0), Point3d(30, 0, 0)), bottom);
    EXPECT_EQ(hash(Point3d(30, 0, 10), Point3d(20, 0, 10)), bottom);
    // A parallel line, a crossing line.
    EXPECT_NE(hash(Point3d(0, 10, 0), Point3d(10, 10, 0)), bottom);
    EXPECT_NE(hash(Point3d(0, 0, 0), Point3d(0, 10, 0)), bottom);

    const long post = hash(Point3d(0, 0, 0), Point3d(0, 0, 10));
    EXPECT_EQ(hash(Point3d(0, 0, 10), Point3d(0, 0, 0)), post);
    EXPECT_NE(hash(Point3d(10, 0, 0), Point3d(10, 0, 10)), post);
    EXPECT_EQ(ZeftGe::EdgeHashValue(nullptr), 0);
}

// An edge and its partner lie on one line, whichever way each runs and however it slants.
TEST(EdgeHashPartners, EveryEdgeHashesLikeItsPartner) {
    const OvkModeler::Body body = OvkModeler::Body::tetrahedron(
        Point3d(0, 0, 0), Point3d(10, 0, 5), Point3d(-3, 10, 2), Point3d(1, 2, 12));
    int edges = 0;
    for (OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
        OvkModeler::Edge* e = f->edgeLoop();
        do {
            ASSERT_NE(e->partner(), nullptr);
            EXPECT_EQ(ZeftGe::EdgeHashValue(e), ZeftGe::EdgeHashValue(e->partner()))
                << e->point().x << "," << e->point().y << "," << e->point().z;
            ++edges;
            e = e->next();
        } while (e != f->edgeLoop());
    }
    EXPECT_EQ(edges, 12);
}

TEST_F(EdgeHash, EdgesOnOneCircleHashAlike) {
    OvkModeler::Edge* a = edge(Point3d(0, 0, 0), Point3d(10, 0, 0));
    OvkModeler::Edge* b = edge(Point3d(20, 0, 0), Point3d(30, 0, 0));
    a->setCircle(OvkModeler::Circle3d(Point3d(5, 5, 3), Vector3d(0, 0, 1), 4.0));
    // The other sense of turning, a centre within the snap, at another height.
    b->setCircle(OvkModeler::Circle3d(Point3d(5.000001, 5, 8), Vector3d(0, 0, -1), 4.0));
    const long first = ZeftGe::EdgeHashValue(a);
    EXPECT_EQ(ZeftGe::EdgeHashValue(b), first);
    // A circle is not the line the edge lies on.
    a->clearCircle();
    EXPECT_NE(ZeftGe::EdgeHashValue(a), first);
    a->setCircle(OvkModeler::Circle3d(Point3d(5, 5, 3), Vector3d(0, 0, 1), 4.5));
    EXPECT_NE(ZeftGe::EdgeHashValue(a), first);
    // Standing circles keep their height.
    a->setCircle(OvkModeler::Circle3d(Point3d(5, 5, 3), Vector3d(1, 0, 0), 4.0));
    b->setCircle(OvkModeler::Circle3d(Point3d(5, 5, 8), Vector3d(-1, 0, 0), 4.0));
    EXPECT_NE(ZeftGe::EdgeHashValue(a), ZeftGe::EdgeHashValue(b));
    b->setCircle(OvkModeler::Circle3d(Point3d(5, 5, 3), Vector3d(-1, 0, 0), 4.0));
    EXPECT_EQ(ZeftGe::EdgeHashValue(a), ZeftGe::EdgeHashValue(b));
}

}  // namespace
