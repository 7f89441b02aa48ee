// The section preview: set-up, fit, layers, hatch, points and dimension lines.

#include "cwndtesting.h"

#include <sectioncatalog/cwndpresenter.h>

#include <qvhost/dbhatch.h>
#include <qvhost/gemat3d.h>
#include <qvhost/qved.h>
#include <sectionshapes/section.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

using cwndtest::linesIn;
using cwndtest::onlyBackground;
using cwndtest::Probe;
using cwndtest::rectangle;

class PreviewTest : public ::testing::Test {
  protected:
    void TearDown() override { mfc::clearGdiFailures(); }
    CWnd window{400, 300};
    Probe preview;
};

TEST_F(PreviewTest, SettingsKeepTheirRules) {
    EXPECT_EQ(preview.getHatchType(), 2);
    EXPECT_EQ(preview.getHatchAngle(), 45.0);
    struct AngleCase {
        double given, stored;
    };
    for (const AngleCase& c :
         {AngleCase{-30, 150}, AngleCase{200, 20}, AngleCase{180, 0}, AngleCase{45, 45}}) {
        EXPECT_TRUE(preview.setHatchAngle(c.given));
        EXPECT_DOUBLE_EQ(preview.getHatchAngle(), c.stored) << c.given;
    }
    EXPECT_TRUE(preview.setHatchType(7));
    EXPECT_EQ(preview.getHatchType(), -1);
    unsigned long colour = 0;
    EXPECT_FALSE(preview.setColor(static_cast<ZEFTCWndPresenter::cwndElement>(3), 0));
    EXPECT_TRUE(preview.getColor(ZEFTCWndPresenter::cwndAxes, colour));
    EXPECT_EQ(colour, RGB(128, 0, 128));
    EXPECT_FALSE(preview.getVisible(ZEFTCWndPresenter::cwndExtents));
    EXPECT_TRUE(
        preview.setVisible(ZEFTCWndPresenter::cwndAxes | ZEFTCWndPresenter::cwndSnapPoints, false));
    EXPECT_FALSE(preview.getVisible(ZEFTCWndPresenter::cwndAxes));
    EXPECT_FALSE(preview.getVisible(ZEFTCWndPresenter::cwndSnapPoints));
    EXPECT_FALSE(preview.defineMargins(0.5, 0, 0.5, 0));
    EXPECT_FALSE(preview.defineMargins(-0.1, 0, 0, 0));
    EXPECT_FALSE(preview.defineMargins(std::nan(""), 0, 0, 0));
    EXPECT_TRUE(preview.defineMargins(0, 0, 0, 0));
    const ZEFTCrossSection cs = rectangle(-10, -10, 10, 10);
    ASSERT_TRUE(preview.attachSection(&cs));
    EXPECT_FALSE(preview.setCurrentSection(1));
    EXPECT_EQ(preview.getCurrentSection(), 0);
    EXPECT_TRUE(preview.setCurrentSection(0));
}

TEST_F(PreviewTest, BadInputPaintsAtMostTheBackground) {
    const ZEFTCrossSection cs = rectangle(-50, -20, 50, 20, false, true);
    ASSERT_TRUE(preview.attachSection(&cs));
    EXPECT_FALSE(preview.drawSection());  // no window
    EXPECT_EQ(window.paintCount(), 0);
    preview.defineWindow(&window);
    ASSERT_TRUE(preview.drawSection());

    struct Case {
        const char* name;
        int width, height;
        bool failing;
        mfc::GdiKind fail;
        int skip;
        bool painted;
    };
    const Case cases[] = {
        {"just wide enough", 62, 300, false, mfc::GdiKind::kPen, 0, true},  // 62 - 2 * 6 = 50
        {"too low", 400, 61, false, mfc::GdiKind::kPen, 0, false},          // 61 - 2 * 6 = 49
        {"brush", 400, 300, true, mfc::GdiKind::kBrush, 0, false},
        {"first pen", 400, 300, true, mfc::GdiKind::kPen, 0, false},
        {"third pen", 400, 300, true, mfc::GdiKind::kPen, 2, false},
        {"last pen", 400, 300, true, mfc::GdiKind::kPen, 5, false},
        {"dimension font", 400, 300, true, mfc::GdiKind::kFont, 0, false},
    };
    for (const Case& c : cases) {
        window.setClientSize(c.width, c.height);
        if (c.failing)
            mfc::failNextCreation(c.fail, c.skip);
        const bool painted = preview.drawSection();
        mfc::clearGdiFailures();
        EXPECT_EQ(painted, c.painted) << c.name;
        if (!c.painted) {
            EXPECT_TRUE(onlyBackground(window.lastPaint())) << c.name;
        }
    }
    // Without the dimension layer no font is needed.
    window.setClientSize(400, 300);
    preview.setVisible(ZEFTCWndPresenter::cwndDimLines, false);
    mfc::failNextCreation(mfc::GdiKind::kFont);
    EXPECT_TRUE(preview.drawSection());
    mfc::clearGdiFailures();
    // Extents without height paint the background only.
    ZEFTCrossSection flat;
    ASSERT_TRUE(preview.attachSection(&flat));
    EXPECT_FALSE(preview.drawSection());
    EXPECT_TRUE(onlyBackground(window.lastPaint()));
}

