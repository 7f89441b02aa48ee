// Sections read from the boundary of host regions and of boundaries given directly.

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <qvhost/brep.h>
#include <qvhost/dbregion.h>
#include <qvhost/gearc3d.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/gemat3d.h>
#include <qvhost/geplane.h>
#include <sectionshapes/section.h>

#include "shapetest.h"

using shapetest::V;

namespace {

constexpr double kPi = 3.14159265358979323846;

QvBrBrep::EdgeData line(const QvGePoint3d& a, const QvGePoint3d& b) {
    QvBrBrep::EdgeData e;
    e.curveType = QvBr::kLineSegCurve;
    e.vertex1 = a;
    e.vertex2 = b;
    e.curve = std::make_shared<QvGeLineSeg3d>(a, b);
    return e;
}

// An arc edge about centre with the given normal, from startAng to endAng off refVec; the
// vertices are the arc's start and end point.
QvBrBrep::EdgeData arc(const QvGePoint3d& centre, const QvGeVector3d& normal,
                       const QvGeVector3d& refVec, double radius, double startAng, double endAng) {
    auto curve = std::make_shared<QvGeCircArc3d>(centre, normal, refVec, radius, startAng, endAng);
    QvBrBrep::EdgeData e;
    e.curveType = QvBr::kCircArcCurve;
    e.vertex1 = curve->startPoint();
    e.vertex2 = curve->endPoint();
    e.curve = curve;
    return e;
}

QvBrBrep::LoopData rectLoop(double x0, double y0, double x1, double y1, int type) {
    QvBrBrep::LoopData loop;
    loop.type = type;
    const QvGePoint3d p[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    for (int i = 0; i < 4; ++i) loop.edges.push_back(line(p[i], p[(i + 1) % 4]));
    return loop;
}

QvBrBrep brepOf(std::vector<QvBrBrep::LoopData> loops) {
    QvBrBrep::FaceData face;
    face.loops = std::move(loops);
    QvBrBrep brep;
    brep.set({face});
    return brep;
}

QvGePoint2d maxOf(const ZEFTSection& s) {
    QvGePoint2d max;
    QvGePoint2d min;
    s.getBoundaries(max, min);
    return max;
}

QvGePoint2d minOf(const ZEFTSection& s) {
    QvGePoint2d max;
    QvGePoint2d min;
    s.getBoundaries(max, min);
    return min;
}

void expectVertices(const ZEFTBaseContour& c, const std::vector<V>& expected) {
    const std::vector<V> got = shapetest::vertices(c);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-9) << "vertex " << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-9) << "vertex " << i;
        EXPECT_NEAR(got[i].bulge, expected[i].bulge, 1e-12) << "vertex " << i;
    }
}

// A section with content that a failed read must leave alone.
ZEFTSection filledSection() {
    ZEFTSection s;
    EXPECT_EQ(s.addContour(shapetest::rectangle(0, 0, 7, 3)), 0);
    EXPECT_TRUE(s.addCustomPoint(ZEFTSectionPoint(1, 2)));
    ZEFTSectionDimLine d;
    d.setBeginPoint(QvGePoint2d(0, 0));
    d.setEndPoint(QvGePoint2d(7, 0));
    EXPECT_TRUE(s.addDimLine(d));
    s.setOffset(QvGePoint2d(4, 5));
    s.setAlpha(0.25);
    return s;
}

}  // namespace

