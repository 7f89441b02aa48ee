#include <win/msgbox.h>
#include <win/windows.h>

#include <gtest/gtest.h>

namespace {

class MessageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override { win::clearMessageBoxes(); }
    void TearDown() override { win::clearMessageBoxes(); }
};

TEST_F(MessageBoxTest, RecordsTheBoxAndAnswersItsFirstButton) {
    struct Case {
        UINT type;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_ICONWARNING, IDOK},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDYES},
        {MB_YESNO, IDYES},
        {MB_RETRYCANCEL, IDRETRY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxW(nullptr, L"Illegal argument in line 3", L"Profile", c.type),
                  c.answer);
    const std::vector<win::MessageBoxRecord> shown = win::messageBoxes();
    ASSERT_EQ(shown.size(), std::size(cases));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].text, L"Illegal argument in line 3");
        EXPECT_EQ(shown[i].caption, L"Profile");
        EXPECT_EQ(shown[i].type, cases[i].type);
        EXPECT_EQ(shown[i].answer, cases[i].answer);
    }
}

TEST_F(MessageBoxTest, NullTextsAndABoundedRecord) {
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OK), IDOK);
    ASSERT_EQ(win::messageBoxes().size(), 1u);
    EXPECT_EQ(win::messageBoxes()[0].text, L"");
    EXPECT_EQ(win::messageBoxes()[0].caption, L"Error");
    for (int i = 0; i < 1500; ++i)
        (void)MessageBoxW(nullptr, std::to_wstring(i).c_str(), L"", MB_OK);
    const std::vector<win::MessageBoxRecord> shown = win::messageBoxes();
    ASSERT_EQ(shown.size(), 1000u);
    EXPECT_EQ(shown.front().text, L"500");
    EXPECT_EQ(shown.back().text, L"1499");
    win::clearMessageBoxes();
    EXPECT_TRUE(win::messageBoxes().empty());
}

}  // namespace
