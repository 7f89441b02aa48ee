#include <win/text.h>

#include <gtest/gtest.h>

namespace {

TEST(Utf8, RoundTripsEveryPlane) {
    const std::wstring texts[] = {
        L"",         L"plain ascii",      L"Träger Ø 12 ²",
        L"Стержень", L"\U0001F3D7 crane", std::wstring(1, L'\0') + L"after nul"};
    for (const std::wstring& text : texts) {
        EXPECT_EQ(win::WideFromUtf8(win::Utf8FromWide(text)), text);
    }
    EXPECT_EQ(win::Utf8FromWide(L"ä€\U0001F3D7"), "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x8F\x97");
}

TEST(Utf8, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::wstring expected;
    };
    const Case cases[] = {
        {"a\xFFz", L"a\uFFFDz"},          // byte that never starts a sequence
        {"a\xC3", L"a\uFFFD"},            // sequence cut at the end
        {"\xE2\x82z", L"\uFFFDz"},        // sequence broken by an ASCII byte, which is kept
        {"\xC0\xAF", L"\uFFFD"},          // overlong encoding of "/"
        {"\xED\xA0\x80", L"\uFFFD"},      // encoded surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD"},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win::WideFromUtf8(c.bytes), c.expected) << c.bytes;
    }
    EXPECT_EQ(win::Utf8FromWide(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

TEST(CaseMapping, ComparesNamesWithoutRegardToCase) {
    EXPECT_EQ(win::CompareNoCase(L"Software\\Quorlin", L"SOFTWARE\\quorlin"), 0);
    EXPECT_EQ(win::CompareNoCase(L"träger", L"TRÄGER"), 0);
    EXPECT_EQ(win::CompareNoCase(L"стержень", L"СТЕРЖЕНЬ"), 0);
    EXPECT_EQ(win::CompareNoCase(L"Łódź", L"ŁÓDŹ"), 0);
    EXPECT_LT(win::CompareNoCase(L"abc", L"ABD"), 0);
    EXPECT_GT(win::CompareNoCase(L"abcd", L"ABC"), 0);
    EXPECT_FALSE(win::EqualNoCase(L"ab", L"abc"));
    EXPECT_EQ(win::UpperCopy(L"straße ÿ"), L"STRAßE Ÿ");  // ß has no one-letter capital
    EXPECT_EQ(win::LowerChar(L'Ÿ'), L'ÿ');
    EXPECT_EQ(win::LowerChar(L'Ž'), L'ž');
}

}  // namespace
