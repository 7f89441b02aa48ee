// Interactive placement in the section preview: rounding, screen angles, the drag states,
// snapping, turning, the path arrow, the wheel and the set-up of the offset and angle.

#include "cwndtesting.h"

#include <sectioncatalog/cwndpresenter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using cwndtest::Probe;
using cwndtest::rectangle;

constexpr unsigned int kShift = 4;
constexpr unsigned int kCtrl = 8;
using L = ZEFTSectionPoint;

TEST(PlacementHelpers, RoundValueHalvesAwayFromZero) {
    struct Case {
        double value, step, want;
    };
    const Case cases[] = {
        {2.5, 1, 3},
        {-2.5, 1, -3},
        {12.25, 0.5, 12.5},
        {-0.75, 0.5, -1},
        {12.34, 0.1, 123 * 0.1},
        {89.9, 90, 90},
        {44.9, 90, 0},
        {-44.9, 90, 0},
        {7.3, 0, 7.3},
        {1e300, 1e-300, 1e300},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Probe::roundValue(c.value, c.step), c.want) << c.value << " " << c.step;
    EXPECT_TRUE(std::isfinite(Probe::roundValue(5.0, std::numeric_limits<double>::infinity())));
}

TEST(PlacementHelpers, ScreenAnglesGrowClockwise) {
    struct Case {
        CPoint v;
        double want;
    };
    const Case cases[] = {
        {{5, 0}, 0},      {{-5, 0}, 180}, {{0, 5}, 90},
        {{0, -5}, 270},   {{0, 0}, 0},    {{5, 5}, 45},
        {{-5, -5}, -135}, {{-5, 5}, 135}, {{64, -77}, std::atan2(-77.0, 64.0) * 180 / M_PI}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Probe::scrAngle(c.v), c.want) << c.v.x << "," << c.v.y;
}

TEST(PlacementHelpers, WheelStepsNeverZoomTheWrongWay) {
    struct Case {
        short delta;
        double want;
    };
    const Case cases[] = {{120, 1.1},
                          {-120, 1.1},
                          {240, 2.2},
                          {0, 1.0},
                          {60, std::sqrt(1.1)},
                          {12, std::pow(1.1, 0.1)},
                          {-1, std::pow(1.1, 1 / 120.0)},
                          {-32768, 1.1 * 32768 / 120.0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Probe::wheelFactor(c.delta), c.want) << c.delta;
        EXPECT_GE(Probe::wheelFactor(c.delta), 1.0) << c.delta;
    }
}

// A 100 x 200 rectangle about the origin in a 400 x 300 window: scale 1.2, origin at (200, 150),
// with offset and angle overrides at (0, 0) and 0 as the member dialog sets them.
class PlacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        preview.defineWindow(&window);
        ASSERT_TRUE(preview.attachSection(&cs));
        ASSERT_TRUE(preview.initOffset(L(0, 0, L::kOffsetValue, L::kOffsetValue), 0.0));
        ASSERT_DOUBLE_EQ(preview.getScale(), 1.2);
        ASSERT_EQ(preview.getCentre(), CPoint(200, 150));
    }
    void click(CPoint p, unsigned int flags = 0) {
        preview.OnLButtonDown(flags, p);
        EXPECT_TRUE(preview.OnLButtonUp(flags, p));
    }
    // A right drag from the right of c to the pixel at `degrees` counter-clockwise about c.
    bool turn(CPoint c, double degrees, unsigned int flags = 0) {
        preview.OnRButtonDown(flags, CPoint(c.x + 100, c.y));
        const double a = degrees * M_PI / 180;
        const CPoint halfway(c.x + static_cast<int>(std::lround(100 * std::cos(a / 2))),
                             c.y - static_cast<int>(std::lround(100 * std::sin(a / 2))));
        EXPECT_TRUE(preview.OnMouseMove(flags, halfway));
        return preview.OnRButtonUp(flags,
                                   CPoint(c.x + static_cast<int>(std::lround(100 * std::cos(a))),
                                          c.y - static_cast<int>(std::lround(100 * std::sin(a)))));
    }
    QvGePoint2d offset() const { return preview.getOffset(-1).getPoint(); }

    CWnd window{400, 300};
    ZEFTCrossSection cs = rectangle(-50, -100, 50, 100);
    Probe preview;
};

