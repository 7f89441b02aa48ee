// The solid creator: shared vertices, validation, points on edges, closing faces, face normals
// by ray crossings, orientation and bridges.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <modeler/ovkmodeler.h>

#include "sharedmodel/bodysolidcreator.h"
#include "sharedmodel/solidcreator.h"
#include "solid_fixtures.h"

namespace {

using ZeftSolid::SolidCreator;
using Face = SolidCreator::Face;
using Polygon = SolidCreator::Polygon;
using Vertex = SolidCreator::Vertex;

class TestCreator : public SolidCreator {
  public:
    TestCreator() : SolidCreator(1.0, 0.001) {}
    using SolidCreator::FindShortestConnectingEdge;
    using SolidCreator::FindVertex;
};

// Newell normal of the polygon's own vertex order.
QvGeVector3d orderNormal(const Polygon& p) {
    QvGeVector3d n;
    const std::size_t count = p.m_vertices.size();
    for (std::size_t i = 0; i < count; ++i) {
        const QvGePoint3d& a = p.m_vertices[i]->m_point;
        const QvGePoint3d& b = p.m_vertices[(i + 1) % count]->m_point;
        n += QvGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                          (a.x - b.x) * (a.y + b.y));
    }
    return n;
}

QvGePoint3d centroid(const Polygon& p) {
    QvGePoint3d c;
    for (const Vertex* v : p.m_vertices)
        c += QvGeVector3d(v->m_point.x, v->m_point.y, v->m_point.z);
    return QvGePoint3d(c.x / p.m_vertices.size(), c.y / p.m_vertices.size(),
                       c.z / p.m_vertices.size());
}

TEST(SolidCreatorBuild, VerticesAreSharedWithinTheToleranceFirstCreatedWins) {
    SolidCreator creator(2.0, 0.01);
    Face* f = creator.AddFace(QvGeVector3d());
    Polygon* p = creator.AddPolygon(f, false);
    EXPECT_EQ(creator.AddPolygon(f, false), nullptr);  // a second outer polygon
    EXPECT_EQ(creator.AddPolygon(nullptr, true), nullptr);
    EXPECT_EQ(creator.AddVertex(nullptr, QvGePoint3d()), nullptr);
    Vertex* a = creator.AddVertex(p, {0, 0, 0});
    Vertex* b = creator.AddVertex(p, {1, 0, 0});
    EXPECT_EQ(creator.AddVertex(p, {1.002, 0, 0}), b);  // twice in a row (scaled: 0.004 apart)
    Vertex* c = creator.AddVertex(p, {1, 1, 0});
    EXPECT_EQ(creator.AddVertex(p, {0, 0, 0.001}), a);  // the closing point
    ASSERT_EQ(p->m_vertices.size(), 3u);
    EXPECT_DOUBLE_EQ(b->m_point.x, 2.0);  // scaled
    EXPECT_EQ(p->m_extents.maxPoint().y, 2.0);

    Polygon* q = creator.AddPolygon(creator.AddFace(QvGeVector3d()), false);
    EXPECT_EQ(creator.AddVertex(q, {1, 1, 0.003}), c);
    EXPECT_EQ(creator.AddVertex(q, {1, 0, 0}), b);
    EXPECT_EQ(creator.Vertices().size(), 3u);
    EXPECT_EQ(b->m_polygons, (std::vector<Polygon*>{p, q}));

    // Two vertices both within the tolerance of a point: the first created is found.
    TestCreator near;
    Polygon* r = near.AddPolygon(near.AddFace(QvGeVector3d()), false);
    Vertex* first = near.AddVertex(r, {0, 0, 0});
    (void)near.AddVertex(r, {0.0015, 0, 0});
    EXPECT_EQ(near.FindVertex(QvGePoint3d(0.0009, 0, 0)), first);
    EXPECT_EQ(near.FindVertex(QvGePoint3d(0.0030, 0, 0)), nullptr);
}

