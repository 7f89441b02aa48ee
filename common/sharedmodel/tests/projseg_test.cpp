#include <gtest/gtest.h>

#include "sharedmodel/geeps.h"
#include "sharedmodel/polygon.h"
#include "sharedmodel/polygonview.h"
#include "sharedmodel/projseg.h"
#include "sharedmodel/projsegsplit.h"

using ZeftGe::Color;
using ZeftGe::ProjectionSegment;
using P2 = QvGePoint2d;
using P3 = QvGePoint3d;

namespace {

OvkModeler::Face* fakeFace() {
    static int anchor = 0;
    return reinterpret_cast<OvkModeler::Face*>(&anchor);
}

ProjectionSegment piece(P3 s, P3 e, short flags = 5, long hash = 77) {
    return ProjectionSegment(s, e, 0.0, flags, Color(3, 4), hash, fakeFace(), fakeFace());
}

}  // namespace

TEST(ColorPair, OrderAndReplace) {
    EXPECT_TRUE(Color(5).Has(5));
    EXPECT_FALSE(Color(5, 7) == Color(7, 5));
    EXPECT_TRUE(Color(5, 7) != Color(7, 5));
    Color both(5, 5);
    both.Replace(5, 9);
    EXPECT_EQ(both, Color(9, 9));
    Color one(5, 7);
    one.Replace(5, 9);
    EXPECT_EQ(one, Color(9, 7));
    EXPECT_EQ(Color(), Color(0, 0));
}

TEST(ProjectionSegment, DivideInterpolatesDepth) {
    ProjectionSegment s = piece(P3(0, 0, 0), P3(10, 0, 10));
    ProjectionSegment rest;
    s.Divide(P2(5, 0), rest);
    EXPECT_EQ(s.StartDepth(), 0.0);
    EXPECT_DOUBLE_EQ(s.EndDepth(), 5.0);
    EXPECT_DOUBLE_EQ(rest.StartDepth(), 5.0);
    EXPECT_EQ(rest.EndDepth(), 10.0);
    EXPECT_EQ(rest.Seg().PtBeg(), P2(5, 0));
    EXPECT_EQ(rest.Flags(), 5);
    EXPECT_EQ(rest.CurveHash(), 77);
    EXPECT_EQ(rest.GetColor(), Color(3, 4));
    EXPECT_EQ(rest.FirstFace(), nullptr);

    ProjectionSegment first, second;
    piece(P3(0, 0, 2), P3(10, 0, 12)).Divide(P2(2.5, 0), first, second);
    EXPECT_DOUBLE_EQ(first.EndDepth(), 4.5);
    EXPECT_DOUBLE_EQ(second.StartDepth(), 4.5);
    EXPECT_EQ(second.EndDepth(), 12.0);

    ProjectionSegment tiny = piece(P3(0, 0, 1), P3(1e-8, 0, 9));
    ProjectionSegment tinyRest;
    tiny.Divide(P2(0.5e-8, 0), tinyRest);
    EXPECT_EQ(tinyRest.StartDepth(), 1.0);

    // An arc stays whole: the cut depth is its end depth.
    ProjectionSegment arc(P3(0, 0, 0), P3(10, 0, 10), 0.5, 1, Color(), 0, nullptr, nullptr);
    ProjectionSegment arcRest;
    arc.Divide(P2(5, -2), arcRest);
    EXPECT_EQ(arc.Seg().PtEnd(), P2(10, 0));
    EXPECT_EQ(arc.EndDepth(), 10.0);
}

TEST(ProjectionSegment, IsAboveWithinTheEngineeringTolerance) {
    const ProjectionSegment low = piece(P3(0, 0, 0), P3(1, 0, 0));   // key 0
    const ProjectionSegment near = piece(P3(0, 0, 1), P3(1, 0, 2));  // key 2.5
    const ProjectionSegment far = piece(P3(0, 0, 2), P3(1, 0, 2));   // key 4
    EXPECT_TRUE(low.IsAbove(near));
    EXPECT_TRUE(near.IsAbove(low));
    EXPECT_FALSE(low.IsAbove(far));
    EXPECT_TRUE(far.IsAbove(low));
}

