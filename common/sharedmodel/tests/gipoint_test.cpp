// Point markers facing the camera, in the drawing's point display settings or their own.

#include "sharedmodel/gipoint.h"

#include <qvhost/girecord.h>
#include <testing/drawing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using ZeFT::GiPoint;
using Style = ZeFT::GiPoint::Style;

// Looking along -x at the origin, z up: the marker's right vector is +y, its up vector +z and
// its normal +x, so a marker drawn in world XY shows up as wrong.
const QvGePoint3d kOrigin{1, 2, 3};
const QvGeVector3d kRight{0, 1, 0};
const QvGeVector3d kUp{0, 0, 1};
const QvGeVector3d kView{1, 0, 0};

::testing::AssertionResult near(const QvGePoint3d& a, const QvGePoint3d& b) {
    if (a.distanceTo(b) < 1e-9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

class GiPointTest : public vxtest::DrawingTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_draw.viewport().setCamera({10, 0, 0}, {0, 0, 0}, kUp));
        ASSERT_TRUE(m_draw.viewport().setViewportDcCorners({0, 0}, {800, 600}));
    }

    // Starts a new recording (the refusal count too).
    void draw(GiPoint& point) {
        m_recording.clear();
        ASSERT_TRUE(m_draw.draw(&point));
    }

    // The recorded primitives as "C" (circle) and "Pn" (polyline of n points), in order.
    std::string shapes() const {
        std::string out;
        for (const QvGiPrimitive& p : m_recording.primitives()) {
            if (!out.empty())
                out += ' ';
            if (p.kind == QvGiPrimitive::kCircle)
                out += 'C';
            else if (p.kind == QvGiPrimitive::kPolyline)
                out += 'P' + std::to_string(p.points.length());
            else
                out += '?';
        }
        return out;
    }

    // Length of the first line of a plus drawn alone (its horizontal arm pair): 4s.
    double plusWidth() const {
        if (m_recording.size() < 2)
            return -1.0;
        return m_recording[0].points[0].distanceTo(m_recording[0].points[1]);
    }

    QvGiRecording m_recording;
    QvGiRecordingViewportDraw m_draw{m_recording};
};

TEST_F(GiPointTest, TheDrawingsPointDisplayModeChoosesThePrimitives) {
    struct Case {
        Qv::Int16 mode;
        Qv::UInt32 bits;
        const char* shapes;  // the dot is one point: the recorder refuses it and counts it
        int refused;
    };
    const Case cases[] = {
        {0, Style::kDot, "", 1},
        {1, 0, "", 0},
        {2, Style::kPlus, "P2 P2", 0},
        {3, Style::kCross, "P2 P2", 0},
        {4, Style::kTick, "P2", 0},
        {5, 0, "", 0},
        {32, Style::kCircle | Style::kDot, "C", 1},
        {33, Style::kCircle, "C", 0},
        {34, Style::kCircle | Style::kPlus, "C P2 P2", 0},
        {66, Style::kSquare | Style::kPlus, "P5 P2 P2", 0},
        {68, Style::kSquare | Style::kTick, "P5 P2", 0},
        {98, Style::kCircle | Style::kSquare | Style::kPlus, "C P5 P2 P2", 0},
        {99, Style::kCircle | Style::kSquare | Style::kCross, "C P5 P2 P2", 0},
        {128, Style::kDot, "", 1},  // frame 4 is none
        // Negative modes are taken as unsigned: no frame, the low bits still give the figure.
        {-32, Style::kDot, "", 1},
        {-30, Style::kPlus, "P2 P2", 0},
        {-1, 0, "", 0},
    };
    GiPoint point(kOrigin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(Style::fromPointDisplayMode(c.mode).bits(), c.bits);
        ASSERT_EQ(db()->setPdmode(c.mode), Vstr::eOk);
        draw(point);
        EXPECT_EQ(shapes(), c.shapes);
        EXPECT_EQ(m_recording.refusedCount(), c.refused);
    }
}

TEST_F(GiPointTest, AnOwnStyleIgnoresTheDrawingAndFollowsItsBits) {
    ASSERT_EQ(db()->setPdmode(98), Vstr::eOk);
    GiPoint point(kOrigin, false, Style().add(Style::kTick).add(Style::kCross), false, 1.0);
    draw(point);
    EXPECT_EQ(shapes(), "P2 P2 P2");  // tick before cross
    point.style().remove(Style::kCross);
    draw(point);
    EXPECT_EQ(shapes(), "P2");
    point.useAutoStyle(true);
    draw(point);
    EXPECT_EQ(shapes(), "C P5 P2 P2");
}