TEST(SectionFromBoundary, FullCircleBecomesTwoHalfCircles) {
    QvBrBrep::LoopData loop;
    // A full circle is one arc edge whose vertices are both its start point.
    QvBrBrep::EdgeData e = arc({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 10.0, 0.0, 2 * kPi);
    e.vertex2 = e.vertex1;
    loop.edges.push_back(e);
    ZEFTSection s;
    ASSERT_EQ(s.setFromRegion(brepOf({loop}), QvGePlane::kXYPlane), 0);
    ASSERT_EQ(s.numContours(), 1);
    EXPECT_FALSE(s.contourAt(0)->getIsHole());
    expectVertices(*s.contourAt(0), {{10, 0, 1}, {-10, 0, 1}, {10, 0, 0}});
    EXPECT_NEAR(s.getArea(), kPi * 100.0, 1e-9);
    // The box follows the new contours.
    EXPECT_NEAR(maxOf(s).x, 10.0, 1e-9);
    EXPECT_NEAR(minOf(s).y, -10.0, 1e-9);
}

TEST(SectionFromBoundary, ZeroLengthLineGivesNoVertex) {
    QvBrBrep::LoopData loop = rectLoop(0, 0, 4, 2, QvBr::kLoopExterior);
    loop.edges.insert(loop.edges.begin() + 2, line({4, 2, 0}, {4, 2, 0}));
    ZEFTSection s;
    ASSERT_EQ(s.setFromRegion(brepOf({loop}), QvGePlane::kXYPlane), 0);
    ASSERT_EQ(s.numContours(), 1);
    expectVertices(*s.contourAt(0), {{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 0}});
}

TEST(SectionFromBoundary, OuterContourFirstWhateverTheTraversalOrder) {
    ZEFTSection s;
    ASSERT_EQ(s.setFromRegion(brepOf({rectLoop(2, 2, 4, 4, QvBr::kLoopInterior),
                                      rectLoop(0, 0, 10, 10, QvBr::kLoopExterior)}),
                              QvGePlane::kXYPlane),
              0);
    ASSERT_EQ(s.numContours(), 2);
    EXPECT_FALSE(s.contourAt(0)->getIsHole());
    EXPECT_TRUE(s.contourAt(1)->getIsHole());
    EXPECT_NEAR(s.getArea(), 96.0, 1e-9);
}

// The bulge of a quarter-circle arc follows the arc's normal, the plane's normal and the way
// the loop passes the edge.
TEST(SectionFromBoundary, ArcBulgeSignAndStart) {
    const double t = std::tan(kPi / 8.0);
    const QvGePlane flippedPlane(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 0, 0),
                                 QvGeVector3d(0, -1, 0));
    struct Case {
        const char* name;
        double normalZ;
        bool flippedPlane;
        bool orientToLoop;
        bool orientToCurve;
        V start;
        double bulge;
    };
    const Case cases[] = {
        {"along", 1, false, true, true, {10, 0}, t},
        {"loop against", 1, false, false, true, {0, 10}, -t},
        {"clockwise arc", -1, false, true, true, {10, 0}, -t},
        {"plane from below", 1, true, true, true, {10, 0}, -t},
        {"edge against curve", 1, false, true, false, {0, 10}, -t},
        {"both against", 1, false, false, false, {10, 0}, t},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvBrBrep::EdgeData e = arc({0, 0, 0}, {0, 0, c.normalZ}, {1, 0, 0}, 10.0, 0.0, kPi / 2);
        e.orientToLoop = c.orientToLoop;
        e.orientToCurve = c.orientToCurve;
        QvBrBrep::LoopData loop;
        loop.edges.push_back(e);
        // The line closes the loop from where the loop leaves the arc.
        const bool backwards = c.orientToLoop != c.orientToCurve;
        loop.edges.push_back(backwards ? line(e.vertex1, e.vertex2) : line(e.vertex2, e.vertex1));
        ZEFTSection s;
        ASSERT_EQ(
            s.setFromRegion(brepOf({loop}), c.flippedPlane ? flippedPlane : QvGePlane::kXYPlane),
            0);
        ASSERT_EQ(s.numContours(), 1);
        // The contour's own winding may be normalised; read the arc's vertex wherever it is.
        const std::vector<V> v = shapetest::vertices(*s.contourAt(0));
        ASSERT_EQ(v.size(), 3u);
        EXPECT_NEAR(v[0].x, c.start.x, 1e-9);
        EXPECT_NEAR(v[0].y, c.start.y, 1e-9);
        EXPECT_NEAR(v[0].bulge, c.bulge, 1e-12);
        // The segment area of a quarter circle of radius 10 plus nothing else.
        EXPECT_NEAR(s.getArea(), 25.0 * kPi - 50.0, 1e-9);
    }
}

