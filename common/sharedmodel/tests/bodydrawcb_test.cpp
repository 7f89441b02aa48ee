// The viewport body drawing callback: visible chains only, machining edges marked.

#include "sharedmodel/bodydrawcb.h"

#include <jobsettings/accessors.h>
#include <jobsettings/prjreg.h>
#include <qvhost/girecord.h>
#include <qvhost/qvut.h>
#include <testing/drawing.h>

#include <gtest/gtest.h>

#include "sharedmodel/machfilter.h"

namespace {

using OvkModeler::Body;
using OvkModeler::Point3d;
using OvkModeler::Vector3d;
using ZeFTRoot::TVPDrawBodyCallback;

constexpr int kMachColor = 3;
constexpr Qv::UInt16 kCurrent = 2;

class DrawBodyCallbackTest : public vxtest::DrawingTest {
  protected:
    // The job settings live in the project registry, whose keeper class must be registered.
    void SetUp() override {
        ZeFTPrjReg::Initialize();
        ASSERT_NE(STEEL_JOBSET(), nullptr);
        STEEL_JOBSET()->AppSett.DISPLAY.PAR_COLMACH = kMachColor;
        draw.subEntityTraits().setColor(kCurrent);
        filter.append(4);
        edges[0] = box.faceList()->edgeLoop();
    }
    void TearDown() override {
        REMOVE_JOBSET(db());
        ZeFTPrjReg::Finalize();
    }

    QvCommandLineCapture quiet;  // the job settings report that they are not stored
    QvGiRecording recording;
    QvGiRecordingViewportDraw draw{recording};
    ZeFTMachFilterArray filter;
    Body box = Body::box(Point3d(0, 0, 0), Vector3d(10, 10, 10));
    OvkModeler::Edge* edges[3] = {};
    Point3d points[3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
};

TEST_F(DrawBodyCallbackTest, OnePointDrawsNothing) {
    TVPDrawBodyCallback cb(&draw, &filter);
    edges[0]->setColor(0x3005);
    cb.outputPolyline(edges, points, nullptr, 1, true, true);
    EXPECT_TRUE(recording.empty());
    EXPECT_EQ(draw.subEntityTraits().color(), kCurrent);
    EXPECT_EQ(draw.subEntityTraits().selectionMarker(), 0);
}

TEST_F(DrawBodyCallbackTest, ClosedChainGetsAClosingLine) {
    TVPDrawBodyCallback cb(&draw, &filter);
    cb.outputPolyline(edges, points, nullptr, 3, true, true);
    ASSERT_EQ(recording.size(), 2u);
    EXPECT_EQ(recording[0].points.length(), 3);
    ASSERT_EQ(recording[1].points.length(), 2);
    EXPECT_TRUE(recording[1].points[0].isEqualTo(QvGePoint3d(10, 10, 0)));
    EXPECT_TRUE(recording[1].points[1].isEqualTo(QvGePoint3d(0, 0, 0)));
}

// The edge colour decides the colour and the selection marker of what is drawn.
struct TagCase {
    OvkModeler::Color tag;
    bool withFilter;
    Qv::UInt16 color;
    Qv::GsMarker marker;
};

class DrawBodyCallbackTagTest : public DrawBodyCallbackTest,
                                public ::testing::WithParamInterface<TagCase> {};

TEST_P(DrawBodyCallbackTagTest, ColourAndMarker) {
    const TagCase c = GetParam();
    edges[0]->setColor(c.tag);
    TVPDrawBodyCallback cb(&draw, c.withFilter ? &filter : nullptr);
    cb.outputPolyline(edges, points, nullptr, 2, false, true);
    ASSERT_EQ(recording.size(), 1u);
    EXPECT_EQ(recording[0].traits.colorIndex(), c.color);
    EXPECT_EQ(recording[0].traits.selectionMarker, c.marker);
    // Restored afterwards.
    EXPECT_EQ(draw.subEntityTraits().color(), kCurrent);
    EXPECT_EQ(draw.subEntityTraits().selectionMarker(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tags, DrawBodyCallbackTagTest,
                         ::testing::Values(TagCase{0, true, kCurrent, 0},
                                           TagCase{0x3005, true, kMachColor, 0x3005},
                                           TagCase{0x3005, false, kCurrent, 0x3005},
                                           TagCase{0x3006, true, kCurrent, 0x3006}));

TEST_F(DrawBodyCallbackTest, HiddenPiecesAreNotDrawn) {
    TVPDrawBodyCallback cb(&draw, &filter);
    cb.outputPolyline(edges, points, nullptr, 3, true, false);
    EXPECT_TRUE(recording.empty());
}

TEST_F(DrawBodyCallbackTest, OnlyTheVisibleEdgesOfAHiddenLineRun) {
    TVPDrawBodyCallback cb(&draw, &filter);
    const OvkModeler::Transf3d view(OvkModeler::Transf3d::kParallel, Point3d(100, -100, 100),
                                    Point3d(5, 5, 5), Vector3d(0, 0, 1));
    box.hideDisplay(view, &cb, true, 2);
    double length = 0.0;
    for (const QvGiPrimitive& p : recording.primitives())
        for (int i = 1; i < p.points.length(); ++i)
            length += p.points[i].distanceTo(p.points[i - 1]);
    EXPECT_NEAR(length, 90.0, 1e-6);  // the 9 edges seen from the corner, not the 3 behind
    EXPECT_EQ(cb.GetPrimitives().length(), 0);
}

TEST_F(DrawBodyCallbackTest, ArcsAreNotDrawn) {
    TVPDrawBodyCallback cb(&draw, &filter);
    cb.outputArc(edges[0], Point3d(0, 0, 0), 5.0, 0.0, 1.0, true);
    EXPECT_TRUE(recording.empty());
}

TEST_F(DrawBodyCallbackTest, MachiningColourFromTheJobSettings) {
    const struct {
        int setting;
        short expected;
    } cases[] = {{257, 6}, {-1, 6}, {0, 0}, {256, 256}};
    for (const auto& c : cases) {
        STEEL_JOBSET()->AppSett.DISPLAY.PAR_COLMACH = c.setting;
        TVPDrawBodyCallback cb(&draw, nullptr);
        EXPECT_EQ(cb.MachiningColor(), c.expected) << c.setting;
        const TVPDrawBodyCallback copy(cb);
        EXPECT_EQ(copy.MachiningColor(), c.expected);
    }
}

}  // namespace
