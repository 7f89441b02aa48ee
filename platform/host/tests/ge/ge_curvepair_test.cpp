// Closest points between two curves.

#include <qvhost/gearc3d.h>
#include <qvhost/gelinear3d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

struct PairCase {
    const char* name;
    std::function<std::unique_ptr<QvGeCurve3d>()> first, second;
    QvGePoint3d onFirst, onSecond;
};

std::unique_ptr<QvGeCurve3d> seg(QvGePoint3d a, QvGePoint3d b) {
    return std::make_unique<QvGeLineSeg3d>(a, b);
}
std::unique_ptr<QvGeCurve3d> line(QvGePoint3d a, QvGeVector3d d) {
    return std::make_unique<QvGeLine3d>(a, d);
}
std::unique_ptr<QvGeCurve3d> arc(QvGePoint3d c, double r, double from, double to,
                                 QvGeVector3d n = QvGeVector3d::kZAxis) {
    return std::make_unique<QvGeCircArc3d>(c, n, n.perpVector(), r, from, to);
}

class CurvePair : public ::testing::TestWithParam<PairCase> {};

}  // namespace

TEST_P(CurvePair, FindsTheClosestPointsOnBoth) {
    const PairCase& c = GetParam();
    const auto a = c.first(), b = c.second();
    QvGePoint3d onB;
    const QvGePoint3d onA = a->closestPointTo(*b, onB);
    EXPECT_LT(onA.distanceTo(c.onFirst), 1e-7) << onA.x << "," << onA.y << "," << onA.z;
    EXPECT_LT(onB.distanceTo(c.onSecond), 1e-7) << onB.x << "," << onB.y << "," << onB.z;
}

INSTANTIATE_TEST_SUITE_P(
    Curves, CurvePair,
    ::testing::Values(
        PairCase{"SkewSegments", [] { return seg({0, 0, 0}, {10, 0, 0}); },
                 [] { return seg({5, -5, 3}, {5, 5, 3}); }, {5, 0, 0}, {5, 0, 3}},
        PairCase{"SegmentsEndToEnd", [] { return seg({0, 0, 0}, {10, 0, 0}); },
                 [] { return seg({12, 1, 0}, {20, 5, 0}); }, {10, 0, 0}, {12, 1, 0}},
        PairCase{"ParallelSegmentsOverlapping", [] { return seg({0, 0, 0}, {10, 0, 0}); },
                 [] { return seg({4, 2, 0}, {20, 2, 0}); }, {4, 0, 0}, {4, 2, 0}},
        PairCase{"UnboundedLines", [] { return line({0, 0, 0}, {1, 0, 0}); },
                 [] { return line({100, 7, 2}, {0, 1, 0}); }, {100, 0, 0}, {100, 0, 2}},
        PairCase{"SegmentCrossingAnArc", [] { return seg({-20, 5, 0}, {20, 5, 0}); },
                 // arc of radius 5 about the origin, 0..pi from (1,0,0): touches y = 5 at x = 0
                 [] { return std::make_unique<QvGeCircArc3d>(
                          QvGePoint3d(0, 0, 0), QvGeVector3d::kZAxis, QvGeVector3d::kXAxis, 5.0,
                          0.0, QvGe::kPi); },
                 {0, 5, 0}, {0, 5, 0}},
        PairCase{"ArcAboveALine", [] { return std::make_unique<QvGeCircArc3d>(
                                           QvGePoint3d(0, 0, 4), QvGeVector3d::kXAxis,
                                           QvGeVector3d::kYAxis, 2.0, 0.0, QvGe::k2Pi); },
                 [] { return line({-9, 0, 0}, {1, 0, 0}); }, {0, 0, 2}, {0, 0, 0}},
        PairCase{"TwoArcsApart", [] { return arc({0, 0, 0}, 1.0, 0.0, QvGe::k2Pi); },
                 [] { return arc({5, 0, 0}, 1.0, 0.0, QvGe::k2Pi); }, {1, 0, 0}, {4, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CurvePairDegenerate, ASegmentOfNoLengthIsItsPoint) {
    const QvGeLineSeg3d dot({3, 3, 3}, {3, 3, 3});
    const QvGeLineSeg3d seg({0, 0, 0}, {10, 0, 0});
    QvGePoint3d onSeg;
    EXPECT_EQ(dot.closestPointTo(seg, onSeg), QvGePoint3d(3, 3, 3));
    EXPECT_LT(onSeg.distanceTo({3, 0, 0}), 1e-12);
    QvGePoint3d onDot;
    EXPECT_LT(seg.closestPointTo(dot, onDot).distanceTo({3, 0, 0}), 1e-12);
    EXPECT_EQ(onDot, QvGePoint3d(3, 3, 3));
}
