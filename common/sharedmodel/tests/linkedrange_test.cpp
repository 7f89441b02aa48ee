#include "sharedmodel/linkedrange.h"

#include <qvhost/dbfiler.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

std::vector<int> bounds(const ZeFTLinkedRange& r) {
    return {r.getBoundaryArray().begin(), r.getBoundaryArray().end()};
}

ZeFTLinkedRange rangeOf(std::initializer_list<int> values) {
    ZeFTLinkedRange r;
    for (int v : values) EXPECT_TRUE(r.addValue(v)) << v;
    return r;
}

TEST(LinkedRange, AddingMergesAdjacentRanges) {
    ZeFTLinkedRange r = rangeOf({1, 2, 3});
    EXPECT_EQ(bounds(r), (std::vector<int>{1, 3}));
    EXPECT_TRUE(r.addValue(5));
    EXPECT_EQ(bounds(r), (std::vector<int>{1, 3, 5, 5}));
    EXPECT_TRUE(r.addValue(4));
    EXPECT_EQ(bounds(r), (std::vector<int>{1, 5}));
    EXPECT_FALSE(r.addValue(3));
    EXPECT_FALSE(r.addValue(0));
    EXPECT_EQ(r.getRangeCount(), 1);
}

TEST(LinkedRange, AddingInGapsAndAtTheEnds) {
    ZeFTLinkedRange r = rangeOf({1, 2, 3, 5, 6, 7, 8});
    EXPECT_EQ(bounds(r), (std::vector<int>{1, 3, 5, 8}));
    EXPECT_TRUE(r.addValue(4));
    EXPECT_EQ(bounds(r), (std::vector<int>{1, 8}));
    EXPECT_EQ(r.getFreeValue(), 9);

    ZeFTLinkedRange s = rangeOf({10, 20});
    EXPECT_TRUE(s.addValue(9));   // extends the first range downwards
    EXPECT_TRUE(s.addValue(5));   // new range in front
    EXPECT_TRUE(s.addValue(15));  // new range in the gap
    EXPECT_TRUE(s.addValue(19));  // next range starts at the value
    EXPECT_TRUE(s.addValue(22));  // new range behind
    EXPECT_TRUE(s.addValue(23));  // last range grows
    EXPECT_EQ(bounds(s), (std::vector<int>{5, 5, 9, 10, 15, 15, 19, 20, 22, 23}));
    EXPECT_EQ(s.getFreeValue(), 1);
}

TEST(LinkedRange, RemovingSplitsAndShrinks) {
    ZeFTLinkedRange r = rangeOf({1, 2, 3});
    EXPECT_TRUE(r.removeValue(2));
    EXPECT_EQ(bounds(r), (std::vector<int>{1, 1, 3, 3}));
    EXPECT_FALSE(r.removeValue(2));
    EXPECT_TRUE(r.removeValue(3));
    EXPECT_TRUE(r.removeValue(1));
    EXPECT_TRUE(bounds(r).empty());
    EXPECT_FALSE(r.removeValue(1));

    ZeFTLinkedRange s = rangeOf({4, 5, 6});
    EXPECT_FALSE(s.removeValue(0));
    EXPECT_FALSE(s.removeValue(7));
    EXPECT_TRUE(s.removeValue(4));
    EXPECT_TRUE(s.removeValue(6));
    EXPECT_EQ(bounds(s), (std::vector<int>{5, 5}));
}

TEST(LinkedRange, FreeValueSearches) {
    struct Case {
        std::vector<int> used;
        int asked;
        int above;
        int below;
    };
    const Case cases[] = {
        {{1, 2, 3}, 2, 4, 4},  // range from 1: below gives the value after it
        {{2, 3}, 2, 4, 1},    {{}, 0, 1, 1}, {{2, 3}, -5, 1, 1}, {{5, 6}, 3, 3, 3},
    };
    for (const Case& c : cases) {
        ZeFTLinkedRange r;
        for (int v : c.used) ASSERT_TRUE(r.addValue(v));
        EXPECT_EQ(r.getFreeValueOrAbove(c.asked), c.above) << c.asked;
        EXPECT_EQ(r.getFreeValueOrBelow(c.asked), c.below) << c.asked;
    }
    ZeFTLinkedRange r = rangeOf({2});
    EXPECT_FALSE(r.isFreeValue(0));
    EXPECT_TRUE(r.isFreeValue(1));
    EXPECT_FALSE(r.isFreeValue(2));
}

TEST(LinkedRange, RemoveRangeAndReset) {
    ZeFTLinkedRange r = rangeOf({1, 2, 3, 5, 6, 7, 8});
    EXPECT_FALSE(r.removeRange(-1));
    EXPECT_FALSE(r.removeRange(2));
    EXPECT_TRUE(r.removeRange(0));
    EXPECT_EQ(bounds(r), (std::vector<int>{5, 8}));
    ZeFTLinkedRange copy(r);
    r.resetRanges();
    EXPECT_EQ(r.getBoundaryValueCount(), 0);
    EXPECT_EQ(r.getBoundaryArray().physicalLength(), 0);
    EXPECT_EQ(bounds(copy), (std::vector<int>{5, 8}));
}

TEST(LinkedRange, FilingRoundTrip) {
    ZeFTLinkedRange r = rangeOf({1, 2, 3, 7, 9, 10});
    QvDbMemoryFiler filer;
    ASSERT_EQ(r.dwgOutFields(&filer), Vstr::eOk);
    EXPECT_EQ(filer.size(), 4u + 6u * 4u);
    filer.rewind();
    ZeFTLinkedRange back = rangeOf({100});
    ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
    EXPECT_EQ(bounds(back), bounds(r));
    EXPECT_EQ(r.dwgOutFields(nullptr), Vstr::eNoInputFiler);
}

// Records from outside: counts beyond the bytes, odd counts and boundaries that are not
// ascending disjoint ranges of values >= 1 are refused and leave the set empty.
TEST(LinkedRange, BadRecordsAreRefused) {
    const std::vector<std::vector<Qv::UInt32>> records = {
        {0xFFFFFFFFu},                  // count far beyond the bytes
        {4, 1, 3},                      // truncated
        {3, 1, 2, 5},                   // odd count
        {2, 0, 3},                      // value below 1
        {2, 5, 3},                      // end below start
        {4, 1, 3, 4, 6},                // adjacent ranges
        {4, 5, 8, 1, 2},                // unsorted
        {2, 0x80000000u, 0x80000001u},  // outside the signed range
    };
    for (const auto& words : records) {
        QvDbMemoryFiler filer;
        for (Qv::UInt32 w : words) ASSERT_EQ(filer.writeUInt32(w), Vstr::eOk);
        filer.rewind();
        ZeFTLinkedRange r = rangeOf({42});
        EXPECT_NE(r.dwgInFields(&filer), Vstr::eOk) << words.size();
        EXPECT_EQ(r.getBoundaryValueCount(), 0);
    }
}

}  // namespace