TEST(SolidCreatorValidate, DegeneratePolygonsAreDropped) {
    SolidCreator creator(1.0, 0.001);
    Face* collinear = solidtest::addFace(
        creator, std::vector<QvGePoint3d>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    Face* line = solidtest::addFace(creator, std::vector<QvGePoint3d>{{0, 0, 5}, {1, 0, 5}});
    // A face whose hole is invalid keeps its outer polygon; one whose outer polygon is invalid
    // loses its holes too.
    Face* good = solidtest::addFace(
        creator, std::vector<QvGePoint3d>{{0, 0, 9}, {9, 0, 9}, {9, 9, 9}, {0, 9, 9}});
    Polygon* badHole = creator.AddPolygon(good, true);
    (void)creator.AddVertex(badHole, {1, 1, 9});
    (void)creator.AddVertex(badHole, {2, 2, 9});
    Polygon* goodHole = creator.AddPolygon(good, true);
    for (const QvGePoint3d& p : {QvGePoint3d(3, 3, 9), QvGePoint3d(4, 3, 9), QvGePoint3d(4, 4, 9)})
        (void)creator.AddVertex(goodHole, p);
    Face* bad = creator.AddFace(QvGeVector3d());
    Polygon* badOuter = creator.AddPolygon(bad, false);
    (void)creator.AddVertex(badOuter, {0, 0, 20});
    Polygon* orphan = creator.AddPolygon(bad, true);
    for (const QvGePoint3d& p :
         {QvGePoint3d(3, 3, 20), QvGePoint3d(4, 3, 20), QvGePoint3d(4, 4, 20)})
        (void)creator.AddVertex(orphan, p);

    creator.ValidateFaces();
    EXPECT_EQ(creator.Faces(), (std::vector<Face*>{good}));
    EXPECT_EQ(creator.Polygons(), (std::vector<Polygon*>{good->m_pOuter, goodHole}));
    EXPECT_EQ(good->m_holes, (std::vector<Polygon*>{goodHole}));
    (void)collinear;
    (void)line;
    // Vertices keep naming the dropped polygons; those stay alive with the creator.
    EXPECT_EQ(orphan->m_vertices.front()->m_polygons.front(), orphan);
}

TEST(SolidCreatorEdges, PointsOnEdgesAreInsertedNearestTheStartFirst) {
    SolidCreator creator(1.0, 0.001);
    // Two T-junctions on the bottom edge of the big square, the farther one created first.
    Face* big = solidtest::addFace(
        creator, std::vector<QvGePoint3d>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    (void)solidtest::addFace(creator,
                             std::vector<QvGePoint3d>{{7, 0.0004, 0}, {9, -5, 0}, {5, -5, 0}});
    (void)solidtest::addFace(creator, std::vector<QvGePoint3d>{{3, 0, 0}, {4, -5, 0}, {2, -5, 0}});
    creator.FindPointsOnEdges();
    const std::vector<Vertex*>& vs = big->m_pOuter->m_vertices;
    ASSERT_EQ(vs.size(), 6u);
    EXPECT_EQ(vs[1]->m_point, QvGePoint3d(3, 0, 0));
    EXPECT_EQ(vs[2]->m_point, QvGePoint3d(7, 0.0004, 0));
    EXPECT_EQ(vs[3]->m_point, QvGePoint3d(10, 0, 0));
    // The invariant: the inserted vertex lists the polygon it went into.
    EXPECT_NE(std::find(vs[1]->m_polygons.begin(), vs[1]->m_polygons.end(), big->m_pOuter),
              vs[1]->m_polygons.end());

    // Snapping moves a vertex onto the line of an edge it lies near.
    SolidCreator snap(1.0, 0.01);
    (void)solidtest::addFace(snap, std::vector<QvGePoint3d>{{0, 0, 0}, {10, 0, 0}, {5, 5, 0}});
    (void)solidtest::addFace(snap, std::vector<QvGePoint3d>{{4, 0.005, 0}, {4, -3, 0}, {2, -3, 0}});
    snap.AlignVertexes();
    EXPECT_EQ(snap.Vertices()[3]->m_point, QvGePoint3d(4, 0, 0));
}

TEST(SolidCreatorClosing, OpenBoundariesGetClosingFaces) {
    struct Case {
        const char* name;
        int facesGiven;
        int added;
        std::size_t vertices;
    };
    const Case cases[] = {{"closed cube", 6, 0, 0}, {"open box", 5, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidCreator creator(1.0, 0.001);
        const auto faces = solidtest::cubeFaces();
        for (int i = 0; i < c.facesGiven; ++i) (void)solidtest::addFace(creator, faces[i]);
        EXPECT_EQ(creator.AddClosingFaces(), c.added);
        if (c.added > 0) {
            const Face* closing = creator.Faces().back();
            EXPECT_EQ(closing->m_pOuter->m_vertices.size(), c.vertices);
            EXPECT_TRUE(closing->m_normal.isZeroLength());
            EXPECT_TRUE(closing->m_pOuter->m_extents.isEmpty());
        }
    }
    // Three faces round a corner: their three open edges join into one triangular opening.
    SolidCreator creator(1.0, 0.001);
    (void)solidtest::addFace(creator, std::vector<QvGePoint3d>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    (void)solidtest::addFace(creator, std::vector<QvGePoint3d>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    (void)solidtest::addFace(creator, std::vector<QvGePoint3d>{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    EXPECT_EQ(creator.AddClosingFaces(), 1);
    EXPECT_EQ(creator.Faces().back()->m_pOuter->m_vertices.size(), 3u);
}

TEST(SolidCreatorNormals, CubeWithUnknownNormalsInMixedOrdersEndsOutward) {
    // Every combination of reversed faces that matters: none, alternating, all.
    for (const unsigned mask : {0u, 0x15u, 0x2Au, 0x3Fu, 0x01u}) {
        SCOPED_TRACE(mask);
        SolidCreator creator(1.0, 0.001);
        const auto faces = solidtest::cubeFaces();
        for (int i = 0; i < 6; ++i) (void)solidtest::addFace(creator, faces[i], (mask >> i) & 1u);
        creator.CalcFacesNormals(true);
        creator.MakePolygonsOrientation(false);
        const QvGePoint3d centre(5, 5, 5);
        for (const Face* f : creator.Faces()) {
            const QvGeVector3d out = centroid(*f->m_pOuter) - centre;
            EXPECT_GT(f->m_normal.dotProduct(out), 0.0);
            EXPECT_NEAR(f->m_normal.length(), 1.0, 1e-12);
            // Counter-clockwise seen from outside.
            EXPECT_GT(orderNormal(*f->m_pOuter).dotProduct(out), 0.0);
            EXPECT_FALSE(f->m_pOuter->IsClockwise());
        }
    }
}

TEST(SolidCreatorNormals, ARayThroughAnEdgeOfOnePolygonOnlyCrossesNothing) {
    // The test point of the square is (5, 5, 0) and its ray runs along +z through the open rim
    // edge of the lone triangle above it.
    SolidCreator creator(1.0, 0.001);
    Face* square = solidtest::addFace(
        creator, std::vector<QvGePoint3d>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    (void)solidtest::addFace(creator, std::vector<QvGePoint3d>{{0, 5, 5}, {10, 5, 5}, {5, 10, 8}});
    ASSERT_TRUE(creator.CalcFaceNormal(square, true));
    EXPECT_EQ(square->m_normal, QvGeVector3d(0, 0, 1));

    // A closed shape above it: the ray passes in and out, two crossings.
    SolidCreator inside(1.0, 0.001);
    Face* bottom = solidtest::addFace(
        inside, std::vector<QvGePoint3d>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    const auto cube = solidtest::cubeFaces(20.0);
    for (const auto& q : cube) {
        std::vector<QvGePoint3d> moved;
        for (const QvGePoint3d& p : q) moved.push_back(p + QvGeVector3d(-5, -5, 3));
        (void)solidtest::addFace(inside, moved);
    }
    ASSERT_TRUE(inside.CalcFaceNormal(bottom, true));
    EXPECT_EQ(bottom->m_normal, QvGeVector3d(0, 0, 1));
    // A degenerate outer polygon has no normal.
    Face* flat = solidtest::addFace(inside, std::vector<QvGePoint3d>{{0, 0, 50}, {1, 0, 50}});
    EXPECT_FALSE(inside.CalcFaceNormal(flat, true));
}

TEST(SolidCreatorNormals, LargeClosedMeshPropagatesWithoutDeepRecursion) {
    // 100,000 triangles: a recursion per face would overflow the stack.
    ZeftSolid::BodySolidCreator creator(1.0, 0.001);
    const auto triangles = solidtest::sphereTriangles(201, 250, 1000.0);
    ASSERT_EQ(triangles.size(), 100000u);
    bool reverse = false;
    for (const auto& t : triangles) {
        (void)solidtest::addFace(creator, t, reverse);
        reverse = !reverse;
    }
    OvkModeler::Body body;
    ASSERT_TRUE(creator.MakeBody(body));
    int inward = 0;
    for (const Face* f : creator.Faces())
        if (!(f->m_normal.dotProduct(centroid(*f->m_pOuter) - QvGePoint3d::kOrigin) > 0.0) ||
            !(orderNormal(*f->m_pOuter).dotProduct(f->m_normal) > 0.0))
            ++inward;
    EXPECT_EQ(inward, 0);
    EXPECT_GT(body.volume(), 0.0);
}

TEST(SolidCreatorBridges, SquareHoleTouchesTheBridgeAtItsEnds) {
    TestCreator creator;
    Face* f = solidtest::addFace(
        creator, std::vector<QvGePoint3d>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    Polygon* hole = creator.AddPolygon(f, true);
    for (const QvGePoint3d& p :
         {QvGePoint3d(3, 3, 0), QvGePoint3d(3, 6, 0), QvGePoint3d(6, 6, 0), QvGePoint3d(6, 3, 0)})
        (void)creator.AddVertex(hole, p);
    const Vertex* a = nullptr;
    const Vertex* b = nullptr;
    EXPECT_FALSE(creator.FindShortestConnectingEdge(f->m_pOuter, hole, a, b));
    Polygon* empty = creator.AddPolygon(f, true);
    EXPECT_FALSE(creator.FindShortestConnectingEdge(f->m_pOuter, empty, a, b));

    // Records name the unordered pair of polygons.
    SolidCreator::ConnectingEdge x{f->m_pOuter, hole, nullptr, nullptr};
    SolidCreator::ConnectingEdge y{hole, f->m_pOuter, a, b};
    EXPECT_FALSE(x < y);
    EXPECT_FALSE(y < x);
}

TEST(SolidCreatorNeighbours, NeighbourAcrossAnEdgeAndItsDirection) {
    SolidCreator creator(1.0, 0.001);
    Face* a =
        solidtest::addFace(creator, std::vector<QvGePoint3d>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    Face* b =
        solidtest::addFace(creator, std::vector<QvGePoint3d>{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}});
    const std::vector<Vertex*>& va = a->m_pOuter->m_vertices;
    bool same = false;
    EXPECT_EQ(creator.FindNeighbourPolygon(a->m_pOuter, va[0], va[1], same), b->m_pOuter);
    EXPECT_FALSE(same);
    EXPECT_EQ(creator.FindNeighbourPolygon(a->m_pOuter, va[1], va[2], same), nullptr);
    EXPECT_TRUE(same);
}

}  // namespace
