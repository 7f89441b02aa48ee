#include <corelib/zeftstring.h>

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <sstream>
#include <unordered_set>

namespace {

TEST(ZEFTString, ConstructsFromEveryTextKind) {
    const wchar_t* nullWide = nullptr;
    const char* nullNarrow = nullptr;
    EXPECT_EQ(ZEFTString(nullWide).GetLength(), 0);
    EXPECT_EQ(ZEFTString(nullNarrow).GetLength(), 0);
    EXPECT_TRUE(ZEFTString().IsEmpty());
    EXPECT_EQ(ZEFTString(L"Träger"), ZEFTString("Tr\xC3\xA4ger"));  // char* is UTF-8
    EXPECT_EQ(ZEFTString(std::wstring(L"abc")), L"abc");
    EXPECT_EQ(ZEFTString(L"abcdef", 3), L"abc");
    EXPECT_EQ(ZEFTString(L"abc", -1), L"");

    ZEFTString s = L"x";
    s = "Stra\xC3\x9F"
        "e";
    EXPECT_EQ(s.GetLength(), 6);
    EXPECT_EQ(s[4], L'ß');
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
}

TEST(ZEFTString, ComparesCaseSensitivelyAndOrdersByCharacter) {
    const ZEFTString a = L"Apple";
    EXPECT_TRUE(a == L"Apple");
    EXPECT_TRUE(L"Apple" == a);
    EXPECT_TRUE(a != L"apple");
    EXPECT_TRUE(a == ZEFTString("Apple"));
    EXPECT_EQ(a.Compare(L"Apple"), 0);
    EXPECT_LT(a.Compare(L"apple"), 0);  // 'A' < 'a'
    EXPECT_GT(a.Compare(nullptr), 0);
    EXPECT_EQ(a.CompareNoCase(L"APPLE"), 0);
    EXPECT_LT(a.CompareNoCase(L"banana"), 0);
    EXPECT_EQ(ZEFTString(L"ÄRGER").CompareNoCase(L"ärger"), 0);

    EXPECT_TRUE(ZEFTString(L"B") < ZEFTString(L"a"));
    EXPECT_TRUE(ZEFTString(L"ab") < L"abc");
    EXPECT_TRUE(L"abd" > ZEFTString(L"abc"));
    std::map<ZEFTString, int> ordered = {{L"b", 2}, {L"B", 1}, {L"a", 3}};
    std::wstring keys;
    for (const auto& [key, value] : ordered) {
        keys += key.c_str();
    }
    EXPECT_EQ(keys, L"Bab");

    std::unordered_set<ZEFTString> set = {L"x", L"x", L"X"};
    EXPECT_EQ(set.size(), 2u);
}

TEST(ZEFTString, FormatsLikeTheWideFormatOfItsCallers) {
    struct Case {
        ZEFTString result;
        const wchar_t* expected;
    };
    const auto format = [](const wchar_t* fmt, auto... args) {
        ZEFTString s;
        s.Format(fmt, args...);
        return s;
    };
    const wchar_t* nullText = nullptr;
    const Case cases[] = {
        {format(L"Name \"%s\" is invalid", L"Pos 1"), L"Name \"Pos 1\" is invalid"},
        {format(L"%S|%hs|%ls|%ws", "nar\xC3\xB6w", "h", L"l", L"w"), L"naröw|h|l|w"},
        {format(L"[%5s][%-5s][%.2s]", L"ab", L"ab", L"abcd"), L"[   ab][ab   ][ab]"},
        {format(L"%c%C%hc%lc", L'Ω', 'a', 'b', L'é'), L"Ωabé"},
        {format(L"%d %i %5d %-4d| %05d %+d", 1, -2, 3, 4, -5, 6), L"1 -2     3 4   | -0005 +6"},
        {format(L"%ld %lu %lld %I64d %I32d", LONG_MIN, ULONG_MAX, LLONG_MIN, 1LL << 40, 7),
         L"-9223372036854775808 18446744073709551615 -9223372036854775808 1099511627776 7"},
        {format(L"%x %X %#x %o %u %hd %hhu", 255u, 255u, 255u, 8u, 4000000000u, 70000, 300),
         L"ff FF 0xff 10 4000000000 4464 44"},
        {format(L"%zu %*d %-*d|", std::size_t{12}, 4, 7, 3, 8), L"12    7 8  |"},
        {format(L"%.2f %e %g %G %8.3f", 3.14159, 1500.0, 0.0001, 1e20, -2.5),
         L"3.14 1.500000e+03 0.0001 1E+20   -2.500"},
        {format(L"%s and %S", nullText, static_cast<const char*>(nullptr)), L"(null) and (null)"},
        {format(L"100%% %q %"), L"100% %q %"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected);
    }
}

TEST(ZEFTString, FormatTakesStringObjectsAsTheirText) {
    const ZEFTString name = L"Träger";
    const std::wstring wide = L"wide";
    const std::string utf8 = "utf-8 \xC3\xA4";
    const ZEFTString_C narrow("narrow \xE4");
    ZEFTString s;
    s.Format(L"%s|%-8s|%s|%S|%s", name, name, wide, utf8, ZEFTString(narrow));
    EXPECT_EQ(s, L"Träger|Träger  |wide|utf-8 ä|narrow ä");
    s.Format(L"%hs", narrow.c_str());  // narrow arguments are read as UTF-8
    EXPECT_EQ(s, L"narrow \uFFFD");
    s.Format(L"%p", nullptr);
    EXPECT_FALSE(s.IsEmpty());
}

TEST(ZEFTString, FormatMayUseItsOwnText) {
    ZEFTString s = L"steel";
    s.Format(L"%s and %s", s, s.c_str());
    EXPECT_EQ(s, L"steel and steel");
    s.AppendFormat(L", %d parts", 3);
    EXPECT_EQ(s, L"steel and steel, 3 parts");
    ZEFTString longText;
    longText.Format(L"%300d|%s", 1, std::wstring(500, L'x').c_str());
    EXPECT_EQ(longText.GetLength(), 300 + 1 + 500);
    EXPECT_EQ(longText.Right(501), L"|" + std::wstring(500, L'x'));
}

TEST(ZEFTString, AppendsAndConcatenates) {
    ZEFTString s = L"a";
    s += L"b";
    s += ZEFTString(L"c");
    s += L'd';
    EXPECT_EQ(s, L"abcd");
    EXPECT_EQ(L"<" + s + L">", L"<abcd>");
    EXPECT_EQ(s + L'!', L"abcd!");
    const wchar_t* nothing = nullptr;
    s += nothing;
    EXPECT_EQ(s, L"abcd");
}

TEST(ZEFTString, SubstringsAreClampedToTheText) {
    const ZEFTString s = L"ZEFS_SRV_DIM";
    struct Case {
        ZEFTString part;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {s.Left(4), L"ZEFS"},   {s.Left(-1), L""},     {s.Left(99), L"ZEFS_SRV_DIM"},
        {s.Right(3), L"DIM"},   {s.Right(0), L""},     {s.Right(99), L"ZEFS_SRV_DIM"},
        {s.Mid(5), L"SRV_DIM"}, {s.Mid(5, 3), L"SRV"}, {s.Mid(-2, 4), L"ZEFS"},
        {s.Mid(10, 9), L"IM"},  {s.Mid(99), L""},      {s.Mid(3, -1), L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.part, c.expected);
    }
    EXPECT_THROW((void)s.GetAt(12), std::out_of_range);
    EXPECT_THROW((void)s[-1], std::out_of_range);
}

TEST(ZEFTString, FindsAndReplaces) {
    ZEFTString s = L"a/b:c\\d/e";
    EXPECT_EQ(s.Find(L'/'), 1);
    EXPECT_EQ(s.Find(L'/', 2), 7);
    EXPECT_EQ(s.Find(L'/', 8), -1);
    EXPECT_EQ(s.Find(L"c\\d"), 4);
    EXPECT_EQ(s.Find(L"zz"), -1);
    EXPECT_EQ(s.Find(L"", 3), 3);
    EXPECT_EQ(s.Find(L"a", 99), -1);
    EXPECT_EQ(s.ReverseFind(L'/'), 7);
    EXPECT_EQ(s.ReverseFind(L'#'), -1);

    EXPECT_EQ(s.CharReplace(L"/:\\", L"@#$"), 4);
    EXPECT_EQ(s, L"a@b#c$d@e");

    ZEFTString t = L"aaa";
    EXPECT_EQ(t.Replace(L"aa", L"b"), 1);  // left to right, no overlaps
    EXPECT_EQ(t, L"ba");
    t = L"x.y.z";
    EXPECT_EQ(t.Replace(L".", L"::"), 2);
    EXPECT_EQ(t, L"x::y::z");
    EXPECT_EQ(t.Replace(L"", L"q"), 0);
    EXPECT_EQ(t.Replace(L':', L'-'), 4);
    EXPECT_EQ(t, L"x--y--z");
    EXPECT_EQ(t.Delete(1, 2), 5);
    EXPECT_EQ(t, L"xy--z");
    EXPECT_EQ(t.Delete(3, 99), 3);
    EXPECT_EQ(t, L"xy-");
}

TEST(ZEFTString, ChangesCaseAndTrims) {
    ZEFTString s = L"Straße Ärger ЖУК";
    EXPECT_EQ(s.MakeUpper(), L"STRAßE ÄRGER ЖУК");
    EXPECT_EQ(s.MakeLower(), L"straße ärger жук");

    ZEFTString t = L" \t name \r\n";
    EXPECT_EQ(ZEFTString(t).TrimLeft(), L"name \r\n");
    EXPECT_EQ(ZEFTString(t).TrimRight(), L" \t name");
    EXPECT_EQ(t.Trim(), L"name");
    EXPECT_EQ(ZEFTString(L"xxnamexx").TrimLeft(L'x'), L"namexx");
    EXPECT_EQ(ZEFTString(L"--name-+").TrimRight(L"+-"), L"--name");
    EXPECT_EQ(ZEFTString(L"   ").Trim(), L"");
}

TEST(ZEFTString, RoundTripsThroughUtf8) {
    const ZEFTString texts[] = {L"", L"plain", L"Träger Ø 12 мм \U0001F3D7", L"a\nb"};
    for (const ZEFTString& text : texts) {
        EXPECT_EQ(ZEFTString::FromUtf8(text.ToUtf8()), text);
    }
    EXPECT_EQ(ZEFTString(L"Ø").ToUtf8(), "\xC3\x98");
    EXPECT_EQ(ZEFTString::FromUtf8("bad \xFF byte"), L"bad \uFFFD byte");
    std::ostringstream out;
    out << ZEFTString(L"ä");
    EXPECT_EQ(out.str(), "\xC3\xA4");
}

TEST(ZEFTString_C, NarrowsToOneBytePerCharacter) {
    const ZEFTString wide = L"Träger Ω";
    const ZEFTString_C narrow(wide);
    EXPECT_EQ(narrow.GetLength(), wide.GetLength());
    EXPECT_EQ(narrow.str(), "Tr\xE4ger ?");  // Ω is not in the narrow code page
    EXPECT_EQ(narrow.ToWide(), L"Träger ?");
    EXPECT_EQ(ZEFTString(narrow), L"Träger ?");

    // Any byte sequence widens and narrows back unchanged.
    std::string bytes;
    for (int b = 1; b < 256; ++b) {
        bytes += static_cast<char>(b);
    }
    EXPECT_EQ(ZEFTString_C(ZEFTString_C(bytes).ToWide()).str(), bytes);
    EXPECT_TRUE(ZEFTString_C("a") < ZEFTString_C("b"));
    EXPECT_EQ(ZEFTString_C(static_cast<const char*>(nullptr)).GetLength(), 0);
}

}  // namespace
