#include "sharedmodel/machfilter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

ZeFTMachFilterArray filterOf(std::initializer_list<int> entries) {
    ZeFTMachFilterArray filter;
    for (int e : entries) filter.append(e);
    return filter;
}

std::vector<int> entriesOf(const ZeFTMachFilterArray& filter) {
    return std::vector<int>(filter.entries().begin(), filter.entries().end());
}

struct MatchCase {
    int entry;
    int code;
    bool matches;
};

TEST(MachFilterArray, MatchingFollowsNumberAndTypeBits) {
    const MatchCase cases[] = {
        {4, 0x3005, true},        // number 4 + 1 under a solid cut
        {4, 0x0005, true},        // untyped code
        {4, 0x5005, false},       // category 5 is never a machining number
        {4, 0x3004, false},       // the number is filed + 1
        {4, 0x13005, true},       // only the low 16 bits count
        {0x3005, 0x3005, true},   // full code matches itself
        {0x3005, 0x2005, false},  // ... and nothing else
        {0x3005, 0x0005, false}, {-1, 0x0000, false},
    };
    for (const MatchCase& c : cases) {
        const ZeFTMachFilterArray filter = filterOf({c.entry});
        int index = 42;
        EXPECT_EQ(filter.find(c.code, index, 0), c.matches ? 1 : 0)
            << "entry " << c.entry << " code " << c.code;
        EXPECT_EQ(index, c.matches ? 0 : -1);
        EXPECT_EQ(filter.contains(c.code, 0) != 0, c.matches);
    }
}

TEST(MachFilterArray, FindSearchesFromTheLastEntry) {
    const ZeFTMachFilterArray filter = filterOf({4, 7, 4, 9});
    int index = -5;
    EXPECT_EQ(filter.find(0x1005, index, 3), 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(filter.find(0x000B, index, 0), 0);  // 10 is not listed
    EXPECT_EQ(index, -1);
    const ZeFTMachFilterArray empty;
    EXPECT_EQ(empty.find(1, index, 0), 0);
    EXPECT_EQ(index, -1);
}

TEST(MachFilterArray, RemovalTakesTheLaterMatchFirst) {
    ZeFTMachFilterArray filter = filterOf({4, 7, 4});
    EXPECT_EQ(filter._wremove(0x1005, 0), 1);
    EXPECT_EQ(entriesOf(filter), (std::vector<int>{4, 7}));
    filter = filterOf({4, 7, 4});
    filter.removeAll(0x1005, 0);
    EXPECT_EQ(entriesOf(filter), (std::vector<int>{7}));
    filter.removeAll(0x1005, 0);  // nothing left to match
    EXPECT_EQ(entriesOf(filter), (std::vector<int>{7}));
    EXPECT_EQ(filter._wremove(0x5008, 0), 0);
    EXPECT_EQ(entriesOf(filter), (std::vector<int>{7}));
}

TEST(MachFilterArray, CopiesAreIndependent) {
    ZeFTMachFilterArray a = filterOf({1, 2});
    ZeFTMachFilterArray b(a);
    ZeFTMachFilterArray c;
    c = a;
    a.removeAll(0x0002, 0);
    EXPECT_EQ(entriesOf(a), (std::vector<int>{2}));
    EXPECT_EQ(entriesOf(b), (std::vector<int>{1, 2}));
    EXPECT_EQ(entriesOf(c), (std::vector<int>{1, 2}));
}

}  // namespace
