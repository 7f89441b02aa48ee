// The command line: the host's wide formats, capture, failure reports, host strings.

#include <qvhost/qvut.h>

#include <testing/commandline.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

struct FormatCase {
    const char* what;
    std::function<std::wstring()> format;
    std::wstring expected;
};

class HostFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(HostFormatTest, Expands) {
    EXPECT_EQ(GetParam().format(), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, HostFormatTest,
    ::testing::Values(
        FormatCase{"%s is wide", [] { return qvutFormat(L"[%s]", L"wide"); }, L"[wide]"},
        FormatCase{"%ls stays wide", [] { return qvutFormat(L"[%ls]", L"wide"); }, L"[wide]"},
        FormatCase{"%hs is narrow", [] { return qvutFormat(L"[%hs]", "narrow"); }, L"[narrow]"},
        FormatCase{"%S is narrow", [] { return qvutFormat(L"[%S]", "narrow"); }, L"[narrow]"},
        FormatCase{"%% is kept", [] { return qvutFormat(L"100%% %s", L"done"); }, L"100% done"},
        FormatCase{"%%s is no conversion", [] { return qvutFormat(L"%%s"); }, L"%s"},
        FormatCase{"width and flags", [] { return qvutFormat(L"[%-6s|%6s]", L"ab", L"cd"); },
                   L"[ab    |    cd]"},
        FormatCase{"precision", [] { return qvutFormat(L"[%.2s]", L"abcdef"); }, L"[ab]"},
        FormatCase{"star width", [] { return qvutFormat(L"[%*s]", 4, L"x"); }, L"[   x]"},
        FormatCase{"positional", [] { return qvutFormat(L"%2$s-%1$s", L"a", L"b"); }, L"b-a"},
        FormatCase{"%c is wide", [] { return qvutFormat(L"%c%c", L'\x00e9', L'z'); }, L"\x00e9z"},
        FormatCase{"%hc is narrow", [] { return qvutFormat(L"%hc", 'q'); }, L"q"},
        FormatCase{"numbers untouched",
                   [] { return qvutFormat(L"%d %5.2f %x %ld", -3, 2.5, 255, 7L); },
                   L"-3  2.50 ff 7"},
        FormatCase{"%I64d is long long", [] { return qvutFormat(L"%I64d", 1LL << 40); },
                   L"1099511627776"},
        FormatCase{"mixed",
                   [] {
                       return qvutFormat(L"\n[%s] Initialization done in %d ms.\n",
                                         L"jobsettings.qdx", 12);
                   },
                   L"\n[jobsettings.qdx] Initialization done in 12 ms.\n"},
        FormatCase{"non-ASCII", [] { return qvutFormat(L"%s", L"Gr\x00fc\x00df\x0065 \x2713"); },
                   L"Gr\x00fc\x00df\x0065 \x2713"}));

TEST(HostFormat, LongExpansionGrowsTheBuffer) {
    const std::wstring piece(5000, L'x');
    const std::wstring text = qvutFormat(L"<%s|%s>", piece.c_str(), piece.c_str());
    EXPECT_EQ(text, L"<" + piece + L"|" + piece + L">");
}

TEST(HostFormat, TooLongOrBrokenFormatFails) {
    std::wstring out = L"old";
    va_list none{};
    EXPECT_FALSE(qvutFormatV(out, nullptr, none));
    EXPECT_TRUE(out.empty());
    vxtest::CommandLine line;
    EXPECT_EQ(qvutPrintf(L"%*s", 2000000, L"x"), -1);
    EXPECT_EQ(qvutPrintf(nullptr), -1);
    EXPECT_TRUE(line.text().empty());
}

TEST(CommandLine, PrintfGoesToTheCaptureAndCounts) {
    vxtest::CommandLine line;
    EXPECT_EQ(qvutPrintf(L"\n[%s] %d\n", L"m", 5), 7);
    EXPECT_EQ(line.text(), L"\n[m] 5\n");
    qvutCommandLineWrite(L"%s as it stands");
    EXPECT_EQ(line.text(), L"\n[m] 5\n%s as it stands");
}

TEST(CommandLine, CapturesNest) {
    vxtest::CommandLine outer;
    qvutPrintf(L"a");
    {
        vxtest::CommandLine inner;
        qvutPrintf(L"b");
        EXPECT_EQ(inner.text(), L"b");
        inner.clear();
        qvutPrintf(L"c");
        EXPECT_EQ(inner.text(), L"c");
    }
    qvutPrintf(L"d");
    EXPECT_EQ(outer.text(), L"abcd");
}

TEST(CommandLine, CapturesMayEndOutOfOrder) {
    auto outer = std::make_unique<QvCommandLineCapture>();
    auto inner = std::make_unique<QvCommandLineCapture>();
    qvutPrintf(L"1");
    outer.reset();
    qvutPrintf(L"2");
    EXPECT_EQ(inner->text(), L"12");
    auto third = std::make_unique<QvCommandLineCapture>();
    inner.reset();
    qvutPrintf(L"3");
    EXPECT_EQ(third->text(), L"3");
}

TEST(CommandLine, StdoutGetsUtf8UnlessCaptured) {
    ::testing::internal::CaptureStdout();
    qvutPrintf(L"plain \x00e9\x2713\n");
    {
        QvCommandLineCapture quiet;
        qvutPrintf(L"hidden\n");
        QvCommandLineCapture echoing(true);
        qvutPrintf(L"echoed\n");
        EXPECT_EQ(quiet.text(), L"hidden\nechoed\n");
        EXPECT_EQ(echoing.text(), L"echoed\n");
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "plain \xc3\xa9\xe2\x9c\x93\nechoed\n");
}

TEST(CommandLine, HelperReportsWhatWasPrinted) {
    vxtest::CommandLine line;
    qvutPrintf(L"one two one");
    EXPECT_EQ(line.count(L"one"), 2);
    EXPECT_EQ(line.count(L""), 0);
    EXPECT_TRUE(line.printed(L"two"));
    EXPECT_FALSE(line.printed(L"three"));
    EXPECT_TRUE(line.notPrinted(L"three"));
    EXPECT_TRUE(line.printedInOrder({L"one", L"two", L"one"}));
    EXPECT_FALSE(line.printedInOrder({L"two", L"one", L"one"}));
    EXPECT_EQ(line.utf8(), "one two one");
}

// ---- failure report ----

TEST(FailureReport, PrintsTheTextOnALineOfItsOwn) {
    vxtest::CommandLine line;
    const int before = qvdbFailureCount();
    qvdbFail(L"Invalid input");
    qvdbFail(L"\nCreation aborted 100%s\n");
    qvdbFail(nullptr);
    EXPECT_EQ(line.text(), L"\nInvalid input\nCreation aborted 100%s\n\n");
    EXPECT_EQ(qvdbFailureCount(), before + 3);
    EXPECT_EQ(qvdbLastFailure(), L"");
    qvdbFail(L"There are no objects");
    EXPECT_EQ(qvdbLastFailure(), L"There are no objects");
}

// ---- host strings ----

TEST(HostStrings, NewUpdateAndDelete) {
    wchar_t* text = nullptr;
    ASSERT_EQ(qvutNewString(L"first", text), Vstr::eOk);
    EXPECT_STREQ(text, L"first");
    ASSERT_EQ(qvutUpdString(L"second, longer", text), Vstr::eOk);
    EXPECT_STREQ(text, L"second, longer");
    ASSERT_EQ(qvutUpdString(text, text), Vstr::eOk);  // itself
    EXPECT_STREQ(text, L"second, longer");
    ASSERT_EQ(qvutUpdString(text + 8, text), Vstr::eOk);  // a part of itself
    EXPECT_STREQ(text, L"longer");
    ASSERT_EQ(qvutUpdString(nullptr, text), Vstr::eOk);
    EXPECT_STREQ(text, L"");
    EXPECT_EQ(qvutDelBuffer(text), Vstr::eOk);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(qvutDelBuffer(text), Vstr::eOk);  // twice is harmless
}

TEST(HostStrings, NullSourceGivesAnEmptyString) {
    wchar_t* text = nullptr;
    ASSERT_EQ(qvutNewString(nullptr, text), Vstr::eOk);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, L"");
    qvutDelBuffer(text);
    wchar_t* fresh = nullptr;
    ASSERT_EQ(qvutUpdString(L"from nothing", fresh), Vstr::eOk);
    EXPECT_STREQ(fresh, L"from nothing");
    qvutDelBuffer(fresh);
}