TEST_F(PreviewTest, FitKeepsTheOriginInTheMiddle) {
    const ZEFTCrossSection cs = rectangle(100, 50, 300, 200);
    ASSERT_TRUE(preview.attachSection(&cs));
    preview.defineWindow(&window);
    ASSERT_TRUE(preview.drawSection());
    EXPECT_EQ(preview.getCentre(), CPoint(200, 150));
    EXPECT_DOUBLE_EQ(preview.getScale(), std::min(160.0 / 300.0, 120.0 / 200.0));
    // An offset point outside the section widens the fit.
    ASSERT_TRUE(preview.initOffset(ZEFTSectionPoint(-600, 0), 0.0));
    ASSERT_TRUE(preview.drawSection());
    EXPECT_DOUBLE_EQ(preview.getScale(), 160.0 / 600.0);
    // Far points saturate instead of overflowing.
    EXPECT_EQ(preview.PointToPixel(QvGePoint2d(1e300, -1e300)).x,
              preview.PointToPixel(QvGePoint2d(1e301, 0)).x);
    EXPECT_GT(preview.PointToPixel(QvGePoint2d(1e12, 0)).x, 0);
}

TEST_F(PreviewTest, LockedAxisTurnsTheAxesInsteadOfTheSection) {
    const ZEFTCrossSection cs = rectangle(-100, -50, 100, 50);
    ASSERT_TRUE(preview.attachSection(&cs));
    preview.defineWindow(&window);
    struct Case {
        bool lock;
        bool sectionTall, axisVertical;
    };
    for (const Case& c : {Case{false, true, false}, Case{true, false, true}}) {
        preview.setLockAxis(c.lock);
        // A quarter turn: the section turns, or with the axis locked the axes turn back.
        ASSERT_TRUE(preview.initOffset(ZEFTSectionPoint(0, 0), 90.0));
        const mfc::Recording& r = window.lastPaint();
        CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (const mfc::DcCall* l : linesIn(r, RGB(0, 0, 0)))
            for (const CPoint& q : {l->from, l->to}) {
                box.left = std::min<int>(box.left, q.x);
                box.right = std::max<int>(box.right, q.x);
                box.top = std::min<int>(box.top, q.y);
                box.bottom = std::max<int>(box.bottom, q.y);
            }
        EXPECT_EQ(box.Height() > box.Width(), c.sectionTall) << c.lock;
        const auto axes = linesIn(r, RGB(128, 0, 128));
        ASSERT_FALSE(axes.empty());
        const bool vertical = axes[0]->from.x == axes[0]->to.x;
        EXPECT_EQ(vertical, c.axisVertical) << c.lock;
    }
}

TEST_F(PreviewTest, PointsAreABoxAndACross) {
    preview.setFit(1.0, CPoint(100, 100));
    CWnd w(200, 200);
    {
        CPaintDC dc(&w);
        preview.DrawPoint(&dc, QvGePoint2d(0, 0));
    }
    const mfc::Recording& r = w.lastPaint();
    std::vector<CRect> boxes;
    std::vector<std::pair<CPoint, CPoint>> strokes;
    for (const mfc::DcCall& c : r) {
        if (c.op == mfc::DcOp::kRectangle)
            boxes.push_back(c.rect);
        if (c.op == mfc::DcOp::kLineTo)
            strokes.emplace_back(c.from, c.to);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], CRect(99, 99, 102, 102));
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0], std::make_pair(CPoint(98, 98), CPoint(103, 103)));
    EXPECT_EQ(strokes[1], std::make_pair(CPoint(98, 102), CPoint(103, 97)));
}

