#include <gtest/gtest.h>

#include <qvhost/dbfiler.h>

#include <cmath>
#include <type_traits>

#include "sharedmodel/segmentdef.h"

using ZeftGe::Segment2d;
using ZeftGe::Segment3d;
using P2 = QvGePoint2d;
using P3 = QvGePoint3d;

namespace {

constexpr double kPi = 3.141592653589793;

template <class T>
concept HasLess = requires(const T& a, const T& b) {
    a < b;
};

}  // namespace

// A comparison that answers true for every pair is no ordering; there is none.
static_assert(!HasLess<Segment2d>);
static_assert(!HasLess<Segment3d>);

TEST(Segment2d, RealTypeTable) {
    const struct {
        const char* name;
        long type;
        P2 p1, p2, p3;
        long expected;
    } cases[] = {
        {"line", ZeftGe::eLine, {0, 0}, {0, 0}, {0, 0}, ZeftGe::eLine},
        {"arc", ZeftGe::eArc, {0, 0}, {1, 1}, {2, 0}, ZeftGe::eArc},
        {"closed arc", ZeftGe::eArc, {0, 0}, {1, 1}, {0.0005, 0}, ZeftGe::eCircle},
        {"second on first", ZeftGe::eArc, {0, 0}, {0, 0}, {2, 0}, ZeftGe::eLine},
        {"collinear", ZeftGe::eArc, {0, 0}, {1, 0}, {2, 0}, ZeftGe::eLine},
        {"circle", ZeftGe::eCircle, {-1, 0}, {0, -1}, {1, 0}, ZeftGe::eCircle},
        {"unknown type", 7, {0, 0}, {1, 1}, {2, 0}, 7},
    };
    for (const auto& k : cases) {
        Segment2d s;
        s.Set(k.type, k.p1, k.p2, k.p3);
        EXPECT_EQ(s.GetSegmentType(), k.expected) << k.name;
    }
}

TEST(Segment2d, DegenerateArcMeasuresToTheNextDefinition) {
    Segment2d s;
    s.Set(ZeftGe::eArc, P2(0, 0), P2(0, 0), P2(2, 0));
    Segment2d next;
    next.SetLineSegment(P2(3, 4));
    EXPECT_DOUBLE_EQ(s.GetLength(next), 5.0);
}

TEST(Segment2d, CircleFromCentreAndRadius) {
    Segment2d s;
    EXPECT_FALSE(s.SetCircleSegment(P2(1, 1), 0.0));
    ASSERT_TRUE(s.SetCircleSegment(P2(1, 1), 2.0));
    EXPECT_EQ(s.GetFirstPoint(), P2(-1, 1));
    EXPECT_EQ(s.GetCurveSecondPoint(), P2(1, -1));
    EXPECT_EQ(s.GetCircleThirdPoint(), P2(3, 1));
    EXPECT_NEAR(s.GetLength(Segment2d()), 4 * kPi, 1e-12);
    EXPECT_EQ(s.GetPoint(3), nullptr);
    EXPECT_EQ(s.GetPoint(-1), nullptr);
    const QvDbExtents ext = s.GetGeomExtents(5.0);
    EXPECT_NEAR(ext.minPoint().y, -1.0, 1e-9);
    EXPECT_NEAR(ext.maxPoint().y, 3.0, 1e-9);
    EXPECT_EQ(ext.minPoint().z, 5.0);
}

TEST(Segment2d, HalfCircleArcTakesTheRequestedSense) {
    for (bool clockwise : {false, true}) {
        Segment2d s;
        ASSERT_TRUE(s.SetArcSegment(P2(-1, 0), P2(1, 0), P2(0, 0), clockwise));
        const P2& mid = s.GetCurveSecondPoint();
        EXPECT_NEAR(mid.x, 0.0, 1e-12);
        // Counter-clockwise from (-1,0) to (1,0) runs below the centre.
        EXPECT_NEAR(mid.y, clockwise ? 1.0 : -1.0, 1e-12) << clockwise;
        QvGeCircArc2d arc;
        ASSERT_TRUE(s.GetCircArcSegment(&arc, false));
        EXPECT_EQ(arc.isClockWise(), clockwise);
    }
    Segment2d unequal;
    EXPECT_FALSE(unequal.SetArcSegment(P2(-1, 0), P2(2, 0), P2(0, 0), false));
    EXPECT_EQ(unequal.GetDefinitionType(), ZeftGe::eLine);
    EXPECT_FALSE(unequal.SetArcSegment(nullptr));
}

TEST(Segment2d, MoveEndsKeepsTheArcShape) {
    Segment2d s;
    ASSERT_TRUE(s.SetArcSegment(P2(1, 0), P2(-1, 0), P2(0, 0), false));
    // Moving the end away doubles the chord about the fixed start: the arc scales by two.
    s.Move(QvGeVector2d(0, 0), QvGeVector2d(-2, 0));
    EXPECT_NEAR(s.GetCircleThirdPoint().x, -3.0, 1e-12);
    EXPECT_NEAR(s.GetCurveSecondPoint().x, -1.0, 1e-12);
    EXPECT_NEAR(s.GetCurveSecondPoint().y, 2.0, 1e-12);

    Segment2d line;
    line.Set(ZeftGe::eLine, P2(0, 0), P2(0, 0), P2(4, 0));
    line.Move(QvGeVector2d(1, 0), QvGeVector2d(0, 2));
    EXPECT_EQ(line.GetCurveSecondPoint(), P2(2.5, 1));
}

