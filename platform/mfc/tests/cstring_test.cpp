#include <mfc/cstring.h>

#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>

namespace {

TEST(CString, TextOperationsClampLikeMfc) {
    const CString text(L"IPE 200x100");
    struct Case {
        CString got;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {text.Left(3), L"IPE"},           {text.Left(-2), L""},
        {text.Left(99), L"IPE 200x100"},  {text.Right(3), L"100"},
        {text.Right(99), L"IPE 200x100"}, {text.Mid(4), L"200x100"},
        {text.Mid(4, 3), L"200"},         {text.Mid(99), L""},
        {text.Mid(-3, 3), L"IPE"},        {CString(L"abc", 2), L"ab"},
        {CString(L"x", -1), L""},         {CString(L'-', 3), L"---"},
        {CString(nullptr), L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }
    EXPECT_EQ(text.Find(L'x'), 7);
    EXPECT_EQ(text.Find(L"00"), 5);
    EXPECT_EQ(text.Find(L"00", 6), 9);
    EXPECT_EQ(text.Find(L'?'), -1);
    EXPECT_EQ(text.Find(L'I', 99), -1);
    EXPECT_EQ(text.ReverseFind(L'0'), 10);
    EXPECT_EQ(text.GetLength(), 11);
}

TEST(CString, CaseAndComparisonIgnoreTheLocale) {
    CString name(L"Dwuteownik żółty ЖЁ");
    EXPECT_EQ(CString(name).MakeUpper(), L"DWUTEOWNIK ŻÓŁTY ЖЁ");
    EXPECT_EQ(CString(name).MakeLower(), L"dwuteownik żółty жё");
    EXPECT_EQ(name.CompareNoCase(L"DWUTEOWNIK ŻÓŁTY жё"), 0);
    EXPECT_LT(CString(L"A").Compare(L"B"), 0);
    EXPECT_GT(CString(L"b").Compare(L"B"), 0);
    EXPECT_EQ(CString(L"b").Compare(nullptr), 1);
    EXPECT_TRUE(CString(L"a") < CString(L"b"));
    EXPECT_TRUE(L"ab" == CString(L"ab"));
}

TEST(CString, EditsAndTrims) {
    CString text(L"  ,a,b,, ");
    EXPECT_EQ(text.Trim(), L",a,b,,");
    EXPECT_EQ(text.Trim(L","), L"a,b");
    CString replaced(L"a..b..c");
    EXPECT_EQ(replaced.Replace(L"..", L"."), 2);
    EXPECT_EQ(replaced, L"a.b.c");
    EXPECT_EQ(replaced.Replace(L"", L"x"), 0);
    EXPECT_EQ(replaced.Replace(L'.', L'/'), 2);
    EXPECT_EQ(replaced.Remove(L'/'), 2);
    EXPECT_EQ(replaced, L"abc");
    EXPECT_EQ(replaced.Insert(99, L"d"), 4);
    EXPECT_EQ(replaced.Delete(1, 2), 2);
    EXPECT_EQ(replaced, L"ad");
    EXPECT_EQ(replaced.Delete(-1, 2), 2);
    replaced.SetAt(0, L'X');
    EXPECT_EQ(replaced + L'!' + L"?", L"Xd!?");
    EXPECT_THROW(replaced.SetAt(2, L'x'), std::out_of_range);
    EXPECT_THROW(static_cast<void>(replaced[-1]), std::out_of_range);
}

TEST(CString, FormatsLongTexts) {
    CString text;
    const std::wstring longName(5000, L'n');
    text.Format(L"%ls=%d", longName.c_str(), 42);
    EXPECT_EQ(text.GetLength(), 5003);
    EXPECT_EQ(text.Right(3), L"=42");
    text.Format(nullptr);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(CStringArray, GrowsInsertsAndRemoves) {
    CStringArray names;
    EXPECT_EQ(names.Add(L"IPE"), 0);
    EXPECT_EQ(names.Add(L"HEA"), 1);
    names.InsertAt(1, L"UPN", 2);
    ASSERT_EQ(names.GetSize(), 4);
    EXPECT_EQ(names[1], L"UPN");
    EXPECT_EQ(names.GetAt(3), L"HEA");
    names.RemoveAt(1, 2);
    EXPECT_EQ(names.GetCount(), 2);
    names.SetAtGrow(4, L"L");
    EXPECT_EQ(names.GetSize(), 5);
    EXPECT_TRUE(names[2].IsEmpty());
    EXPECT_EQ(names.Append(names), 5);
    EXPECT_EQ(names.GetSize(), 10);
    EXPECT_EQ(names[9], L"L");
    EXPECT_THROW(names.GetAt(10), std::out_of_range);
    EXPECT_THROW(names.RemoveAt(9, 2), std::out_of_range);
    EXPECT_THROW(names.SetAt(-1, L"x"), std::out_of_range);
    names.SetSize(-1);
    EXPECT_TRUE(names.IsEmpty());
}

}  // namespace
