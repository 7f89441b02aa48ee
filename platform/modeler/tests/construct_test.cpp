// Primitives, sweeps, editing and validity of modeller bodies.
#include "modeler/ovkmodeler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>

namespace {

using namespace OvkModeler;

int countEdges(const Body& b, bool (Edge::*pred)() const) {
    int n = 0;
    for (Face* f = b.faceList(); f != nullptr; f = f->next()) {
        Edge* e = f->edgeLoop();
        for (int i = 0; i < f->edgeCount(); ++i, e = e->next()) {
            n += (e->*pred)() ? 1 : 0;
        }
    }
    return n;
}

double ngonArea(int n, double r) {
    return 0.5 * n * r * r * std::sin(2.0 * kPi / n);
}

struct PrimitiveCase {
    const char* name;
    std::function<Body()> make;
    double volume;
    double area;  // < 0: not checked
    int faces;    // < 0: not checked
};

std::vector<PrimitiveCase> primitiveCases() {
    const double r = 5.0, h = 10.0;
    const int n = 16;
    const double side = 2.0 * r * std::sin(kPi / n);
    const double a0 = ngonArea(n, r), a1 = ngonArea(n, 2.0);
    const double slant = std::hypot(h, (r - 2.0) * std::cos(kPi / n));
    static const Point3d lshape[] = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0},
                                     {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
    return {
        {"box",
         [] {
             return Body::box({1, 2, 3}, {2, 3, 4});
         },
         24.0, 52.0, 6},
        {"box from negative size",
         [] {
             return Body::box({0, 0, 0}, {-2, -3, 4});
         },
         24.0, 52.0, 6},
        {"tetrahedron",
         [] {
             return Body::tetrahedron({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
         },
         1.0 / 6.0, 1.5 + std::sqrt(3.0) / 2.0, 4},
        {"tetrahedron given inside out",
         [] {
             return Body::tetrahedron({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1});
         },
         1.0 / 6.0, 1.5 + std::sqrt(3.0) / 2.0, 4},
        {"cylinder",
         [=] {
             return Body::cylinder(Line3d({1, 1, 1}, {0, 0, h}), r, n);
         },
         a0 * h, 2.0 * a0 + n * side * h, n + 2},
        {"tilted cylinder",
         [=] {
             return Body::cylinder(Line3d({0, 0, 0}, Vector3d(1, 2, 2) * (h / 3.0)), r, n);
         },
         a0 * h, 2.0 * a0 + n * side * h, n + 2},
        {"frustum",
         [=] {
             return Body::cone(Line3d({0, 0, 0}, {0, 0, h}), r, 2.0, n);
         },
         h / 3.0 * (a0 + a1 + std::sqrt(a0 * a1)),
         a0 + a1 + n * 0.5 * (side + 2.0 * 2.0 * std::sin(kPi / n)) * slant, n + 2},
        {"cone to a point",
         [=] {
             return Body::cone(Line3d({0, 0, 0}, {0, 0, h}), r, 0.0, n);
         },
         h / 3.0 * a0, -1.0, n + 1},
        {"cone from a point",
         [=] {
             return Body::cone(Line3d({0, 0, 0}, {0, 0, h}), 0.0, r, n);
         },
         h / 3.0 * a0, -1.0, n + 1},
        {"L extrusion",
         [] {
             return Body::extrusion(lshape, nullptr, 6, Vector3d::kNull, {0, 0, 2});
         },
         12.0, 2.0 * 6.0 + 2.0 * 14.0, 8},
        {"L extrusion downwards",
         [] {
             return Body::extrusion(lshape, nullptr, 6, Vector3d::kZDir, {0, 0, -2});
         },
         12.0, 2.0 * 6.0 + 2.0 * 14.0, 8},
        {"hull of box corners and inner points",
         [] {
             std::vector<Point3d> pts;
             for (int i = 0; i < 27; ++i) {
                 pts.push_back({double(i % 3), double((i / 3) % 3), double(i / 9)});
             }
             return Body::convexHull(pts.data(), static_cast<int>(pts.size()));
         },
         8.0, 24.0, 6},
    };
}

TEST(ConstructPrimitives, VolumesAreasAndValidity) {
    for (const PrimitiveCase& c : primitiveCases()) {
        SCOPED_TRACE(c.name);
        const Body b = c.make();
        EXPECT_TRUE(b.isValid());
        double area = 0.0, volume = 0.0;
        Point3d centroid;
        b.massProperties(area, volume, centroid);
        EXPECT_NEAR(volume, c.volume, 1e-9 * std::max(1.0, c.volume));
        if (c.area >= 0.0) {
            EXPECT_NEAR(area, c.area, 1e-9 * std::max(1.0, c.area));
        }
        if (c.faces >= 0) {
            EXPECT_EQ(b.faceCount(), c.faces);
        }
        // Euler: V - E + F = 2 for these genus-0 solids.
        EXPECT_EQ(b.vertexCount() - b.edgeCount() / 2 + b.faceCount(), 2);
    }
}

TEST(ConstructPrimitives, SphereApproachesItsFormulaFromInside) {
    const double r = 3.0;
    double last = 0.0;
    for (int n : {8, 16, 32, 64}) {
        const Body s = Body::sphere({1, 2, 3}, r, n);
        ASSERT_TRUE(s.isValid()) << n;
        const double v = s.volume();
        EXPECT_LT(v, 4.0 / 3.0 * kPi * r * r * r);
        EXPECT_GT(v, last);
        last = v;
        double a = 0.0, vol = 0.0;
        Point3d c;
        s.massProperties(a, vol, c);
        EXPECT_LT(c.distanceTo({1, 2, 3}), 1e-9);
        EXPECT_EQ(countEdges(s, &Edge::isApprox), s.edgeCount());  // every edge is a seam
    }
    EXPECT_NEAR(last, 4.0 / 3.0 * kPi * r * r * r, 0.02 * last);
}

TEST(ConstructPrimitives, HullOfRandomPointsEnclosesThem) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> u(-10.0, 10.0);
    for (int round = 0; round < 10; ++round) {
        std::vector<Point3d> pts;
        for (int i = 0; i < 200; ++i) {
            pts.push_back({u(rng), u(rng), round % 2 == 0 ? u(rng) : u(rng) * 0.01});
        }
        const Body h = Body::convexHull(pts.data(), static_cast<int>(pts.size()));
        ASSERT_TRUE(h.isValid()) << round;
        for (Face* f = h.faceList(); f != nullptr; f = f->next()) {
            for (const Point3d& p : pts) {
                ASSERT_LE(f->plane().signedDistance(p), 1e-9) << round;
            }
        }
        for (Vertex* v = h.vertexList(); v != nullptr; v = v->next()) {
            bool input = false;
            for (const Point3d& p : pts) {
                input = input || p == v->point();
            }
            EXPECT_TRUE(input);
        }
    }
}

TEST(ConstructPrimitives, BadArgumentsThrow) {
    const Point3d flat[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<std::function<void()>> calls = {
        [] {
            (void)Body::box({0, 0, 0}, {1, 0, 1});
        },
        [] {
            (void)Body::tetrahedron({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
        },
        [=] { (void)Body::convexHull(flat, 4); },
        [=] { (void)Body::convexHull(flat, 3); },
        [&] {
            (void)Body::extrusion(flat, nullptr, 4, Vector3d::kNull, {1, 0, 0});
        },
        [] {
            (void)Body::cylinder(Line3d({0, 0, 0}, {0, 0, 0}), 1.0, 8);
        },
        [] {
            (void)Body::cylinder(Line3d({0, 0, 0}, {0, 0, 1}), 1.0, 2);
        },
        [] {
            (void)Body::sphere({0, 0, 0}, 0.0, 8);
        },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_THROW(calls[i](), ErrorCode) << i;
    }
}

TEST(ConstructPrimitives, NewFacesTakeTheDefaultColour) {
    const Color saved = gDefaultColor;
    gDefaultColor = 0x4007;
    const Body b = Body::box({0, 0, 0}, {1, 1, 1});
    gDefaultColor = saved;
    for (Face* f = b.faceList(); f != nullptr; f = f->next()) {
        EXPECT_EQ(f->color(), 0x4007u);
        EXPECT_EQ(f->edgeLoop()->color(), 0x4007u);
    }
}

// --- arcs -----------------------------------------------------------------------------------

TEST(ConstructArcs, ExtrusionWithCircleArcFlagsItsEdges) {
    // A 10 x 10 square whose top side is replaced by a half circle of radius 5 over it.
    const Point3d pts[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const PolygonVertexData arc(PolygonVertexData::kArcByCircle,
                                Circle3d({5, 10, 0}, {0, 0, 1}, 5.0), 12);
    const PolygonVertexData* data[] = {nullptr, nullptr, &arc, nullptr};
    const Body b = Body::extrusion(pts, data, 4, Vector3d::kZDir, {0, 0, 3});
    ASSERT_TRUE(b.isValid());
    EXPECT_NEAR(b.volume(), 3.0 * (100.0 + ngonArea(24, 5.0) / 2.0), 1e-9);
    // 12 arc facets: 11 seams on the wall, on-circle edges in both caps and walls.
    EXPECT_EQ(countEdges(b, &Edge::isApprox), 2 * 11);
    EXPECT_EQ(countEdges(b, &Edge::isOnCircle), 4 * 12);
    for (Face* f = b.faceList(); f != nullptr; f = f->next()) {
        Edge* e = f->edgeLoop();
        for (int i = 0; i < f->edgeCount(); ++i, e = e->next()) {
            Circle3d c;
            if (!e->circle(c)) {
                continue;
            }
            EXPECT_NEAR(c.radius, 5.0, 1e-12);
            EXPECT_NEAR(c.centre.x, 5.0, 1e-12);
            EXPECT_NEAR(c.centre.y, 10.0, 1e-12);
            EXPECT_NEAR(e->point().distanceTo({5, 10, e->point().z}), 5.0, 1e-9);
            EXPECT_NEAR(e->endPoint().distanceTo({5, 10, e->endPoint().z}), 5.0, 1e-9);
            EXPECT_TRUE(c.centre.z == 0.0 || c.centre.z == 3.0);
        }
    }
}

TEST(ConstructArcs, BulgeArcsRunTheRightWay) {
    // Bulge 1 is a half circle: +1 counter-clockwise (outwards for this counter-clockwise
    // square's bottom side), -1 inwards.
    const Point3d pts[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    for (double bulge : {1.0, -1.0}) {
        const PolygonVertexData d(PolygonVertexData::kArcByBulge, bulge, 16);
        const PolygonVertexData* data[] = {&d, nullptr, nullptr, nullptr};
        const Body b = Body::extrusion(pts, data, 4, Vector3d::kZDir, {0, 0, 1});
        ASSERT_TRUE(b.isValid()) << bulge;
        const double half = ngonArea(32, 5.0) / 2.0;
        EXPECT_NEAR(b.volume(), bulge > 0 ? 100.0 + half : 100.0 - half, 1e-9) << bulge;
        const Interval3d box = b.interval(0.0);
        EXPECT_NEAR(box.lower.y, bulge > 0 ? -5.0 : 0.0, 1e-9);
    }
}

TEST(ConstructArcs, BulgeToCircleGivesTheArcCircle) {
    Circle3d c;
    ASSERT_TRUE(bulgeToCircle({0, 0, 0}, {2, 0, 0}, std::tan(kPi / 8.0), Vector3d::kZDir, c));
    // A quarter circle from (0,0) to (2,0) counter-clockwise dips below the chord, so its
    // centre lies above it.
    EXPECT_NEAR(c.radius, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(c.centre.x, 1.0, 1e-12);
    EXPECT_NEAR(c.centre.y, 1.0, 1e-12);
    EXPECT_FALSE(bulgeToCircle({0, 0, 0}, {2, 0, 0}, 0.0, Vector3d::kZDir, c));
    EXPECT_FALSE(bulgeToCircle({0, 0, 0}, {0, 0, 0}, 1.0, Vector3d::kZDir, c));
}

// --- sweeps and skins -----------------------------------------------------------------------

Body squareProfile(const Point3d& c, double half, const Vector3d& axisU, const Vector3d& axisV) {
    Body p;
    const Point3d pts[] = {c - axisU * half - axisV * half, c + axisU * half - axisV * half,
                           c + axisU * half + axisV * half, c - axisU * half + axisV * half};
    new Face(pts, 4, nullptr, true, &p, nullptr);
    return p;
}

TEST(ConstructSweep, StraightBentAndClosedPaths) {
    const Body prof = squareProfile({0, 0, 0}, 1.0, Vector3d::kXDir, Vector3d::kYDir);
    const std::vector<int> none;
    {
        const Point3d path[] = {{0, 0, 0}, {0, 0, 10}};
        const Body b =
            Body::extrusionAlongPath(prof, Body(), path, nullptr, 2, false, true, Point3d::kNull,
                                     1.0, 0.0, MorphingMap::kNull, false, none, none);
        EXPECT_TRUE(b.isValid());
        EXPECT_NEAR(b.volume(), 40.0, 1e-9);
    }
    {
        // An L path: a mitred joint keeps volume = area x centre-line length.
        const Point3d path[] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
        const Body b =
            Body::extrusionAlongPath(prof, Body(), path, nullptr, 3, false, true, Point3d::kNull,
                                     1.0, 0.0, MorphingMap::kNull, false, none, none);
        EXPECT_TRUE(b.isValid());
        EXPECT_NEAR(b.volume(), 80.0, 1e-9);
        EXPECT_EQ(b.faceCount(), 10);
    }
    {
        // A closed square frame in the xz plane.
        const Body p = squareProfile({0, 0, 0}, 1.0, Vector3d::kXDir, Vector3d::kYDir);
        const Point3d path[] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
        const Body b =
            Body::extrusionAlongPath(p, Body(), path, nullptr, 4, true, true, Point3d::kNull, 1.0,
                                     0.0, MorphingMap::kNull, false, none, none);
        EXPECT_TRUE(b.isValid());
        EXPECT_NEAR(b.volume(), 4.0 * 40.0, 1e-9);
        EXPECT_EQ(b.vertexCount() - b.edgeCount() / 2 + b.faceCount(), 0);  // a ring: genus 1
    }
}

TEST(ConstructSweep, ArcPathFlagsSeamsAndMorphingMapsAreRefused) {
    const Body prof = squareProfile({0, 0, 0}, 1.0, Vector3d::kXDir, Vector3d::kYDir);
    const std::vector<int> none;
    const Point3d path[] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 20}};
    const PolygonVertexData arc(PolygonVertexData::kArcByCircle,
                                Circle3d({10, 0, 10}, {0, 1, 0}, 10.0), 8);
    const PolygonVertexData* data[] = {nullptr, &arc, nullptr};
    const Body b =
        Body::extrusionAlongPath(prof, Body(), path, data, 3, false, true, Point3d::kNull, 1.0, 0.0,
                                 MorphingMap::kNull, false, none, none);
    ASSERT_TRUE(b.isValid());
    // 7 inner joints of the arc: each ring of 4 edges is a seam on both sides.
    EXPECT_EQ(countEdges(b, &Edge::isApprox), 7 * 4 * 2);
    // Square 2 x 2 centred on the path: volume = 4 x (10 + facet polygon length).
    const double arcLen = 8 * 2.0 * 10.0 * std::sin(kPi / 32.0);  // facet chords
    EXPECT_NEAR(b.volume(), 4.0 * (10.0 + arcLen), 1e-9);

    MorphingMap map;
    map.add(0, 1);
    EXPECT_THROW((void)Body::extrusionAlongPath(prof, Body(), path, nullptr, 3, false, true,
                                                Point3d::kNull, 1.0, 0.0, map, false, none, none),
                 ErrorCode);
}

TEST(ConstructSkin, FrustumThroughTwoSquares) {
    const Body a = squareProfile({0, 0, 0}, 2.0, Vector3d::kXDir, Vector3d::kYDir);
    const Body b = squareProfile({0, 0, 6}, 1.0, Vector3d::kXDir, -Vector3d::kYDir);
    const Body* profiles[] = {&a, &b};
    const Body s = Body::skin(profiles, 2, false, true, nullptr, true, false);
    ASSERT_TRUE(s.isValid());
    EXPECT_NEAR(s.volume(), 6.0 / 3.0 * (16.0 + 4.0 + 8.0), 1e-9);
}

TEST(ConstructExtrusion, TwistedTopGivesTriangulatedWalls) {
    const Point3d pts[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const Body b =
        Body::extrusion(pts, nullptr, 4, Vector3d::kZDir, {0, 0, 5}, {0, 0, 0}, 1.0, 0.3);
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(b.faceCount(), 2 + 8);
    const Body s =
        Body::extrusion(pts, nullptr, 4, Vector3d::kZDir, {0, 0, 6}, {0, 0, 0}, 0.5, 0.0);
    ASSERT_TRUE(s.isValid());
    EXPECT_NEAR(s.volume(), 6.0 / 3.0 * (4.0 + 1.0 + 2.0), 1e-9);
}

// --- topology editing -----------------------------------------------------------------------

Body looseCube(bool splitTop) {
    Body b;
    const Point3d c[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    for (int f = 0; f < 6; ++f) {
        if (splitTop && f == 1) {
            const Point3d a[] = {c[4], {0.5, 0, 1}, {0.5, 1, 1}, c[7]};
            const Point3d d[] = {{0.5, 0, 1}, c[5], c[6], {0.5, 1, 1}};
            new Face(a, 4, nullptr, true, &b, nullptr);
            new Face(d, 4, nullptr, true, &b, nullptr);
            continue;
        }
        const Point3d p[] = {c[faces[f][0]], c[faces[f][1]], c[faces[f][2]], c[faces[f][3]]};
        new Face(p, 4, nullptr, true, &b, nullptr);
    }
    return b;
}

TEST(EditStitch, LooseFacesBecomeASolid) {
    Body b = looseCube(false);
    EXPECT_FALSE(b.isValid());
    EXPECT_EQ(b.vertexCount(), 24);
    b.stitchFaces(false, false, false);
    EXPECT_TRUE(b.isValid());
    EXPECT_EQ(b.vertexCount(), 8);
    EXPECT_NEAR(b.volume(), 1.0, 1e-12);
}

TEST(EditStitch, TJunctionsAreSplitAndCoplanarFacesMerged) {
    Body b = looseCube(true);
    b.stitchFaces(false, false, false);
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(b.faceCount(), 7);
    b.mergeCoplanarEntities(true, true, nullptr);
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(b.faceCount(), 6);
    EXPECT_EQ(b.vertexCount(), 8);
    EXPECT_EQ(b.edgeCount(), 24);
    EXPECT_NEAR(b.volume(), 1.0, 1e-12);
}

TEST(EditFaces, PlanarityIsCheckedOnRequest) {
    Body b;
    const Point3d bent[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0}};
    EXPECT_THROW(new Face(bent, 4, nullptr, true, &b, nullptr), ErrorCode);
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(b.vertexCount(), 0);
    const Point3d two[] = {{0, 0, 0}, {1, 0, 0}};
    EXPECT_THROW(new Face(two, 2, nullptr, false, &b, nullptr), ErrorCode);
}

// A square annulus as one face with a hole: four trapezoids merged.
Body annulus() {
    Body b;
    const Point3d o[4] = {{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}};
    const Point3d i[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (int k = 0; k < 4; ++k) {
        const Point3d q[] = {o[k], o[(k + 1) % 4], i[(k + 1) % 4], i[k]};
        new Face(q, 4, nullptr, true, &b, nullptr);
    }
    b.stitchFaces();
    b.mergeCoplanarEntities(true, true, nullptr);
    return b;
}

TEST(EditMerge, HoleIsJoinedByABridgePair) {
    const Body a = annulus();
    ASSERT_EQ(a.faceCount(), 1);
    const Face* f = a.faceList();
    EXPECT_EQ(f->edgeCount(), 10);
    EXPECT_EQ(countEdges(a, &Edge::isBridge), 2);
    EXPECT_NEAR(f->area(), 32.0, 1e-12);
    EXPECT_TRUE(f->isPointInside({2, 0, 0}));
    EXPECT_FALSE(f->isPointInside({0, 0, 0}));  // in the hole
    EXPECT_TRUE(f->isPointInside({3, 1, 5}));   // projected onto the face, on its edge
    // Swept into a solid with a hole through it.
    const Point3d path[] = {{0, 0, 0}, {0, 0, 2}};
    const std::vector<int> none;
    const Body tube =
        Body::extrusionAlongPath(a, Body(), path, nullptr, 2, false, true, Point3d::kNull, 1.0, 0.0,
                                 MorphingMap::kNull, false, none, none);
    ASSERT_TRUE(tube.isValid());
    EXPECT_NEAR(tube.volume(), 64.0, 1e-9);
    EXPECT_EQ(tube.faceCount(), 2 + 8);
}

TEST(EditTopology, SplitRemoveAndDeleteKeepPartnersSound) {
    Body b = Body::box({0, 0, 0}, {1, 1, 1});
    Edge* e = b.faceList()->edgeLoop();
    Edge* p = e->partner();
    Vertex* v = b.addVertex(Point3d() + (e->vector() * 0.5 + Vector3d(e->point())));
    Edge* n = e->split(v);
    EXPECT_TRUE(b.isValid());
    EXPECT_EQ(b.edgeCount(), 26);
    EXPECT_EQ(n->vertex(), v);
    EXPECT_EQ(e->partner()->partner(), e);
    EXPECT_EQ(n->partner()->partner(), n);
    EXPECT_NE(p, nullptr);

    Face* top = b.faceList()->next();
    top->setFlagOn(4);
    b.deleteMarkedFaces(4);
    EXPECT_EQ(b.faceCount(), 5);
    EXPECT_FALSE(b.isValid());  // open now
    int open = 0;
    for (Face* f = b.faceList(); f != nullptr; f = f->next()) {
        Edge* x = f->edgeLoop();
        for (int i = 0; i < f->edgeCount(); ++i, x = x->next()) {
            ASSERT_NE(x->partner(), nullptr);
            open += x->partner() == x ? 1 : 0;
            EXPECT_EQ(x->partner()->partner(), x);
        }
    }
    EXPECT_EQ(open, 4);

    Face* first = b.faceList();
    b.removeFace(first);
    EXPECT_EQ(b.faceCount(), 4);
    EXPECT_NE(b.faceList(), first);
    delete first;  // the caller owns a removed face
    for (Face* f = b.faceList(); f != nullptr; f = f->next()) {
        Edge* x = f->edgeLoop();
        for (int i = 0; i < f->edgeCount(); ++i, x = x->next()) {
            EXPECT_EQ(x->partner()->partner(), x);
        }
    }
}

TEST(EditTopology, ValidityCatchesDamage) {
    struct Damage {
        const char* name;
        std::function<void(Body&)> apply;
    };
    const std::vector<Damage> cases = {
        {"vertex moved off its faces",
         [](Body& b) {
             b.vertexList()->setPoint({-0.5, 0.2, 0.1});
         }},
        {"partner broken", [](Body& b) { b.faceList()->edgeLoop()->setPartner(nullptr); }},
        {"unused vertex",
         [](Body& b) {
             b.addVertex({5, 5, 5});
         }},
        {"face removed",
         [](Body& b) {
             Face* f = b.faceList();
             b.removeFace(f);
             delete f;
         }},
        {"emptied", [](Body& b) { b.init(); }},
    };
    for (const Damage& d : cases) {
        Body b = Body::box({0, 0, 0}, {1, 1, 1});
        ASSERT_TRUE(b.isValid());
        d.apply(b);
        EXPECT_FALSE(b.isValid()) << d.name;
    }
}

// --- copy, transforms, measures -------------------------------------------------------------

TEST(TopologyCopy, CopyIsDeepAndKeepsAttributes) {
    const Point3d pts[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const PolygonVertexData d(PolygonVertexData::kArcByBulge, 0.5, 6);
    const PolygonVertexData* data[] = {nullptr, &d, nullptr, nullptr};
    Body a = Body::extrusion(pts, data, 4, Vector3d::kZDir, {0, 0, 2});
    a.faceList()->setColor(0x1234);
    a.faceList()->edgeLoop()->setFlagOn(2);
    Body c = a.copy();
    ASSERT_TRUE(c.isValid());
    EXPECT_EQ(c.faceList()->color(), 0x1234u);
    EXPECT_TRUE(c.faceList()->edgeLoop()->isFlagOn(2));
    EXPECT_EQ(countEdges(c, &Edge::isOnCircle), countEdges(a, &Edge::isOnCircle));
    EXPECT_EQ(countEdges(c, &Edge::isApprox), countEdges(a, &Edge::isApprox));
    const double v = a.volume();
    c.translate({100, 0, 0});
    EXPECT_NEAR(a.volume(), v, 1e-12);
    EXPECT_NEAR(a.interval(0.0).lower.x, 0.0, 1e-12);
    EXPECT_NEAR(c.interval(0.0).lower.x, 100.0, 1e-12);
    Body moved = std::move(c);
    EXPECT_TRUE(c.isNull());
    EXPECT_TRUE(moved.isValid());
    a = moved;
    EXPECT_NEAR(a.interval(0.0).lower.x, 100.0, 1e-12);
}

TEST(TopologyTransform, RigidMotionsKeepVolumeMirrorsKeepValidity) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const Body base = Body::cylinder(Line3d({1, 2, 3}, {0, 0, 7}), 2.0, 12);
    const double v = base.volume();
    for (int i = 0; i < 50; ++i) {
        Body b = base.copy();
        const Line3d axis({u(rng) * 50, u(rng) * 50, u(rng) * 50}, {u(rng), u(rng), u(rng) + 2.0});
        b.transform(Transf3d::rotation(axis, u(rng) * kPi));
        b.translate({u(rng) * 1000, u(rng) * 1000, u(rng) * 1000});
        ASSERT_TRUE(b.isValid());
        EXPECT_NEAR(b.volume(), v, 1e-9 * v);
        if (i % 5 == 0) {
            b.mirror(Plane({u(rng), u(rng), u(rng)}, Vector3d(u(rng), u(rng), 1.0)));
            ASSERT_TRUE(b.isValid());
            EXPECT_NEAR(b.volume(), v, 1e-9 * v);
            EXPECT_EQ(countEdges(b, &Edge::isOnCircle), countEdges(base, &Edge::isOnCircle));
        }
    }
    Body s = base.copy();
    s.scale(2.0, {1, 2, 3});
    EXPECT_NEAR(s.volume(), 8.0 * v, 1e-9 * v);
    Circle3d c;
    for (Face* f = s.faceList(); f != nullptr; f = f->next()) {
        if (f->edgeLoop()->circle(c)) {
            EXPECT_NEAR(c.radius, 4.0, 1e-12);
        }
    }
}

TEST(TopologyMeasures, IntervalAndCentroid) {
    const Body b = Body::box({1, 2, 3}, {2, 4, 6});
    const Interval3d i = b.interval(0.5);
    EXPECT_EQ(i.lower, Point3d(0.5, 1.5, 2.5));
    EXPECT_EQ(i.upper, Point3d(3.5, 6.5, 9.5));
    EXPECT_EQ(i.mid(), Point3d(2, 4, 6));
    double area = 0.0, volume = 0.0;
    Point3d c;
    b.massProperties(area, volume, c);
    EXPECT_LT(c.distanceTo({2, 4, 6}), 1e-12);
    EXPECT_TRUE(Body().interval().isEmpty());
    EXPECT_EQ(Body().volume(), 0.0);
    Point3d fc;
    double fa = 0.0;
    b.faceList()->massProperties(fa, fc);
    EXPECT_NEAR(fa, 8.0, 1e-12);
}

TEST(TopologyGeometry, ValueTypes) {
    EpsAbsScope outer(1e-3);
    EXPECT_EQ(epsAbs(), 1e-3);
    EXPECT_DOUBLE_EQ(gEpsAbsSqrd, 1e-6);
    {
        EpsAbsScope inner(1e-9);
        EXPECT_EQ(gEpsAbs, 1e-9);
    }
    EXPECT_EQ(gEpsAbs, 1e-3);
    const Plane p({0, 0, 5}, Vector3d(0, 0, 2));
    EXPECT_NEAR(p.signedDistance({1, 1, 7}), 2.0, 1e-12);
    EXPECT_TRUE(p.isEqual(Plane(Vector3d(0, 0, 1), -5.0)));
    EXPECT_FALSE(p.isEqual(p.reversed()));
    EXPECT_FALSE(Plane().isValid());
    const Transf3d t = Transf3d::rotation(Line3d({1, 0, 0}, {0, 0, 1}), kPi / 2) *
                       Transf3d::translation({0, 3, 0});
    const Point3d q = t.apply(Point3d(1, 0, 0));
    EXPECT_NEAR(q.x, -2.0, 1e-12);
    EXPECT_NEAR(q.y, 0.0, 1e-12);
    EXPECT_TRUE((t * t.inverse()).isIdentity(1e-12));
    const Transf3d proj = Transf3d::projectOn(Plane({0, 0, 0}, Vector3d::kZDir), {1, 0, 1});
    const Point3d r = proj.apply(Point3d(0, 0, 2));
    EXPECT_NEAR(r.x, -2.0, 1e-12);
    EXPECT_NEAR(r.z, 0.0, 1e-12);
    const Transf3d view(Transf3d::kParallel, {0, 0, 10}, {0, 0, 0}, Vector3d::kYDir);
    EXPECT_TRUE(view.apply(Point3d(3, 4, 0)).isEqual({3, 4, 0}));
    EXPECT_TRUE(Transf3d::kTopView.isIdentity());
    Interval1d a(0, 10), b(5, 20);
    EXPECT_EQ((a && b).length(), 5.0);
    EXPECT_TRUE((a && Interval1d(11, 12)).isEmpty());
    a += b;
    EXPECT_EQ(a.length(), 20.0);
    EXPECT_NEAR(Vector3d(3, 4, 12).perpend().dot(Vector3d(3, 4, 12)), 0.0, 1e-12);
    const Circle3d c({0, 0, 0}, {2, 0, 0}, Vector3d::kZDir, std::sqrt(2.0), 0);
    EXPECT_NEAR(c.centre.y, 1.0, 1e-12);
}

}  // namespace
