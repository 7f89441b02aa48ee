#include <gtest/gtest.h>

#include <qvhost/dbents.h>
#include <qvhost/dbspline.h>
#include <qvhost/geplane.h>
#include <qvhost/girecord.h>

#include <cmath>

#include "sharedmodel/path.h"

using P = QvGePoint3d;
using V = QvGeVector3d;

namespace {

constexpr double kPi = 3.141592653589793;
const V kZ(0, 0, 1);
const QvGeTol kTol(1e-6, 1e-6);

ZeFTPath make(std::initializer_list<P> points, std::initializer_list<double> bulges = {}) {
    ZeFTPath path;
    auto b = bulges.begin();
    for (const P& p : points) {
        path.appendVertex(p, b != bulges.end() ? *b : 0.0, kZ);
        if (b != bulges.end())
            ++b;
    }
    return path;
}

void expectNear(const P& a, const P& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Top view: the view direction is the third row.
const QvGeMatrix3d kTopView = QvGeMatrix3d::kIdentity;

}  // namespace

TEST(PathDraw, SegmentsCarryTheirMarkers) {
    QvGiRecording recording;
    QvGiRecordingWorldDraw draw(recording);
    ASSERT_TRUE(make({P(0, 0, 0), P(10, 0, 0), P(10, 10, 0)}, {0.0, 1.0}).worldDraw(&draw));
    ASSERT_EQ(recording.size(), 2u);
    // Drawn from the last segment to the first.
    EXPECT_EQ(recording[0].kind, QvGiPrimitive::kCircularArc);
    EXPECT_EQ(recording[0].traits.selectionMarker, 2);
    EXPECT_NEAR(recording[0].radius, 5.0, 1e-9);
    EXPECT_EQ(recording[1].kind, QvGiPrimitive::kPolyline);
    EXPECT_EQ(recording[1].traits.selectionMarker, 1);

    QvGiRecording none;
    QvGiRecordingWorldDraw drawNone(none);
    EXPECT_TRUE(make({P(1, 1, 1)}).worldDraw(&drawNone));
    EXPECT_TRUE(none.empty());

    // A spiral is one piece with marker 1, drawn by its spline (compared in PathSpiral).
    QvGiRecording spiralRecording;
    QvGiRecordingWorldDraw drawSpiral(spiralRecording);
    ZeFTPath s;
    ASSERT_EQ(s.setSpiral(P(0, 0, 0), kZ, P(5, 0, 0), 4 * kPi, 20), Vstr::eOk);
    ASSERT_TRUE(s.worldDraw(&drawSpiral));
    ASSERT_EQ(spiralRecording.size(), 1u);
    EXPECT_EQ(spiralRecording[0].kind, QvGiPrimitive::kPolyline);
    EXPECT_EQ(spiralRecording[0].traits.selectionMarker, 1);
}

TEST(PathSnap, ModesAndMarkers) {
    const ZeFTPath path = make({P(0, 0, 0), P(10, 0, 0), P(10, 10, 0)}, {0.0, 1.0});
    const struct {
        const char* name;
        QvDb::OsnapMode mode;
        int marker;
        P pick, last;
        std::vector<P> expected;
    } cases[] = {
        {"ends of all",
         QvDb::kOsModeEnd,
         0,
         P(),
         P(),
         {P(0, 0, 0), P(10, 0, 0), P(10, 0, 0), P(10, 10, 0)}},
        {"ends of the second", QvDb::kOsModeEnd, 2, P(), P(), {P(10, 0, 0), P(10, 10, 0)}},
        {"middles", QvDb::kOsModeMid, 0, P(), P(), {P(5, 0, 0), P(15, 5, 0)}},
        {"centre", QvDb::kOsModeCen, 0, P(), P(), {P(10, 5, 0)}},
        {"nearest along the view", QvDb::kOsModeNear, 1, P(4, 3, 50), P(), {P(4, 0, 0)}},
        {"tangent from inside", QvDb::kOsModeTan, 2, P(), P(11, 5, 0), {}},
        {"tangent from outside",
         QvDb::kOsModeTan,
         2,
         P(),
         P(20, 5, 0),
         {P(12.5, 5 + 2.5 * std::sqrt(3.0), 0), P(12.5, 5 - 2.5 * std::sqrt(3.0), 0)}},
        {"perpendicular to a line", QvDb::kOsModePerp, 1, P(), P(3, 7, 0), {P(3, 0, 0)}},
        {"perpendicular to an arc", QvDb::kOsModePerp, 2, P(), P(20, 5, 0), {P(15, 5, 0)}},
        {"marker out of range", QvDb::kOsModeEnd, 3, P(), P(), {}},
        {"other mode", QvDb::kOsModeQuad, 0, P(), P(), {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QvArray<P> points;
        QvArray<int> ids;
        EXPECT_EQ(path.getOsnapPoints(k.mode, k.marker, k.pick, k.last, kTopView, points, ids),
                  Vstr::eOk);
        ASSERT_EQ(points.length(), static_cast<int>(k.expected.size()));
        for (int i = 0; i < points.length(); ++i) {
            bool found = false;
            for (const P& e : k.expected) found = found || points[i].isEqualTo(e, kTol);
            EXPECT_TRUE(found) << points[i].x << "," << points[i].y;
        }
    }
}

TEST(PathIntersect, WithPlanes) {
    const ZeFTPath path = make({P(0, 0, 0), P(10, 0, 0), P(10, 10, 0)}, {0.0, 1.0});
    QvArray<P> points;
    // Through the shared vertex: one point, not two.
    const ZeFTPath bent = make({P(0, 0, 0), P(10, 0, 0), P(20, 10, 0)});
    EXPECT_EQ(bent.intersectWith(QvGePlane(P(10, 0, 0), V(1, 0, 0)), points, kTol), 1);
    expectNear(points[0], P(10, 0, 0));
    points.removeAll();
    // The arc bulges to x = 15 and is cut twice at x = 12.
    EXPECT_EQ(path.intersectWith(QvGePlane(P(12, 0, 0), V(1, 0, 0)), points, kTol), 2);
    P nearest;
    ASSERT_TRUE(
        path.nearestIntersection(QvGePlane(P(12, 0, 0), V(1, 0, 0)), P(12, 10, 0), nearest, kTol));
    EXPECT_NEAR(nearest.y, 5 + std::sqrt(21.0), 1e-9);
    EXPECT_FALSE(path.nearestIntersection(QvGePlane(P(40, 0, 0), V(1, 0, 0)), P(), nearest, kTol));
}

TEST(PathIntersect, WithOtherPaths) {
    const ZeFTPath horizontal = make({P(0, 0, 0), P(10, 0, 0)});
    const struct {
        const char* name;
        ZeFTPath other;
        int flags;
        P point;
    } cases[] = {
        {"crossing", make({P(5, -5, 0), P(5, 5, 0)}), 1, P(5, 0, 0)},
        {"other too short at its end", make({P(5, 10, 0), P(5, 2, 0)}), 4, P(5, 0, 0)},
        {"other too short at its start", make({P(5, 2, 0), P(5, 10, 0)}), 2, P(5, 0, 0)},
        {"this too short at its end", make({P(15, -5, 0), P(15, 5, 0)}), 16, P(15, 0, 0)},
        {"rays only", make({P(15, 2, 0), P(15, 10, 0)}), 128, P(15, 0, 0)},
        {"arc crossing", make({P(5, -5, 0), P(5, 5, 0)}, {1.0}), 1, P(10, 0, 0)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QvArray<P> points;
        EXPECT_EQ(horizontal.intersectWith(k.other, points, kTol), k.flags);
        ASSERT_GE(points.length(), 1);
        expectNear(points[0], k.point, 1e-6);
    }
    QvArray<P> none;
    EXPECT_EQ(horizontal.intersectWith(make({P(0, 3, 0), P(10, 3, 0)}), none, kTol), 0);
    EXPECT_TRUE(none.isEmpty());
}

TEST(PathIntersect, WithHostEntitiesByMarker) {
    // Three segments: up the y axis, an arc bulging right, then along x.
    const ZeFTPath path = make({P(0, 0, 0), P(0, 10, 0), P(0, 20, 0), P(10, 20, 0)}, {0.0, 1.0});
    const QvDbLine across(P(-50, 15, 0), P(50, 15, 0));
    const struct {
        int marker;
        Vstr::ErrorStatus status;
        std::vector<P> expected;
    } cases[] = {
        {0, Vstr::eOk, {P(5, 15, 0)}},  // only the arc meets y = 15 (x = 5 on its right)
        {1, Vstr::eOk, {}},
        {2, Vstr::eOk, {P(5, 15, 0)}},
        {3, Vstr::eOk, {}},
        {4, Vstr::eInvalidIndex, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.marker);
        QvArray<P> points;
        EXPECT_EQ(path.intersectWith(&across, QvDb::kOnBothOperands, points, k.marker), k.status);
        ASSERT_EQ(points.length(), static_cast<int>(k.expected.size()));
        for (int i = 0; i < points.length(); ++i) expectNear(points[i], k.expected[i], 1e-9);
    }
    QvArray<P> points;
    EXPECT_EQ(path.intersectWith(nullptr, QvDb::kOnBothOperands, points), Vstr::eInvalidInput);
    // Extending the host line reaches the first segment too.
    const QvDbLine shortLine(P(-1, 5, 0), P(-0.5, 5, 0));
    EXPECT_EQ(path.intersectWith(&shortLine, QvDb::kExtendArg, points), Vstr::eOk);
    ASSERT_EQ(points.length(), 1);
    expectNear(points[0], P(0, 5, 0));
}

TEST(PathIntersect, WithHostEntitiesAlongAProjectionAndOtherPaths) {
    const ZeFTPath high = make({P(0, 0, 10), P(10, 0, 10)});
    const QvDbLine low(P(5, -5, 0), P(5, 5, 0));
    const QvGePlane ground(P(0, 0, 0), kZ);
    QvArray<P> points;
    ASSERT_EQ(high.intersectWith(&low, QvDb::kOnBothOperands, points), Vstr::eOk);
    EXPECT_TRUE(points.isEmpty());
    ASSERT_EQ(high.intersectWith(&low, QvDb::kOnBothOperands, ground, points), Vstr::eOk);
    ASSERT_EQ(points.length(), 1);
    expectNear(points[0], P(5, 0, 10));

    const ZeFTPath other = make({P(5, -5, 0), P(5, 5, 0), P(20, 5, 0)});
    points.setLogicalLength(0);
    EXPECT_EQ(high.intersectWith(other, QvDb::kOnBothOperands, ground, points, 1, 1), Vstr::eOk);
    ASSERT_EQ(points.length(), 1);
    EXPECT_EQ(high.intersectWith(other, QvDb::kOnBothOperands, points, 0, 3), Vstr::eInvalidIndex);
    EXPECT_EQ(high.intersectWith(other, QvDb::kOnBothOperands, points, 2, 0), Vstr::eInvalidIndex);

    // A spiral meets a line through its temporary spline.
    ZeFTPath spiral;
    ASSERT_EQ(spiral.setSpiral(P(0, 0, 0), kZ, V(5, 0, 0), 4 * kPi, 20.0), Vstr::eOk);
    const QvDbLine through(P(5, 0, -1), P(5, 0, 30));
    points.setLogicalLength(0);
    EXPECT_EQ(spiral.intersectWith(&through, QvDb::kOnBothOperands, points), Vstr::eOk);
    EXPECT_EQ(points.length(), 3);  // the start and after each of the two turns
}

// A spiral draws, snaps and intersects exactly as the spline entity its fit data make.
class PathSpiral : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(spiral.setSpiral(P(0, 0, 0), kZ, V(5, 0, 0), 3 * kPi, 12.0), Vstr::eOk);
        ASSERT_EQ(spiral.getSpline(spline, 128), ZeFTPath::kSpiral);
    }

    static void expectSame(const QvArray<P>& got, const QvArray<P>& expected) {
        ASSERT_EQ(got.length(), expected.length());
        for (int i = 0; i < got.length(); ++i) expectNear(got[i], expected[i], 1e-12);
    }

    ZeFTPath spiral;
    QvDbSpline spline;
};

TEST_F(PathSpiral, DrawsItsSpline) {
    QvGiRecording mine, theirs;
    QvGiRecordingWorldDraw drawMine(mine), drawTheirs(theirs);
    ASSERT_TRUE(spiral.worldDraw(&drawMine));
    ASSERT_TRUE(spline.worldDraw(&drawTheirs));
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(mine[0].kind, theirs[0].kind);
    EXPECT_EQ(mine[0].traits.selectionMarker, 1);
    expectSame(mine[0].points, theirs[0].points);
    // Not the former chords: the spline's points lie between the fit points too.
    EXPECT_GT(mine[0].points.length(), 3 * 64 + 1);

    QvArray<P> drawn;
    spiral.spiralPolyline(drawn);
    expectSame(drawn, mine[0].points);
}

TEST_F(PathSpiral, SnapsToItsSpline) {
    // Looking down at a point off the spiral's side.
    const QvGeMatrix3d view = QvGeMatrix3d::kIdentity;
    const struct {
        const char* name;
        QvDb::OsnapMode mode;
        int marker;
        bool expectPoints;
    } cases[] = {
        {"end", QvDb::kOsModeEnd, 0, true},      {"end of marker 1", QvDb::kOsModeEnd, 1, true},
        {"nearest", QvDb::kOsModeNear, 0, true}, {"perpendicular", QvDb::kOsModePerp, 1, true},
        {"middle", QvDb::kOsModeMid, 0, false},  {"centre", QvDb::kOsModeCen, 0, false},
    };
    const P pick(3, 4.5, 2), last(-6, 1, 7);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QvArray<P> mine, theirs;
        QvArray<int> ids, theirIds;
        EXPECT_EQ(spiral.getOsnapPoints(k.mode, k.marker, pick, last, view, mine, ids),
                  spline.getOsnapPoints(k.mode, k.marker, pick, last, view, theirs, theirIds));
        EXPECT_EQ(mine.isEmpty(), !k.expectPoints);
        expectSame(mine, theirs);
    }
    // Beyond the spiral's one piece nothing is offered.
    QvArray<P> none;
    QvArray<int> ids;
    EXPECT_EQ(spiral.getOsnapPoints(QvDb::kOsModeEnd, 2, pick, last, view, none, ids), Vstr::eOk);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(PathSpiral, IntersectsThroughItsSpline) {
    // An upright line through the spiral a quarter turn in: met there and a turn later.
    P quarter;
    ASSERT_EQ(spiral.getPointAtParam(1.0 / 6.0, quarter), Vstr::eOk);
    const QvDbLine upright(P(quarter.x, quarter.y, -1), P(quarter.x, quarter.y, 20));
    QvArray<P> mine, theirs;
    ASSERT_EQ(spiral.intersectWith(&upright, QvDb::kOnBothOperands, mine),
              spline.intersectWith(&upright, QvDb::kOnBothOperands, theirs));
    ASSERT_EQ(mine.length(), 2);
    expectNear(mine[0], quarter, 1e-6);
    expectSame(mine, theirs);

    // Seen from above a chord across the circle meets the turn and a half four times: its
    // two crossings lie within the first half turn, which is gone round twice.
    const QvDbLine across(P(-6, 1, 0), P(6, 2, 12));
    const QvGePlane ground(P(0, 0, 0), kZ);
    mine.setLogicalLength(0);
    theirs.setLogicalLength(0);
    ASSERT_EQ(spiral.intersectWith(&across, QvDb::kOnBothOperands, ground, mine),
              spline.intersectWith(&across, QvDb::kOnBothOperands, ground, theirs));
    EXPECT_EQ(mine.length(), 4);
    expectSame(mine, theirs);

    EXPECT_EQ(spiral.intersectWith(nullptr, QvDb::kOnBothOperands, mine), Vstr::eInvalidInput);
}

TEST_F(PathSpiral, MeetsOtherPathsAsOneSpline) {
    // An upright path of two pieces against the spiral, both ways round.
    P q;
    ASSERT_EQ(spiral.getPointAtParam(1.0 / 6.0, q), Vstr::eOk);
    const ZeFTPath other = make({P(q.x, q.y, -1), P(q.x, q.y, 6), P(q.x, q.y, 20)});
    QvArray<P> expected;
    for (unsigned i = 0; i < 2; ++i) {
        QvDbLine piece;
        ASSERT_EQ(other.getLineAt(i, piece), Vstr::eOk);
        ASSERT_EQ(spline.intersectWith(&piece, QvDb::kOnBothOperands, expected), Vstr::eOk);
    }
    ASSERT_EQ(expected.length(), 2);

    QvArray<P> mine;
    ASSERT_EQ(spiral.intersectWith(other, QvDb::kOnBothOperands, mine, 1, 0), Vstr::eOk);
    expectSame(mine, expected);

    QvArray<P> reversed;
    ASSERT_EQ(other.intersectWith(spiral, QvDb::kOnBothOperands, reversed, 0, 1), Vstr::eOk);
    expectSame(reversed, mine);  // one piece of other meets the spline per turn

    // A spiral counts one segment.
    EXPECT_EQ(spiral.intersectWith(other, QvDb::kOnBothOperands, mine, 2, 0), Vstr::eInvalidIndex);
}