TEST(ProjectionSegment, PriorityExtentsAndPointOrder) {
    EXPECT_EQ(piece(P3(), P3(1, 0, 0), 5).GetPriority(), 300);
    EXPECT_EQ(piece(P3(), P3(1, 0, 0), 1).GetPriority(), 237);
    EXPECT_EQ(piece(P3(), P3(1, 0, 0), 0x1a).GetPriority(), 50);
    QvDbExtents ext;
    ASSERT_TRUE(piece(P3(3, 1, 2), P3(1, 4, -1)).GetGeomExtents(ext));
    EXPECT_EQ(ext.minPoint(), P3(1, 1, -1));
    EXPECT_EQ(ext.maxPoint(), P3(3, 4, 2));

    EXPECT_FALSE(ZeftGe::Extents2d(QvDbExtents(P3(1, 1, 1), P3(-1, -1, -1))).valid);
    const ZeftGe::Extents2d box(QvDbExtents(P3(0, 0, 5), P3(2, 3, 6)));
    EXPECT_TRUE(box.valid);
    EXPECT_EQ(static_cast<QvDbExtents>(box).maxPoint(), P3(2, 3, 0));

    EXPECT_TRUE(ZeftGe::Point2dLess(P2(0, 5), P2(1, 0)));
    EXPECT_TRUE(ZeftGe::Point2dLess(P2(0.000001, 5), P2(0, 6)));
    EXPECT_FALSE(ZeftGe::Point2dLess(P2(0, 0), P2(0.000001, 0.000001)));
    EXPECT_FALSE(ZeftGe::Point2dLess(P2(0.000001, 0.000001), P2(0, 0)));
}

