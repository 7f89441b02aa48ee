// Shape analysis of the sweep path: planarity, polyline and spline export, validation, ordering
// and closest points.

#include <gtest/gtest.h>

#include <qvhost/dbspline.h>
#include <qvhost/geplane.h>
#include <qvhost/gespline.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "sharedmodel/path.h"

using P = QvGePoint3d;
using V = QvGeVector3d;

namespace {

constexpr double kPi = 3.141592653589793;
const V kZ(0, 0, 1);

ZeFTPath pathOf(const std::vector<ZeFTPath::Vertex>& vertices, const V& normal = V()) {
    ZeFTPath path;
    for (const ZeFTPath::Vertex& v : vertices) path.appendVertex(v);
    path.setNormal(normal);
    return path;
}

ZeFTPath::Vertex line(const P& p) {
    return ZeFTPath::Vertex(p, 0.0, V());
}

ZeFTPath::Vertex arc(const P& p, double bulge, const V& normal = kZ) {
    return ZeFTPath::Vertex(p, bulge, normal);
}

// Radius 5 about the z axis through the origin, start at (5,0,0), rise 20.
ZeFTPath spiral(double angle, double height = 20.0) {
    ZeFTPath path;
    EXPECT_EQ(path.setSpiral(P(0, 0, 0), kZ, P(5, 0, 0), angle, height), Vstr::eOk);
    return path;
}

::testing::AssertionResult near(const P& a, const P& b, double tol = 1e-9) {
    if (a.distanceTo(b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// ---------------------------------------------------------------------------------------------
// Planarity

struct PlanarityCase {
    const char* name;
    std::function<ZeFTPath()> make;
    ZeFTPath::Planarity withoutPlane;
    ZeFTPath::Planarity withPlane;
    V planeNormal;  // up to its sign; zero when no plane is set
};

const PlanarityCase kPlanarityCases[] = {
    {"OneVertex", [] { return pathOf({line(P(1, 2, 3))}); }, ZeFTPath::kInvalid, ZeFTPath::kInvalid,
     V()},
    {"StraightTakesThePathNormalAcrossTheStart",
     [] {
         return pathOf({line(P(0, 0, 0)), line(P(10, 0, 0))}, V(1, 1, 1));
     },
     ZeFTPath::kStraight, ZeFTPath::kStraight, V(0, 1, 1)},
    {"StraightFallsBackOnTheFirstVertexNormal",
     [] {
         return pathOf({ZeFTPath::Vertex(P(0, 0, 0), 0.0, V(0, 0, 2)), line(P(10, 0, 0))},
                       V(5, 0, 0));
     },
     ZeFTPath::kStraight, ZeFTPath::kStraight, V(0, 0, 1)},
    {"ThreeColinearVertices",
     [] {
         return pathOf({line(P(0, 0, 0)), line(P(5, 5, 0)), line(P(9, 9, 0))}, kZ);
     },
     ZeFTPath::kLinear, ZeFTPath::kLinear, V(0, 0, 1)},
    {"LShape",
     [] {
         return pathOf({line(P(0, 0, 5)), line(P(10, 0, 5)), line(P(10, 4, 5))});
     },
     ZeFTPath::kPlanar, ZeFTPath::kPlanar, V(0, 0, 1)},
    {"ArcsTurningBothWaysInOnePlane",
     [] {
         return pathOf(
             {arc(P(0, 0, 0), 0.5, kZ), arc(P(10, 0, 0), 0.5, V(0, 0, -1)), line(P(20, 0, 0))});
     },
     ZeFTPath::kPlanar, ZeFTPath::kPlanar, V(0, 0, 1)},
    {"LineThenArcInAPlaneHoldingTheLine",
     [] {
         return pathOf({line(P(0, 0, 0)), arc(P(10, 0, 0), 0.3, V(0, 1, 0)), line(P(20, 0, 0))});
     },
     ZeFTPath::kPlanar, ZeFTPath::kPlanar, V(0, 1, 0)},
    {"LineThenArcLeavingItsPlane",
     [] {
         return pathOf({line(P(0, 0, 0)), line(P(10, 0, 0)), arc(P(10, 10, 0), 0.3, V(0, 1, 0)),
                        line(P(20, 10, 0))});
     },
     ZeFTPath::kNonPlanar, ZeFTPath::kNonPlanar, V()},
    {"ArcThenAnArcOfAnotherPlane",
     [] {
         return pathOf(
             {arc(P(0, 0, 0), 0.3, kZ), arc(P(10, 0, 0), 0.3, V(0, 1, 0)), line(P(20, 0, 0))});
     },
     ZeFTPath::kNonPlanar, ZeFTPath::kNonPlanar, V()},
    {"SpaceCorner",
     [] {
         return pathOf(
             {line(P(0, 0, 0)), line(P(10, 0, 0)), line(P(10, 10, 0)), line(P(10, 10, 10))});
     },
     ZeFTPath::kNonPlanar, ZeFTPath::kNonPlanar, V()},
    {"CoincidentVertices",
     [] {
         return pathOf({line(P(0, 0, 0)), line(P(0, 0, 0)), line(P(5, 0, 0))});
     },
     ZeFTPath::kInvalid, ZeFTPath::kInvalid, V()},
    {"ArcNormalAlongItsChord",
     [] {
         return pathOf({arc(P(0, 0, 0), 0.5, V(1, 0, 0)), line(P(10, 0, 0))});
     },
     ZeFTPath::kInvalid, ZeFTPath::kInvalid, V()},
    {"Spiral", [] { return spiral(3 * kPi); }, ZeFTPath::kSpiral, ZeFTPath::kSpiral, V(0, 0, 1)},
};

class PathPlanarity : public ::testing::TestWithParam<PlanarityCase> {};

TEST_P(PathPlanarity, ClassifiesAndGivesThePlane) {
    const PlanarityCase& c = GetParam();
    const ZeFTPath path = c.make();
    EXPECT_EQ(path.planarity(), c.withoutPlane);
    EXPECT_EQ(path.isLinear(), c.withoutPlane == ZeFTPath::kLinear);
    EXPECT_EQ(path.isPlanar(), c.withoutPlane == ZeFTPath::kPlanar);
    EXPECT_EQ(path.isNonPlanar(), c.withoutPlane == ZeFTPath::kNonPlanar);

    // A plane that is not set keeps the value it came with.
    QvGePlane plane(P(-7, -7, -7), V(1, 0, 0));
    EXPECT_EQ(path.planarity(&plane), c.withPlane);
    if (c.planeNormal.isZeroLength()) {
        EXPECT_TRUE(plane.pointOnPlane().isEqualTo(P(-7, -7, -7)));
        return;
    }
    EXPECT_TRUE(plane.normal().isParallelTo(c.planeNormal.normal()))
        << plane.normal().x << " " << plane.normal().y << " " << plane.normal().z;
    // Every vertex lies in the plane (the spiral's plane is its base).
    if (!path.isSpiral()) {
        for (unsigned i = 0; i < path.numVerts(); ++i)
            EXPECT_NEAR(plane.distanceTo(path[static_cast<int>(i)].point), 0.0, 1e-9) << i;
        // The start tangent lies in the plane of a straight or linear path.
        V start;
        ASSERT_EQ(path.getFirstDeriv(0.0, start), Vstr::eOk);
        EXPECT_NEAR(start.dotProduct(plane.normal()), 0.0, 1e-9);
    } else {
        EXPECT_TRUE(plane.pointOnPlane().isEqualTo(P(0, 0, 0)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PathPlanarity, ::testing::ValuesIn(kPlanarityCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Export to a polyline

// Two arcs turning opposite ways about opposite vertex normals, then a line, tilted in space.
ZeFTPath tiltedWave() {
    ZeFTPath path = pathOf({arc(P(0, 0, 0), 0.5, kZ), arc(P(10, 0, 0), 0.5, V(0, 0, -1)),
                            line(P(20, 0, 0)), line(P(20, 8, 0))});
    (void)path.transformBy(QvGeMatrix3d::translation(V(3, -2, 7)) *
                           QvGeMatrix3d::rotation(0.7, V(1, 2, 0.5).normal()));
    return path;
}

TEST(PathPolyline, AWaveInATiltedPlaneKeepsItsShape) {
    const ZeFTPath path = tiltedWave();
    QvDbPolyline pl;
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(pl.addVertexAt(pl.numVerts(), QvGePoint2d(i, i)), Vstr::eOk);
    ASSERT_EQ(pl.setElevation(12.0), Vstr::eOk);
    ASSERT_EQ(path.getPolyline(pl), ZeFTPath::kPlanar);

    ASSERT_EQ(pl.numVerts(), path.numVerts());
    QvGePlane plane;
    ASSERT_EQ(path.planarity(&plane), ZeFTPath::kPlanar);
    EXPECT_TRUE(pl.normal().isEqualTo(plane.normal()));
    for (unsigned i = 0; i < path.numVerts(); ++i) {
        P p;
        ASSERT_EQ(pl.getPointAt(i, p), Vstr::eOk);
        EXPECT_TRUE(near(p, path[static_cast<int>(i)].point, 1e-9)) << i;
    }
    // Same arcs: the middle of every segment is the same point.
    for (unsigned i = 0; i + 1 < path.numVerts(); ++i) {
        P onPath, onPolyline;
        ASSERT_EQ(path.getPointAtParam(i + 0.5, onPath), Vstr::eOk);
        ASSERT_EQ(pl.getPointAtParam(i + 0.5, onPolyline), Vstr::eOk);
        EXPECT_TRUE(near(onPath, onPolyline, 1e-9)) << i;
    }
    double lastBulge = 1.0;
    ASSERT_EQ(pl.getBulgeAt(pl.numVerts() - 1, lastBulge), Vstr::eOk);
    EXPECT_EQ(lastBulge, 0.0);
    // The bulges differ in sign: one arc's normal opposes the plane's.
    double b0 = 0.0, b1 = 0.0;
    ASSERT_EQ(pl.getBulgeAt(0, b0), Vstr::eOk);
    ASSERT_EQ(pl.getBulgeAt(1, b1), Vstr::eOk);
    EXPECT_DOUBLE_EQ(std::fabs(b0), 0.5);
    EXPECT_DOUBLE_EQ(b0, -b1);
}

TEST(PathPolyline, AStraightPathGrowsAPolylineFromNothing) {
    const ZeFTPath path = pathOf({line(P(1, 1, 1)), line(P(4, 5, 1)), line(P(7, 9, 1))}, kZ);
    QvDbPolyline pl;
    ASSERT_EQ(path.getPolyline(pl), ZeFTPath::kLinear);
    ASSERT_EQ(pl.numVerts(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        P p;
        ASSERT_EQ(pl.getPointAt(i, p), Vstr::eOk);
        EXPECT_TRUE(near(p, path[static_cast<int>(i)].point)) << i;
    }
}

TEST(PathPolyline, OtherShapesLeaveThePolylineAlone) {
    const ZeFTPath corner =
        pathOf({line(P(0, 0, 0)), line(P(10, 0, 0)), line(P(10, 10, 0)), line(P(10, 10, 10))});
    QvDbPolyline pl;
    ASSERT_EQ(pl.addVertexAt(0, QvGePoint2d(3, 4)), Vstr::eOk);
    EXPECT_EQ(corner.getPolyline(pl), ZeFTPath::kNonPlanar);
    EXPECT_EQ(spiral(kPi).getPolyline(pl), ZeFTPath::kSpiral);
    EXPECT_EQ(ZeFTPath().getPolyline(pl), ZeFTPath::kInvalid);
    ASSERT_EQ(pl.numVerts(), 1u);
    QvGePoint2d p;
    ASSERT_EQ(pl.getPointAt(0, p), Vstr::eOk);
    EXPECT_EQ(p, QvGePoint2d(3, 4));
}

// ---------------------------------------------------------------------------------------------
// Validation

struct CheckCase {
    const char* name;
    std::function<ZeFTPath()> make;
    Vstr::ErrorStatus expected;
};

const auto kUnusable = static_cast<Vstr::ErrorStatus>(156);

const CheckCase kCheckCases[] = {
    {"OneVertex", [] { return pathOf({line(P(0, 0, 0))}); }, Vstr::eOk},
    {"LineArcLine",
     [] {
         return pathOf(
             {line(P(0, 0, 0)), arc(P(10, 0, 0), 1.0), line(P(10, 10, 0)), line(P(0, 10, 0))});
     },
     Vstr::eOk},
    {"LastSegmentCrossesTheFirst",
     [] {
         return pathOf({line(P(0, 0, 0)), line(P(10, 0, 0)), line(P(10, 5, 0)), line(P(5, -5, 0))});
     },
     Vstr::eGeneralModelingFailure},
    {"NeighboursFoldingBackOverEachOther",
     [] {
         return pathOf({line(P(0, 0, 0)), line(P(10, 0, 0)), line(P(4, 0, 0))});
     },
     Vstr::eOk},
    {"LineBackAcrossItsNeighbourArc",
     [] {
         return pathOf({arc(P(0, 0, 0), 1.0), line(P(10, 0, 0)), line(P(0, 0, 0))});
     },
     Vstr::eGeneralModelingFailure},
    // A closed loop ends on its first segment.
    {"ClosedByAnArc",
     [] {
         return pathOf({line(P(0, 0, 0)), line(P(10, 0, 0)), line(P(10, 10, 0)),
                        arc(P(0, 10, 0), 1.0), line(P(0, 0, 0))});
     },
     Vstr::eGeneralModelingFailure},
    {"LineCuttingAFarArc",
     [] {
         return pathOf({arc(P(0, 0, 0), 1.0), line(P(10, 0, 0)), line(P(10, 5, 0)),
                        line(P(5, 5, 0)), line(P(5, -10, 0))});
     },
     Vstr::eGeneralModelingFailure},
    {"LineStoppingShortOfAFarArc",
     [] {
         return pathOf({arc(P(0, 0, 0), 1.0), line(P(10, 0, 0)), line(P(10, 5, 0)),
                        line(P(5, 5, 0)), line(P(5, -4, 0))});
     },
     Vstr::eOk},
    {"ZeroLengthSegmentInTheMiddle",
     [] {
         return pathOf({line(P(0, 0, 0)), line(P(5, 0, 0)), line(P(5, 0, 0)), line(P(9, 0, 0))});
     },
     kUnusable},
    // One segment meets no partner, but must be usable all the same.
    {"SingleZeroLengthSegment",
     [] {
         return pathOf({line(P(1, 1, 1)), line(P(1, 1, 1))});
     },
     kUnusable},
    {"SingleArcWithItsNormalAlongTheChord",
     [] {
         return pathOf({arc(P(0, 0, 0), 0.5, V(1, 0, 0)), line(P(10, 0, 0))});
     },
     kUnusable},
    {"Spiral", [] { return spiral(5 * kPi); }, Vstr::eOk},
    {"SpiralFlattenedOntoItsBase",
     [] {
         ZeFTPath path = spiral(2 * kPi);
         (void)path.transformBy(QvGeMatrix3d::projection(QvGePlane(P(0, 0, 0), kZ), kZ));
         return path;
     },
     Vstr::eGeneralModelingFailure},
};

class PathCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(PathCheck, Status) {
    const CheckCase& c = GetParam();
    EXPECT_EQ(c.make().checkPath(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathCheck, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Ordering a linear path

std::vector<double> xs(const ZeFTPath& path) {
    std::vector<double> out;
    for (unsigned i = 0; i < path.numVerts(); ++i) out.push_back(path[static_cast<int>(i)].point.x);
    return out;
}

struct SortCase {
    const char* name;
    std::vector<double> in;
    std::vector<double> out;
};

const SortCase kSortCases[] = {
    {"DropsAVertexWithinTheToleranceOfAnother", {0, 5, 10, 5.000001}, {0, 5, 10}},
    {"AlreadyInOrder", {0, 2, 7, 8}, {0, 2, 7, 8}},
    {"OrderFollowsFirstToLast", {10, 0, 5}, {10, 5, 0}},
    // Out and back to the start: measured along the farthest vertex, nothing is lost.
    {"OutAndBack", {0, 10, 4, 0}, {0, 4, 10}},
};

class PathSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(PathSort, Order) {
    const SortCase& c = GetParam();
    ZeFTPath path;
    for (double x : c.in) path.appendVertex(P(x, 0, 0), 0.0, kZ);
    ASSERT_EQ(path.planarity(), ZeFTPath::kLinear);
    ASSERT_EQ(path.sortVertices(), Vstr::eOk);
    EXPECT_EQ(xs(path), c.out);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathSort, ::testing::ValuesIn(kSortCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PathSortOthers, StraightAndSpiralStayAndOthersAreRefused) {
    ZeFTPath straight = pathOf({line(P(10, 0, 0)), line(P(0, 0, 0))});
    EXPECT_EQ(straight.sortVertices(), Vstr::eOk);
    EXPECT_EQ(xs(straight), (std::vector<double>{10, 0}));
    ZeFTPath helix = spiral(kPi);
    const ZeFTPath before = helix;
    EXPECT_EQ(helix.sortVertices(), Vstr::eOk);
    EXPECT_EQ(helix, before);
    ZeFTPath bent = pathOf({line(P(0, 0, 0)), line(P(10, 0, 0)), line(P(10, 10, 0))});
    EXPECT_EQ(bent.sortVertices(), Vstr::eNotApplicable);
    EXPECT_EQ(bent.numVerts(), 3u);
    ZeFTPath empty;
    EXPECT_EQ(empty.sortVertices(), Vstr::eNotApplicable);
}

// ---------------------------------------------------------------------------------------------
// Closest points

// (0,0,0) -> (10,0,0), a counter-clockwise half circle to (10,10,0), then to (0,10,0).
ZeFTPath lineArcLine() {
    return pathOf({line(P(0, 0, 0)), arc(P(10, 0, 0), 1.0), line(P(10, 10, 0)), line(P(0, 10, 0))});
}

struct PointCase {
    const char* name;
    P x;
    P expected;
};

const PointCase kPointCases[] = {
    {"AboveTheFirstLine", P(4, -3, 2), P(4, 0, 0)},
    {"OutsideTheArc", P(20, 5, 0), P(15, 5, 0)},
    {"InsideTheArcNearerTheFirstLine", P(9, 3, 0), P(9, 0, 0)},
    // As near to both lines: the later segment wins.
    {"HalfwayBetweenTheLines", P(9, 5, 0), P(9, 10, 0)},
    {"BeyondTheEnd", P(-5, 12, 0), P(0, 10, 0)},
};

class PathClosestPoint : public ::testing::TestWithParam<PointCase> {};

TEST_P(PathClosestPoint, VertexPath) {
    const PointCase& c = GetParam();
    const ZeFTPath path = lineArcLine();
    EXPECT_TRUE(near(path.closestPointTo(c.x, QvGeContext::gTol), c.expected, 1e-9));
    P out;
    ASSERT_EQ(path.getClosestPointTo(c.x, out), Vstr::eOk);
    EXPECT_TRUE(near(out, c.expected, 1e-9));
}

INSTANTIATE_TEST_SUITE_P(Cases, PathClosestPoint, ::testing::ValuesIn(kPointCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PathClosestPointOthers, SpiralAxisAndPathsWithoutSegments) {
    const ZeFTPath helix = spiral(4 * kPi);  // two turns, rise 20
    P expected;
    ASSERT_EQ(helix.getPointAtParam(0.25, expected), Vstr::eOk);
    EXPECT_TRUE(near(helix.closestPointTo(P(0, 0, 5), QvGeContext::gTol), expected, 1e-9));
    EXPECT_TRUE(near(helix.closestPointTo(P(0, 0, -3), QvGeContext::gTol), P(5, 0, 0), 1e-9));
    EXPECT_TRUE(near(helix.closestPointTo(P(0, 0, 40), QvGeContext::gTol), P(5, 0, 20), 1e-9));
    // Nothing to measure: the point itself.
    const P x(3, 4, 5);
    EXPECT_TRUE(near(pathOf({line(P(0, 0, 0))}).closestPointTo(x, QvGeContext::gTol), x));
    EXPECT_TRUE(
        near(pathOf({line(P(1, 1, 1)), line(P(1, 1, 1))}).closestPointTo(x, QvGeContext::gTol), x));
}

TEST(PathClosestCurve, LinesArcsAndSpiral) {
    const ZeFTPath path = lineArcLine();
    // A line crossing above the first segment.
    P onCurve;
    P onPath =
        path.closestPointTo(QvGeLineSeg3d(P(5, -3, 4), P(5, 3, 4)), onCurve, QvGeContext::gTol);
    EXPECT_TRUE(near(onPath, P(5, 0, 0), 1e-6));
    EXPECT_TRUE(near(onCurve, P(5, 0, 4), 1e-6));
    // A line through the middle of the half circle, standing up: the arc is 5 away.
    onPath = path.closestPointTo(QvGeLine3d(P(10, 5, 0), kZ), onCurve, QvGeContext::gTol);
    EXPECT_NEAR(onPath.distanceTo(onCurve), 5.0, 1e-6);

    // The spiral as its spline: the axis is one radius away from every point of it.
    const ZeFTPath helix = spiral(4 * kPi);
    onPath = helix.closestPointTo(QvGeLine3d(P(0, 0, 0), kZ), onCurve, QvGeContext::gTol);
    EXPECT_NEAR(onPath.distanceTo(onCurve), 5.0, 1e-4);
    EXPECT_NEAR(std::hypot(onCurve.x, onCurve.y), 0.0, 1e-9);

    // Nothing to measure: the origin, the curve point untouched.
    P untouched(7, 7, 7);
    EXPECT_TRUE(near(pathOf({line(P(1, 1, 1))})
                         .closestPointTo(QvGeLine3d(P(5, 5, 5), kZ), untouched, QvGeContext::gTol),
                     P(0, 0, 0)));
    EXPECT_TRUE(near(untouched, P(7, 7, 7)));
}

TEST(PathClosestPath, PairsOnBothPaths) {
    const ZeFTPath a = pathOf({line(P(0, 0, 0)), line(P(10, 0, 0))});
    const ZeFTPath b = pathOf({line(P(5, -5, 3)), line(P(5, 5, 3))});
    P onOther;
    EXPECT_TRUE(near(a.closestPointTo(b, onOther, QvGeContext::gTol), P(5, 0, 0), 1e-6));
    EXPECT_TRUE(near(onOther, P(5, 0, 3), 1e-6));
    EXPECT_TRUE(near(b.closestPointTo(a, onOther, QvGeContext::gTol), P(5, 0, 3), 1e-6));
    EXPECT_TRUE(near(onOther, P(5, 0, 0), 1e-6));

    // A spiral against a straight path along its axis, from either side.
    const ZeFTPath helix = spiral(4 * kPi);
    const ZeFTPath axis = pathOf({line(P(0, 0, -5)), line(P(0, 0, 30))});
    P onSpiral = helix.closestPointTo(axis, onOther, QvGeContext::gTol);
    EXPECT_NEAR(onSpiral.distanceTo(onOther), 5.0, 1e-4);
    P onAxis = axis.closestPointTo(helix, onOther, QvGeContext::gTol);
    EXPECT_NEAR(onAxis.distanceTo(onOther), 5.0, 1e-4);
    EXPECT_NEAR(std::hypot(onAxis.x, onAxis.y), 0.0, 1e-9);

    // The other path has nothing to measure.
    P untouched(7, 7, 7);
    EXPECT_TRUE(near(a.closestPointTo(pathOf({line(P(1, 1, 1))}), untouched, QvGeContext::gTol),
                     P(0, 0, 0)));
    EXPECT_TRUE(near(untouched, P(7, 7, 7)));
}

// ---------------------------------------------------------------------------------------------
// Chords

// A counter-clockwise half circle of radius 100 about the origin, from (100,0,0) to (-100,0,0),
// then a line on to (-100,-50,0).
ZeFTPath halfCircleThenLine() {
    return pathOf({arc(P(100, 0, 0), 1.0), line(P(-100, 0, 0)), line(P(-100, -50, 0))});
}

P onCircle(double degrees) {
    const double a = degrees * kPi / 180.0;
    return P(100 * std::cos(a), 100 * std::sin(a), 0);
}

struct ChordCase {
    const char* name;
    int n;
    P p1, p2;
    bool accepted;
    double t1, t2;
};

const ChordCase kChordCases[] = {
    // The sagitta of an eighth of the circle equals the limit for n = 8; a quarter's is larger.
    {"EighthOfTheCircle", 8, onCircle(30), onCircle(75), true, 30.0 / 180, 75.0 / 180},
    {"EighthGivenBackwards", 8, onCircle(75), onCircle(30), true, 30.0 / 180, 75.0 / 180},
    {"QuarterOfTheCircle", 8, onCircle(30), onCircle(120), false, 0, 0},
    {"QuarterWithAFinerCount", 4, onCircle(30), onCircle(120), true, 30.0 / 180, 120.0 / 180},
    {"TooCoarse", 2, onCircle(30), onCircle(40), false, 0, 0},
    {"ZeroCount", 0, onCircle(30), onCircle(40), false, 0, 0},
    {"NegativeMultipleOfFour", -4, onCircle(30), onCircle(40), false, 0, 0},
    {"OnePoint", 8, onCircle(30), onCircle(30), false, 0, 0},
    {"AlongTheLine", 8, P(-100, -10, 0), P(-100, -40, 0), true, 1.2, 1.8},
    {"BesideTheLine", 8, P(-99, -10, 0), P(-99, -40, 0), false, 0, 0},
    {"AcrossTheLine", 8, P(-105, -20, 0), P(-95, -30, 0), false, 0, 0},
};

class PathChord : public ::testing::TestWithParam<ChordCase> {};

TEST_P(PathChord, Accepts) {
    const ChordCase& c = GetParam();
    double t1 = -1.0, t2 = -1.0;
    EXPECT_EQ(halfCircleThenLine().canBeApproxSegment(c.n, c.p1, c.p2, t1, t2), c.accepted);
    if (c.accepted) {
        EXPECT_NEAR(t1, c.t1, 1e-9);
        EXPECT_NEAR(t2, c.t2, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PathChord, ::testing::ValuesIn(kChordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Splines

TEST(PathSpline, TheEntityGetsTheFitData) {
    const ZeFTPath helix = spiral(kPi / 2);
    QvDbSpline spline;
    ASSERT_EQ(helix.getSpline(spline, 2), ZeFTPath::kSpiral);
    QvGePoint3dArray points;
    int degree = 0;
    double fitTolerance = -1.0;
    bool tangents = false;
    V start, end;
    ASSERT_EQ(spline.getFitData(points, degree, fitTolerance, tangents, start, end), Vstr::eOk);
    EXPECT_EQ(points.length(), 5);
    EXPECT_EQ(degree, 4);
    EXPECT_EQ(fitTolerance, 0.0);
    EXPECT_TRUE(tangents);
    V d0, d1;
    ASSERT_EQ(helix.getFirstDeriv(0.0, d0), Vstr::eOk);
    ASSERT_EQ(helix.getFirstDeriv(1.0, d1), Vstr::eOk);
    EXPECT_TRUE(start.isEqualTo(d0));
    EXPECT_TRUE(end.isEqualTo(d1));

    // Any other path answers its planarity and leaves the entity alone.
    QvDbSpline untouched;
    EXPECT_EQ(
        pathOf({line(P(0, 0, 0)), line(P(1, 0, 0)), line(P(1, 1, 0))}).getSpline(untouched, 8),
        ZeFTPath::kPlanar);
    EXPECT_FALSE(untouched.hasFitData());
}

// The spline follows the spiral all the way, its ends included (its end conditions are the
// tangent directions, not the tangents as long as the spiral).
TEST(PathSpline, BothFormsFollowTheSpiral) {
    for (double angle : {4 * kPi, -3 * kPi, kPi / 3}) {
        const ZeFTPath helix = spiral(angle, 30.0);
        QvGeCubicSplineCurve3d curve;
        ASSERT_EQ(helix.getSpline(curve, 128), ZeFTPath::kSpiral);
        QvDbSpline entity;
        ASSERT_EQ(helix.getSpline(entity, 128), ZeFTPath::kSpiral);
        QvGePoint3dArray drawn;
        entity.getDrawPoints(drawn);
        ASSERT_GT(drawn.length(), 2);
        QvGePoint3dArray sampled;
        curve.getSamplePoints(400, sampled);
        for (const QvGePoint3dArray* points : {&drawn, &sampled}) {
            for (const P& p : *points) {
                EXPECT_NEAR(std::hypot(p.x, p.y), 5.0, 1e-4) << angle;
                P onSpiral;
                ASSERT_EQ(helix.getClosestPointTo(p, onSpiral), Vstr::eOk);
                EXPECT_LT(onSpiral.distanceTo(p), 1e-4) << angle;
            }
        }
    }
}

}  // namespace