// ---- UTF-8 ----

struct Utf8Case {
    std::string bytes;
    std::wstring text;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, Decodes) {
    EXPECT_EQ(qvutFromUtf8(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, Utf8Test,
    ::testing::Values(Utf8Case{"plain", L"plain"}, Utf8Case{"\xc3\xa9", L"\x00e9"},
                      Utf8Case{"\xe2\x9c\x93", L"\x2713"}, Utf8Case{"\xf0\x9f\x98\x80", L"\x1f600"},
                      Utf8Case{"a\x80z", L"a\xfffdz"},                  // lone continuation byte
                      Utf8Case{"\xc0\xaf", L"\xfffd\xfffd"},            // overlong
                      Utf8Case{"\xed\xa0\x80", L"\xfffd\xfffd\xfffd"},  // surrogate
                      Utf8Case{"\xe2\x82", L"\xfffd\xfffd"},            // cut short
                      Utf8Case{"\xff", L"\xfffd"}));

TEST(Utf8, RoundTripAndInvalidCodePoints) {
    const std::wstring text = L"Stahl \x00e4\x00f6\x00fc \x20ac \x1f600";
    EXPECT_EQ(qvutFromUtf8(qvutToUtf8(text)), text);
    EXPECT_EQ(qvutToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xef\xbf\xbd");
    EXPECT_EQ(qvutToUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xef\xbf\xbd");
}

}  // namespace
