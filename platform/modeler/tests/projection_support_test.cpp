// What the projection generator relies on: one hidden-line run over a chain reporting each edge
// once, cut faces and edges in the default colour, plane sections and the edge queries.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "modeler/ovkmodeler.h"

namespace {

using namespace OvkModeler;

class Recorder : public OutputPolylineCallback {
  public:
    std::map<const Edge*, double> visible, hidden;
    std::set<const Body*> bodies;
    void outputPolyline(Edge* const* edges, const Point3d* points, const double*, int count,
                        bool closed, bool isVisible) override {
        for (int i = 0; i + 1 < count + (closed ? 1 : 0); ++i) {
            const double len = points[i].distanceTo(points[(i + 1) % count]);
            (isVisible ? visible : hidden)[edges[i]] += len;
            bodies.insert(edges[i]->face()->body());
        }
    }
    void outputArc(Edge*, const Point3d&, double, double, double, bool) override {}
};

TEST(ProjectionSupport, OneRunOverAChainHidesAcrossBodiesAndReportsEachEdgeOnce) {
    Body low = Body::box({0, 0, 0}, {10, 10, 10});
    Body high = Body::box({-5, -5, 20}, {20, 20, 10});
    low.setNext(&high);
    Recorder rec;
    low.setHiddenLineParams(1, false, false);
    low.hideDisplay(Transf3d::kTopView, &rec, true, 0, nullptr);
    EXPECT_EQ(rec.bodies.size(), 2u);
    for (const auto& entry : rec.visible) {
        const Edge* edge = entry.first;
        EXPECT_EQ(rec.visible.count(edge->partner()), 0u);
        EXPECT_NE(edge->face()->body(), &low);  // the low box is covered entirely
    }
    // Every real edge of the low box comes out hidden, once: 8 horizontal ones (the vertical
    // ones are seen end-on).
    int lowEdges = 0;
    for (const auto& [edge, len] : rec.hidden) {
        if (edge->face()->body() == &low) {
            ++lowEdges;
            EXPECT_NEAR(len, 10.0, 1e-9);
            EXPECT_EQ(rec.hidden.count(edge->partner()), 0u);
        }
    }
    EXPECT_EQ(lowEdges, 8);
}

TEST(ProjectionSupport, InjectedHiddenLineFault) {
    Body b = Body::box({0, 0, 0}, {1, 1, 1});
    b.faceList()->setColor(0x1234);
    Recorder rec;
    faults::failHiddenLinesOnFaceColor(0x1234);
    EXPECT_THROW(b.hideDisplay(Transf3d::kTopView, &rec, true, 0), ErrorCode);
    faults::failHiddenLinesOnFaceColor(0);
    EXPECT_NO_THROW(b.hideDisplay(Transf3d::kTopView, &rec, true, 0));
}

TEST(ProjectionSupport, SectionRemovesTheSideTheNormalPointsTo) {
    struct Case {
        Vector3d normal;
        double lower, upper;
    };
    const Case cases[] = {{{0, 0, 1}, 0.0, 4.0}, {{0, 0, -1}, 4.0, 10.0}};
    for (const Case& c : cases) {
        Body b = Body::box({0, 0, 0}, {10, 10, 10});
        b.section(Plane(Point3d(0, 0, 4), c.normal), true);
        const Interval3d box = b.interval(0.0);
        EXPECT_NEAR(box.lower.z, c.lower, 1e-9);
        EXPECT_NEAR(box.upper.z, c.upper, 1e-9);
    }
}

TEST(ProjectionSupport, CutFacesAndEdgesTakeTheDefaultColour) {
    const Color saved = gDefaultColor;
    Body b = Body::box({0, 0, 0}, {10, 10, 10});
    b.setColor(0x11);
    gDefaultColor = 0x40000000;
    b.section(Plane(Point3d(0, 0, 4), Vector3d(0, 0, 1)), true);
    Body tool = Body::box({2, 2, -1}, {3, 3, 20});
    tool.setColor(0x22);
    b -= tool;
    gDefaultColor = saved;
    int cutFaces = 0;
    for (const Face* f = b.faceList(); f != nullptr; f = f->next()) {
        const bool created = f->color() == 0x40000000u;
        EXPECT_TRUE(created || f->color() == 0x11u);
        if (!created)
            continue;
        ++cutFaces;
        const Edge* e = f->edgeLoop();
        for (int k = 0; k < f->edgeCount(); ++k, e = e->next()) {
            if (!e->isBridge()) {
                EXPECT_EQ(e->color(), 0x40000000u);
            }
        }
    }
    EXPECT_EQ(cutFaces, 5);  // the top cut and the hole's four sides
}

TEST(ProjectionSupport, FailedSectionThrowsAndLeavesTheBody) {
    Body b = Body::box({0, 0, 0}, {10, 10, 10});
    const double volume = b.volume();
    EXPECT_THROW(b.section(Plane(), true), ErrorCode);
    faults::failNextBoolean();
    EXPECT_THROW(b.section(Plane(Point3d(0, 0, 4), Vector3d(0, 0, 1)), true), ErrorCode);
    EXPECT_NEAR(b.volume(), volume, 1e-9);
}

TEST(ProjectionSupport, EdgeQueries) {
    Body b = Body::box({0, 0, 0}, {10, 10, 10});
    Edge* e = b.faceList()->edgeLoop();
    e->setColor(0x77);
    EXPECT_EQ(e->color(), 0x77u);
    ASSERT_NE(e->partner(), e);
    EXPECT_EQ(e->partner()->partner(), e);
    EXPECT_NE(e->partner()->face(), e->face());
    EXPECT_EQ(&e->plane(), &e->face()->plane());
    EXPECT_TRUE(e->isEulerEdge());
    Circle3d c;
    EXPECT_FALSE(e->circle(c));
    Body cyl = Body::cylinder(Line3d(Point3d(0, 0, 0), Vector3d(0, 0, 5)), 3.0, 12);
    int onCircle = 0;
    for (const Face* f = cyl.faceList(); f != nullptr; f = f->next()) {
        const Edge* x = f->edgeLoop();
        for (int k = 0; k < f->edgeCount(); ++k, x = x->next()) {
            if (x->circle(c)) {
                ++onCircle;
                EXPECT_NEAR(c.radius, 3.0, 1e-9);
            }
        }
    }
    EXPECT_GE(onCircle, 24);
}

}  // namespace

