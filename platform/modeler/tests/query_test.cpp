// Point containment, ray hits, extreme vertices and faces in a plane.
#include "modeler/ovkmodeler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace OvkModeler;

class QueryTest : public ::testing::Test {
  protected:
    // A 10 mm cube with a 2 mm cavity in its middle.
    QueryTest() : cube_(Body::box(Point3d(0, 0, 0), Vector3d(10, 10, 10))) {
        hollow_ = cube_;
        hollow_ -= Body::box(Point3d(4, 4, 4), Vector3d(2, 2, 2));
    }
    Body cube_, hollow_;
};

TEST_F(QueryTest, Contains) {
    struct Case {
        Point3d p;
        bool cube, hollow;
    } cases[] = {
        {{5, 5, 5}, true, false},       // inside the cavity of the hollow cube
        {{1, 1, 1}, true, true},        // solid material
        {{5, 5, 4.5}, true, false},     // cavity, below its centre
        {{11, 5, 5}, false, false},     // outside
        {{10, 5, 5}, true, true},       // on a face
        {{10, 10, 5}, true, true},      // on an edge
        {{0, 0, 0}, true, true},        // on a vertex
        {{4, 5, 5}, true, true},        // on the cavity wall
        {{-1e-3, 5, 5}, false, false},  // just outside
        {{5, 5, 10.5}, false, false},   // above, in line with the cavity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << "," << c.p.z);
        EXPECT_EQ(cube_.contains(c.p), c.cube);
        EXPECT_EQ(hollow_.contains(c.p), c.hollow);
    }
    EXPECT_FALSE(Body().contains(Point3d(0, 0, 0)));
}

TEST_F(QueryTest, RayIntersection) {
    struct Case {
        const char* name;
        Line3d ray;
        int kind;
        double t;
    } cases[] = {
        {"enters a face", Line3d({5, 5, 20}, {0, 0, -3}), 4, 10},
        {"enters an edge", Line3d({10, 5, 20}, {0, 0, -1}), 5, 10},
        {"enters at a vertex", Line3d({10, 10, 20}, {0, 0, -1}), 6, 10},
        {"misses", Line3d({15, 5, 20}, {0, 0, -1}), 0, 0},
        {"points away", Line3d({5, 5, 20}, {0, 0, 1}), 0, 0},
        {"starts on a face", Line3d({5, 5, 10}, {0, 0, 1}), 1, 0},
        {"from inside to the nearest face", Line3d({5, 5, 2}, {0, 0, -1}), 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double t = -1;
        Entity* hit = nullptr;
        EXPECT_EQ(static_cast<int>(cube_.rayIntersection(c.ray, gEpsAbs, t, &hit)), c.kind);
        if (c.kind != 0) {
            EXPECT_NEAR(t, c.t, 1e-9);
            EXPECT_NE(hit, nullptr);
        }
    }
    double t = 0;
    EXPECT_EQ(Body().rayIntersection(Line3d({0, 0, 0}, {1, 0, 0}), gEpsAbs, t), kRayMiss);
    // The cavity is hit first from inside the material around it.
    EXPECT_EQ(static_cast<int>(hollow_.rayIntersection(Line3d({5, 5, 1}, {0, 0, 1}), gEpsAbs, t)),
              4);
    EXPECT_NEAR(t, 3, 1e-9);
}

TEST_F(QueryTest, ExtremeVertices) {
    Vertex* lo = nullptr;
    Vertex* hi = nullptr;
    ASSERT_TRUE(extremeVertices(hollow_, Vector3d(1, 2, 3), lo, hi));
    EXPECT_TRUE(lo->point() == Point3d(0, 0, 0));
    EXPECT_TRUE(hi->point() == Point3d(10, 10, 10));
    ASSERT_TRUE(extremeVertices(cube_, Vector3d(-1, 0, 0), lo, hi));
    EXPECT_DOUBLE_EQ(lo->point().x, 10);
    EXPECT_DOUBLE_EQ(hi->point().x, 0);
    EXPECT_FALSE(extremeVertices(Body(), Vector3d(1, 0, 0), lo, hi));
    EXPECT_EQ(lo, nullptr);
}

TEST_F(QueryTest, FindFace) {
    std::vector<Face*> faces;
    EXPECT_EQ(findFace(cube_, Plane(Point3d(0, 0, 10), Vector3d(0, 0, 1)), faces), 1);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_NEAR(faces[0]->plane().normal().z, 1, 1e-12);
    // Either orientation.
    EXPECT_EQ(findFace(cube_, Plane(Point3d(0, 0, 10), Vector3d(0, 0, -1)), faces), 1);
    // The cavity wall at x = 4 and nothing else.
    EXPECT_EQ(findFace(hollow_, Plane(Point3d(4, 0, 0), Vector3d(1, 0, 0)), faces), 1);
    EXPECT_EQ(findFace(cube_, Plane(Point3d(0, 0, 5), Vector3d(0, 0, 1)), faces), 0);
    EXPECT_EQ(findFace(cube_, Plane(Point3d(0, 0, 10), Vector3d(0, 1, 1)), faces), 0);
    EXPECT_TRUE(faces.empty());
}

}  // namespace