TEST_F(PlacementTest, ClicksSnapOrKeepTheOffset) {
    struct Case {
        const char* name;
        CPoint pixel;
        QvGePoint2d offset;
        L::eOffsetLabel dx, dy;
    };
    const Case cases[] = {
        {"top middle", {200, 30}, {0, -100}, L::kOffsetMid, L::kOffsetMax},
        {"bottom right", {260, 270}, {-50, 100}, L::kOffsetMax, L::kOffsetMin},
        {"one pixel off the left middle", {141, 151}, {50, 0}, L::kOffsetMin, L::kOffsetMid},
        {"bottom left", {140, 270}, {50, 100}, L::kOffsetMin, L::kOffsetMin},
        {"nothing near", {230, 200}, {0, 0}, L::kOffsetValue, L::kOffsetValue},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(preview.initOffset(L(0, 0, L::kOffsetValue, L::kOffsetValue), 0.0));
        click(c.pixel);
        EXPECT_NEAR(offset().x, c.offset.x, 1e-9) << c.name;
        EXPECT_NEAR(offset().y, c.offset.y, 1e-9) << c.name;
        EXPECT_EQ(preview.getOffset(-1).getDxLabel(), c.dx) << c.name;
        EXPECT_EQ(preview.getOffset(-1).getDyLabel(), c.dy) << c.name;
        EXPECT_FALSE(preview.isLeftPressed());
    }
    // A click that does not snap keeps the override's labels; a snap in a turned section
    // puts the point on the axis through the turn.
    ASSERT_TRUE(preview.initOffset(L(0, 0, L::kOffsetMid, L::kOffsetMid), 90.0));
    click(CPoint(230, 200));
    EXPECT_EQ(preview.getOffset(-1).getDxLabel(), L::kOffsetMid);
    EXPECT_EQ(preview.getOffset(-1).getDyLabel(), L::kOffsetMid);
    // Turned by 90 degrees, the section point (50, 100) shows at model (-100, 50).
    const CPoint corner = preview.PointToPixel(QvGePoint2d(-100, 50));
    click(corner);
    EXPECT_EQ(preview.getOffset(-1).getDxLabel(), L::kOffsetMax);
    EXPECT_EQ(preview.getOffset(-1).getDyLabel(), L::kOffsetMax);
    EXPECT_NEAR(preview.getWorkingOffset().x, 100, 1e-6);
    EXPECT_NEAR(preview.getWorkingOffset().y, -50, 1e-6);
}

TEST_F(PlacementTest, DragsClearTheLabelsAndRound) {
    struct Case {
        double precision;
        QvGePoint2d want;  // 11 pixels right and 3 up are (9.17, 2.5) model units
    };
    for (const Case& c :
         {Case{1, {9, 3}}, Case{0.5, {9, 2.5}}, Case{0.1, {9.2, 2.5}}, Case{0, {11 / 1.2, 2.5}}}) {
        ASSERT_TRUE(preview.initOffset(L(0, 0, L::kOffsetMid, L::kOffsetMid), 0.0));
        preview.setOffsetPrecision(-c.precision);  // the magnitude counts
        preview.OnLButtonDown(0, CPoint(100, 100));
        EXPECT_TRUE(preview.OnMouseMove(0, CPoint(105, 98)));
        EXPECT_EQ(preview.getOffset(-1).getDxLabel(), L::kOffsetValue);
        // Back at the press point it stays a drag.
        EXPECT_TRUE(preview.OnMouseMove(0, CPoint(100, 100)));
        EXPECT_TRUE(preview.OnLButtonUp(0, CPoint(111, 97)));
        EXPECT_DOUBLE_EQ(offset().x, c.want.x) << c.precision;
        EXPECT_DOUBLE_EQ(offset().y, c.want.y) << c.precision;
        EXPECT_EQ(preview.getOffset(-1).getDyLabel(), L::kOffsetValue);
    }
    // Within a pixel of the press it is still a click: the labels stay.
    ASSERT_TRUE(preview.initOffset(L(0, 0, L::kOffsetMid, L::kOffsetMid), 0.0));
    preview.OnLButtonDown(0, CPoint(100, 100));
    EXPECT_TRUE(preview.OnMouseMove(0, CPoint(101, 100)));
    EXPECT_EQ(preview.getOffset(-1).getDxLabel(), L::kOffsetMid);
    EXPECT_TRUE(preview.OnLButtonUp(0, CPoint(101, 101)));
    EXPECT_EQ(preview.getOffset(-1).getDxLabel(), L::kOffsetMid);
    EXPECT_EQ(preview.getOffset(-1).getDyLabel(), L::kOffsetMid);
}

