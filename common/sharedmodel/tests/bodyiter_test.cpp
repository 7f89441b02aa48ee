// Edge and body-chain walks, grid snapping, the work scope and edge colour restoration.

#include "sharedmodel/bodyiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using OvkModeler::Body;
using OvkModeler::Edge;
using OvkModeler::Face;
using OvkModeler::Point3d;
using OvkModeler::Vector3d;
using ZeftGe::BodyIterator;
using ZeftGe::EdgeIterator;

Body UnitBox(double size = 10.0) {
    return Body::box(Point3d(0, 0, 0), Vector3d(size, size, size));
}

bool HasApproxEdge(const Face* face) {
    const Edge* e = face->edgeLoop();
    for (int i = 0; i < face->edgeCount(); ++i, e = e->next()) {
        if (e->isApprox()) {
            return true;
        }
    }
    return false;
}

Face* FaceWithNormal(const Body& body, const Vector3d& n) {
    for (Face* f = body.faceList(); f != nullptr; f = f->next()) {
        if (f->plane().normal().dot(n) > 0.999) {
            return f;
        }
    }
    return nullptr;
}

TEST(EdgeIteratorTest, EmptyBodyIsAtItsEndAtOnce) {
    Body empty;
    EdgeIterator it(&empty);
    EXPECT_TRUE(it.IsEnd());
    EXPECT_EQ(static_cast<Edge*>(it), nullptr);
    ++it;  // harmless at the end
    EXPECT_TRUE(it.IsEnd());
    EXPECT_FALSE(it.Split(0.5, false));
    EXPECT_EQ(it.Dist(Point3d(1, 2, 3)), 0.0);
    EXPECT_FALSE(it.IsRealEdge(false));
}

TEST(EdgeIteratorTest, ContinuousWalkVisitsEveryLoopEdgeOnce) {
    const Body box = UnitBox();
    std::set<const Edge*> seen;
    int steps = 0;
    for (EdgeIterator it(&box); !it.IsEnd(); ++it) {
        seen.insert(it.operator->());
        ++steps;
        EXPECT_TRUE(it.IsRealEdge(true));
    }
    EXPECT_EQ(steps, box.edgeCount());
    EXPECT_EQ(static_cast<int>(seen.size()), box.edgeCount());
}

TEST(EdgeIteratorTest, FaceByFaceStopsAtTheEndOfEachFace) {
    const Body box = UnitBox();
    EdgeIterator it(&box, true, false);
    int faces = 0;
    int edges = 0;
    for (; !it.IsEnd(); it.NextFace()) {
        ++faces;
        for (; !it.IsEndOfFace(); ++it) {
            EXPECT_EQ(it->face(), it.GetFace());
            ++edges;
        }
        ++it;  // stays at the end of the face
        EXPECT_TRUE(it.IsEndOfFace());
        it.SetFirstEdgeOfFace();
        EXPECT_EQ(it.GetIndex(), 0);
        EXPECT_EQ(it.operator->(), it.GetFace()->edgeLoop());
        while (!it.IsEndOfFace()) {
            ++it;
        }
    }
    EXPECT_EQ(faces, box.faceCount());
    EXPECT_EQ(edges, box.edgeCount());
}

TEST(EdgeIteratorTest, SkippingApproximationFacesOnlyInFirstAndNextFace) {
    const Body cylinder =
        Body::cylinder(OvkModeler::Line3d(Point3d(0, 0, 0), Vector3d(0, 0, 5)), 2.0, 12);
    int plainFaces = 0;
    int approxFaces = 0;
    for (const Face* f = cylinder.faceList(); f != nullptr; f = f->next()) {
        (HasApproxEdge(f) ? approxFaces : plainFaces)++;
    }
    ASSERT_GT(approxFaces, 0);
    ASSERT_GT(plainFaces, 0);

    int visited = 0;
    for (EdgeIterator it(&cylinder, true, true); !it.IsEnd(); it.NextFace()) {
        EXPECT_FALSE(HasApproxEdge(it.GetFace()));
        ++visited;
    }
    EXPECT_EQ(visited, plainFaces);

    // A continuous walk moving across faces does not skip them.
    int steps = 0;
    for (EdgeIterator it(&cylinder, false, true); !it.IsEnd(); ++it) {
        ++steps;
    }
    int expected = 0;
    bool started = false;
    for (const Face* f = cylinder.faceList(); f != nullptr; f = f->next()) {
        started = started || !HasApproxEdge(f);
        expected += started ? f->edgeCount() : 0;
    }
    EXPECT_EQ(steps, expected);
}