struct HatchCase {
    int type;
    double angle;
    std::vector<double> pixelAngles;  // directions of the lines in [0, 180)
};

TEST_F(PreviewTest, HatchLinesFollowTheType) {
    const ZEFTCrossSection cs = rectangle(-50, -50, 50, 50, true);
    ASSERT_TRUE(preview.attachSection(&cs));
    preview.defineWindow(&window);
    const HatchCase cases[] = {{0, 0, {0}},     {1, 0, {90}},    {2, 0, {45}},
                               {3, 0, {135}},   {4, 0, {0, 90}}, {5, 0, {45, 135}},
                               {-1, 45, {135}}, {-1, 30, {150}}};
    for (const HatchCase& c : cases) {
        preview.setHatchType(c.type);
        preview.setHatchAngle(c.angle);
        ASSERT_TRUE(preview.drawSection());
        const auto lines = linesIn(window.lastPaint(), RGB(0, 255, 0));
        ASSERT_GT(lines.size(), 10u) << c.type;
        for (const mfc::DcCall* l : lines) {
            const double a = std::fmod(
                std::atan2(l->to.y - l->from.y, l->to.x - l->from.x) * 180.0 / M_PI + 360.0, 180.0);
            bool matches = false;
            for (double want : c.pixelAngles)
                matches = matches || std::fabs(a - want) < 2.0 || std::fabs(a - want) > 178.0;
            EXPECT_TRUE(matches) << c.type << " " << a;
            // Nothing inside the hole (60 pixels square about the centre).
            const CPoint mid((l->from.x + l->to.x) / 2, (l->from.y + l->to.y) / 2);
            EXPECT_FALSE(std::abs(mid.x - 200) < 28 && std::abs(mid.y - 150) < 28) << c.type;
        }
    }
}

TEST_F(PreviewTest, UserCoordinateSystemComesBackEvenWhenTheHatchFails) {
    const ZEFTCrossSection cs = rectangle(-50, -50, 50, 50);
    ASSERT_TRUE(preview.attachSection(&cs));
    preview.defineWindow(&window);
    QvGeMatrix3d moved;
    moved.setToTranslation(QvGeVector3d(7, 8, 9));
    ASSERT_EQ(qvedSetCurrentUCS(moved), Vstr::eOk);
    for (bool fail : {false, true}) {
        if (fail)
            qvdbInjectHatchFault(Vstr::eHatchEvaluationFailed);
        (void)preview.drawSection();
        QvGeMatrix3d now;
        ASSERT_EQ(qvdbUcsMatrix(now), Vstr::eOk);
        EXPECT_TRUE(now.isEqualTo(moved)) << fail;
        EXPECT_EQ(linesIn(window.lastPaint(), RGB(0, 255, 0)).empty(), fail);
    }
    ASSERT_EQ(qvedSetCurrentUCS(QvGeMatrix3d::kIdentity), Vstr::eOk);
}

// Dimension lines drawn at scale 1 with the origin at (200, 200).
class DimTest : public PreviewTest {
  protected:
    mfc::Recording draw(ZEFTSectionDimLine& line) {
        preview.setFit(1.0, CPoint(200, 200));
        CWnd w(400, 400);
        {
            CPaintDC dc(&w);
            preview.DrawDimLine(&dc, line);
        }
        return w.lastPaint();
    }
    static ZEFTSectionDimLine make(QvGePoint2d b, QvGePoint2d e, double length,
                                   const wchar_t* value, int align = 0) {
        ZEFTSectionDimLine line;
        line.setBeginPoint(b);
        line.setEndPoint(e);
        line.setLength(length);
        line.setValueString(value);
        line.setDescString(L"");
        line.setTextAlign(static_cast<ZEFTSectionDimLine::dimAlign>(align));
        return line;
    }
};

TEST_F(DimTest, AutomaticAlignmentSwitchesPastEightyPixels) {
    struct Case {
        const wchar_t* text;  // width by the fixed metric at height 12
        int align;
    };
    for (const Case& c : {Case{L"0000000000W", 1}, Case{L"0000000000Ai", 2}, Case{L"", 1}}) {
        ZEFTSectionDimLine line = make({0, 0}, {100, 0}, 20, c.text);
        (void)draw(line);
        EXPECT_EQ(line.getTextAlign(), c.align);
    }
}

