#include "sharedmodel/polygonview.h"

#include <gtest/gtest.h>

#include <qvhost/dbfiler.h>

#include <cmath>

namespace {

using ZeftGe::Color;
using ZeftGe::ProjectionPolyline;
using ZeftGe::ProjectionView;

constexpr double kPi = 3.141592653589793;

TEST(ProjectionView, SetAndNormalizeTable) {
    struct Case {
        const char* name;
        double horizontal, vertical;
        ZeftGe::EViewType type;
        double expectHor, expectVer;
    } cases[] = {
        {"both zero", 0, 0, ZeftGe::eViewLeft, 0, 0},
        {"three halves pi wraps", 3 * kPi / 2, 0, ZeftGe::eViewFront, -kPi / 2, 0},
        {"exactly pi stays", kPi, 0, ZeftGe::eViewRight, kPi, 0},
        {"minus pi becomes pi", -kPi, 0, ZeftGe::eViewRight, kPi, 0},
        {"looking down", 1.0, kPi / 2, ZeftGe::eViewTop, -kPi / 2, kPi / 2},
        {"general", kPi / 4, kPi / 6, ZeftGe::eViewGeneral, kPi / 4, kPi / 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectionView view;
        view.Set(c.horizontal, c.vertical, 0.0);
        EXPECT_EQ(view.GetType(), c.type);
        EXPECT_NEAR(view.GetAngHor(), c.expectHor, 1e-12);
        EXPECT_NEAR(view.GetAngVer(), c.expectVer, 1e-12);
    }
    ProjectionView six(ZeftGe::eViewGeneral, 0.3);
    EXPECT_EQ(six.GetType(), ZeftGe::eViewLeft);
    EXPECT_DOUBLE_EQ(six.GetAngTwist(), 0.3);
    EXPECT_EQ(ProjectionView().GetType(), ZeftGe::eViewTop);
}

TEST(ProjectionView, FromDirection) {
    const ProjectionView down(QvGeVector3d(0, 0, -5), 0.0);
    EXPECT_EQ(down.GetType(), ZeftGe::eViewTop);
    EXPECT_NEAR(down.GetAngHor(), -kPi / 2, 1e-12);
    const ProjectionView up(QvGeVector3d(0, 0, 2), 0.0);
    EXPECT_EQ(up.GetType(), ZeftGe::eViewBottom);
    // Every axis view gives its direction back.
    for (int t = 0; t <= 5; ++t) {
        SCOPED_TRACE(t);
        const ProjectionView axis(static_cast<ZeftGe::EViewType>(t), 0.0);
        const ProjectionView again(axis.GetDir(), 0.0);
        EXPECT_EQ(again.GetType(), axis.GetType());
    }
    // A general direction survives the angle round trip.
    const QvGeVector3d slant = QvGeVector3d(1, 2, -3).normal();
    const ProjectionView view(slant, 0.0);
    EXPECT_EQ(view.GetType(), ZeftGe::eViewGeneral);
    EXPECT_TRUE(view.GetDir().isEqualTo(slant, QvGeTol(1e-9, 1e-9)));
}

TEST(ProjectionView, TwistFromReferencePlane) {
    ProjectionView view;
    view.Set(QvGeVector3d(1, 0, 0), ProjectionView::ePlaneY);
    EXPECT_EQ(view.GetType(), ZeftGe::eViewRight);
    EXPECT_NEAR(view.GetAngTwist(), kPi / 2, 1e-9);
    // The reference plane with normal X is parallel to this view plane: the Y axis stands in.
    view.Set(QvGeVector3d(1, 0, 0), ProjectionView::ePlaneX);
    EXPECT_NEAR(view.GetAngTwist(), kPi, 1e-9);
    view.Set(QvGeVector3d(1, 0, 0), ProjectionView::eNoPlane);
    EXPECT_EQ(view.GetAngTwist(), 0.0);
}

TEST(ProjectionView, TransformTopViewByTurnAndMirror) {
    ProjectionView top(ZeftGe::eViewTop, 0.0);
    top.TransformBy(QvGeMatrix3d::rotation(kPi / 2, QvGeVector3d::kZAxis));
    EXPECT_EQ(top.GetType(), ZeftGe::eViewTop);
    EXPECT_NEAR(std::fabs(top.GetAngTwist()), kPi / 2, 1e-9);
    ProjectionView flipped(ZeftGe::eViewTop, 0.0);
    flipped.TransformBy(QvGeMatrix3d::rotation(kPi, QvGeVector3d::kXAxis));
    EXPECT_EQ(flipped.GetType(), ZeftGe::eViewBottom);
    ProjectionView side(ZeftGe::eViewLeft, 0.0);
    side.TransformBy(QvGeMatrix3d::rotation(kPi, QvGeVector3d::kZAxis));
    EXPECT_EQ(side.GetType(), ZeftGe::eViewRight);
}

TEST(ProjectionView, TransMatricesByType) {
    const QvGePoint3d p(1, 2, 3);
    struct Case {
        ZeftGe::EViewType type;
        QvGePoint3d expected;
    } cases[] = {
        {ZeftGe::eViewTop, {1, 2, 3}},   {ZeftGe::eViewBottom, {-1, 2, 3}},
        {ZeftGe::eViewBack, {-1, 3, 2}}, {ZeftGe::eViewRight, {-2, 3, 1}},
        {ZeftGe::eViewLeft, {2, 3, 1}},  {ZeftGe::eViewFront, {1, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const ProjectionView view(c.type, 0.0);
        EXPECT_EQ(view.GetTransMat3dTo2d() * p, c.expected);
        EXPECT_EQ(view.GetTransMat2dTo3d() * c.expected, p);
    }
}

TEST(ProjectionView, FilingKeepsAnglesNotTwist) {
    ProjectionView view;
    view.Set(kPi / 4, kPi / 6, 0.7);
    QvDbMemoryFiler filer;
    ASSERT_EQ(view.dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    ProjectionView back(ZeftGe::eViewTop, 0.2);
    ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
    EXPECT_EQ(back.GetType(), ZeftGe::eViewGeneral);
    EXPECT_DOUBLE_EQ(back.GetAngHor(), kPi / 4);
    EXPECT_DOUBLE_EQ(back.GetAngVer(), kPi / 6);
    EXPECT_DOUBLE_EQ(back.GetAngTwist(), 0.2);

    QvDbMemoryFiler newer;
    newer.writeInt16(2);
    newer.rewind();
    EXPECT_EQ(back.dwgInFields(&newer), Vstr::eMakeMeProxy);
    QvDbMemoryFiler shortRecord;
    shortRecord.writeInt16(1);
    shortRecord.writeInt32(6);
    shortRecord.rewind();
    EXPECT_NE(back.dwgInFields(&shortRecord), Vstr::eOk);
    EXPECT_DOUBLE_EQ(back.GetAngHor(), kPi / 4);  // nothing taken from a broken record
}

TEST(ProjectionPolyline, PriorityTable) {
    struct Case {
        short flags;
        int priority;
    } cases[] = {{0x0001, 237}, {0x0005, 300}, {0x0018, 62}, {0, 37}};
    for (const Case& c : cases) {
        const ProjectionPolyline line(ZeftGe::Segment({0, 0}, {1, 0}), c.flags, Color(1));
        EXPECT_EQ(line.GetPriority(), c.priority) << c.flags;
    }
}

TEST(ProjectionPolyline, RoundTripAndVersionThree) {
    QvArray<QvGePoint2d> pts{{0, 0}, {5, 0}, {5, 5}};
    QvArray<double> bulges{0.0, 0.4};
    ProjectionPolyline line(&pts, &bulges, 0x21, Color(3, 7));
    line.SetCurveKey(99);
    line.SetOnArc(true);
    QvDbMemoryFiler filer;
    ASSERT_EQ(line.dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    ProjectionPolyline back;
    ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
    EXPECT_EQ(back.GetPointsNum(), 3);
    EXPECT_EQ(back.GetFlags(), 0x21);
    EXPECT_EQ(back.GetColor(), Color(3, 7));
    EXPECT_EQ(back.GetCurveKey(), 99);
    EXPECT_TRUE(back.IsOnArc());

    // Version 3: one 16-bit colour, a counted list to skip, then the key; no on-arc flag.
    QvDbMemoryFiler old;
    ASSERT_EQ(ZeftGe::Polyline(pts).dwgOutFields(&old), Vstr::eOk);
    old.writeInt16(3);
    old.writeInt16(0x01);
    old.writeInt16(5);
    old.writeInt32(2);
    old.writeInt32(111);
    old.writeInt32(222);
    old.writeInt32(42);
    old.rewind();
    ProjectionPolyline v3;
    ASSERT_EQ(v3.dwgInFields(&old), Vstr::eOk);
    EXPECT_EQ(v3.GetColor(), Color(5, 5));
    EXPECT_EQ(v3.GetCurveKey(), 42);
    EXPECT_FALSE(v3.IsOnArc());

    // A skipped list longer than the record is refused.
    QvDbMemoryFiler huge;
    ASSERT_EQ(ZeftGe::Polyline(pts).dwgOutFields(&huge), Vstr::eOk);
    huge.writeInt16(3);
    huge.writeInt16(0);
    huge.writeInt16(5);
    huge.writeInt32(100000000);
    huge.rewind();
    ProjectionPolyline bad;
    EXPECT_NE(bad.dwgInFields(&huge), Vstr::eOk);

    QvDbMemoryFiler newer;
    ASSERT_EQ(ZeftGe::Polyline(pts).dwgOutFields(&newer), Vstr::eOk);
    newer.writeInt16(7);
    newer.rewind();
    EXPECT_EQ(bad.dwgInFields(&newer), Vstr::eMakeMeProxy);
}

TEST(ProjectionPolyline, CheckInclusionSplitsAtBoundary) {
    const ZeftGe::Polygon square(
        ZeftGe::Polyline(QvArray<QvGePoint2d>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    QvArray<QvGePoint2d> pts{{5, 5}, {15, 5}, {15, 15}};
    ProjectionPolyline line(&pts, nullptr, 0x1, Color(2));
    line.SetCurveKey(8);
    std::vector<std::unique_ptr<ProjectionPolyline>> in, out;
    ASSERT_TRUE(line.CheckInclusion(square, &in, &out));
    ASSERT_EQ(in.size(), 1u);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(in[0]->Points()[1], QvGePoint2d(10, 5));
    EXPECT_EQ(in[0]->GetCurveKey(), 8);
    EXPECT_EQ(in[0]->GetFlags(), 0x1);
    EXPECT_EQ(out[0]->Points()[0], QvGePoint2d(10, 5));

    QvArray<QvGePoint2d> away{{20, 20}, {30, 20}};
    const ProjectionPolyline outside(&away, nullptr, 0, Color());
    in.clear();
    out.clear();
    EXPECT_FALSE(outside.CheckInclusion(square, &in, &out));
    EXPECT_TRUE(in.empty());
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(line.CheckInclusion(square, nullptr, nullptr));
}

}  // namespace