TEST_F(GiPointTest, ThePrimitivesLieInThePlaneFacingTheCamera) {
    const double s = 2.0, h = s * std::sqrt(2.0);
    const Style all(Style::kDot | Style::kCircle | Style::kSquare | Style::kTick | Style::kCross |
                    Style::kPlus);
    GiPoint point(kOrigin, false, all, false, s);
    draw(point);
    ASSERT_EQ(shapes(), "C P5 P2 P2 P2 P2 P2");
    const auto at = [&](double right, double up) { return kOrigin + right * kRight + up * kUp; };

    const QvGiPrimitive& circle = m_recording[0];
    EXPECT_TRUE(near(circle.center, kOrigin));
    EXPECT_DOUBLE_EQ(circle.radius, s);
    EXPECT_TRUE(circle.normal.isEqualTo(kView));

    const QvGePoint3d square[5] = {at(-s, -s), at(-s, s), at(s, s), at(s, -s), at(-s, -s)};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(near(m_recording[1].points[i], square[i])) << i;

    struct Line {
        QvGePoint3d from, to;
    };
    const Line lines[] = {
        {at(0, 0), at(0, s)},           // tick
        {at(-h, -h), at(h, h)},         // cross
        {at(-h, h), at(h, -h)},         //
        {at(-2 * s, 0), at(2 * s, 0)},  // plus
        {at(0, -2 * s), at(0, 2 * s)},  //
    };
    for (int i = 0; i < 5; ++i) {
        const QvGiPrimitive& p = m_recording[2 + i];
        EXPECT_TRUE(near(p.points[0], lines[i].from)) << i;
        EXPECT_TRUE(near(p.points[1], lines[i].to)) << i;
    }
    for (const QvGiPrimitive& p : m_recording.primitives()) {
        EXPECT_TRUE(p.fromViewportDraw);
        EXPECT_EQ(p.baseSubEntMarker, -1);
        EXPECT_TRUE(p.hasNormal);
        EXPECT_TRUE(p.normal.isEqualTo(kView));
    }
}

TEST_F(GiPointTest, TheSizeComesFromTheDrawingOrTheViewportOrTheMarker) {
    struct Case {
        const char* name;
        bool autoSize;
        double ownSize;
        double pdsize;
        QvGePoint2d lowerLeft, upperRight;
        double expected;  // s: the plus is 4s wide
    };
    const Case cases[] = {
        {"positive drawing size: absolute", true, 99.0, 3.0, {0, 0}, {800, 600}, 3.0},
        {"zero: 5% of the smaller side", true, 99.0, 0.0, {0, 0}, {800, 600}, 7.5},
        {"negative: percent of the height", true, 99.0, -10.0, {0, 0}, {800, 600}, 15.0},
        {"negative: percent of a narrow width", true, 99.0, -10.0, {100, 50}, {500, 1050}, 10.0},
        {"own size ignores the drawing", false, 2.5, -10.0, {0, 0}, {800, 600}, 2.5},
        {"own negative size is not converted", false, -1.5, 3.0, {0, 0}, {800, 600}, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(db()->setPdsize(c.pdsize), Vstr::eOk);
        ASSERT_TRUE(m_draw.viewport().setViewportDcCorners(c.lowerLeft, c.upperRight));
        GiPoint point(kOrigin, false, Style(Style::kPlus), c.autoSize, c.ownSize);
        draw(point);
        ASSERT_EQ(shapes(), "P2 P2");
        EXPECT_NEAR(plusWidth(), 4.0 * c.expected, 1e-9);
    }
}

TEST_F(GiPointTest, AZeroOwnSizeDrawsDegeneratePrimitives) {
    ASSERT_EQ(db()->setPdsize(3.0), Vstr::eOk);
    GiPoint point(kOrigin, false, Style(Style::kCircle | Style::kTick | Style::kPlus), false, 0.0);
    draw(point);
    // The zero-radius circle is refused by the device; the lines collapse onto the origin.
    EXPECT_EQ(m_recording.refusedCount(), 1);
    ASSERT_EQ(shapes(), "P2 P2 P2");
    for (const QvGiPrimitive& p : m_recording.primitives())
        for (const QvGePoint3d& v : p.points) EXPECT_TRUE(near(v, kOrigin));
}

TEST_F(GiPointTest, WithoutAWorkingDrawingTheHostDefaultsApply) {
    QvDbWorkingDatabaseScope none(nullptr);
    GiPoint point(kOrigin, false, Style(Style::kPlus));
    draw(point);
    ASSERT_EQ(shapes(), "P2 P2");
    EXPECT_NEAR(plusWidth(), 4.0 * 7.5, 1e-9);
    point.useAutoStyle(true);
    draw(point);
    EXPECT_EQ(shapes(), "");
    EXPECT_EQ(m_recording.refusedCount(), 1);  // the dot
}

TEST_F(GiPointTest, TheWorldPassDrawsNothingAndAsksForTheViewport) {
    ASSERT_EQ(db()->setPdmode(2), Vstr::eOk);
    GiPoint point(kOrigin);
    QvGiRecording recording;
    QvGiRecordingWorldDraw world(recording);
    EXPECT_FALSE(point.worldDraw(&world));
    EXPECT_TRUE(recording.empty());
    ASSERT_TRUE(world.draw(&point));
    ASSERT_EQ(recording.size(), 2u);
    EXPECT_TRUE(recording[0].fromViewportDraw);
}

TEST(GiPoint, CopiesEveryFieldAndHasNoIdentity) {
    GiPoint point;
    EXPECT_TRUE(point.origin().isEqualTo(QvGePoint3d::kOrigin));
    EXPECT_TRUE(point.useAutoStyle());
    EXPECT_TRUE(point.useAutoSize());
    EXPECT_EQ(point.style().bits(), 0u);
    EXPECT_EQ(point.size(), 0.0);

    GiPoint other(kOrigin, false, Style(Style::kSquare), false, 4.0);
    point = other;
    const GiPoint copy(point);
    EXPECT_TRUE(copy.origin().isEqualTo(kOrigin));
    EXPECT_FALSE(copy.useAutoStyle());
    EXPECT_FALSE(copy.useAutoSize());
    EXPECT_EQ(copy.style(), Style(Style::kSquare));
    EXPECT_EQ(copy.size(), 4.0);

    EXPECT_EQ(point.setAttributes(nullptr), 0u);
    EXPECT_FALSE(copy.isPersistent());
    EXPECT_TRUE(copy.id().isNull());
    EXPECT_EQ(copy.gsNode(), nullptr);
}

}  // namespace
