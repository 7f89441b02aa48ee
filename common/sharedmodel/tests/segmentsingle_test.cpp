#include <gtest/gtest.h>

#include <qvhost/dbents.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbxline.h>

#include <cmath>

#include "sharedmodel/segmentsingle.h"

using ZeftGe::SingleSegment2d;
using ZeftGe::SingleSegment3d;
using P2 = QvGePoint2d;
using P3 = QvGePoint3d;
using V3 = QvGeVector3d;

namespace {

constexpr double kPi = 3.141592653589793;

SingleSegment2d line2(P2 a, P2 b) {
    SingleSegment2d s;
    s.SetLineSegment(a, b);
    return s;
}

// Quarter arc of radius 1 about the origin, counter-clockwise from (1,0) to (0,1).
SingleSegment2d quarter2() {
    SingleSegment2d s;
    EXPECT_TRUE(s.SetArcSegment(P2(1, 0), P2(0, 1), P2(0, 0), false));
    return s;
}

SingleSegment3d quarter3() {
    SingleSegment3d s;
    EXPECT_TRUE(
        s.SetArcSegment(P3(1, 0, 0), P3(0, 1, 0), QvGeLine3d(P3(0, 0, 0), V3(0, 0, 1)), 0.0));
    return s;
}

double sweepOf(const SingleSegment3d& s) {
    return s.GetLength();  // radius 1
}

}  // namespace

TEST(SingleSegment2d, LineQueries) {
    const SingleSegment2d s = line2(P2(0, 0), P2(10, 0));
    EXPECT_TRUE(s.IsLineSegment());
    EXPECT_EQ(s.GetPointAt(-1), P2(-1, 0));
    EXPECT_DOUBLE_EQ(s.GetLength(), 10.0);
    EXPECT_DOUBLE_EQ(s.GetClosestPointOffset(P2(-5, 1), true), -5.0);
    EXPECT_DOUBLE_EQ(s.GetClosestPointOffset(P2(-5, 1), false), 0.0);
    EXPECT_DOUBLE_EQ(s.GetClosestPointOffset(P2(4, 3), false), 4.0);
    EXPECT_EQ(s.GetMiddlePoint(), P2(5, 0));
    QvGeVector2d a, m, e;
    ASSERT_TRUE(s.GetPerpVectors(a, m, e));
    EXPECT_EQ(a, QvGeVector2d(0, 1));
    EXPECT_EQ(s.GetBulge(), 0.0);
}

