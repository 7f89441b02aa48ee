#include <corelib/stringlist.h>

#include <gtest/gtest.h>

namespace {

TEST(TStringList, KeepsStringsInTheOrderAdded) {
    ZeFT::Core::TStringList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Add(L"Units"), 0);
    EXPECT_EQ(list.Add(L"Stor"), 1);
    EXPECT_EQ(list.Add(L"Units"), 2);  // duplicates are kept
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[1], L"Stor");
    EXPECT_EQ(list.IndexOf(L"Units"), 0);
    EXPECT_EQ(list.IndexOf(L"units"), -1);

    std::vector<ZEFTString> seen(list.begin(), list.end());
    EXPECT_EQ(seen, (std::vector<ZEFTString>{L"Units", L"Stor", L"Units"}));

    EXPECT_THROW((void)list.GetAt(3), std::out_of_range);
    EXPECT_THROW((void)list[-1], std::out_of_range);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
