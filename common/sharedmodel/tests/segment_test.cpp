#include <gtest/gtest.h>

#include "sharedmodel/segment.h"

using ZeftGe::Segment;
using P = QvGePoint2d;

namespace {

struct IsecCase {
    P a, b, c, d;
    bool withEnds;
    Segment::EIsecType expected;
};

class SegmentIntersects : public testing::TestWithParam<IsecCase> {};

TEST_P(SegmentIntersects, Classifies) {
    const IsecCase& k = GetParam();
    EXPECT_EQ(Segment::Intersects(k.a, k.b, k.c, k.d, k.withEnds), k.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentIntersects,
    testing::Values(IsecCase{{0, 0}, {10, 0}, {5, -5}, {5, 5}, true, Segment::eOnePoint},
                    IsecCase{{0, 0}, {10, 0}, {10, -5}, {10, 5}, true, Segment::eOnePoint},
                    IsecCase{{0, 0}, {10, 0}, {10, -5}, {10, 5}, false, Segment::eNone},
                    IsecCase{{0, 0}, {10, 0}, {2, 0}, {3, 0}, true, Segment::eOverlap},
                    IsecCase{{2, 0}, {3, 0}, {0, 0}, {10, 0}, true, Segment::eOverlap},
                    IsecCase{{0, 0}, {10, 0}, {11, 0}, {12, 0}, true, Segment::eNone},
                    IsecCase{{0, 0}, {10, 0}, {10, 0}, {12, 0}, false, Segment::eOverlap},
                    IsecCase{{0, 0}, {10, 0}, {0, 1}, {10, 1}, true, Segment::eNone},
                    IsecCase{{0, 0}, {0, 10}, {0, 4}, {0, 20}, true, Segment::eOverlap}));

}  // namespace

TEST(Segment, IntersectionPointOnlyForStraightSegments) {
    const Segment line({0, 0}, {10, 0});
    P point(-7, -7);
    EXPECT_EQ(line.Intersects(Segment({5, -5}, {5, 5}), point), Segment::eOnePoint);
    EXPECT_NEAR(point.x, 5.0, 1e-12);
    EXPECT_NEAR(point.y, 0.0, 1e-12);

    const Segment arc({0, 0}, {10, 0}, 0.5);
    P untouched(-7, -7);
    EXPECT_EQ(arc.Intersects(Segment({5, -5}, {5, 5}), untouched), Segment::eNone);
    EXPECT_EQ(untouched.x, -7.0);
    EXPECT_FALSE(line.IntersectsInOnePoint({5, -5}, {5, 5}, 0.3, point));
    EXPECT_TRUE(line.IntersectsInOnePoint(Segment({2, -1}, {2, 1}), point));
    EXPECT_NEAR(point.x, 2.0, 1e-12);
}

TEST(Segment, EqualsIgnoresDirectionBulgeAndAttribute) {
    Segment a({0, 0}, {10, 0}, 0.2);
    a.SetAttr(7);
    EXPECT_TRUE(a.Equals(Segment({10, 0}, {0, 0})));
    EXPECT_TRUE(a.Equals(Segment({0.0005, 0}, {10, 0})));
    EXPECT_FALSE(a.Equals(Segment({0.002, 0}, {10, 0})));
}

TEST(Segment, PartialOverlapNeedsTheMinimumLength) {
    const Segment self({0, 0}, {10, 0});
    const struct {
        Segment other;
        double minLength;
        bool expected;
    } cases[] = {
        {Segment({5, 0}, {20, 0}), 1.0, true},   {Segment({20, 0}, {5, 0}), 1.0, true},
        {Segment({5, 0}, {20, 0}), 6.0, false},  {Segment({20, 0}, {5, 0}), 6.0, false},
        {Segment({2, 0}, {4, 0}), 1.0, true},    {Segment({5, 0}, {20, 0}, 0.1), 1.0, false},
        {Segment({11, 0}, {20, 0}), 0.0, false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(self.IsPartiallyOverlappedBy(k.other, k.minLength), k.expected)
            << k.other.PtBeg().x << "," << k.other.PtEnd().x << " min " << k.minLength;
    EXPECT_TRUE(Segment({2, 0}, {4, 0}).IsOverlappedBy(self));
    EXPECT_FALSE(Segment({2, 0}, {14, 0}).IsOverlappedBy(self));
}

TEST(Segment, ClipAlongX) {
    Segment reversed({10, 0}, {0, 0});
    reversed.Clip(P(0, 0), QvGeVector2d(1, 0), 2, 5);
    EXPECT_NEAR(reversed.PtBeg().x, 2.0, 1e-12);
    EXPECT_NEAR(reversed.PtEnd().x, 5.0, 1e-12);

    Segment outside({6, 0}, {9, 0});
    outside.Clip(P(0, 0), QvGeVector2d(1, 0), 2, 5);
    EXPECT_TRUE(outside.IsNull());
    EXPECT_EQ(outside.PtBeg().x, 0.0);

    Segment sloped({0, 0}, {10, 10});
    sloped.Clip(P(0, 0), QvGeVector2d(1, 0), 2, 5);
    EXPECT_NEAR(sloped.PtBeg().y, 2.0, 1e-12);
    EXPECT_NEAR(sloped.PtEnd().y, 5.0, 1e-12);
}

TEST(Segment, ReverseMiddleAndDivide) {
    Segment s({0, 0}, {2, 0}, 1.0);
    const P mid = s.PtMid();
    EXPECT_NEAR(mid.x, 1.0, 1e-12);
    EXPECT_NEAR(mid.y, -1.0, 1e-12);
    s.Reverse();
    EXPECT_EQ(s.Bulge(), -1.0);
    s.Reverse();
    EXPECT_EQ(s.PtBeg().x, 0.0);
    EXPECT_EQ(s.Bulge(), 1.0);

    // An arc is not divided in place.
    Segment rest({-1, -1}, {-1, -1});
    s.Divide(P(1, -1), rest);
    EXPECT_EQ(s.PtEnd().x, 2.0);
    EXPECT_EQ(rest.PtBeg().x, -1.0);

    Segment line({0, 0}, {10, 0});
    line.SetAttr(3);
    Segment tail;
    tail.SetBulge(0.7);  // caller's bulge stays
    line.Divide(P(4, 0), tail);
    EXPECT_EQ(line.PtEnd().x, 4.0);
    EXPECT_EQ(tail.PtBeg().x, 4.0);
    EXPECT_EQ(tail.PtEnd().x, 10.0);
    EXPECT_EQ(tail.Attr(), 3);
    EXPECT_EQ(tail.Bulge(), 0.7);
}

TEST(Segment, ThreePointSetGivesTheArcThroughThem) {
    Segment s;
    ASSERT_TRUE(s.Set({0, 0}, {1, -1}, {2, 0}));
    EXPECT_NEAR(s.Bulge(), 1.0, 1e-12);
    ASSERT_TRUE(s.Set({0, 0}, {1, 1}, {2, 0}));
    EXPECT_NEAR(s.Bulge(), -1.0, 1e-12);
    ASSERT_TRUE(s.Set({0, 0}, {1, 0}, {2, 0}));
    EXPECT_EQ(s.Bulge(), 0.0);
    // The middle of the arc so set is the point given.
    ASSERT_TRUE(s.Set({0, 0}, {5, -1}, {10, 0}));
    EXPECT_NEAR(s.PtMid().y, -1.0, 1e-9);
    EXPECT_FALSE(s.Set({3, 3}, {4, 4}, {3, 3}));
}