TEST(EdgeIteratorTest, SplitBelowTheMarginIsRefusedAndInTheMiddleStepsOver) {
    Body box = UnitBox();
    EdgeIterator it(&box, true, false);
    Edge* first = it;
    const Point3d start = first->point();
    const Point3d end = first->endPoint();
    const int count = it.GetEdgeCount();

    EXPECT_FALSE(it.Split(0.0005, false));
    EXPECT_FALSE(it.Split(0.9995, false));
    EXPECT_EQ(it.GetEdgeCount(), count);

    ASSERT_TRUE(it.Split(0.5, true));
    EXPECT_EQ(it.GetEdgeCount(), count + 1);
    EXPECT_EQ(it.GetFace()->edgeCount(), count + 1);
    EXPECT_EQ(it.GetIndex(), 1);
    const Point3d mid(0.5 * (start.x + end.x), 0.5 * (start.y + end.y), 0.5 * (start.z + end.z));
    EXPECT_TRUE(it->point().isEqual(mid, 1e-9));
    EXPECT_TRUE(it->endPoint().isEqual(end, 1e-9));
    EXPECT_TRUE(first->endPoint().isEqual(mid, 1e-9));
    EXPECT_TRUE(box.isValid());
}

TEST(EdgeIteratorTest, SplitProjectsThePointOntoTheEdge) {
    Body box = UnitBox();
    EdgeIterator it(&box, true, false);
    const Point3d start = it->point();
    Vector3d dir = it->vector();
    Vector3d off = dir.perpend();
    // Any perpendicular off the edge's line: the split point comes back onto it.
    const Point3d wanted = start + dir * 0.25;
    ASSERT_TRUE(it.Split(wanted + off * 3.0, false, true));
    EXPECT_TRUE(it->endPoint().isEqual(wanted, 1e-9));
    EXPECT_TRUE(box.isValid());
}

TEST(EdgeIteratorTest, DistanceToTheCurrentEdge) {
    Body box = UnitBox();
    EdgeIterator it(&box, true, false);
    const Point3d a = it->point();
    const Vector3d v = it->vector();
    const Vector3d side = v.perpend();
    struct Case {
        double t, off, expected;
    };
    const double len = v.length();
    const Case cases[] = {
        {0.5, 2.0, 2.0},                          // beside the middle: distance to the line
        {0.0, 0.0, 0.0},                          // on the start
        {1.5, 0.0, 0.5 * len},                    // beyond the end on the line
        {-0.3, 4.0, std::hypot(0.3 * len, 4.0)},  // before the start, off the line
    };
    for (const Case& c : cases) {
        const Point3d p = a + v * c.t + side * c.off;
        EXPECT_NEAR(it.Dist(p), c.expected, 1e-9) << "t=" << c.t << " off=" << c.off;
    }
}

// A chain of heap bodies 0 -> 1 -> 2; each has i + 1 faces' worth of size to tell them apart.
class BodyChainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            bodies[i] = new Body(Body::box(Point3d(0, 0, 0), Vector3d(i + 1, 1, 1)));
        }
        bodies[0]->setNext(bodies[1]);
        bodies[1]->setNext(bodies[2]);
        first = bodies[0];
    }
    void TearDown() override {
        while (first != nullptr) {
            Body* next = first->next();
            delete first;
            first = next;
        }
    }
    Body* bodies[3] = {};
    Body* first = nullptr;
};

