// Vertices, straight edges and snap points of stored bodies.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sharedmodel/zeftbody.h"

namespace {

using OvkModeler::Body;
using OvkModeler::Point3d;
using OvkModeler::Vector3d;

// Owns the segments the collections hand out.
struct Segments {
    QvArray<QvGeLineSeg3d*> list;
    ~Segments() {
        for (int i = 0; i < list.length(); ++i) {
            delete list[i];
        }
    }
    int length() const { return list.length(); }
    double total() const {
        double sum = 0.0;
        for (int i = 0; i < list.length(); ++i) {
            sum += list[i]->startPoint().distanceTo(list[i]->endPoint());
        }
        return sum;
    }
};

ZeFTBody Box() {
    return ZeFTBody(Body::box(Point3d(0, 0, 0), Vector3d(1, 2, 3)));
}

// An L-shaped extrusion along z: its two re-entrant faces lie in no plane of the hull.
ZeFTBody LShape() {
    const QvGePoint3d outline[6] = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0},
                                    {1, 1, 0}, {1, 4, 0}, {0, 4, 0}};
    ZeFTBody body;
    body.Extrusion(outline, nullptr, 6, QvGeVector3d(0, 0, 1), QvGeVector3d(0, 0, 2));
    return body;
}

TEST(BodyEdgesTest, VerticesAndMidPoints) {
    QvArray<QvGePoint3d> points;
    Box().GetVertices(points);
    EXPECT_EQ(points.length(), 8);
    QvArray<QvGePoint3d> mids;
    Box().GetEdgeMidPoints(mids);
    EXPECT_EQ(mids.length(), 24);  // 12 edges seen from both faces
    QvArray<QvGePoint3d> none;
    ZeFTBody().GetVertices(none);
    ZeFTBody().GetEdgeMidPoints(none);
    EXPECT_EQ(none.length(), 0);
}

TEST(BodyEdgesTest, DirectionFilterAndMerging) {
    // Each edge comes from two faces and merges with itself: 12 segments, 8 without the
    // vertical ones.
    Segments all;
    Box().GetEdges(all.list, QvGeVector3d(0, 0, 0));
    EXPECT_EQ(all.length(), 12);
    EXPECT_NEAR(all.total(), 4 * (1 + 2 + 3), 1e-9);
    Segments flat;
    Box().GetEdges(flat.list, QvGeVector3d(0, 0, 1));
    EXPECT_EQ(flat.length(), 8);
    EXPECT_NEAR(flat.total(), 4 * (1 + 2), 1e-9);
    Segments none;
    ZeFTBody().GetEdges(none.list, QvGeVector3d());
    EXPECT_EQ(none.length(), 0);
}

TEST(BodyEdgesTest, CollinearSegmentsMergeWithAnExistingOne) {
    Segments segs;
    segs.list.append(new QvGeLineSeg3d(QvGePoint3d(0, 0, 3), QvGePoint3d(-5, 0, 3)));
    // The box's top edge along x at y = 0 runs from x = 0 to 1; it joins the one already there.
    Box().GetEdges(segs.list, QvGeVector3d(0, 0, 1));
    EXPECT_EQ(segs.length(), 8);
    EXPECT_NEAR(segs.list[0]->startPoint().distanceTo(segs.list[0]->endPoint()), 6.0, 1e-9);
}

TEST(BodyEdgesTest, OuterAndInnerFaces) {
    Segments outer;
    Box().GetEdgesOuter(outer.list, QvGeVector3d());
    EXPECT_EQ(outer.length(), 12);
    Segments inner;
    Box().GetEdgesInner(inner.list, QvGeVector3d());
    EXPECT_EQ(inner.length(), 0);

    // The two re-entrant faces of the L: their edges, the shared vertical one merged.
    Segments lInner;
    LShape().GetEdgesInner(lInner.list, QvGeVector3d());
    EXPECT_EQ(lInner.length(), 7);
    EXPECT_NEAR(lInner.total(), 2 * 3 + 2 * 3 + 3 * 2, 1e-9);
}

TEST(BodyEdgesTest, EdgesOnTheHullOfAnotherBody) {
    // The L's own hull: its outline edges that lie on hull edges.
    Segments own;
    const ZeFTBody l = LShape();
    l.GetEdgesConvexHull(own.list, l, QvGeVector3d(0, 0, 1));
    // On both caps the outer sides 4 and 4 (x = 0, y = 0) and the short ends 1 and 1 lie on
    // hull edges; the diagonal of the hull touches only corners. Each hull edge is met from
    // both hull faces along it, and merging works within one hull face: every stretch twice.
    EXPECT_EQ(own.length(), 16);
    EXPECT_NEAR(own.total(), 2 * 2 * (4 + 4 + 1 + 1), 1e-9);
    // Vertical edges are filtered out by the direction; without it they join in.
    Segments all;
    l.GetEdgesConvexHull(all.list, l, QvGeVector3d());
    EXPECT_GT(all.total(), own.total());
    Segments none;
    l.GetEdgesConvexHull(none.list, ZeFTBody(), QvGeVector3d());
    EXPECT_EQ(none.length(), 0);
}

TEST(BodyEdgesTest, SnapPointsByMode) {
    const ZeFTBody box = Box();
    const QvGeMatrix3d identity;
    struct Case {
        QvDb::OsnapMode mode;
        int count;
    };
    for (const Case& c : {Case{QvDb::kOsModeEnd, 48}, Case{QvDb::kOsModeMid, 24},
                          Case{QvDb::kOsModeCen, 0}, Case{QvDb::kOsModeNear, 24}}) {
        QvArray<QvGePoint3d> points;
        box.GetSnapPoints(c.mode, QvGePoint3d(0.5, 0.5, 10), QvGePoint3d(), identity, points,
                          identity);
        EXPECT_EQ(points.length(), c.count) << c.mode;
    }
    // Perpendicular from a point beside the middle of the x edges: their feet only.
    QvArray<QvGePoint3d> feet;
    box.GetSnapPoints(QvDb::kOsModePerp, QvGePoint3d(), QvGePoint3d(0.25, -7, -7), identity, feet,
                      identity);
    EXPECT_EQ(feet.length(), 8);  // the 4 edges along x, each from two faces
    for (int i = 0; i < feet.length(); ++i) {
        EXPECT_NEAR(feet[i].x, 0.25, 1e-12);
    }
    // The placement moves every point.
    QvGeMatrix3d shift;
    shift(0, 3) = 100.0;
    QvArray<QvGePoint3d> moved;
    box.GetSnapPoints(QvDb::kOsModeEnd, QvGePoint3d(), QvGePoint3d(), identity, moved, shift);
    for (int i = 0; i < moved.length(); ++i) {
        EXPECT_GE(moved[i].x, 100.0);
    }
}

}  // namespace
