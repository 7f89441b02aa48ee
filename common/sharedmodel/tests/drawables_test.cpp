// Point markers and framed texts.

#include "sharedmodel/drawables.h"

#include <qvhost/girecord.h>
#include <qvhost/qvut.h>
#include <testing/drawing.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Style = ZeFTGiPntStyle;

TEST(ZeFTGiPntStyle, FromPointDisplayMode) {
    struct Case {
        int mode;
        int bits;
    };
    const Case cases[] = {
        {0, Style::kDot},
        {1, 0},
        {-1, 0},
        {2, Style::kPlus},
        {34, Style::kCircle | Style::kPlus},
        {35, Style::kCircle | Style::kCross},
        {68, Style::kSquare | Style::kTick},
        {99, Style::kCircle | Style::kSquare | Style::kCross},
        {129, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Style(c.mode).bits(), c.bits) << c.mode;
        Style assigned;
        assigned << Style::kDot;
        assigned = c.mode;
        EXPECT_EQ(assigned.bits(), c.bits) << c.mode;
    }
}

TEST(ZeFTGiPntStyle, AddRemoveContains) {
    Style style;
    style << Style::kDot;
    EXPECT_FALSE(style.Contains(Style::kPlus));
    EXPECT_TRUE(style.Contains(Style::kDot));
    Style empty;
    empty << Style::kPlus >> Style::kPlus;
    EXPECT_EQ(empty.bits(), 0);
    style << Style::kPlus;
    EXPECT_TRUE(style.Contains(Style::kDot | Style::kPlus));
    EXPECT_FALSE(style.Contains(Style::kDot | Style::kCross));
}

TEST(ZeFTGiPoint, DrawsThePrimitivesOfItsStyle) {
    QvGiRecording recording;
    QvGiRecordingWorldDraw draw(recording);
    ZeFTGiPoint point({0, 0, 0}, 1.0);
    EXPECT_TRUE(point.worldDraw(&draw));
    EXPECT_TRUE(recording.empty());

    Style style;
    style << Style::kCross;
    point.SetStyle(style);
    EXPECT_TRUE(point.worldDraw(&draw));
    ASSERT_EQ(recording.count(QvGiPrimitive::kPolyline), 2);
    const double r = std::sqrt(2.0);
    EXPECT_TRUE(recording[0].points[0].isEqualTo({-r, -r, 0}));
    EXPECT_TRUE(recording[0].points[1].isEqualTo({r, r, 0}));

    recording.clear();
    style >> Style::kCross;
    style << Style::kPlus << Style::kCircle;
    point.SetStyle(style);
    EXPECT_TRUE(point.worldDraw(&draw));
    ASSERT_EQ(recording.size(), 3u);
    EXPECT_EQ(recording[0].kind, QvGiPrimitive::kCircle);
    EXPECT_TRUE(recording[1].points[1].isEqualTo({2, 0, 0}));
    EXPECT_TRUE(recording[2].points[0].isEqualTo({0, -2, 0}));

    point.SetSize(-2.0);
    recording.clear();
    style = Style();
    style << Style::kCross;
    point.SetStyle(style);
    (void)point.worldDraw(&draw);
    EXPECT_TRUE(recording[0].points[1].isEqualTo({2 * r, 2 * r, 0}));
    EXPECT_FALSE(point.isPersistent());
    EXPECT_TRUE(point.id().isNull());
}

class ZeFTGiTextTest : public vxtest::DrawingTest {
  protected:
    QvGiRecording recording;
    QvGiRecordingWorldDraw draw{recording};
};

TEST_F(ZeFTGiTextTest, WithoutTextDrawsNothing) {
    ZeFTGiText text(ZeFTGiText::kCircle, nullptr);
    EXPECT_TRUE(text.worldDraw(&draw));
    EXPECT_TRUE(recording.empty());
    EXPECT_EQ(text.GetText(), nullptr);
}

TEST_F(ZeFTGiTextTest, CircleFrameAroundTheBoxCentre) {
    ZeFTGiText text(ZeFTGiText::kCircle, nullptr);
    text.SetText(L"ABC");
    text.SetOrigin({100, 50, 0});
    text.SetNormal(QvGeVector3d::kZAxis);
    text.SetDirection(QvGeVector3d::kXAxis);
    const QvGePoint2d extents = text.GetTextBoundaries(&draw);
    ASSERT_GT(extents.x, 0.0);
    EXPECT_TRUE(text.worldDraw(&draw));
    ASSERT_EQ(recording.count(QvGiPrimitive::kCircle), 1);
    const QvGiPrimitive& circle = *recording.ofKind(QvGiPrimitive::kCircle)[0];
    const double w = 1.1 * extents.x, h = 1.1 * extents.y;
    EXPECT_NEAR(circle.radius, 1.6 * std::hypot(w / 2, h / 2), 1e-9);
    EXPECT_NEAR(circle.center.x, 100 - 0.05 * w + w / 2, 1e-9);
    EXPECT_NEAR(circle.center.y, 50 - 0.05 * h + h / 2, 1e-9);
    EXPECT_EQ(recording.count(QvGiPrimitive::kText), 1);
}

TEST_F(ZeFTGiTextTest, VerticalLeaderMovesTheFrameClear) {
    struct Case {
        QvGePoint3d start, end;
        bool up;
    };
    ZeFTGiText probe(ZeFTGiText::kRectangle, nullptr);
    probe.SetText(L"AB");
    const QvGePoint2d extents = probe.GetTextBoundaries(&draw);
    const double h = 1.1 * extents.y;
    const double low = -0.05 * h, high = low + h;
    const Case cases[] = {
        {{0.1, -5, 0}, {0.1, low + h / 4, 0}, true},
        {{0.1, 5, 0}, {0.1, high - h / 4, 0}, false},
    };
    for (const Case& c : cases) {
        recording.clear();
        ZeFTGiText text(ZeFTGiText::kRectangle, nullptr);
        text.SetText(L"AB");
        text.SetNormal(QvGeVector3d::kZAxis);
        text.SetDirection(QvGeVector3d::kXAxis);
        text.SetLinePoints(c.start, c.end);
        EXPECT_TRUE(text.worldDraw(&draw));
        const QvGiPrimitive& frame = *recording.ofKind(QvGiPrimitive::kPolygon).at(0);
        // The scaled frame moved by the same offset as the unscaled box.
        const double centreY = (frame.points[0].y + frame.points[2].y) / 2;
        const double dy = c.up ? c.end.y - low : c.end.y - high;
        EXPECT_NEAR(centreY, (low + high) / 2 + dy, 1e-9);
    }
}

TEST_F(ZeFTGiTextTest, CopiesOwnTheirStrings) {
    auto source = std::make_unique<ZeFTGiText>(ZeFTGiText::kNoFrame, L"Standard");
    source->SetText(L"12");
    ZeFTGiText copy(*source);
    source.reset();
    EXPECT_STREQ(copy.GetText(), L"12");
    wchar_t* out = nullptr;
    copy.GetText(out);
    EXPECT_STREQ(out, L"12");
    qvutDelBuffer(out);
    copy.SetText(nullptr);
    EXPECT_EQ(copy.GetText(), nullptr);
}

}  // namespace
