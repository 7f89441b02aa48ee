// GDI objects, their creation failures, the fixed text metric and the keyboard state.

#include <mfc/afxwin.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

class GdiTest : public ::testing::Test {
  protected:
    void TearDown() override { mfc::clearGdiFailures(); }
};

TEST_F(GdiTest, ObjectsAreCreatedOnceAndDeleted) {
    CPen pen;
    EXPECT_EQ(pen.GetSafeHandle(), nullptr);
    ASSERT_TRUE(pen.CreatePen(PS_SOLID, 0, RGB(1, 2, 3)));
    EXPECT_NE(pen.GetSafeHandle(), nullptr);
    EXPECT_EQ(pen.info().width, 1);  // width 0 draws one pixel wide
    EXPECT_EQ(pen.info().color, RGB(1, 2, 3));
    EXPECT_FALSE(pen.CreatePen(PS_SOLID, 1, 0));  // already created
    EXPECT_TRUE(pen.DeleteObject());
    EXPECT_FALSE(pen.DeleteObject());
    EXPECT_TRUE(pen.CreatePen(PS_NULL, 1, 0));

    CRgn region;
    ASSERT_TRUE(region.CreateRectRgn(10, 20, 0, 5));
    EXPECT_EQ(region.rect(), CRect(0, 5, 10, 20));

    // A face name filling the whole array without terminator is read to its end, no further.
    LOGFONT lf{};
    lf.lfHeight = 12;
    lf.lfEscapement = 900;
    for (wchar_t& c : lf.lfFaceName) c = L'x';
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    EXPECT_EQ(font.info().face, std::wstring(LF_FACESIZE, L'x'));
    EXPECT_EQ(font.info().escapement, 900);
    CFont none;
    EXPECT_FALSE(none.CreateFontIndirect(nullptr));
}

TEST_F(GdiTest, CreationFailsWhereATestSaysSo) {
    mfc::failNextCreation(mfc::GdiKind::kPen, 1);
    CPen first, second, third;
    EXPECT_TRUE(first.CreatePen(PS_SOLID, 1, 0));
    EXPECT_FALSE(second.CreatePen(PS_SOLID, 1, 0));
    EXPECT_EQ(second.GetSafeHandle(), nullptr);
    EXPECT_TRUE(third.CreatePen(PS_SOLID, 1, 0));  // one failure only

    // Each kind fails on its own.
    mfc::failNextCreation(mfc::GdiKind::kFont);
    CBrush brush;
    EXPECT_TRUE(brush.CreateSolidBrush(RGB(0, 255, 0)));
    LOGFONT lf{};
    CFont font;
    EXPECT_FALSE(font.CreateFontIndirect(&lf));
    mfc::failNextCreation(mfc::GdiKind::kBrush);
    mfc::clearGdiFailures();
    CBrush again;
    EXPECT_TRUE(again.CreateSolidBrush(0));
}

struct ExtentCase {
    const wchar_t* text;
    int lfHeight;
    int width;
    int height;
};

TEST(TextMetric, IsFixedAndDocumented) {
    const ExtentCase cases[] = {
        {L"", 12, 0, 12},
        {L"0", 12, 7, 12},  // 556 of 12 = 6.67
        {L"200", 12, 21, 12},
        {L"i", 12, 3, 12},   // 250 of 12 = 3
        {L"W", 12, 10, 12},  // 833 of 12 = 10.0
        {L"A f", 12, 8 + 3 + 4, 12},
        {L"200", -11, 18, 11},  // negative: character height
        {L"0", 0, 9, 16},       // default height 16
        {L"\u00e4\u6c34", 12, 7 + 12, 12},
        {L"a\nb", 12, 14, 12},  // control characters advance nothing
    };
    for (const ExtentCase& c : cases) {
        const SIZE s = mfc::textExtent(c.text, static_cast<int>(std::wcslen(c.text)), c.lfHeight);
        EXPECT_EQ(s.cx, c.width) << static_cast<const void*>(c.text) << " h " << c.lfHeight;
        EXPECT_EQ(s.cy, c.height);
    }
    // A very long text is measured without overflow.
    const std::wstring longText(200000, L'W');
    const SIZE s = mfc::textExtent(longText.c_str(), static_cast<int>(longText.size()), 100000);
    EXPECT_GT(s.cx, 0);
    EXPECT_EQ(mfc::textExtent(nullptr, 5, 12).cx, 0);
}

TEST(Keyboard, KeysAreDownOnlyWhileHeld) {
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    {
        mfc::ScopedKeyDown ctrl(VK_CONTROL);
        EXPECT_LT(GetKeyState(VK_CONTROL), 0);
        EXPECT_GE(GetKeyState(VK_SHIFT), 0);
        {
            mfc::ScopedKeyDown released(VK_CONTROL, false);
            EXPECT_GE(GetKeyState(VK_CONTROL), 0);
        }
        EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    }
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    EXPECT_EQ(MK_SHIFT, 4u);
    EXPECT_EQ(MK_CONTROL, 8u);
}

}  // namespace
