#include <gtest/gtest.h>

#include <qvhost/dbfiler.h>
#include <qvhost/geplane.h>

#include <cmath>
#include <vector>

#include "sharedmodel/polyline.h"

using ZeftGe::Polyline;
using ZeftGe::Segment;
using P = QvGePoint2d;

namespace {

Polyline make(std::initializer_list<P> points, std::initializer_list<double> bulges = {}) {
    QvArray<P> pts;
    for (const P& p : points) pts.append(p);
    QvArray<double> b;
    for (double v : bulges) b.append(v);
    return Polyline(pts, b);
}

std::vector<P> pointsOf(const Polyline& pl) {
    return std::vector<P>(pl.Points().begin(), pl.Points().end());
}

std::vector<double> bulgesOf(const Polyline& pl) {
    return std::vector<double>(pl.Bulges().begin(), pl.Bulges().end());
}

void expectPoints(const Polyline& pl, std::initializer_list<P> expected) {
    const std::vector<P> got = pointsOf(pl);
    ASSERT_EQ(got.size(), expected.size());
    std::size_t i = 0;
    for (const P& p : expected) {
        EXPECT_NEAR(got[i].x, p.x, 1e-9) << "vertex " << i;
        EXPECT_NEAR(got[i].y, p.y, 1e-9) << "vertex " << i;
        ++i;
    }
}

// The point of an arc segment at the given fraction of its included angle.
P arcPoint(const P& s, const P& e, double bulge, double fraction) {
    const P m((s.x + e.x) / 2, (s.y + e.y) / 2);
    const QvGeVector2d w(-(e.y - s.y) / 2, (e.x - s.x) / 2);
    const P c = m + w * ((1 - bulge * bulge) / (2 * bulge));
    QvGeVector2d v = s - c;
    v.rotateBy(4 * std::atan(bulge) * fraction);
    return c + v;
}

}  // namespace

TEST(Polyline, EmptyPolyline) {
    Polyline empty;
    QvDbExtents ext;
    EXPECT_EQ(empty.GetSegNum(), 0);
    EXPECT_FALSE(empty.GetGeomExtents(ext));
    EXPECT_FALSE(empty.IsPolygon());
    EXPECT_FALSE(empty.IsOverlappedBy(make({{0, 0}, {10, 0}})));
    Segment s;
    EXPECT_FALSE(empty.GetSegment(0, s));
}

TEST(Polyline, LastIndexGivesTheClosingSegment) {
    const Polyline pl = make({{0, 0}, {10, 0}, {10, 10}}, {0, 0, 0.25});
    Segment s;
    ASSERT_TRUE(pl.GetSegment(2, s));
    EXPECT_EQ(s.PtBeg().x, 10.0);
    EXPECT_EQ(s.PtBeg().y, 10.0);
    EXPECT_EQ(s.PtEnd().x, 0.0);
    EXPECT_EQ(s.Bulge(), 0.25);
    EXPECT_FALSE(pl.GetSegment(3, s));
    EXPECT_FALSE(pl.GetSegment(-1, s));
}

TEST(Polyline, ReverseMovesBulgesWithTheirSegments) {
    Polyline pl = make({{0, 0}, {10, 0}, {10, 10}}, {0, 0.5});
    pl.Reverse(false);
    expectPoints(pl, {{10, 10}, {10, 0}, {0, 0}});
    EXPECT_EQ(bulgesOf(pl), (std::vector<double>{-0.5, -0.0, -0.0}));

    Polyline attrs = make({{0, 0}, {1, 0}, {2, 0}});
    attrs.Attrs().append(1);
    attrs.Attrs().append(2);
    Polyline perSegment = attrs;
    attrs.Reverse(false);
    EXPECT_EQ(std::vector<int>(attrs.Attrs().begin(), attrs.Attrs().end()),
              (std::vector<int>{0, 2, 1}));
    perSegment.Reverse(true);
    // New segment 0 is old segment 1, new segment 1 old segment 0.
    EXPECT_EQ(std::vector<int>(perSegment.Attrs().begin(), perSegment.Attrs().end()),
              (std::vector<int>{2, 1, 0}));
}

