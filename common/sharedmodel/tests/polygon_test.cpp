#include "sharedmodel/polygon.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "sharedmodel/geeps.h"

namespace {

using ZeftGe::Polygon;
using ZeftGe::Polyline;
using ZeftGe::Segment;

Polyline MakeLine(std::initializer_list<QvGePoint2d> points) {
    QvArray<QvGePoint2d> pts;
    for (const QvGePoint2d& p : points) {
        pts.append(p);
    }
    return Polyline(pts);
}

Polygon MakePolygon(std::initializer_list<QvGePoint2d> points) {
    return Polygon(MakeLine(points));
}

Polygon Square(double size = 10.0) {
    return MakePolygon({{0, 0}, {size, 0}, {size, size}, {0, size}});
}

TEST(Polygon, LensOfTwoVerticesHasNoSegments) {
    QvArray<QvGePoint2d> pts{{0, 0}, {10, 0}};
    QvArray<double> bulges{1.0, 1.0};
    Polygon lens(Polyline(pts, bulges));
    EXPECT_EQ(lens.GetSegNum(), 0);
    EXPECT_TRUE(lens.IsEmpty());
    EXPECT_TRUE(lens.IsNil());
    for (bool interior : {true, false}) {
        for (bool boundary : {true, false}) {
            EXPECT_FALSE(lens.IsPointInside(QvGePoint2d(5, -1), interior, boundary));
        }
    }
}

TEST(Polygon, NormalizeDropsRepeatedFirstVertex) {
    Polygon p = MakePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    EXPECT_EQ(p.GetPointsNum(), 4);
    EXPECT_EQ(p.GetSegNum(), 4);
    EXPECT_TRUE(p.IsNormalized());
}

struct InsideCase {
    const char* name;
    QvGePoint2d point;
    bool strict;     // (true, false)
    bool inclusive;  // (true, true)
    bool boundary;   // (false, true)
};

TEST(Polygon, PointInsideTable) {
    const Polygon square = Square();
    const InsideCase cases[] = {
        {"centre", {5, 5}, true, true, false},
        {"outside right", {15, 5}, false, false, false},
        {"outside left, ray crosses twice", {-5, 5}, false, false, false},
        {"on bottom edge", {5, 0}, false, true, true},
        {"on right edge", {10, 3}, false, true, true},
        {"on a vertex", {10, 10}, false, true, true},
        {"within tolerance of an edge", {5, 10.0005}, false, true, true},
        {"ray along the bottom edge line, outside", {-5, 0}, false, false, false},
        {"ray through the top corners, outside", {-5, 10}, false, false, false},
        {"just inside near the corner", {9.99, 9.99}, true, true, false},
    };
    for (const InsideCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(square.IsPointInside(c.point, true, false), c.strict);
        EXPECT_EQ(square.IsPointInside(c.point, true, true), c.inclusive);
        EXPECT_EQ(square.IsPointInside(c.point, false, true), c.boundary);
        EXPECT_FALSE(square.IsPointInside(c.point, false, false));
    }
}

TEST(Polygon, RayThroughVertexCountsOnce) {
    // The ray from the centre of a diamond passes through its right corner.
    const Polygon diamond = MakePolygon({{0, -5}, {5, 0}, {0, 5}, {-5, 0}});
    EXPECT_TRUE(diamond.IsPointInside(QvGePoint2d(0, 0), true, false));
    EXPECT_FALSE(diamond.IsPointInside(QvGePoint2d(-6, 0), true, false));
    // Starting on the ray's line: vertex 0 lies on it.
    const Polygon shifted = MakePolygon({{5, 0}, {0, 5}, {-5, 0}, {0, -5}});
    EXPECT_TRUE(shifted.IsPointInside(QvGePoint2d(0, 0), true, false));
    // A notch whose bottom edge lies on the ray: the run is judged by its neighbours.
    const Polygon notch =
        MakePolygon({{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 5}, {3, 5}, {3, 10}, {0, 10}});
    EXPECT_TRUE(notch.IsPointInside(QvGePoint2d(1, 5), true, false));
    EXPECT_FALSE(notch.IsPointInside(QvGePoint2d(5, 7), true, false));
    EXPECT_TRUE(notch.IsPointInside(QvGePoint2d(5, 3), true, false));
}

TEST(Polygon, UnnormalisedAnswersFalse) {
    const Polygon raw(MakeLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), true);
    EXPECT_FALSE(raw.IsPointInside(QvGePoint2d(5, 5), true, true));
    Polygon marked = raw;
    marked.SetNormalized();
    EXPECT_TRUE(marked.IsPointInside(QvGePoint2d(5, 5), true, true));
}