TEST(ProjectionSegmentSplitter, Arrangements) {
    ProjectionSegmentSplitter splitter;
    const struct {
        const char* name;
        ProjectionSegment a, b;
        bool split;
        std::vector<std::pair<double, bool>> firstEnds;  // end x and overlap flag per piece
        std::vector<std::pair<double, bool>> secondEnds;
    } cases[] = {
        {"identical",
         piece(P3(0, 0, 0), P3(100, 0, 0)),
         piece(P3(0, 0, 0), P3(100, 0, 0)),
         true,
         {{100, true}},
         {{100, true}}},
        {"a inside b",
         piece(P3(20, 0, 0), P3(60, 0, 0)),
         piece(P3(0, 0, 0), P3(100, 0, 0)),
         true,
         {{60, true}},
         {{20, false}, {60, true}, {100, false}}},
        {"b inside a",
         piece(P3(0, 0, 0), P3(100, 0, 0)),
         piece(P3(20, 0, 0), P3(60, 0, 0)),
         true,
         {{20, false}, {60, true}, {100, false}},
         {{60, true}}},
        {"b before a",
         piece(P3(50, 0, 0), P3(150, 0, 0)),
         piece(P3(0, 0, 0), P3(100, 0, 0)),
         true,
         {{100, true}, {150, false}},
         {{50, false}, {100, true}}},
        {"a before b",
         piece(P3(0, 0, 0), P3(100, 0, 0)),
         piece(P3(50, 0, 0), P3(150, 0, 0)),
         true,
         {{50, false}, {100, true}},
         {{100, true}, {150, false}}},
        {"b reversed",
         piece(P3(0, 0, 0), P3(100, 0, 0)),
         piece(P3(150, 0, 0), P3(50, 0, 0)),
         true,
         {{50, false}, {100, true}},
         {{100, true}, {150, false}}},
        {"touching",
         piece(P3(0, 0, 0), P3(100, 0, 0)),
         piece(P3(100, 0, 0), P3(200, 0, 0)),
         false,
         {},
         {}},
        {"overlap within tolerance",
         piece(P3(0, 0, 0), P3(100, 0, 0)),
         piece(P3(97, 0, 0), P3(200, 0, 0)),
         false,
         {},
         {}},
        {"parallel 5 apart",
         piece(P3(0, 0, 0), P3(100, 0, 0)),
         piece(P3(0, 5, 0), P3(100, 5, 0)),
         false,
         {},
         {}},
        {"3 degrees off",
         piece(P3(0, 0, 0), P3(100, 0, 0)),
         piece(P3(0, 0, 0), P3(100, 5.2408, 0)),
         false,
         {},
         {}},
        {"short end piece dropped",
         piece(P3(0, 0, 0), P3(100, 0, 0)),
         piece(P3(3, 0, 0), P3(100, 0, 0)),
         true,
         {{100, true}},
         {{100, true}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(splitter.Split(k.a, k.b), k.split);
        auto check = [](const std::vector<ProjectionSegmentSplitter::Piece>& got,
                        const std::vector<std::pair<double, bool>>& expected) {
            ASSERT_EQ(got.size(), expected.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_NEAR(got[i].segment.Seg().PtEnd().x, expected[i].first, 1e-9) << i;
                EXPECT_EQ(got[i].overlap, expected[i].second) << i;
            }
        };
        check(splitter.m_first, k.firstEnds);
        check(splitter.m_second, k.secondEnds);
    }
}

TEST(ProjectionSegmentSplitter, ReversedPieceKeepsItsGivenStartDepth) {
    ProjectionSegmentSplitter splitter;
    ASSERT_TRUE(
        splitter.Split(piece(P3(0, 0, 0), P3(100, 0, 0)), piece(P3(150, 0, 10), P3(50, 0, 20))));
    ASSERT_EQ(splitter.m_second.size(), 2u);
    // The reversed 2D segment starts at x = 50 but its depths run from b's start depth.
    EXPECT_EQ(splitter.m_second[0].segment.StartDepth(), 10.0);
    EXPECT_DOUBLE_EQ(splitter.m_second[0].segment.EndDepth(), 15.0);
    EXPECT_EQ(splitter.m_second[0].segment.FirstFace(), nullptr);
}

TEST(ProjectionSegment, ToPolylineAndClip) {
    const ProjectionSegment s = piece(P3(-5, 5, 1), P3(5, 5, 3), 5, 77);
    const ZeftGe::ProjectionPolyline pl = s.ToPolyline();
    EXPECT_EQ(pl.GetPointsNum(), 2);
    EXPECT_EQ(pl.GetFlags(), 5);
    EXPECT_EQ(pl.GetCurveKey(), 77);
    EXPECT_EQ(pl.GetColor(), Color(3, 4));

    QvArray<P2> square;
    for (const P2& p : {P2(0, 0), P2(10, 0), P2(10, 10), P2(0, 10), P2(0, 0)}) square.append(p);
    const ZeftGe::Polygon polygon{ZeftGe::Polyline(square)};
    std::vector<ProjectionSegment> inside{piece(P3(), P3(1, 1, 1))};
    std::vector<ProjectionSegment> outside;
    ASSERT_TRUE(s.ClipByPolygon(polygon, &inside, &outside));
    ASSERT_EQ(inside.size(), 1u);
    ASSERT_EQ(outside.size(), 1u);
    // Every part keeps the piece's own fields.
    EXPECT_NEAR(inside[0].Seg().PtBeg().x + inside[0].Seg().PtEnd().x, 5.0, 1e-9);
    EXPECT_EQ(inside[0].StartDepth(), 1.0);
    EXPECT_EQ(inside[0].EndDepth(), 3.0);
    EXPECT_EQ(inside[0].CurveHash(), 77);
    EXPECT_EQ(inside[0].FirstFace(), s.FirstFace());
    EXPECT_TRUE(s.ClipByPolygon(polygon, nullptr, &outside));

    const ProjectionSegment away = piece(P3(20, 20, 0), P3(30, 20, 0));
    std::vector<ProjectionSegment> untouched{away};
    EXPECT_FALSE(away.ClipByPolygon(polygon, &untouched, nullptr));
    EXPECT_EQ(untouched.size(), 1u);
}