namespace {

using namespace OvkModeler;

// An I-section column cut straight through: one cap with the section's twelve corners.
TEST(ProjectionSupport, StraightCutThroughAColumn) {
    const Point3d corners[12] = {{0, -50, 0},     {0, 50, 0},       {8.5, 50, 0},   {8.5, 2.8, 0},
                                 {191.5, 2.8, 0}, {191.5, 50, 0},   {200, 50, 0},   {200, -50, 0},
                                 {191.5, -50, 0}, {191.5, -2.8, 0}, {8.5, -2.8, 0}, {8.5, -50, 0}};
    Body column = Body::extrusion(corners, nullptr, 12, Vector3d(0, 0, 1), Vector3d(0, 0, 6000));
    const double area = column.volume() / 6000.0;
    column.setColor(0x11);
    const Color saved = gDefaultColor;
    gDefaultColor = 0x40000000;
    for (const double z : {5000.0, 1000.0}) {
        column.section(Plane(Point3d(0, 0, z), Vector3d(0, 0, z > 3000.0 ? 1 : -1)), true);
    }
    gDefaultColor = saved;
    ASSERT_TRUE(column.isValid());
    EXPECT_NEAR(column.volume(), area * 4000.0, 1e-6 * area * 4000.0);
    EXPECT_NEAR(column.interval(0.0).lower.z, 1000.0, 1e-9);
    EXPECT_NEAR(column.interval(0.0).upper.z, 5000.0, 1e-9);
    int caps = 0;
    for (const Face* f = column.faceList(); f != nullptr; f = f->next()) {
        if (f->color() != 0x40000000u) {
            EXPECT_EQ(f->color(), 0x11u);
            continue;
        }
        ++caps;
        EXPECT_EQ(f->edgeCount(), 12);
        EXPECT_NEAR(std::fabs(f->plane().normal().z), 1.0, 1e-12);
        EXPECT_NEAR(f->area(), area, 1e-6 * area);
    }
    EXPECT_EQ(caps, 2);
}

// A cut through a vertex or a face with a hole still comes out right (the kernel's way).
TEST(ProjectionSupport, CutsTheDirectWayCannotTake) {
    Body b = Body::box({0, 0, 0}, {10, 10, 10});
    b.section(Plane(Point3d(10, 10, 10), Vector3d(1, 1, 1)), true);
    EXPECT_TRUE(b.isValid());
    EXPECT_NEAR(b.volume(), 1000.0, 1e-6);  // the plane only touches a corner
    Body frame = Body::box({0, 0, 0}, {10, 10, 10});
    frame -= Body::box({3, 3, -1}, {4, 4, 12});
    frame.section(Plane(Point3d(0, 0, 5), Vector3d(0, 0, 1)), true);
    EXPECT_TRUE(frame.isValid());
    EXPECT_NEAR(frame.volume(), 5.0 * (100.0 - 16.0), 1e-6);
}

}  // namespace