TEST_F(DimTest, LinearLineSitsOnItsSideWithExtensionLines) {
    for (double length : {20.0, -20.0}) {
        ZEFTSectionDimLine line = make({0, 0}, {100, 0}, length, L"100", 1);
        const mfc::Recording r = draw(line);
        // The dimension line itself: the longest horizontal stroke.
        int y = 0, longest = 0;
        bool sawExtension = false;
        for (const mfc::DcCall& c : r) {
            if (c.op != mfc::DcOp::kLineTo)
                continue;
            if (c.from.y == c.to.y && std::abs(c.to.x - c.from.x) > longest) {
                longest = std::abs(c.to.x - c.from.x);
                y = c.from.y;
            }
            if (c.from == CPoint(200, 200))
                sawExtension = true;
        }
        EXPECT_EQ(longest, 100);
        EXPECT_EQ(y, length > 0 ? 220 : 180) << length;  // model y -20 is pixel y +20
        EXPECT_TRUE(sawExtension);
    }
}

TEST_F(DimTest, FontsTextsAndSkippedLines) {
    struct Case {
        QvGePoint2d end;
        int height;
    };
    for (const Case& c : {Case{{100, 0}, 12}, Case{{0, 100}, 11}}) {
        ZEFTSectionDimLine line = make({0, 0}, c.end, 10, L"\u00e4\u6c34 long text", 1);
        const mfc::Recording r = draw(line);
        int texts = 0;
        for (const mfc::DcCall& call : r)
            if (call.op == mfc::DcOp::kTextOut) {
                ++texts;
                EXPECT_EQ(call.state.font.height, c.height);
                EXPECT_EQ(call.state.font.face, L"Arial");
            }
        EXPECT_EQ(texts, 2);
        EXPECT_EQ(r.back().op, mfc::DcOp::kSelectFont);  // deselected before returning
    }
    // Hiding the values hides only them.
    preview.setVisible(ZEFTCWndPresenter::cwndDimValues, false);
    ZEFTSectionDimLine line = make({0, 0}, {100, 0}, 10, L"100", 1);
    line.setDescString(L"d");
    int texts = 0;
    for (const mfc::DcCall& call : draw(line))
        if (call.op == mfc::DcOp::kTextOut) {
            ++texts;
            EXPECT_EQ(call.text, L"d");
        }
    EXPECT_EQ(texts, 1);
    // Coincident points draw nothing.
    ZEFTSectionDimLine point = make({5, 5}, {5, 5}, 10, L"x", 0);
    EXPECT_TRUE(onlyBackground(draw(point)));
    // A radial line with length 0 and texts beyond the begin point has one arrow, at the end.
    ZEFTSectionDimLine radial = make({0, 0}, {100, 0}, 0, L"R5", 2);
    radial.setDimLineType(ZEFTSectionDimLine::kRadial);
    int nearEnd = 0, nearBegin = 0;
    for (const mfc::DcCall& call : draw(radial))
        if (call.op == mfc::DcOp::kLineTo) {
            nearEnd += call.to == CPoint(300, 200);
            nearBegin += call.to == CPoint(200, 200);
        }
    EXPECT_EQ(nearEnd, 2);    // the arrow's two barbs come back to the tip
    EXPECT_EQ(nearBegin, 1);  // only the leader reaches the begin point
}

TEST_F(PreviewTest, FullPaintDrawsEveryLayer) {
    const ZEFTCrossSection cs = rectangle(-100, -50, 100, 50, true, true);
    ASSERT_TRUE(preview.attachSection(&cs));
    preview.defineWindow(&window);
    preview.setVisible(ZEFTCWndPresenter::cwndExtents, true);
    ASSERT_TRUE(preview.drawSection());
    const mfc::Recording& r = window.lastPaint();
    EXPECT_FALSE(linesIn(r, RGB(0, 0, 0)).empty());        // contours
    EXPECT_FALSE(linesIn(r, RGB(128, 0, 128)).empty());    // axes
    EXPECT_FALSE(linesIn(r, RGB(255, 0, 0)).empty());      // path arrow
    EXPECT_FALSE(linesIn(r, RGB(128, 128, 128)).empty());  // dimension
    EXPECT_FALSE(linesIn(r, RGB(128, 0, 0)).empty());      // snap points
    int texts = 0;
    for (const mfc::DcCall& c : r) texts += c.op == mfc::DcOp::kTextOut;
    EXPECT_EQ(texts, 2);
}

}  // namespace