TEST(Polygon, SegmentIndexWraps) {
    const Polygon square = Square();
    struct Case {
        int index;
        QvGePoint2d start;
    } cases[] = {{-1, {0, 10}}, {5, {10, 0}}, {3, {0, 10}}, {-5, {0, 10}}, {0, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(square.GetSegment(c.index).PtBeg(), c.start);
    }
    EXPECT_EQ(square.GetSegment(3).PtEnd(), QvGePoint2d(0, 0));
    EXPECT_EQ(Polygon().GetSegment(2).PtEnd(), QvGePoint2d(0, 0));
}

TEST(Polygon, SetSegmentGrowsBulgesOnlyWhenNeeded) {
    Polygon square = Square();
    Segment s(QvGePoint2d(0, 10), QvGePoint2d(0, 0), 0.0);
    ASSERT_TRUE(square.SetSegment(3, s));
    EXPECT_EQ(square.Bulges().length(), 0);
    s.SetBulge(0.5);
    ASSERT_TRUE(square.SetSegment(-1 + 4, s));
    EXPECT_EQ(square.Bulges().length(), 4);
    EXPECT_DOUBLE_EQ(square.GetSegment(3).Bulge(), 0.5);
    EXPECT_FALSE(square.SetSegment(-1, s));
    EXPECT_FALSE(Polygon().SetSegment(0, s));
}

TEST(Polygon, Orientation) {
    EXPECT_TRUE(Square().IsCounterClockwise());
    Polygon cw = Square();
    cw.Reverse();
    EXPECT_FALSE(cw.IsCounterClockwise());
    EXPECT_FALSE(Polygon().IsCounterClockwise());
}

TEST(Polygon, CutWrapsAndClearsBulgeBefore) {
    QvArray<QvGePoint2d> pts{{0, 0}, {10, 0}, {12, 5}, {10, 10}, {0, 10}};
    QvArray<double> bulges{0.1, 0.2, 0.3, 0.4, 0.5};
    Polygon p(Polyline(pts, bulges));
    ASSERT_EQ(p.GetPointsNum(), 5);
    const QvDbExtents before = p.GetGeomExtents();
    EXPECT_DOUBLE_EQ(before.maxPoint().x, 12.0);
    p.Cut(3, 1);  // removes vertices 3, 4 and 0
    ASSERT_EQ(p.GetPointsNum(), 2);
    EXPECT_EQ(p.Points()[0], QvGePoint2d(10, 0));
    EXPECT_EQ(p.Points()[1], QvGePoint2d(12, 5));
    EXPECT_DOUBLE_EQ(p.Bulges(true)[0], 0.2);
    EXPECT_DOUBLE_EQ(p.Bulges(true)[1], 0.0);  // the former vertex 2 now leads elsewhere
    const QvDbExtents after = p.GetGeomExtents();
    EXPECT_DOUBLE_EQ(after.minPoint().x, 10.0);
}

TEST(Polygon, ReindexRotatesBulgesAndAttributes) {
    QvArray<QvGePoint2d> pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    QvArray<double> bulges{0.0, 0.3};
    Polygon p(Polyline(pts, bulges));
    p.Attrs().append(7);
    p.Reindex(1);
    EXPECT_EQ(p.Points()[0], QvGePoint2d(10, 0));
    EXPECT_DOUBLE_EQ(p.GetSegment(0).Bulge(), 0.3);
    EXPECT_EQ(p.GetSegment(3).Attr(), 7);
    const Polygon copy = p;
    p.Reindex(4);
    p.Reindex(-1);
    EXPECT_EQ(p.Points()[0], copy.Points()[0]);
}

TEST(Polygon, ShiftEdgesOutwardsInwardsAndTooFar) {
    Polygon square = Square();
    ASSERT_TRUE(square.ShiftEdges(1.0));
    QvGePoint2d lo, hi;
    square.GetGeomExtents(lo, hi);
    EXPECT_NEAR(lo.x, -1.0, 1e-9);
    EXPECT_NEAR(hi.y, 11.0, 1e-9);

    Polygon cw = Square();
    cw.Reverse();
    ASSERT_TRUE(cw.ShiftEdges(-2.0));
    cw.GetGeomExtents(lo, hi);
    EXPECT_NEAR(lo.x, 2.0, 1e-9);
    EXPECT_NEAR(hi.x, 8.0, 1e-9);

    Polygon tiny = Square();
    EXPECT_TRUE(tiny.ShiftEdges(0.0005));
    EXPECT_EQ(tiny.Points()[0], QvGePoint2d(0, 0));

    Polygon thin = MakePolygon({{0, 0}, {10, 0}, {10, 1}, {0, 1}});
    EXPECT_FALSE(thin.ShiftEdges(-0.6));
    EXPECT_EQ(thin.GetPointsNum(), 4);
    EXPECT_EQ(thin.Points()[2], QvGePoint2d(10, 1));
}

TEST(Polygon, FigureEightSplitsIntoTwoTriangles) {
    const Polygon eight(MakeLine({{0, 0}, {10, 10}, {10, 0}, {0, 10}}));
    std::vector<Polygon> parts;
    ASSERT_TRUE(eight.CheckSelfIntersections(parts));
    ASSERT_EQ(parts.size(), 2u);
    for (const Polygon& part : parts) {
        EXPECT_EQ(part.GetPointsNum(), 3);
        bool hasCrossing = false;
        for (int i = 0; i < part.GetPointsNum(); ++i) {
            hasCrossing = hasCrossing || part.Points()[i].isEqualTo(QvGePoint2d(5, 5));
        }
        EXPECT_TRUE(hasCrossing);
    }
    std::vector<Polygon> untouched(1);
    EXPECT_FALSE(Square().CheckSelfIntersections(untouched));
    EXPECT_EQ(untouched.size(), 1u);
}

TEST(Polygon, SelfTouchingAtVertexSplits) {
    // Two squares meeting in the point (10, 10), walked as one contour.
    const Polygon bowtie =
        MakePolygon({{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}});
    std::vector<Polygon> parts;
    ASSERT_TRUE(bowtie.CheckSelfIntersections(parts));
    ASSERT_EQ(parts.size(), 2u);
    for (const Polygon& part : parts) {
        EXPECT_EQ(part.GetPointsNum(), 4);
    }
}

TEST(Polygon, InterferenceClassification) {
    const Polygon outer = Square();
    const Polygon inner = MakePolygon({{2, 2}, {4, 2}, {4, 4}, {2, 4}});
    const Polygon crossing = MakePolygon({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    const Polygon apart = MakePolygon({{20, 20}, {30, 20}, {30, 30}, {20, 30}});
    const Polygon touching = MakePolygon({{10, 0}, {20, 0}, {20, 10}, {10, 10}});

    QvGePoint2d point;
    int mine = 5, theirs = 5;
    EXPECT_EQ(outer.CheckInterfering(inner, &point, &mine, &theirs), Polygon::eOtherInside);
    EXPECT_EQ(point, QvGePoint2d(2, 2));
    EXPECT_EQ(theirs, 0);
    EXPECT_EQ(mine, -1);
    EXPECT_EQ(inner.CheckInterfering(outer, nullptr, nullptr, nullptr), Polygon::eInsideOther);
    EXPECT_EQ(outer.CheckInterfering(crossing, &point, &mine, &theirs), Polygon::eBoundaries);
    EXPECT_EQ(outer.CheckInterfering(apart, &point, &mine, &theirs), Polygon::eNoInterfere);
    EXPECT_EQ(mine, -1);
    EXPECT_EQ(outer.CheckInterfering(touching, &point, &mine, &theirs), Polygon::eBoundaries);
    EXPECT_EQ(outer.CheckInterfering(Polygon(), &point, &mine, &theirs), Polygon::eNoInterfere);

    EXPECT_TRUE(outer.Interfere(inner, true));
    EXPECT_TRUE(outer.Interfere(crossing, true));
    EXPECT_FALSE(outer.Interfere(apart, false));
    EXPECT_TRUE(outer.Interfere(touching, false));
    EXPECT_TRUE(outer.Interfere(touching, true));  // corners meet end to end
    EXPECT_TRUE(crossing.IsAnyVertexInside(outer));
    EXPECT_FALSE(outer.IsAnyVertexInside(inner));
    EXPECT_FALSE(touching.IsAnyVertexInside(outer));  // boundary is not strictly inside
    EXPECT_TRUE(inner.IsAnyVertexInside(outer));
}

TEST(Polygon, RectInside) {
    const Polygon square = Square();
    EXPECT_TRUE(square.IsRectInside(QvGePoint2d(1, 1), QvGePoint2d(9, 9)));
    EXPECT_FALSE(square.IsRectInside(QvGePoint2d(1, 1), QvGePoint2d(10, 9)));  // touches an edge
    EXPECT_FALSE(square.IsRectInside(QvGePoint2d(1, 1), QvGePoint2d(12, 9)));
}

TEST(Polygon, SegmentInsideSplitsAtBoundary) {
    const Polygon square = Square();
    std::vector<Segment> in, out;
    EXPECT_FALSE(square.IsSegmentInside(Segment({20, 0}, {30, 0}), in, out));
    EXPECT_TRUE(square.IsSegmentInside(Segment({1, 1}, {9, 9}), in, out));
    ASSERT_EQ(in.size(), 1u);
    EXPECT_TRUE(out.empty());
    in.clear();
    ASSERT_TRUE(square.IsSegmentInside(Segment({15, 5}, {5, 5}), in, out));
    ASSERT_EQ(in.size(), 1u);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(in[0].PtBeg(), QvGePoint2d(10, 5));
    EXPECT_EQ(in[0].PtEnd(), QvGePoint2d(5, 5));
    EXPECT_EQ(out[0].PtBeg(), QvGePoint2d(15, 5));
}

TEST(Polygon, LineIntersectionReportsVertexOnce) {
    const Polygon diamond = MakePolygon({{0, -5}, {5, 0}, {0, 5}, {-5, 0}});
    std::vector<int> indices;
    std::vector<QvGePoint2d> points;
    ASSERT_TRUE(
        diamond.Intersects(QvGeLine2d(QvGePoint2d(0, 0), QvGeVector2d(1, 0)), &indices, &points));
    ASSERT_EQ(indices.size(), 2u);
    EXPECT_EQ(points[0], QvGePoint2d(5, 0));
    EXPECT_EQ(points[1], QvGePoint2d(-5, 0));
    EXPECT_FALSE(
        diamond.Intersects(QvGeLine2d(QvGePoint2d(0, 9), QvGeVector2d(1, 0)), &indices, nullptr));
    EXPECT_TRUE(indices.empty());
}

TEST(Polygon, ExtentsFollowEdits) {
    Polygon square = Square();
    EXPECT_DOUBLE_EQ(square.GetGeomExtents().maxPoint().x, 10.0);
    square.Scale(2.0);
    EXPECT_DOUBLE_EQ(square.GetGeomExtents().maxPoint().x, 20.0);
    ASSERT_TRUE(square.ShiftEdges(1.0));
    EXPECT_NEAR(square.GetGeomExtents().maxPoint().x, 21.0, 1e-9);
    EXPECT_TRUE(Polygon().GetGeomExtents().maxPoint().x < Polygon().GetGeomExtents().minPoint().x);
}

TEST(Polygon, GetPolylineFillsBulgesToVertexCount) {
    QvArray<QvGePoint2d> pts{{0, 0}, {10, 0}, {10, 10}};
    QvArray<double> bulges{0.25};
    const Polygon p(Polyline(pts, bulges));
    std::vector<QvGePoint2d> points{{1, 1}};
    std::vector<double> b{9.0};
    p.GetPolyline(points, b);
    ASSERT_EQ(points.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_DOUBLE_EQ(b[0], 0.25);
    EXPECT_DOUBLE_EQ(b[2], 0.0);
}

}  // namespace
