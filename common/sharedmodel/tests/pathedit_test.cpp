#include <gtest/gtest.h>

#include <cmath>

#include "sharedmodel/path.h"

using P = QvGePoint3d;
using V = QvGeVector3d;

namespace {

constexpr double kPi = 3.141592653589793;
const V kZ(0, 0, 1);

ZeFTPath make(std::initializer_list<ZeFTPath::Vertex> vertices) {
    ZeFTPath path;
    for (const ZeFTPath::Vertex& v : vertices) path.appendVertex(v);
    return path;
}

ZeFTPath::Vertex vx(double x, double y, double bulge = 0.0) {
    return ZeFTPath::Vertex(P(x, y, 0), bulge, kZ);
}

void expectNear(const P& a, const P& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(PathTrim, CasesFromTheEnds) {
    const ZeFTPath straight3 = make({vx(0, 0), vx(10, 0), vx(20, 0)});
    const ZeFTPath arcEnd = make({vx(0, 0), vx(10, 0, 1.0), vx(10, 10)});  // half circle last
    const struct {
        const char* name;
        ZeFTPath path;
        double from, to;
        bool extendArcs;
        bool ok;
        unsigned verts;
        P first, last;
        double length;
    } cases[] = {
        {"whole", straight3, 0, 20, false, true, 3, P(0, 0, 0), P(20, 0, 0), 20},
        {"too short", straight3, 5, 5.000001, false, false, 3, P(0, 0, 0), P(20, 0, 0), 20},
        {"start beyond end", straight3, 25, 30, false, false, 3, P(0, 0, 0), P(20, 0, 0), 20},
        {"cut just after vertex", straight3, 0, 10.000005, false, true, 2, P(0, 0, 0), P(10, 0, 0),
         10},
        {"cut just before vertex", straight3, 0, 9.999995, false, true, 2, P(0, 0, 0), P(10, 0, 0),
         10},
        {"cut inside", straight3, 3, 15, false, true, 3, P(3, 0, 0), P(15, 0, 0), 12},
        {"extend line ends", straight3, -10, 25, false, true, 3, P(-10, 0, 0), P(25, 0, 0), 35},
        {"cut inside arc", arcEnd, 0, 10 + 2.5 * kPi, true, true, 3, P(0, 0, 0), P(15, 5, 0),
         10 + 2.5 * kPi},
        {"extend arc along circle", arcEnd, 0, 10 + 7.5 * kPi, true, true, 3, P(0, 0, 0),
         P(5, 5, 0), 10 + 7.5 * kPi},
        {"arc cannot close", arcEnd, 0, 10 + 20 * kPi, true, true, 3, P(0, 0, 0), P(10, 10, 0),
         10 + 5 * kPi},
        {"arc extended by tangent", arcEnd, 0, 10 + 5 * kPi + 4, false, true, 4, P(0, 0, 0),
         P(6, 10, 0), 10 + 5 * kPi + 4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ZeFTPath path = k.path;
        QvGeMatrix3d m = QvGeMatrix3d::translation(V(1, 1, 1));
        EXPECT_EQ(path.trimPath(k.from, k.to, k.extendArcs, &m), k.ok);
        ASSERT_EQ(path.numVerts(), k.verts);
        expectNear(path.first().point, k.first);
        expectNear(path.last().point, k.last);
        EXPECT_NEAR(path.getLength(), k.length, 1e-9);
        EXPECT_EQ(path.last().bulge, 0.0);
        if (!k.ok) {
            EXPECT_EQ(path, k.path);
        }
        if (k.from == 0.0) {
            EXPECT_TRUE(m.isEqualTo(QvGeMatrix3d::kIdentity));
        }
    }
}

TEST(PathTrim, StartMotionCarriesTheFrame) {
    // Extending a straight start moves the first vertex back and reports that translation;
    // the path normal, a direction, stays.
    ZeFTPath straight = make({vx(0, 0), vx(10, 0)});
    straight.setNormal(kZ);
    QvGeMatrix3d m;
    ASSERT_TRUE(straight.trimPath(-10, 10, false, &m));
    expectNear(straight.first().point, P(-10, 0, 0));
    EXPECT_TRUE(m.isEqualTo(QvGeMatrix3d::translation(V(-10, 0, 0))));
    EXPECT_EQ(straight.normal(), kZ);

    // Cutting the start inside an arc: the frame turns with the arc and so does the normal.
    ZeFTPath arc = make({vx(0, 0, 1.0), vx(10, 0)});  // half circle below the chord
    arc.setNormal(V(-1, 0, 0));
    ASSERT_TRUE(arc.trimPath(2.5 * kPi, 5 * kPi, true, &m));
    expectNear(arc.first().point, P(5, -5, 0));
    EXPECT_NEAR(arc.first().bulge, std::tan(kPi / 8), 1e-12);
    expectNear(m * P(0, 0, 0), P(5, -5, 0));
    EXPECT_NEAR(arc.normal().y, -1.0, 1e-12);  // turned a quarter with the arc

    // Extending an arc start along its circle.
    ZeFTPath quarter = make({vx(10, 0, std::tan(kPi / 8)), vx(0, 10)});  // about the origin
    ASSERT_TRUE(quarter.trimPath(-5 * kPi, 5 * kPi, true, &m));
    expectNear(quarter.first().point, P(0, -10, 0));
    EXPECT_NEAR(quarter.getLength(), 10 * kPi, 1e-9);
    expectNear(m * P(10, 0, 0), P(0, -10, 0));
}

TEST(PathTrim, Spiral) {
    ZeFTPath s;
    ASSERT_EQ(s.setSpiral(P(0, 0, 0), kZ, P(5, 0, 0), 4 * kPi, 20), Vstr::eOk);
    const double L = s.getLength();
    QvGeMatrix3d m;
    ASSERT_TRUE(s.trimPath(L / 4, L / 2, false, &m));
    EXPECT_NEAR(s.getLength(), L / 4, 1e-9);
    expectNear(s.first().point, P(-5, 0, 5));  // one half turn and a quarter of the rise up
    expectNear(m * P(5, 0, 0), P(-5, 0, 5));
    EXPECT_NEAR(s.first().bulge, kPi, 1e-12);
}

TEST(PathSplit, AddVertexCases) {
    ZeFTPath path = make({vx(0, 0), vx(10, 0, 1.0), vx(10, 10)});
    const double length = path.getLength();
    EXPECT_EQ(path.addVertexAtParam(1.5), 2);
    ASSERT_EQ(path.numVerts(), 4u);
    EXPECT_NEAR(path[1].bulge, std::tan(kPi / 8), 1e-12);
    EXPECT_NEAR(path[2].bulge, std::tan(kPi / 8), 1e-12);
    expectNear(path[2].point, P(15, 5, 0));
    EXPECT_NEAR(path.getLength(), length, 1e-9);

    EXPECT_EQ(path.addVertexAtParam(1.0), -1);  // on a vertex
    EXPECT_EQ(path.addVertexAtParam(-0.5), -1);
    EXPECT_EQ(path.addVertexAtParam(3.5), -1);
    EXPECT_EQ(path.addVertexAtDist(4.0), 1);
    expectNear(path[1].point, P(4, 0, 0));
    EXPECT_EQ(path.addVertexAtDist(-3.0), 0);
    expectNear(path[0].point, P(-3, 0, 0));
    const int appended = path.addVertexAtDist(path.getLength() + 5);  // after the end arc
    EXPECT_EQ(appended, static_cast<int>(path.numVerts()) - 1);
    EXPECT_EQ(path.segType(static_cast<unsigned>(appended) - 1), QvDbPolyline::kLine);
    EXPECT_EQ(path.addVertexAtDist(path.getLength()), -1);

    ZeFTPath s;
    ASSERT_EQ(s.setSpiral(P(0, 0, 0), kZ, P(5, 0, 0), 4 * kPi, 20), Vstr::eOk);
    EXPECT_EQ(s.addVertexAtParam(0.5), -1);
    EXPECT_EQ(s.addVertexAtDist(1.0), -1);
}

TEST(PathEdit, MoveArcMiddle) {
    ZeFTPath path = make({vx(0, 0, 1.0), vx(10, 0)});               // middle at (5,-5)
    ASSERT_EQ(path.moveArcMid(0, V(0, 5, 3), nullptr), Vstr::eOk);  // onto the chord
    EXPECT_EQ(path[0].bulge, 0.0);
    ASSERT_EQ(path.moveArcMid(0, V(0, -5, 0), nullptr), Vstr::eOk);
    EXPECT_NEAR(path[0].bulge, 1.0, 1e-9);
    ASSERT_EQ(path.moveArcMid(0, V(0, 10, 0), nullptr), Vstr::eOk);  // to the other side
    EXPECT_NEAR(path[0].bulge, -1.0, 1e-9);
    EXPECT_EQ(path.moveArcMid(1, V(0, 1, 0), nullptr), Vstr::eInvalidIndex);

    ZeFTPath tilted = make({ZeFTPath::Vertex(P(0, 0, 0), 0.5, V(1, 0, 0)), vx(10, 0)});
    EXPECT_EQ(tilted.moveArcMid(0, V(0, 1, 0), nullptr), Vstr::eGeneralModelingFailure);
}

TEST(PathEdit, OffsetKeepsSidesParallel) {
    // An open path around three sides of a rectangle, offset outwards from its first side.
    ZeFTPath path = make({vx(0, 0), vx(20, 0), vx(20, 10), vx(0, 10)});
    ASSERT_EQ(path.offsetPath(V(0, -2, 0)), Vstr::eOk);
    expectNear(path[0].point, P(0, -2, 0));
    expectNear(path[1].point, P(22, -2, 0));
    expectNear(path[2].point, P(22, 12, 0));
    expectNear(path[3].point, P(0, 12, 0));

    // Along the start tangent: a plain translation.
    ZeFTPath along = make({vx(0, 0), vx(20, 0), vx(20, 10)});
    ASSERT_EQ(along.offsetPath(V(3, 0, 0)), Vstr::eOk);
    expectNear(along[2].point, P(23, 10, 0));

    // An arc becomes the concentric arc.
    ZeFTPath arc = make({vx(0, 0), vx(10, 0, std::tan(kPi / 8)), vx(20, 10)});  // about (10,10)
    ASSERT_EQ(arc.offsetPath(V(0, -1, 0)), Vstr::eOk);
    expectNear(arc[1].point, P(10, -1, 0));
    expectNear(arc[2].point, P(21, 10, 0));
    EXPECT_NEAR(arc[1].bulge, std::tan(kPi / 8), 1e-9);

    ZeFTPath empty;
    EXPECT_EQ(empty.offsetPath(V(1, 0, 0)), Vstr::eGeneralModelingFailure);
    ZeFTPath s;
    ASSERT_EQ(s.setSpiral(P(0, 0, 0), kZ, P(5, 0, 0), 4 * kPi, 20), Vstr::eOk);
    EXPECT_EQ(s.offsetPath(V(-6, 0, 0)), Vstr::eInvalidInput);  // across the axis
    ASSERT_EQ(s.offsetPath(V(1, 0, 0)), Vstr::eOk);
    EXPECT_NEAR(s.first().point.distanceTo(s[1].point), 6.0, 1e-12);
}

TEST(PathEdit, MoveVertexFreely) {
    const ZeFTPath three = make({vx(0, 0), vx(10, 0), vx(10, 20)});
    // Onto a neighbour is refused and changes nothing.
    for (const V& onto : {V(-10, 0, 0), V(0, 20, 0)}) {
        ZeFTPath path = three;
        EXPECT_EQ(path.moveVertex(1, onto, false, nullptr), Vstr::eInvalidInput);
        EXPECT_EQ(path, three);
    }
    ZeFTPath path = three;
    QvGeMatrix3d m;
    ASSERT_EQ(path.moveVertex(1, V(0, 10, 0), false, &m), Vstr::eOk);
    expectNear(path[1].point, P(10, 10, 0));
    // The start frame turns from +x to the new first direction (45 degrees).
    const V along = m * V(1, 0, 0);
    EXPECT_NEAR(along.x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(along.y, std::sqrt(0.5), 1e-12);
    expectNear(m * P(0, 0, 0), P(0, 0, 0));
    // Moving the first vertex reports its translation and the turn.
    ZeFTPath first = three;
    ASSERT_EQ(first.moveVertex(0, V(0, -10, 0), false, &m), Vstr::eOk);
    expectNear(m * P(0, 0, 0), P(0, -10, 0));
    expectNear(m * P(1, 0, 0), P(std::sqrt(0.5), std::sqrt(0.5) - 10, 0));
    EXPECT_EQ(path.moveVertex(3, V(1, 0, 0), false, nullptr), Vstr::eInvalidIndex);

    // An arc keeps its bulge and turns its plane with its chord.
    ZeFTPath arc = make({vx(0, 0, 0.5), vx(10, 0)});
    ASSERT_EQ(arc.moveVertex(1, V(-10, 0, 10), false, nullptr), Vstr::eOk);
    EXPECT_EQ(arc[0].bulge, 0.5);
    EXPECT_TRUE(arc[0].normal.isPerpendicularTo(arc[1].point - arc[0].point));
    EXPECT_EQ(arc.segType(0), QvDbPolyline::kArc);
}

TEST(PathEdit, MoveEndAlongThePath) {
    const ZeFTPath line = make({vx(0, 0), vx(10, 0), vx(10, 10)});
    const struct {
        const char* name;
        unsigned vertex;
        V offset;
        P first, last;
    } cases[] = {
        {"extend end", 2, V(1, 5, 0), P(0, 0, 0), P(10, 15, 0)},
        {"cut end back", 2, V(3, -6, 0), P(0, 0, 0), P(10, 4, 0)},
        {"extend start", 0, V(-4, 2, 0), P(-4, 0, 0), P(10, 10, 0)},
        {"cut start", 0, V(6, 1, 0), P(6, 0, 0), P(10, 10, 0)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ZeFTPath path = line;
        ASSERT_EQ(path.moveVertex(k.vertex, k.offset, true, nullptr), Vstr::eOk);
        expectNear(path.first().point, k.first);
        expectNear(path.last().point, k.last);
    }
    // An end arc extends along its circle.
    ZeFTPath arc = make({vx(0, 0), vx(10, 0, std::tan(kPi / 8)), vx(20, 10)});  // about (10,10)
    ASSERT_EQ(arc.moveVertex(2, V(0, 10, 0), true, nullptr), Vstr::eOk);
    // The target's direction from the centre, 45 degrees beyond the old end.
    expectNear(arc.last().point, P(10 + 5 * std::sqrt(2.0), 10 + 5 * std::sqrt(2.0), 0), 1e-6);
}

TEST(PathEdit, MoveSpiralEnds) {
    ZeFTPath s;
    ASSERT_EQ(s.setSpiral(P(0, 0, 0), kZ, P(5, 0, 0), 4 * kPi, 20), Vstr::eOk);
    ZeFTPath same = s;
    ASSERT_EQ(same.moveVertex(1, V(0, 0, 0), true, nullptr), Vstr::eOk);
    EXPECT_NEAR(same.getLength(), s.getLength(), 1e-6);
    EXPECT_NEAR(same.first().bulge, 4 * kPi, 1e-6);

    // The end slides down half a turn: the pitch stays.
    ZeFTPath shorter = s;
    ASSERT_EQ(shorter.moveVertex(1, V(-10, 0, -5), true, nullptr), Vstr::eOk);
    EXPECT_NEAR(shorter.first().bulge, 3 * kPi, 1e-6);
    EXPECT_NEAR(shorter.first().normal.length(), 15, 1e-6);

    // A free move of the start changes the radius.
    ZeFTPath wider = s;
    QvGeMatrix3d m;
    ASSERT_EQ(wider.moveVertex(0, V(2, 0, 7), false, &m), Vstr::eOk);
    expectNear(wider.first().point, P(7, 0, 0));
    expectNear(m * P(5, 0, 0), P(7, 0, 0));
    EXPECT_EQ(wider.moveVertex(0, V(-7, 0, 0), false, nullptr), Vstr::eInvalidInput);
}

TEST(PathClosest, SegmentsAndSpiral) {
    const ZeFTPath path = make({vx(0, 0), vx(10, 0, 1.0), vx(10, 10)});
    P out;
    ASSERT_EQ(path.getClosestPointTo(P(5, 3, 7), out), Vstr::eOk);
    expectNear(out, P(5, 0, 0));
    ASSERT_EQ(path.getClosestPointTo(P(30, 5, 0), out), Vstr::eOk);
    expectNear(out, P(15, 5, 0));

    ZeFTPath s;
    ASSERT_EQ(s.setSpiral(P(0, 0, 0), kZ, P(5, 0, 0), 4 * kPi, 20), Vstr::eOk);
    ASSERT_EQ(s.getClosestPointTo(P(0, 8, 12.5), out), Vstr::eOk);
    expectNear(out, P(0, 5, 12.5));
    ASSERT_EQ(s.getClosestPointTo(P(0, 0, 30), out), Vstr::eOk);  // on the axis, above
    expectNear(out, P(5, 0, 20));
    EXPECT_EQ(ZeFTPath().getClosestPointTo(P(), out), Vstr::eGeneralModelingFailure);
}