TEST_F(BodyChainTest, WalksTheChainInOrder) {
    BodyIterator it(first);
    int i = 0;
    for (; !it.IsEnd(); ++it, ++i) {
        EXPECT_EQ(it.GetCurrentIdx(), i);
        EXPECT_EQ(static_cast<const Body*>(it), bodies[i]);
    }
    EXPECT_EQ(i, 3);
    it.First();
    EXPECT_EQ(static_cast<const Body*>(it), bodies[0]);
}

TEST_F(BodyChainTest, HandedOutBodyGetsItsLinkBack) {
    {
        BodyIterator it(first);
        it->setNext(nullptr);  // a change of the chain through the handed-out body
        ++it;
        EXPECT_EQ(static_cast<const Body*>(it), bodies[1]);
        EXPECT_EQ(bodies[0]->next(), bodies[1]);
        // The destructor puts back the link of the body handed out last.
        (*it).setNext(nullptr);
    }
    EXPECT_EQ(bodies[1]->next(), bodies[2]);
}

TEST_F(BodyChainTest, DeletingTheFirstMakesTheSecondFirst) {
    BodyIterator it(first);
    it.DeleteCurrent();
    first = it.GetFirst();
    EXPECT_EQ(first, bodies[1]);
    EXPECT_EQ(static_cast<const Body*>(it), bodies[1]);
    EXPECT_EQ(it.GetCurrentIdx(), 0);
    ++it;
    it.DeleteCurrent();  // the middle: the previous one is linked past it
    EXPECT_EQ(bodies[1]->next(), nullptr);
    EXPECT_TRUE(it.IsEnd());
}

TEST(DiscretizerTest, SnapsDownToTheGrid) {
    const ZeftGe::ModelerDiscretizer half(0.5);
    struct Case {
        double in, out;
    };
    for (const Case& c : {Case{1.2, 1.0}, Case{-0.2, -0.5}, Case{0.5, 0.5}, Case{-1.0, -1.0}}) {
        EXPECT_DOUBLE_EQ(half.Discretize(c.in), c.out) << c.in;
    }
    const QvGePoint3d p = half.Discretize(QvGePoint3d(1.2, -0.2, 2.74));
    EXPECT_EQ(p, QvGePoint3d(1.0, -0.5, 2.5));
    const ZeftGe::ModelerDiscretizer standard;
    EXPECT_DOUBLE_EQ(standard.Scale(), 0.1 / OvkModeler::gEpsAbs);
}

TEST(DiscretizerTest, BodyVerticesSnapOnceAndOffsetMovesThemOutwards) {
    Body box = Body::box(Point3d(0.3, 0.3, 0.3), Vector3d(1, 1, 1));
    const ZeftGe::ModelerDiscretizer half(0.5);
    half.Discretize(box, 0);
    for (const OvkModeler::Vertex* v = box.vertexList(); v != nullptr; v = v->next()) {
        for (int i = 0; i < 3; ++i) {
            const double c = v->point()[i];
            EXPECT_TRUE(c == 0.0 || c == 1.0) << c;  // 0.3 -> 0, 1.3 -> 1, each once
        }
    }
    // An offset of one grid step along the summed normals pushes every corner outwards.
    Body grown = Body::box(Point3d(0, 0, 0), Vector3d(2, 2, 2));
    half.Discretize(grown, 1);
    for (const OvkModeler::Vertex* v = grown.vertexList(); v != nullptr; v = v->next()) {
        for (int i = 0; i < 3; ++i) {
            const double c = v->point()[i];
            EXPECT_TRUE(c == -0.5 || c == 2.0) << c;  // 2 + 0.289 snaps down to 2
        }
    }
}