TEST_F(PlacementTest, LockedAxesMoveAgainstTheMouse) {
    preview.setLockAxis(true);
    ASSERT_TRUE(preview.initOffset(L(0, 0, L::kOffsetValue, L::kOffsetValue), 90.0));
    preview.OnLButtonDown(0, CPoint(100, 100));
    EXPECT_TRUE(preview.OnMouseMove(0, CPoint(112, 100)));  // 10 model units right
    // The axes follow the mouse: the offset moves back through the turn.
    EXPECT_NEAR(preview.getWorkingOffset().x, 0, 1e-9);
    EXPECT_NEAR(preview.getWorkingOffset().y, -10, 1e-9);
    // The last bit of movement on release goes in screen direction.
    EXPECT_TRUE(preview.OnLButtonUp(0, CPoint(124, 100)));
    EXPECT_DOUBLE_EQ(offset().x, 10);
    EXPECT_DOUBLE_EQ(offset().y, -10);
}

TEST_F(PlacementTest, TurningRoundsTheAngle) {
    struct Case {
        double precision, turnBy, want;
    };
    const Case cases[] = {{90, 50, 90},   {90, 40, 0},  {1, 30, 30},
                          {90, -50, 270}, {90, -40, 0}, {0, 30, -1}};
    const CPoint c = preview.getCentre();  // the pixel of the offset point
    for (const Case& k : cases) {
        ASSERT_TRUE(preview.initOffset(L(0, 0, L::kOffsetValue, L::kOffsetValue), 0.0));
        preview.setAnglePrecision(k.precision);
        EXPECT_TRUE(turn(c, k.turnBy));
        if (k.want >= 0) {
            EXPECT_DOUBLE_EQ(preview.getAngle(-1), k.want) << k.precision << " " << k.turnBy;
        } else {
            // Unrounded: the screen angle of the pixel that was reached.
            EXPECT_NEAR(preview.getAngle(-1), k.turnBy, 1.0);
            EXPECT_NE(preview.getAngle(-1), std::round(preview.getAngle(-1)));
        }
        EXPECT_DOUBLE_EQ(offset().x, 0);
        EXPECT_DOUBLE_EQ(offset().y, 0);
        EXPECT_FALSE(preview.isRightPressed());
    }
    // An angle that rounds to 360 is stored as 0.
    ASSERT_TRUE(preview.initOffset(L(0, 0, L::kOffsetValue, L::kOffsetValue), 350.0));
    preview.setAnglePrecision(90);
    EXPECT_TRUE(turn(c, 5));
    EXPECT_EQ(preview.getAngle(-1), 0.0);
}

TEST_F(PlacementTest, CtrlTurnsAboutTheWindowCentreForOneDrag) {
    preview.setAnglePrecision(90);
    for (bool ctrl : {false, true}) {
        ASSERT_TRUE(preview.initOffset(L(20, 0, L::kOffsetValue, L::kOffsetValue), 0.0));
        const CPoint around = ctrl ? preview.getCentre() : preview.PointToPixel(QvGePoint2d(20, 0));
        EXPECT_TRUE(turn(around, 60, ctrl ? kCtrl : 0));
        EXPECT_EQ(preview.rotatesAboutCentre(), ctrl);
        EXPECT_DOUBLE_EQ(preview.getAngle(-1), 90);
        // About the centre the offset turns with the section by the rounded angle.
        EXPECT_NEAR(offset().x, ctrl ? 0 : 20, 1e-9) << ctrl;
        EXPECT_NEAR(offset().y, ctrl ? 20 : 0, 1e-9) << ctrl;
    }
    // With the alternate rotation on, Ctrl turns about the section's own origin instead.
    EXPECT_TRUE(preview.setAlternateRotation(true));
    preview.OnRButtonDown(kCtrl, CPoint(300, 150));
    EXPECT_FALSE(preview.rotatesAboutCentre());
    EXPECT_TRUE(preview.OnRButtonUp(0, CPoint(300, 150)));
    preview.OnRButtonDown(0, CPoint(300, 150));
    EXPECT_TRUE(preview.rotatesAboutCentre());
    EXPECT_TRUE(preview.OnRButtonUp(0, CPoint(300, 150)));
}