TEST(Polyline, NormalizeCases) {
    const struct {
        const char* name;
        Polyline input;
        std::vector<P> expected;
    } cases[] = {
        {"closing vertex", make({{0, 0}, {10, 0}, {10, 10}, {0, 0}}), {{0, 0}, {10, 0}, {10, 10}}},
        {"straight on", make({{0, 0}, {5, 0}, {10, 0}, {10, 10}}), {{0, 0}, {10, 0}, {10, 10}}},
        {"spike", make({{0, 0}, {10, 0}, {5, 0}, {5, 5}}), {{0, 0}, {5, 0}, {5, 5}}},
        {"single vertex", make({{3, 3}}), {}},
        {"short segment",
         make({{0, 0}, {10, 0}, {10, 0.0001}, {10, 10}}),
         {{0, 0}, {10, 0}, {10, 10}}},
    };
    for (const auto& k : cases) {
        Polyline pl = k.input;
        pl.Normalize();
        const std::vector<P> got = pointsOf(pl);
        ASSERT_EQ(got.size(), k.expected.size()) << k.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, k.expected[i].x, 1e-9) << k.name;
            EXPECT_NEAR(got[i].y, k.expected[i].y, 1e-9) << k.name;
        }
    }
}

TEST(Polyline, NormalizeKeepsBulgesOfTheFollowingSegments) {
    Polyline pl = make({{0, 0}, {10, 0}, {10, 0.0001}, {10, 10}}, {0.1, 0.2, 0.3});
    pl.Normalize();
    // The short segment's own bulge (0.2) goes; the next one stays with its segment.
    EXPECT_EQ(bulgesOf(pl), (std::vector<double>{0.1, 0.3}));
}

TEST(Polyline, AddSegmentOnEmptyGivesTwoVertices) {
    Segment s({1, 2}, {3, 4}, 0.5);
    s.SetAttr(9);
    Polyline pl;
    pl.AddSegment(s);
    expectPoints(pl, {{1, 2}, {3, 4}});
    EXPECT_EQ(bulgesOf(pl), (std::vector<double>{0.5}));
    ASSERT_EQ(pl.Attrs().length(), 1);
    EXPECT_EQ(pl.Attrs()[0], 9);
    pl.AddSegment(Segment({3, 4}, {5, 5}));
    expectPoints(pl, {{1, 2}, {3, 4}, {5, 5}});
    EXPECT_EQ(pl.GetSegNum(), 2);
}

TEST(Polyline, TransformByMirrorNegatesBulges) {
    QvGeMatrix3d mirror;
    mirror.setToMirroring(QvGePlane(QvGePoint3d::kOrigin, QvGeVector3d(1, 0, 0)));
    Polyline pl = make({{0, 0}, {10, 0}, {10, 10}}, {0.5, -0.25});
    pl.TransformBy(mirror);
    expectPoints(pl, {{0, 0}, {-10, 0}, {-10, 10}});
    EXPECT_EQ(bulgesOf(pl), (std::vector<double>{-0.5, 0.25}));

    Polyline turned = make({{0, 0}, {10, 0}}, {0.5});
    turned.TransformBy(QvGeMatrix3d::rotation(1.0, QvGeVector3d(0, 0, 1)));
    EXPECT_EQ(bulgesOf(turned), (std::vector<double>{0.5}));
}

