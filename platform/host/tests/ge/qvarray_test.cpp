// The host array: lengths, growth, editing, and both reallocators (run under the address
// sanitizer, which catches a block read after it was freed or past its end).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "qvhost/gearrays.h"
#include "qvhost/qvarray.h"

namespace {

// Counts live objects so that leaks and double destruction show.
struct Tracked {
    static int live;
    std::string text;
    Tracked() { ++live; }
    Tracked(std::string t) : text(std::move(t)) { ++live; }
    Tracked(const Tracked& o) : text(o.text) { ++live; }
    Tracked(Tracked&& o) noexcept : text(std::move(o.text)) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) noexcept = default;
    ~Tracked() { --live; }
    bool operator==(const Tracked& o) const { return text == o.text; }
};
int Tracked::live = 0;

static_assert(std::is_same_v<QvArrayDefaultReallocator<double>, QvArrayMemCopyReallocator<double>>);
static_assert(std::is_same_v<QvArrayDefaultReallocator<std::string>,
                             QvArrayObjectCopyReallocator<std::string>>);

TEST(QvArray, LengthsAndGrowth) {
    QvArray<int> a(0, 4);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(a.physicalLength(), 0);
    EXPECT_EQ(a.growLength(), 4);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.append(i * 10), i);
    EXPECT_EQ(a.logicalLength(), 5);
    EXPECT_GE(a.physicalLength(), 5);
    EXPECT_EQ(a.physicalLength() % 4, 0);  // grown in steps of at least the grow length
    for (int i = 0; i < 1000; ++i) a.append(i);
    EXPECT_EQ(a.length(), 1005);
    EXPECT_LE(a.physicalLength(), 2 * 1005);  // amortised, not wasteful
    a.setPhysicalLength(3);
    EXPECT_EQ(a.length(), 3);
    EXPECT_EQ(a[2], 20);
    a.setLogicalLength(6);
    EXPECT_EQ(a.length(), 6);
    EXPECT_EQ(a[5], 0);  // new elements are value-initialised
    a.setLogicalLength(1).setLogicalLength(2);
    EXPECT_EQ(a[1], 0);  // shrinking then growing does not bring back old values
    a.setGrowLength(0);
    EXPECT_EQ(a.growLength(), 1);
}

TEST(QvArray, EditingFindAndReverse) {
    QvArray<int> a{1, 2, 3, 4, 5};
    a.insertAt(0, 0).insertAt(6, 6).insertAt(3, 99);
    EXPECT_TRUE((a == QvArray<int>{0, 1, 2, 99, 3, 4, 5, 6}));
    a.removeAt(3);
    a.removeFirst().removeLast();
    EXPECT_TRUE((a == QvArray<int>{1, 2, 3, 4, 5}));
    int at = -1;
    EXPECT_TRUE(a.find(4, at));
    EXPECT_EQ(at, 3);
    EXPECT_FALSE(a.find(4, at, 4));
    EXPECT_EQ(a.findFrom(9), -1);
    EXPECT_TRUE(a.contains(1));
    EXPECT_FALSE(a.contains(1, 1));
    EXPECT_TRUE(a.remove(3));
    EXPECT_FALSE(a.remove(3));
    a.reverse();
    EXPECT_TRUE((a == QvArray<int>{5, 4, 2, 1}));
    a.removeSubArray(1, 2);
    EXPECT_TRUE((a == QvArray<int>{5, 1}));
    EXPECT_EQ(a.first(), 5);
    EXPECT_EQ(a.last(), 1);
    a.setAt(0, 7).swap(0, 1);
    EXPECT_TRUE((a == QvArray<int>{1, 7}));
    int sum = 0;
    for (int v : a) sum += v;
    EXPECT_EQ(sum, 8);
}

TEST(QvArray, AppendingOwnElementSurvivesReallocation) {
    // The reference points into the block that the append replaces.
    QvArray<std::string> s(1, 1);
    s.append("first element, long enough to live on the heap");
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(s.length(), s.physicalLength());  // full: the next append reallocates
        s.append(s[0]);
        s.setPhysicalLength(s.length());
    }
    EXPECT_EQ(s.length(), 11);
    EXPECT_EQ(s.last(), s.first());
    QvArray<double> d(1, 1);
    d.append(1.5);
    d.insertAt(0, d[0]);
    d.append(d);  // appending the array to itself
    EXPECT_TRUE((d == QvArray<double>{1.5, 1.5, 1.5, 1.5}));
}

TEST(QvArray, ObjectReallocatorMovesAndReleasesObjects) {
    Tracked::live = 0;
    {
        QvArray<Tracked, QvArrayObjectCopyReallocator<Tracked>> a(0, 2);
        for (int i = 0; i < 50; ++i) a.append(Tracked("value number " + std::to_string(i)));
        EXPECT_EQ(a[37].text, "value number 37");
        a.removeAt(0);
        EXPECT_EQ(a[0].text, "value number 1");
        QvArray<Tracked, QvArrayObjectCopyReallocator<Tracked>> copy = a;
        a.setLogicalLength(0);
        EXPECT_EQ(copy.length(), 49);
        EXPECT_EQ(copy.last().text, "value number 49");
        QvArray<Tracked, QvArrayObjectCopyReallocator<Tracked>> moved = std::move(copy);
        EXPECT_EQ(moved.length(), 49);
        EXPECT_EQ(copy.length(), 0);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(QvArray, MemCopyReallocatorOnObjectTypeFallsBackToMoves) {
    // Asking for a memory copy of strings must not corrupt them.
    QvArray<std::string, QvArrayMemCopyReallocator<std::string>> a(0, 1);
    for (int i = 0; i < 40; ++i) a.append(std::string(32, static_cast<char>('a' + i % 26)));
    EXPECT_EQ(a[27], std::string(32, 'b'));
}

TEST(QvArray, MemCopyReallocatorKeepsPlainData) {
    struct Plain {
        int id;
        double value;
        bool operator==(const Plain&) const = default;
    };
    QvArray<Plain, QvArrayMemCopyReallocator<Plain>> a(0, 3);
    for (int i = 0; i < 100; ++i) a.append({i, i * 0.5});
    EXPECT_EQ(a[99].id, 99);
    EXPECT_DOUBLE_EQ(a[64].value, 32.0);
}

TEST(QvArray, HoldsMoveOnlyOwners) {
    QvArray<std::unique_ptr<int>> owners;
    for (int i = 0; i < 20; ++i) owners.append(std::make_unique<int>(i));
    owners.removeAt(5);
    EXPECT_EQ(*owners[5], 6);
    EXPECT_EQ(owners.length(), 19);
}

TEST(QvArray, GeometryArraysUseTolerantEquality) {
    QvGePoint3dArray pts;
    pts.append({1, 2, 3});
    int at = -1;
    EXPECT_TRUE(pts.find(QvGePoint3d(1, 2, 3 + 1e-12), at));
    QvGePoint2dArray flat;
    flat.append({1, 1});
    EXPECT_EQ(flat.length(), 1);
}

}  // namespace