TEST(Segment2d, FilingAndRefusals) {
    Segment2d s;
    ASSERT_TRUE(s.SetCircleSegment(P2(1, 1), 2.0));
    QvDbMemoryFiler filer;
    ASSERT_EQ(s.dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    Segment2d back;
    ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
    EXPECT_TRUE(back == s);

    QvDbMemoryFiler newer;
    ASSERT_EQ(newer.writeInt32(2), Vstr::eOk);
    newer.rewind();
    Segment2d untouched;
    EXPECT_EQ(untouched.dwgInFields(&newer), Vstr::eMakeMeProxy);
    EXPECT_EQ(untouched.GetDefinitionType(), ZeftGe::eLine);

    QvDbMemoryFiler truncated;
    ASSERT_EQ(truncated.writeInt32(1), Vstr::eOk);
    ASSERT_EQ(truncated.writeInt32(2), Vstr::eOk);
    truncated.rewind();
    EXPECT_NE(untouched.dwgInFields(&truncated), Vstr::eOk);
    EXPECT_EQ(untouched.GetDefinitionType(), ZeftGe::eLine);
}

TEST(Segment3d, NoDxfFormInEitherClass) {
    Segment2d s2;
    Segment3d s3;
    EXPECT_EQ(s2.dxfOutFields(nullptr), Vstr::eNotImplementedYet);
    EXPECT_EQ(s2.dxfInFields(nullptr), Vstr::eNotImplementedYet);
    EXPECT_EQ(s3.dxfOutFields(nullptr), Vstr::eNotImplementedYet);
    EXPECT_EQ(s3.dxfInFields(nullptr), Vstr::eNotImplementedYet);
    EXPECT_EQ(s3.GetDxfName(), nullptr);
}

TEST(Segment3d, ArcAboutAnAxis) {
    const QvGeLine3d axis(P3(0, 0, 5), QvGeVector3d(0, 0, 1));
    Segment3d s;
    ASSERT_TRUE(s.SetArcSegment(P3(1, 0, 0), P3(0, 1, 0), axis, 0.0));
    QvGeCircArc3d arc;
    ASSERT_TRUE(s.GetCircArcSegment(&arc, false));
    EXPECT_GT(arc.normal().z, 0.0);
    EXPECT_NEAR(s.GetLength(Segment3d()), kPi / 2, 1e-9);

    // Reversed axis: the arc turns the other way, through the far side.
    const QvGeLine3d down(P3(0, 0, 0), QvGeVector3d(0, 0, -1));
    ASSERT_TRUE(s.SetArcSegment(P3(1, 0, 0), P3(0, 1, 0), down, 0.0));
    EXPECT_NEAR(s.GetLength(Segment3d()), 3 * kPi / 2, 1e-9);

    // Start on end: the full circle about the axis.
    ASSERT_TRUE(s.SetArcSegment(P3(2, 0, 0), P3(2, 0, 0), axis, 0.0));
    EXPECT_EQ(s.GetDefinitionType(), ZeftGe::eCircle);
    EXPECT_NEAR(s.GetLength(Segment3d()), 4 * kPi, 1e-9);

    EXPECT_FALSE(s.SetArcSegment(P3(1, 0, 0), P3(0, 3, 0), axis, 0.01));
}

TEST(Segment3d, CrowdedArcCountsAsLine) {
    // An arc of length about 1000 whose second point lies 0.5 from its first.
    const double r = 1000.0 / kPi;
    const double a = 0.5 / r;
    Segment3d s;
    s.Set(ZeftGe::eArc, P3(r, 0, 0), P3(r * std::cos(a), r * std::sin(a), 0), P3(-r, 0, 0));
    EXPECT_FALSE(s.GetCircArcSegment(nullptr, false));
    EXPECT_EQ(s.GetSegmentType(), ZeftGe::eLine);
}

TEST(Segment3d, FromSegment2dAndFiling) {
    Segment2d flat;
    ASSERT_TRUE(flat.SetCircleSegment(P2(1, 1), 2.0));
    (void)flat.GetSegmentType();
    Segment3d s(flat);
    EXPECT_EQ(s.GetDefinitionType(), ZeftGe::eCircle);
    EXPECT_EQ(s.GetFirstPoint(), P3(-1, 1, 0));
    s.SetLineSegment(P3(1, 2, 3));
    EXPECT_EQ(s.GetCurveSecondPoint(), P3::kOrigin);

    QvDbMemoryFiler filer;
    ASSERT_EQ(s.dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    Segment3d back;
    ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
    EXPECT_TRUE(back == s);
    Segment3d other = s;
    other.Move(QvGeVector3d(0, 0, 1), true, false, false);
    EXPECT_FALSE(other == s);
}