TEST(GPScopeTest, NestedScopesArmOnceAndDisarmAtTheOutermost) {
    ASSERT_EQ(ZeftGe::GPScope::Count(), 0u);
    {
        ZeftGe::GPScope outer;
        EXPECT_TRUE(ZeftGe::GPScope::IsArmed());
        {
            ZeftGe::GPScope inner;
            ZeftGe::GPScope copy(inner);
            EXPECT_EQ(ZeftGe::GPScope::Count(), 3u);
        }
        EXPECT_TRUE(ZeftGe::GPScope::IsArmed());
        EXPECT_EQ(ZeftGe::GPScope::Count(), 1u);
    }
    EXPECT_FALSE(ZeftGe::GPScope::IsArmed());
    EXPECT_EQ(ZeftGe::GPScope::Count(), 0u);

    ZeftGe::GPScope::Enable(false);
    {
        ZeftGe::GPScope scope;
        EXPECT_FALSE(ZeftGe::GPScope::IsArmed());
        EXPECT_EQ(ZeftGe::GPScope::Count(), 1u);
    }
    ZeftGe::GPScope::Enable(true);
    {
        ZeftGe::GPScope scope;
        ZeftGe::GPScope::Enable(false);  // disarms at once
        EXPECT_FALSE(ZeftGe::GPScope::IsArmed());
        ZeftGe::GPScope::Enable(true);
    }
    EXPECT_TRUE(ZeftGe::GPScope::IsEnabled());
}

// The top face's edge along y = 0 of a 10-box, cut in three with colours 3, 7 and 4; its colours
// are recorded and put back onto a fresh box whose edge is still whole.
TEST(BodyColorReconstructorTest, SplitEdgeGetsItsColoursBackFromTheNeighbours) {
    const OvkModeler::Color standard = OvkModeler::gDefaultColor;
    Body coloured = UnitBox();
    Face* top = FaceWithNormal(coloured, Vector3d(0, 0, 1));
    ASSERT_NE(top, nullptr);
    EdgeIterator it(&coloured, true, false);
    while (!it.IsEnd() && it.GetFace() != top) {
        it.NextFace();
    }
    while (!it.IsEndOfFace() && !(it->point().y == 0.0 && it->endPoint().y == 0.0)) {
        ++it;
    }
    ASSERT_FALSE(it.IsEndOfFace());
    const Point3d p = it->point();
    const Point3d q = it->endPoint();
    const Point3d a = p + (q - p) * 0.3;
    const Point3d b = p + (q - p) * 0.7;
    Edge* before = it;
    ASSERT_TRUE(it.Split(a, true, false));
    Edge* middle = it;
    ASSERT_TRUE(it.Split(b, true, false));
    Edge* after = it;
    before->setColor(standard + 3);
    middle->setColor(standard + 7);
    after->setColor(standard + 4);

    ZeftGe::BodyColorReconstructor colours;
    colours.SaveColors(coloured);
    ASSERT_EQ(colours.Records().size(), 3u);

    Body fresh = UnitBox();
    colours.RestoreColors(fresh);
    EXPECT_TRUE(fresh.isValid());
    const Face* freshTop = FaceWithNormal(fresh, Vector3d(0, 0, 1));
    ASSERT_NE(freshTop, nullptr);
    ASSERT_EQ(freshTop->edgeCount(), 6);
    struct Expected {
        Point3d from, to;
        OvkModeler::Color colour;
    };
    const Expected expected[] = {{p, a, standard + 3}, {a, b, standard + 7}, {b, q, standard + 4}};
    for (const Expected& e : expected) {
        bool found = false;
        const Edge* edge = freshTop->edgeLoop();
        for (int i = 0; i < freshTop->edgeCount(); ++i, edge = edge->next()) {
            if (edge->point().isEqual(e.from, 1e-6) && edge->endPoint().isEqual(e.to, 1e-6)) {
                found = true;
                EXPECT_EQ(edge->color(), e.colour);
            }
        }
        EXPECT_TRUE(found) << e.colour;
    }
}

}  // namespace