TEST(Polyline, CutAndSubPolyline) {
    Polyline pl = make({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {0.1, 0.2, 0.3});
    Polyline sub = pl.GetSubPolyline(1, 3);
    expectPoints(sub, {{1, 0}, {2, 0}});
    EXPECT_EQ(bulgesOf(sub), (std::vector<double>{0.2, 0.3}));

    Polyline wrap = pl;
    wrap.Cut(6);  // taken modulo the vertex count: vertex 1
    expectPoints(wrap, {{0, 0}, {2, 0}, {3, 0}, {4, 0}});
    EXPECT_EQ(bulgesOf(wrap), (std::vector<double>{0.1, 0.3}));
    Polyline same = pl;
    same.Cut(3, 2);
    same.Cut(-1);
    EXPECT_EQ(same.GetPointsNum(), 5);
}

TEST(Polyline, AppendPolylineJoinsWithAStraightSegment) {
    Polyline a = make({{0, 0}, {1, 0}});
    Polyline b = make({{2, 0}, {3, 0}}, {0.5});
    a.AppendPolyline(b);
    expectPoints(a, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(bulgesOf(a), (std::vector<double>{0.0, 0.0, 0.5}));
}

TEST(Polyline, SplitSegmentSplitsTheArcIntoTwoArcsOfTheSameCircle) {
    const P s(0, 0), e(10, 0);
    const double bulge = 0.6;
    Polyline pl = make({s, e, {10, 10}}, {bulge, 0.3});
    const P onArc = arcPoint(s, e, bulge, 0.25);
    pl.SplitSegment(0, onArc);
    ASSERT_EQ(pl.GetPointsNum(), 4);
    const std::vector<double> b = bulgesOf(pl);
    ASSERT_EQ(b.size(), 3u);
    // Both parts lie on the original arc and the following segment keeps its bulge.
    EXPECT_NEAR(4 * std::atan(b[0]) + 4 * std::atan(b[1]), 4 * std::atan(bulge), 1e-12);
    EXPECT_NEAR(4 * std::atan(b[0]), std::atan(bulge), 1e-12);
    const P mid1 = Segment(s, onArc, b[0]).PtMid();
    const P expected1 = arcPoint(s, e, bulge, 0.125);
    EXPECT_NEAR(mid1.x, expected1.x, 1e-9);
    EXPECT_NEAR(mid1.y, expected1.y, 1e-9);
    const P mid2 = Segment(onArc, e, b[1]).PtMid();
    const P expected2 = arcPoint(s, e, bulge, 0.625);
    EXPECT_NEAR(mid2.x, expected2.x, 1e-9);
    EXPECT_NEAR(mid2.y, expected2.y, 1e-9);
    EXPECT_EQ(b[2], 0.3);

    // Clockwise arcs and straight segments split the same way.
    Polyline cw = make({s, e}, {-0.4});
    cw.SplitSegment(0, arcPoint(s, e, -0.4, 0.5));
    EXPECT_NEAR(cw.Bulges()[0], cw.Bulges()[1], 1e-12);
    EXPECT_LT(cw.Bulges()[0], 0.0);
    Polyline straight = make({s, e, {10, 10}}, {0.0, 0.7});
    straight.Attrs().append(5);
    straight.SplitSegment(0, P(5, 0));
    EXPECT_EQ(bulgesOf(straight), (std::vector<double>{0.0, 0.0, 0.7}));
    EXPECT_EQ(std::vector<int>(straight.Attrs().begin(), straight.Attrs().end()),
              (std::vector<int>{5, 0}));
    straight.SplitSegment(9, P(0, 0));
    EXPECT_EQ(straight.GetPointsNum(), 4);
}

TEST(Polyline, OverlapFollowsConsecutiveSegments) {
    const Polyline other = make({{0, 0}, {10, 0}, {10, 10}, {20, 10}});
    EXPECT_TRUE(make({{2, 0}, {10, 0}, {10, 5}}).IsOverlappedBy(other));
    EXPECT_TRUE(make({{10, 5}, {10, 0}, {2, 0}}).IsOverlappedBy(other));
    EXPECT_FALSE(make({{2, 0}, {10, 0}, {15, 0}}).IsOverlappedBy(other));
}

TEST(Polyline, FilesAndRefusesBadRecords) {
    Polyline pl = make({{0, 0}, {10, 0}, {10, 10}}, {0.5});
    pl.Attrs().append(4);
    QvDbMemoryFiler filer;
    ASSERT_EQ(pl.dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    Polyline back;
    ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
    expectPoints(back, {{0, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(bulgesOf(back), (std::vector<double>{0.5}));
    ASSERT_EQ(back.Attrs().length(), 1);

    // Version 1 has no attribute part.
    QvDbMemoryFiler v1;
    ASSERT_EQ(v1.writeInt16(1), Vstr::eOk);
    ASSERT_EQ(v1.writeInt32(1), Vstr::eOk);
    ASSERT_EQ(v1.writePoint2d(P(1, 2)), Vstr::eOk);
    ASSERT_EQ(v1.writeInt32(0), Vstr::eOk);
    v1.rewind();
    ASSERT_EQ(back.dwgInFields(&v1), Vstr::eOk);
    EXPECT_EQ(back.GetPointsNum(), 1);
    EXPECT_TRUE(back.Attrs().isEmpty());

    QvDbMemoryFiler newer;
    ASSERT_EQ(newer.writeInt16(3), Vstr::eOk);
    newer.rewind();
    EXPECT_EQ(back.dwgInFields(&newer), Vstr::eMakeMeProxy);

    // A vertex count the stream cannot hold is refused before anything is allocated.
    QvDbMemoryFiler huge;
    ASSERT_EQ(huge.writeInt16(2), Vstr::eOk);
    ASSERT_EQ(huge.writeInt32(0x7fffffff), Vstr::eOk);
    ASSERT_EQ(huge.writePoint2d(P(1, 1)), Vstr::eOk);
    huge.rewind();
    EXPECT_NE(back.dwgInFields(&huge), Vstr::eOk);
    EXPECT_EQ(back.GetPointsNum(), 1);  // unchanged

    EXPECT_EQ(back.dxfOutFields(nullptr), Vstr::eNotImplementedYet);
    EXPECT_EQ(back.dxfInFields(nullptr), Vstr::eNotImplementedYet);
    EXPECT_EQ(back.GetDxfName(), nullptr);
}