TEST_F(PlacementTest, ShiftTurnsOnlyThePathArrow) {
    ASSERT_TRUE(preview.initOffset(L(5, 5, L::kOffsetValue, L::kOffsetValue), 0.0));
    preview.setPathAnglePrecision(10);
    EXPECT_TRUE(turn(preview.getCentre(), 50, kShift));
    EXPECT_DOUBLE_EQ(preview.getPathAngle(), 50);
    EXPECT_FALSE(preview.pathMode());
    EXPECT_DOUBLE_EQ(preview.getAngle(-1), 0);
    EXPECT_DOUBLE_EQ(offset().x, 5);
    EXPECT_DOUBLE_EQ(offset().y, 5);
    // Clockwise past 0 wraps into [0, 360).
    preview.setPathAngle(0);
    EXPECT_TRUE(turn(preview.getCentre(), -30, kShift));
    EXPECT_DOUBLE_EQ(preview.getPathAngle(), 330);
}

TEST_F(PlacementTest, MessagesInAnyOrderDoOnlyWhatTheStateAllows) {
    const int paints = window.paintCount();
    EXPECT_FALSE(preview.OnLButtonUp(0, CPoint(10, 10)));  // release without press
    EXPECT_FALSE(preview.OnRButtonUp(0, CPoint(10, 10)));
    EXPECT_FALSE(preview.OnMouseMove(0, CPoint(20, 20)));
    EXPECT_EQ(window.paintCount(), paints);
    EXPECT_DOUBLE_EQ(offset().x, 0);

    // With both buttons held a move serves the left drag only.
    preview.OnRButtonDown(0, CPoint(300, 150));
    preview.OnLButtonDown(0, CPoint(100, 100));
    EXPECT_TRUE(preview.OnMouseMove(0, CPoint(112, 100)));
    EXPECT_DOUBLE_EQ(preview.getWorkingAngle(), 0);
    EXPECT_NEAR(preview.getWorkingOffset().x, 10, 1e-9);
    EXPECT_TRUE(preview.OnLButtonUp(0, CPoint(112, 100)));
    EXPECT_TRUE(preview.isRightPressed());
    EXPECT_TRUE(preview.OnRButtonUp(0, CPoint(300, 150)));
    EXPECT_FALSE(preview.isRightPressed());

    // A wheel before any paint, and a press without a window, do nothing harmful.
    Probe fresh;
    fresh.OnMouseWheel(0, 120, CPoint(0, 0));
    EXPECT_EQ(fresh.getZoom(), 1.0);
    fresh.OnLButtonDown(0, CPoint(0, 0));
    EXPECT_FALSE(fresh.isLeftPressed());
    ASSERT_TRUE(fresh.attachSection(&cs));
    fresh.OnRButtonDown(0, CPoint(0, 0));
    EXPECT_FALSE(fresh.isRightPressed());
}

TEST_F(PlacementTest, ADragWhoseSectionGoesAwayAnswersFalse) {
    struct Case {
        const char* name;
        bool left;
    };
    for (const Case& c : {Case{"left", true}, Case{"right", false}}) {
        ASSERT_TRUE(preview.attachSection(&cs));
        ASSERT_TRUE(preview.initOffset(L(0, 0, L::kOffsetValue, L::kOffsetValue), 0.0));
        if (c.left)
            preview.OnLButtonDown(0, CPoint(100, 100));
        else
            preview.OnRButtonDown(0, CPoint(300, 150));
        ASSERT_TRUE(preview.attachSection(QvArray<ZEFTCrossSection*>()));
        EXPECT_FALSE(preview.OnMouseMove(0, CPoint(150, 120))) << c.name;
        EXPECT_FALSE(c.left ? preview.OnLButtonUp(0, CPoint(150, 120))
                            : preview.OnRButtonUp(0, CPoint(150, 120)))
            << c.name;
        EXPECT_FALSE(preview.isLeftPressed());
        EXPECT_FALSE(preview.isRightPressed());
    }
    // A null entry in the list is not a cross-section either.
    QvArray<ZEFTCrossSection*> withNull;
    withNull.append(nullptr);
    ASSERT_TRUE(preview.attachSection(withNull));
    preview.OnLButtonDown(0, CPoint(100, 100));
    EXPECT_FALSE(preview.isLeftPressed());
}