TEST(SectionFromBoundary, FailuresLeaveTheSectionUnchanged) {
    auto badCurve = [](std::shared_ptr<const QvGeCurve3d> curve, bool external, int type) {
        QvBrBrep::EdgeData e = arc({5, 5, 0}, {0, 0, 1}, {1, 0, 0}, 5.0, 0.0, kPi);
        e.curveType = type;
        e.curve = std::move(curve);
        e.external = external;
        return e;
    };
    QvBrBrep::EdgeData zeroCircle = arc({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0.0, 0.0, 2 * kPi);
    zeroCircle.vertex2 = zeroCircle.vertex1;
    const auto halfCircle =
        std::make_shared<QvGeCircArc3d>(QvGePoint3d(5, 5, 0), QvGeVector3d(0, 0, 1), 5.0);
    struct Case {
        const char* name;
        int loopType;
        QvBrBrep::EdgeData edge;
        int result;
    };
    const Case cases[] = {
        {"winding loop", QvBr::kLoopWinding, line({0, 0, 0}, {1, 0, 0}), 3},
        {"unclassified loop", QvBr::kLoopUnclassified, line({0, 0, 0}, {1, 0, 0}), 3},
        {"elliptical edge", QvBr::kLoopInterior, badCurve(halfCircle, true, QvBr::kEllipArcCurve),
         4},
        {"spline edge", QvBr::kLoopInterior, badCurve(halfCircle, true, QvBr::kNurbCurve), 4},
        {"arc not external", QvBr::kLoopInterior, badCurve(halfCircle, false, QvBr::kCircArcCurve),
         5},
        {"undefined curve", QvBr::kLoopInterior, badCurve(nullptr, true, QvBr::kCircArcCurve), 5},
        {"line as arc", QvBr::kLoopInterior,
         badCurve(std::make_shared<QvGeLineSeg3d>(QvGePoint3d(0, 5, 0), QvGePoint3d(10, 5, 0)),
                  true, QvBr::kCircArcCurve),
         5},
        {"zero circle", QvBr::kLoopInterior, zeroCircle, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good loop read first, then the bad one, so that a partial read would show.
        QvBrBrep::LoopData bad;
        bad.type = c.loopType;
        bad.edges.push_back(c.edge);
        const ZEFTSection before = filledSection();
        ZEFTSection s = before;
        EXPECT_EQ(s.setFromRegion(brepOf({rectLoop(0, 0, 10, 10, QvBr::kLoopExterior), bad}),
                                  QvGePlane::kXYPlane),
                  c.result);
        EXPECT_TRUE(s == before);
        EXPECT_EQ(s.numCustomPoints(), 1);
        EXPECT_EQ(s.numDimLines(), 1);
        EXPECT_TRUE(maxOf(s).isEqualTo(maxOf(before)));
        std::vector<ZEFTContour> loops(1);
        EXPECT_EQ(
            ZEFTSection::readRegionLoops(brepOf({rectLoop(0, 0, 10, 10, QvBr::kLoopExterior), bad}),
                                         QvGePlane::kXYPlane, loops),
            c.result);
        EXPECT_EQ(loops.size(), 1u);
    }
}

TEST(SectionFromBoundary, SuccessReplacesContentButKeepsPlacement) {
    ZEFTSection s = filledSection();
    ASSERT_EQ(
        s.setFromRegion(brepOf({rectLoop(0, 0, 2, 2, QvBr::kLoopExterior)}), QvGePlane::kXYPlane),
        0);
    EXPECT_EQ(s.numContours(), 1);
    EXPECT_EQ(s.numCustomPoints(), 0);
    EXPECT_EQ(s.numDimLines(), 0);
    EXPECT_TRUE(s.getOffset().isEqualTo(QvGePoint2d(4, 5)));
    EXPECT_EQ(s.getAlpha(), 0.25);
    EXPECT_NEAR(s.getArea(), 4.0, 1e-12);

    // An empty boundary empties the section.
    ASSERT_EQ(s.setFromRegion(QvBrBrep(), QvGePlane::kXYPlane), 0);
    EXPECT_EQ(s.numContours(), 0);
}

// Sections through host regions and back, arcs both ways round and holes included.
class SectionFromRegion : public ::testing::Test {
  protected:
    static ZEFTSection shape() {
        ZEFTSection s;
        // An outline with a convex and a reentrant arc, a round hole and a square hole.
        auto pl = shapetest::polyline({{0, 0},
                                       {40, 0, std::tan(kPi / 8)},
                                       {50, 10},
                                       {50, 30, -std::tan(kPi / 8)},
                                       {40, 40},
                                       {0, 40},
                                       {0, 0}});
        ZEFTContour outer;
        EXPECT_EQ(outer.setPolyline(pl.get()), 0);
        EXPECT_EQ(s.addContour(outer), 0);
        EXPECT_EQ(s.addContour(shapetest::circle(12, 12, 5, true)), 0);
        EXPECT_EQ(s.addContour(shapetest::rectangle(20, 20, 30, 30, true)), 0);
        return s;
    }
};

TEST_F(SectionFromRegion, RoundTripInItsOwnPlane) {
    const ZEFTSection original = shape();
    std::unique_ptr<QvDbRegion> region = original.createRegion();
    ASSERT_NE(region, nullptr);
    ZEFTSection s;
    ASSERT_EQ(s.setFromRegion(*region, QvGePlane::kXYPlane), 0);
    ASSERT_EQ(s.numContours(), 3);
    EXPECT_TRUE(s.isEqualTo(original, QvGeTol(1e-9, 1e-9)));
    double regionArea = 0.0;
    ASSERT_EQ(region->getArea(regionArea), Vstr::eOk);
    EXPECT_NEAR(s.getArea(), regionArea, 1e-9);
    // The round hole comes back as arcs only.
    int roundHoles = 0;
    for (int i = 0; i < s.numContours(); ++i) {
        const std::vector<V> v = shapetest::vertices(*s.contourAt(i));
        bool allArcs = v.size() > 1;
        for (std::size_t k = 0; k + 1 < v.size(); ++k) allArcs = allArcs && v[k].bulge != 0.0;
        roundHoles += allArcs && s.contourAt(i)->getIsHole() ? 1 : 0;
    }
    EXPECT_EQ(roundHoles, 1);

    ZEFTSection own;
    ASSERT_EQ(own.setFromRegion(*region), 0);
    EXPECT_NEAR(own.getArea(), original.getArea(), 1e-9);
}

TEST_F(SectionFromRegion, TiltedRegionReadInItsPlane) {
    const ZEFTSection original = shape();
    std::unique_ptr<QvDbRegion> region = original.createRegion();
    ASSERT_NE(region, nullptr);
    // Stand the region up (turned about x) and move it; read in the same moved plane the
    // outline comes back as it was.
    const QvGeMatrix3d m = QvGeMatrix3d::translation(QvGeVector3d(3, -7, 11)) *
                           QvGeMatrix3d::rotation(kPi / 2, QvGeVector3d(1, 0, 0));
    ASSERT_EQ(region->transformBy(m), Vstr::eOk);
    QvGePlane plane;
    plane.set(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 0, 0), QvGeVector3d(0, 1, 0));
    plane.transformBy(m);
    ZEFTSection s;
    ASSERT_EQ(s.setFromRegion(*region, plane), 0);
    EXPECT_TRUE(s.isEqualTo(original, QvGeTol(1e-9, 1e-9)));

    // Seen from the other side the outline is mirrored but keeps its area.
    plane.reverseNormal();
    ASSERT_EQ(s.setFromRegion(*region, plane), 0);
    EXPECT_NEAR(s.getArea(), original.getArea(), 1e-9);
    EXPECT_NEAR(minOf(s).y, -40.0, 1e-9);
}