TEST(SingleSegment2d, ArcQueries) {
    SingleSegment2d s = quarter2();
    EXPECT_NEAR(s.GetLength(), kPi / 2, 1e-12);
    const P2 mid = s.GetMiddlePoint();
    EXPECT_NEAR(mid.x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(mid.y, std::sqrt(0.5), 1e-12);
    const QvGeVector2d start = s.StartDir();
    EXPECT_NEAR(start.x, 0.0, 1e-12);
    EXPECT_NEAR(start.y, 1.0, 1e-12);
    EXPECT_NEAR(s.GetPointAt(kPi / 2).y, 1.0, 1e-12);
    EXPECT_NEAR(s.GetClosestPointOffset(P2(5, 5), false), kPi / 4, 1e-9);
    // Counter-clockwise: middle right of the chord, positive bulge of a quarter arc.
    EXPECT_NEAR(s.GetBulge(), std::tan(kPi / 8), 1e-12);
    QvGeVector2d a, m, e;
    ASSERT_TRUE(s.GetPerpVectors(a, m, e));
    EXPECT_NEAR(a.x, -1.0, 1e-12);  // left of travel points to the centre

    s.SetReverse();
    EXPECT_EQ(s.GetFirstPoint(), P2(0, 1));
    EXPECT_NEAR(s.GetMiddlePoint().x, mid.x, 1e-12);
    EXPECT_NEAR(s.GetBulge(), -std::tan(kPi / 8), 1e-12);
}

TEST(SingleSegment2d, FullCircle) {
    SingleSegment2d s;
    ASSERT_TRUE(s.SetCircleSegment(P2(0, 0), 2.0));
    EXPECT_EQ(s.GetLastPoint(), s.GetFirstPoint());
    EXPECT_NEAR(s.GetLength(), 4 * kPi, 1e-12);
}

TEST(SingleSegment2d, SetToOffsetsNeverClosesUnlessAsked) {
    SingleSegment2d open = quarter2();
    open.SetToOffsets(-100, 100, false);
    EXPECT_EQ(open.GetSegmentType(), ZeftGe::eArc);
    EXPECT_NEAR(open.GetLength(), 2 * kPi - kPi / 18, 1e-9);
    SingleSegment2d closed = quarter2();
    closed.SetToOffsets(-100, 100, true);
    EXPECT_EQ(closed.GetSegmentType(), ZeftGe::eCircle);

    SingleSegment2d piece = quarter2();
    piece.SetToOffsets(0.1, 0.5, false);
    EXPECT_NEAR(piece.GetLength(), 0.4, 1e-9);
    SingleSegment2d l = line2(P2(0, 0), P2(10, 0));
    l.SetToOffsets(-2, 3, false);
    EXPECT_EQ(l.GetFirstPoint(), P2(-2, 0));
    EXPECT_EQ(l.GetLastPoint(), P2(3, 0));
}

TEST(SingleSegment2d, IntersectionsAndParallels) {
    SingleSegment2d a;
    SingleSegment2d b;
    ASSERT_TRUE(a.SetArcSegment(P2(-2, 0), P2(2, 0), P2(0, 0), true));   // upper half
    ASSERT_TRUE(b.SetArcSegment(P2(3, 0), P2(-1, 0), P2(1, 0), false));  // upper half, shifted
    P2 p1, p2;
    ASSERT_EQ(a.IntersectWith(b, &p1, &p2, false), 1);
    EXPECT_NEAR(p1.x, 0.5, 1e-9);
    EXPECT_EQ(p1, p2);
    ASSERT_EQ(a.IntersectWith(b, &p1, &p2, true), 2);
    EXPECT_NEAR(p1.x, 0.5, 1e-9);  // both at x = 0.5; the sums decide the order
    const auto sum = [&](const P2& q) {
        return q.distanceTo(P2(-2, 0)) + q.distanceTo(P2(2, 0)) + q.distanceTo(P2(3, 0)) +
               q.distanceTo(P2(-1, 0));
    };
    EXPECT_LE(sum(p1), sum(p2));

    EXPECT_EQ(line2(P2(0, 0), P2(10, 0)).IntersectWith(line2(P2(5, 0), P2(20, 0)), &p1, &p2, false),
              0);
    EXPECT_EQ(
        line2(P2(0, 0), P2(10, 0)).IntersectWith(line2(P2(5, -1), P2(5, 1)), &p1, nullptr, false),
        1);
    EXPECT_EQ(p1, P2(5, 0));

    SingleSegment2d r5, r7, shifted;
    ASSERT_TRUE(r5.SetArcSegment(P2(5, 0), P2(0, 5), P2(0, 0), false));
    ASSERT_TRUE(r7.SetArcSegment(P2(7, 0), P2(0, 7), P2(0, 0), false));
    ASSERT_TRUE(shifted.SetArcSegment(P2(8, 0), P2(1, 7), P2(1, 0), false));
    EXPECT_TRUE(r5.IsParallelTo(r7, 1e-6));
    EXPECT_FALSE(r5.IsParallelTo(shifted, 1e-3));
    EXPECT_TRUE(line2(P2(0, 0), P2(10, 0)).IsParallelTo(line2(P2(0, 3), P2(4, 3)), 1e-9));
    EXPECT_FALSE(line2(P2(0, 0), P2(10, 0)).IsParallelTo(r5, 1.0));
}

TEST(SingleSegment2d, FromSegmentAndFiling) {
    const SingleSegment2d arc(ZeftGe::Segment(P2(0, 0), P2(2, 0), 1.0));
    EXPECT_EQ(arc.GetDefinitionType(), ZeftGe::eArc);
    EXPECT_EQ(arc.GetCurveSecondPoint(), P2(1, -1));
    EXPECT_NEAR(arc.GetBulge(), 1.0, 1e-9);

    QvDbMemoryFiler filer;
    ASSERT_EQ(arc.dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    SingleSegment2d back;
    ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
    (void)back.GetSegmentType();  // the comparison includes the cached real type
    EXPECT_TRUE(back == arc);

    QvDbMemoryFiler newer;
    ASSERT_EQ(arc.Segment2d::dwgOutFields(&newer), Vstr::eOk);
    ASSERT_EQ(newer.writeInt32(3), Vstr::eOk);
    newer.rewind();
    EXPECT_EQ(back.dwgInFields(&newer), Vstr::eMakeMeProxy);
}

TEST(SingleSegment3d, SectionTable) {
    const struct {
        const char* name;
        P3 point;
        V3 normal;
        bool ok;
        P3 first, last;
    } cases[] = {
        {"keeps start", P3(4, 0, 0), V3(1, 0, 0), true, P3(0, 0, 0), P3(4, 0, 0)},
        {"keeps end", P3(4, 0, 0), V3(-1, 0, 0), true, P3(4, 0, 0), P3(10, 0, 0)},
        {"misses", P3(40, 0, 0), V3(1, 0, 0), false, P3(0, 0, 0), P3(10, 0, 0)},
    };
    for (const auto& k : cases) {
        SingleSegment3d s;
        s.SetLineSegment(P3(0, 0, 0), P3(10, 0, 0));
        EXPECT_EQ(s.Section(k.point, k.normal), k.ok) << k.name;
        EXPECT_EQ(s.GetFirstPoint(), k.first) << k.name;
        EXPECT_EQ(s.GetLastPoint(), k.last) << k.name;
    }
    SingleSegment3d arc = quarter3();
    ASSERT_TRUE(arc.Section(P3(std::sqrt(0.5), 0, 0), V3(-1, 0, 0)));
    // The normal points away from the part kept: here the start part.
    EXPECT_NEAR(arc.GetLength(), kPi / 4, 1e-9);
    EXPECT_NEAR(arc.GetFirstPoint().x, 1.0, 1e-9);
    EXPECT_NEAR(arc.GetLastPoint().y, std::sqrt(0.5), 1e-9);
}

TEST(SingleSegment3d, ExtendAndSetLength) {
    SingleSegment3d l;
    l.SetLineSegment(P3(0, 0, 0), P3(10, 0, 0));
    l.Extend(-1, -1, false);
    EXPECT_EQ(l.GetFirstPoint(), P3(1, 0, 0));
    EXPECT_EQ(l.GetLastPoint(), P3(9, 0, 0));

    SingleSegment3d open = quarter3();
    open.Extend(1000, 1000, false);
    EXPECT_EQ(open.GetSegmentType(), ZeftGe::eArc);
    EXPECT_NEAR(sweepOf(open), 2 * kPi * 35 / 36, 1e-9);
    SingleSegment3d closed = quarter3();
    closed.Extend(1000, 1000, true);
    EXPECT_EQ(closed.GetSegmentType(), ZeftGe::eCircle);

    SingleSegment3d longer = quarter3();
    longer.SetLength(7.0);
    EXPECT_EQ(longer.GetSegmentType(), ZeftGe::eCircle);
    SingleSegment3d shorter = quarter3();
    shorter.SetLength(kPi / 4);
    EXPECT_NEAR(shorter.GetLastPoint().x, std::sqrt(0.5), 1e-9);

    SingleSegment2d flat = quarter2();
    flat.Extend(0.0, kPi / 2, false);
    EXPECT_NEAR(flat.GetLength(), kPi, 1e-9);
    EXPECT_NEAR(flat.GetLastPoint().x, -1.0, 1e-9);
}

TEST(SingleSegment3d, ExtendToPlaneAndCloseArc) {
    SingleSegment3d l;
    l.SetLineSegment(P3(0, 0, 0), P3(10, 0, 0));
    ASSERT_TRUE(l.Extend(false, QvGePlane(P3(15, 0, 0), V3(1, 0, 0))));
    EXPECT_EQ(l.GetLastPoint(), P3(15, 0, 0));
    EXPECT_FALSE(l.Extend(true, QvGePlane(P3(0, 5, 0), V3(0, 1, 0))));

    SingleSegment3d arc = quarter3();
    // Of the two meeting points the one nearer the moved end (at 120 degrees) is taken.
    ASSERT_TRUE(arc.Extend(false, QvGePlane(P3(-0.5, 0, 0), V3(1, 0, 0))));
    EXPECT_NEAR(arc.GetLastPoint().x, -0.5, 1e-9);
    EXPECT_NEAR(arc.GetLength(), 2 * kPi / 3, 1e-9);

    SingleSegment3d line;
    EXPECT_FALSE(line.CloseArc());
    SingleSegment3d toClose = quarter3();
    EXPECT_TRUE(toClose.CloseArc());
    EXPECT_EQ(toClose.GetSegmentType(), ZeftGe::eCircle);
    EXPECT_EQ(toClose.GetLastPoint(), toClose.GetFirstPoint());
}

TEST(SingleSegment3d, DirectionsAndCasts) {
    const SingleSegment3d arc = quarter3();
    const V3 start = arc.StartDir();
    EXPECT_NEAR(start.y, 1.0, 1e-12);
    const V3 back = arc.EndDir();
    EXPECT_NEAR(back.x, 1.0, 1e-12);  // at (0,1) pointing back into the arc
    const V3 perp = arc.GetPerpVector(P3(2, 0, 0));
    EXPECT_NEAR(perp.x, 1.0, 1e-12);
    EXPECT_NEAR(arc.GetClosestPointOffset(P3(0, 5, 0)), kPi / 2, 1e-9);
    const SingleSegment2d flat = arc.CastXY();
    EXPECT_EQ(flat.GetDefinitionType(), ZeftGe::eArc);
    SingleSegment3d lifted;
    lifted.Set(ZeftGe::eLine, P3(0, 0, 5), P3(), P3(3, 4, 9));
    lifted.Project(QvGePlane(P3(0, 0, 0), V3(0, 0, 1)));
    EXPECT_EQ(lifted.GetLastPoint(), P3(3, 4, 0));
    const QvDbExtents ext = arc.GetGeomExtents();
    EXPECT_NEAR(ext.maxPoint().x, 1.0, 1e-12);
}

TEST(SingleSegment3d, HostCurvesOfEachKind) {
    SingleSegment3d line;
    line.SetLineSegment(P3(1, 1, 0), P3(4, 5, 0));
    const auto bounded = line.CreateDbCurve(false);
    ASSERT_TRUE(QvDbLine::cast(bounded.get()) != nullptr);
    EXPECT_EQ(QvDbLine::cast(bounded.get())->endPoint(), P3(4, 5, 0));
    const auto unbounded = line.CreateDbCurve(true);
    const QvDbXline* xline = QvDbXline::cast(unbounded.get());
    ASSERT_NE(xline, nullptr);
    EXPECT_EQ(xline->basePoint(), P3(1, 1, 0));
    EXPECT_NEAR(xline->unitDir().y, 0.8, 1e-12);

    SingleSegment3d closed = quarter3();
    ASSERT_TRUE(closed.CloseArc());
    const auto circle = closed.CreateDbCurve(false);
    ASSERT_NE(QvDbCircle::cast(circle.get()), nullptr);
    EXPECT_NEAR(QvDbCircle::cast(circle.get())->radius(), 1.0, 1e-12);

    // A quarter arc standing in the XZ plane stays in that plane, with the same ends.
    SingleSegment3d standing;
    ASSERT_TRUE(standing.SetArcSegment(P3(1, 0, 0), P3(0, 0, 1),
                                       QvGeLine3d(P3(0, 0, 0), V3(0, -1, 0)), 0.0));
    const auto arc = standing.CreateDbCurve(false);
    const QvDbArc* dbArc = QvDbArc::cast(arc.get());
    ASSERT_NE(dbArc, nullptr);
    QvGePoint3d from, to;
    ASSERT_EQ(dbArc->getStartPoint(from), Vstr::eOk);
    ASSERT_EQ(dbArc->getEndPoint(to), Vstr::eOk);
    EXPECT_LT(from.distanceTo(standing.GetFirstPoint()), 1e-9);
    EXPECT_LT(to.distanceTo(standing.GetLastPoint()), 1e-9);
    EXPECT_NEAR(std::fabs(dbArc->normal().y), 1.0, 1e-12);

    EXPECT_EQ(SingleSegment3d().CreateDbCurve(true), nullptr);  // no length, no direction
}

TEST(SingleSegment3d, ClosestPointsToAnotherSegment) {
    SingleSegment3d line;
    line.SetLineSegment(P3(-5, 2, 3), P3(5, 2, 3));
    QvGePoint3d onArc(9, 9, 9);
    const QvGePoint3d onLine = line.GetClosestPoint(quarter3(), onArc);
    // The quarter arc's point nearest the line above it is its top end region: (0,1,0).
    EXPECT_LT(onArc.distanceTo(P3(0, 1, 0)), 1e-7);
    EXPECT_LT(onLine.distanceTo(P3(0, 2, 3)), 1e-7);

    // A segment collapsed to a point is that point.
    SingleSegment3d collapsed;
    collapsed.Set(ZeftGe::eArc, P3(1, 0, 0), P3(1, 0, 0), P3(1, 0, 0));
    QvGePoint3d onPoint;
    EXPECT_LT(line.GetClosestPoint(collapsed, onPoint).distanceTo(P3(1, 2, 3)), 1e-12);
    EXPECT_EQ(onPoint, P3(1, 0, 0));
}