TEST_F(PlacementTest, WheelZoomsAndComesBack) {
    struct Case {
        short in, out;
    };
    for (const Case& c : {Case{120, -120}, Case{240, -240}, Case{30, -30}, Case{-60, 60}}) {
        preview.OnMouseWheel(0, c.in, CPoint(200, 150));
        EXPECT_EQ(preview.getZoom() > 1.0, c.in > 0) << c.in;
        preview.OnMouseWheel(0, c.out, CPoint(200, 150));
        EXPECT_DOUBLE_EQ(preview.getZoom(), 1.0) << c.in;
    }
    preview.OnMouseWheel(0, 0, CPoint(200, 150));
    EXPECT_EQ(preview.getZoom(), 1.0);
    // However far it goes, the zoom stays a number the conversions can use.
    for (int i = 0; i < 200; ++i) preview.OnMouseWheel(0, 32767, CPoint(200, 150));
    EXPECT_TRUE(std::isfinite(preview.getZoom()));
    EXPECT_TRUE(std::isfinite(preview.PixelToDist(1)));
    for (int i = 0; i < 400; ++i) preview.OnMouseWheel(0, -32768, CPoint(200, 150));
    EXPECT_GT(preview.getZoom(), 0.0);
    EXPECT_TRUE(std::isfinite(preview.PixelToDist(1)));
}

TEST_F(PlacementTest, WithoutOverridesTheCrossSectionHoldsThePlacement) {
    ZEFTCrossSection own = rectangle(-50, -100, 50, 100);
    own.setOffset(QvGePoint2d(4, 0));
    own.setAlpha(0);
    ASSERT_TRUE(preview.attachSection(&own));
    ASSERT_FALSE(preview.hasOffsetOverride());
    preview.setAnglePrecision(90);
    preview.OnLButtonDown(0, CPoint(100, 100));
    EXPECT_TRUE(preview.OnLButtonUp(0, CPoint(112, 100)));
    EXPECT_DOUBLE_EQ(own.getOffset().x, 14);
    EXPECT_TRUE(turn(preview.PointToPixel(QvGePoint2d(14, 0)), 80));
    EXPECT_DOUBLE_EQ(own.getAlpha(), 90);
    EXPECT_DOUBLE_EQ(own.getOffset().x, 14);
    EXPECT_DOUBLE_EQ(preview.getAngle(-1), 90);
}

TEST_F(PlacementTest, SetOffsetAndInitOffsetTurnWhatTheyShould) {
    // initOffset turns a labelled offset with a changed angle; a plain one stays.
    ASSERT_TRUE(preview.initOffset(L(0, 0, L::kOffsetMax, L::kOffsetMid), 0.0));
    EXPECT_DOUBLE_EQ(preview.getWorkingOffset().x, -50);
    ASSERT_TRUE(preview.initOffset(L(0, 0, L::kOffsetMax, L::kOffsetMid), 90.0));
    EXPECT_NEAR(preview.getWorkingOffset().x, 0, 1e-9);
    EXPECT_NEAR(preview.getWorkingOffset().y, -50, 1e-9);
    EXPECT_DOUBLE_EQ(preview.getWorkingAngle(), 90);

    // setOffset turns the offset about the centre only with Ctrl (or the alternate rotation).
    struct Case {
        bool ctrl, alternate;
        QvGePoint2d want;
    };
    for (const Case& c : {Case{false, false, {10, 0}}, Case{true, false, {0, 10}},
                          Case{false, true, {0, 10}}, Case{true, true, {10, 0}}}) {
        ASSERT_TRUE(preview.initOffset(L(10, 0, L::kOffsetValue, L::kOffsetValue), 0.0));
        EXPECT_TRUE(preview.setAlternateRotation(c.alternate));
        const mfc::ScopedKeyDown key(VK_CONTROL, c.ctrl);
        const L point(10, 0, L::kOffsetValue, L::kOffsetValue);
        const double angle = 90;
        ASSERT_TRUE(preview.setOffset(&point, &angle));
        EXPECT_NEAR(offset().x, c.want.x, 1e-9) << c.ctrl << c.alternate;
        EXPECT_NEAR(offset().y, c.want.y, 1e-9) << c.ctrl << c.alternate;
        EXPECT_DOUBLE_EQ(preview.getWorkingAngle(), 90);
    }
    // Removing the overrides shows the cross-section's own placement.
    cs.setOffset(QvGePoint2d(3, 4));
    cs.setAlpha(0);
    EXPECT_TRUE(preview.setAlternateRotation(false));
    ASSERT_TRUE(preview.setOffset(nullptr, nullptr));
    EXPECT_DOUBLE_EQ(preview.getWorkingOffset().x, 3);
    EXPECT_DOUBLE_EQ(preview.getWorkingAngle(), 0);
}

TEST_F(PlacementTest, LockAxisRepaintsOnlyOnAChange) {
    const int paints = window.paintCount();
    preview.setLockAxis(false);
    EXPECT_EQ(window.paintCount(), paints);
    preview.setLockAxis(true);
    EXPECT_EQ(window.paintCount(), paints + 1);
    EXPECT_TRUE(preview.getLockAxis());
}

}  // namespace
