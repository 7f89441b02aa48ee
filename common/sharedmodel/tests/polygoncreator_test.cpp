#include "sharedmodel/polygoncreator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "sharedmodel/geeps.h"

namespace {

using ZeftGe::Polygon;
using ZeftGe::PolygonCreator;
using ZeftGe::Polyline;
using ZeftGe::Segment;

Polyline MakeLine(std::initializer_list<QvGePoint2d> points) {
    QvArray<QvGePoint2d> pts;
    for (const QvGePoint2d& p : points) {
        pts.append(p);
    }
    return Polyline(pts);
}

Polygon Rect(double x0, double y0, double x1, double y1) {
    return Polygon(MakeLine({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}));
}

void AddSquareEdges(PolygonCreator& creator, double x0, double y0, double size, bool shuffle) {
    const QvGePoint2d a(x0, y0), b(x0 + size, y0), c(x0 + size, y0 + size), d(x0, y0 + size);
    if (shuffle) {
        creator.AddSegment(Segment(c, b));
        creator.AddSegment(Segment(d, a));
        creator.AddSegment(Segment(c, d));
        creator.AddSegment(Segment(a, b));
    } else {
        creator.AddSegment(Segment(a, b));
        creator.AddSegment(Segment(b, c));
        creator.AddSegment(Segment(c, d));
        creator.AddSegment(Segment(d, a));
    }
}

// Exposes the protected building blocks.
class TestCreator : public PolygonCreator {
  public:
    using PolygonCreator::AddAdjacentSegments;
    using PolygonCreator::FindFurthestLeftSegment;
    using PolygonCreator::FindLeftBottomPolyline;
    using PolygonCreator::FindNextPolyline;
    using PolygonCreator::MergeContoursWithCommonSegment;
    using PolygonCreator::Result;
};

double Area(const Polygon& p) {
    double sum = 0.0;
    const int n = p.GetPointsNum();
    for (int i = 0; i < n; ++i) {
        const QvGePoint2d& a = p.Points()[i];
        const QvGePoint2d& b = p.Points()[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2.0;
}

TEST(PolygonCreator, SquareEdgesInAnyOrderJoinWithNesting) {
    for (bool shuffle : {false, true}) {
        SCOPED_TRACE(shuffle);
        PolygonCreator creator;
        AddSquareEdges(creator, 0, 0, 10, shuffle);
        AddSquareEdges(creator, 3, 3, 2, !shuffle);
        creator.JoinIntoPolygons();
        const auto& polygons = creator.GetPolygons();
        ASSERT_EQ(polygons.size(), 2u);
        int outer = 0, holes = 0;
        for (const Polygon& p : polygons) {
            EXPECT_EQ(p.GetPointsNum(), 4);
            (p.GetOuterCount() == 0 ? outer : holes) += 1;
            if (p.GetOuterCount() == 1) {
                EXPECT_NEAR(std::fabs(Area(p)), 4.0, 1e-9);
            }
        }
        EXPECT_EQ(outer, 1);
        EXPECT_EQ(holes, 1);
        EXPECT_TRUE(creator.GetPolylines().empty());
    }
}

TEST(PolygonCreator, ClosedPartJoinsAlone) {
    PolygonCreator creator;
    const Polyline ring = MakeLine({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
    creator.AddPolyline(&ring);
    creator.JoinIntoPolygons();
    ASSERT_EQ(creator.GetPolygons().size(), 1u);
    EXPECT_EQ(creator.GetPolygons()[0].GetPointsNum(), 4);
}

TEST(PolygonCreator, SharedCornerTakesSharpestLeftTurn) {
    PolygonCreator creator;
    AddSquareEdges(creator, 0, 0, 10, false);
    AddSquareEdges(creator, 10, 10, 10, true);
    creator.JoinIntoPolygons();
    const auto& polygons = creator.GetPolygons();
    // The walk turns left into the second square at the shared corner and comes back through
    // it: one self-touching contour of both squares, traced clockwise.
    ASSERT_EQ(polygons.size(), 1u);
    const Polygon& both = polygons[0];
    ASSERT_EQ(both.GetPointsNum(), 8);
    EXPECT_EQ(both.Points()[2], QvGePoint2d(10, 10));
    EXPECT_EQ(both.Points()[3], QvGePoint2d(10, 20));
    EXPECT_NEAR(Area(both), -200.0, 1e-9);
    std::vector<Polygon> parts;
    ASSERT_TRUE(both.CheckSelfIntersections(parts));
    ASSERT_EQ(parts.size(), 2u);
    for (const Polygon& p : parts) {
        EXPECT_NEAR(std::fabs(Area(p)), 100.0, 1e-9);
    }
}

TEST(PolygonCreator, DeadEndBacksOffAndOpenChainConsumesOnlyStart) {
    PolygonCreator creator;
    AddSquareEdges(creator, 0, 0, 10, false);
    // A spur from the top right corner leading nowhere.
    creator.AddSegment(Segment({10, 10}, {15, 15}));
    creator.JoinIntoPolygons();
    ASSERT_EQ(creator.GetPolygons().size(), 1u);
    EXPECT_NEAR(std::fabs(Area(creator.GetPolygons()[0])), 100.0, 1e-9);

    PolygonCreator open;
    open.AddSegment(Segment({0, 0}, {5, 0}));
    open.AddSegment(Segment({5, 0}, {5, 5}));
    open.JoinIntoPolygons();
    EXPECT_TRUE(open.GetPolygons().empty());
    EXPECT_TRUE(open.GetPolylines().empty());  // each start part is used up in turn
}

TEST(PolygonCreator, RemoveOverlappedKeepsOneOfEqualParts) {
    PolygonCreator creator;
    creator.AddSegment(Segment({0, 0}, {10, 0}));
    creator.AddSegment(Segment({10, 0}, {0, 0}));
    creator.AddSegment(Segment({0, 5}, {10, 5}));
    creator.RemoveOverlappedPolylines();
    ASSERT_EQ(creator.GetPolylines().size(), 2u);
    EXPECT_EQ(creator.GetPolylines().front().Points()[0], QvGePoint2d(10, 0));
}

TEST(PolygonCreator, SplitAtCrossingsButNotNearEnds) {
    PolygonCreator creator;
    creator.AddSegment(Segment({0, 0}, {10, 10}));
    creator.AddSegment(Segment({0, 10}, {10, 0}));
    creator.AddSegment(Segment({10, 5}, {20, 5}));
    creator.AddSegment(Segment({20, 0}, {20, 10}));  // met at the horizontal one's end
    creator.SplitSegmentsOfPolylines();
    auto it = creator.GetPolylines().begin();
    EXPECT_EQ(it->GetPointsNum(), 3);
    EXPECT_TRUE(it->Points()[1].isEqualTo(QvGePoint2d(5, 5)));
    ++it;
    EXPECT_EQ(it->GetPointsNum(), 3);
    ++it;
    EXPECT_EQ(it->GetPointsNum(), 2);  // the crossing lies at its own end
    ++it;
    EXPECT_EQ(it->GetPointsNum(), 3);  // split where the horizontal one ends
}

TEST(PolygonCreator, SimpleJoinDropsOpenAndDegenerateChains) {
    PolygonCreator creator;
    const Polyline a = MakeLine({{0, 0}, {10, 0}});
    creator.AddPolyline(&a);
    const Polyline b = MakeLine({{10, 10}, {10, 0}});  // last meets last: reversed
    const Polyline c = MakeLine({{10, 10}, {0, 10}, {0, 0}});
    const Polyline open = MakeLine({{50, 50}, {60, 50}, {60, 60}});
    const Polyline flat = MakeLine({{100, 0}, {110, 0}, {100, 0}});
    creator.AddPolyline(&b);
    creator.AddPolyline(&c);
    creator.AddPolyline(&open);
    creator.AddPolyline(&flat);
    creator.JoinIntoPolygonsSimple();
    ASSERT_EQ(creator.GetPolygons().size(), 1u);
    EXPECT_EQ(creator.GetPolygons()[0].GetPointsNum(), 4);
    EXPECT_NEAR(std::fabs(Area(creator.GetPolygons()[0])), 100.0, 1e-9);
}

TEST(PolygonCreator, RemovesInnerKeepsTouching) {
    TestCreator creator;
    creator.Result() = {Rect(0, 0, 10, 10), Rect(2, 2, 4, 4), Rect(10, 0, 20, 10)};
    creator.CheckAndRemoveInnerPolygons();
    ASSERT_EQ(creator.GetPolygons().size(), 2u);
    for (const Polygon& p : creator.GetPolygons()) {
        EXPECT_NEAR(Area(p), 100.0, 1e-9);
    }
}

TEST(PolygonCreator, MergeSquaresWithCommonEdge) {
    struct Case {
        const char* name;
        bool reverseSecond;
    } cases[] = {{"opposite ways", false}, {"same way", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Polygon a = Rect(0, 0, 1, 1);
        Polygon b = Rect(1, 0, 2, 1);
        if (c.reverseSecond) {
            b.Reverse();
        }
        ASSERT_TRUE(TestCreator::MergeContoursWithCommonSegment(a, b));
        EXPECT_EQ(a.GetPointsNum(), 6);
        EXPECT_NEAR(std::fabs(Area(a)), 2.0, 1e-12);
        const QvDbExtents box = a.GetGeomExtents();
        EXPECT_DOUBLE_EQ(box.maxPoint().x, 2.0);
        int onLongSides = 0;
        for (int i = 0; i < a.GetPointsNum(); ++i) {
            onLongSides += a.Points()[i].x == 1.0 ? 1 : 0;
        }
        EXPECT_EQ(onLongSides, 2);
    }
    Polygon far = Rect(5, 5, 6, 6);
    Polygon a = Rect(0, 0, 1, 1);
    EXPECT_FALSE(TestCreator::MergeContoursWithCommonSegment(a, far));
}

TEST(PolygonCreator, MergePolygonsLeavesUnrelatedApart) {
    std::vector<Polygon> polygons = {Rect(0, 0, 1, 1), Rect(5, 5, 6, 6), Rect(1, 0, 2, 1)};
    PolygonCreator::MergePolygons(polygons);
    ASSERT_EQ(polygons.size(), 2u);
    std::vector<double> areas;
    for (const Polygon& p : polygons) {
        areas.push_back(std::fabs(Area(p)));
    }
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 1.0, 1e-12);
    EXPECT_NEAR(areas[1], 2.0, 1e-12);
}

TEST(PolygonCreator, JoinAdjacentTracesOutlineClockwise) {
    TestCreator creator;
    creator.Result() = {Rect(0, 0, 1, 1), Rect(1, 0, 2, 1), Rect(2, 0, 3, 1)};
    ASSERT_TRUE(creator.JoinAdjacentPolygons());
    ASSERT_EQ(creator.GetPolygons().size(), 1u);
    const Polygon& outline = creator.GetPolygons()[0];
    EXPECT_FALSE(outline.IsCounterClockwise());
    EXPECT_NEAR(std::fabs(Area(outline)), 3.0, 1e-12);
    EXPECT_EQ(outline.Points()[0], QvGePoint2d(0, 0));
    EXPECT_EQ(outline.Points()[1], QvGePoint2d(0, 1));
    const QvDbExtents box = outline.GetGeomExtents();
    EXPECT_DOUBLE_EQ(box.maxPoint().x, 3.0);

    TestCreator empty;
    EXPECT_FALSE(empty.JoinAdjacentPolygons());
}

TEST(PolygonCreator, FurthestLeftSegmentRunsUpwards) {
    const Polygon square = Rect(0, 0, 1, 1);
    const auto edge = TestCreator::FindFurthestLeftSegment(&square);
    ASSERT_TRUE(edge.IsSet());
    EXPECT_EQ(edge.Start(), QvGePoint2d(0, 0));
    EXPECT_EQ(edge.End(), QvGePoint2d(0, 1));
    EXPECT_TRUE(edge.reversed);
    EXPECT_FALSE(TestCreator::FindFurthestLeftSegment(nullptr).IsSet());

    std::vector<PolygonCreator::JoinSegment> edges;
    EXPECT_TRUE(TestCreator::AddAdjacentSegments(QvGePoint2d(1, 1), square, edges));
    EXPECT_EQ(edges.size(), 2u);
    edges.clear();
    EXPECT_FALSE(TestCreator::AddAdjacentSegments(QvGePoint2d(1, 0.5), square, edges));
    EXPECT_EQ(edges.size(), 2u);
}

TEST(PolygonCreator, AddPolylineInputs) {
    PolygonCreator creator;
    creator.AddPolyline(static_cast<const Polyline*>(nullptr));
    const Polyline empty;
    creator.AddPolyline(&empty);
    creator.AddPolyline(static_cast<const std::vector<QvGePoint2d>*>(nullptr), nullptr);
    EXPECT_TRUE(creator.GetPolylines().empty());
    const std::vector<QvGePoint2d> pts = {{0, 0}, {1, 0}, {1, 1}};
    const std::vector<double> bulges = {0.5, 0.25, 0.1, 0.9};
    creator.AddPolyline(&pts, &bulges);
    ASSERT_EQ(creator.GetPolylines().size(), 1u);
    EXPECT_EQ(creator.GetPolylines().front().Bulges().length(), 3);
    EXPECT_DOUBLE_EQ(creator.GetPolylines().front().Bulges()[2], 0.1);

    QvArray<QvGePoint2d> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    creator.AddPolygon(square, 2);
    creator.AddPolygon(QvArray<QvGePoint2d>{{0, 0}, {1, 0}}, 1);
    ASSERT_EQ(creator.GetPolygons().size(), 1u);
    EXPECT_EQ(creator.GetPolygons()[0].GetOuterCount(), 2);
}

}  // namespace
