#include "sharedmodel/projshorten.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "proj_support.h"

namespace {

using ZeftGe::ProjectionSegment;
using ZeftGe::ShorteningRecord;

ProjectionSegment Line(double x0, double y0, double x1, double y1, short flags) {
    return ProjectionSegment(QvGePoint3d(x0, y0, 0), QvGePoint3d(x1, y1, 0), 0.0, flags,
                             ZeftGe::Color(), 0, nullptr, nullptr);
}

// The outline of a w x h rectangle; the sides named in `cut` are visible shortened pieces.
std::vector<ProjectionSegment> Outline(double w, double h, bool cutLeft, bool cutRight,
                                       bool cutBottom = false, bool cutTop = false) {
    const short plain = 0x0001;
    const short cut = 0x0009;
    return {Line(0, 0, w, 0, cutBottom ? cut : plain), Line(w, 0, w, h, cutRight ? cut : plain),
            Line(w, h, 0, h, cutTop ? cut : plain), Line(0, h, 0, 0, cutLeft ? cut : plain)};
}

struct BreakCase {
    const char* name;
    std::vector<ProjectionSegment> segments;
    // Expected break lines as (x0, y0, x1, y1).
    std::vector<std::array<double, 4>> lines;
    int overlapped;
};

TEST(Shortenings, BreakLinesAtTheCutSides) {
    std::vector<ProjectionSegment> farCut = Outline(1000, 100, false, false);
    farCut.push_back(Line(900, 0, 900, 100, 0x0009));
    std::vector<ProjectionSegment> quadrantZero = Outline(100, 100, false, false);
    quadrantZero.push_back(Line(0, 0, 0, 40, 0x0009));
    const std::vector<BreakCase> cases = {
        {"beam cut at its right end", Outline(6000, 200, false, true), {{6000, -15, 6000, 215}}, 1},
        {"beam cut at both ends",
         Outline(6000, 200, true, true),
         {{0, -15, 0, 215}, {6000, -15, 6000, 215}},
         2},
        {"column cut at top and bottom",
         Outline(200, 4000, false, false, true, true),
         {{-15, 0, 215, 0}, {-15, 4000, 215, 4000}},
         2},
        {"quadrant 0 only, taller than wide", quadrantZero, {{0, -15, 0, 115}}, 2},
        // Too far from the outline's edge for a break line; the pieces there are still marked.
        {"break position inside the outline", farCut, {}, 1},
    };
    for (BreakCase c : cases) {
        ShorteningRecord record;
        ASSERT_TRUE(ZeftGe::CollectShortening(c.segments, record)) << c.name;
        for (const ProjectionSegment& s : c.segments) EXPECT_EQ(s.Flags() & 0x0008, 0) << c.name;
        const std::vector<ProjectionSegment> lines =
            ZeftGe::MakeBreakLines(record, c.segments, 15.0);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
        for (const auto& e : c.lines) {
            const bool found =
                std::any_of(lines.begin(), lines.end(), [&](const ProjectionSegment& l) {
                    return l.Flags() == 0x0018 && l.Seg().PtBeg().isEqualTo({e[0], e[1]}) &&
                           l.Seg().PtEnd().isEqualTo({e[2], e[3]});
                });
            EXPECT_TRUE(found) << c.name << " " << e[0] << "," << e[1];
        }
        const int overlapped = static_cast<int>(
            std::count_if(c.segments.begin(), c.segments.end(),
                          [](const ProjectionSegment& s) { return (s.Flags() & 0x0080) != 0; }));
        EXPECT_EQ(overlapped, c.overlapped) << c.name;
    }
}

TEST(Shortenings, NothingShortenedLeavesNoRecord) {
    std::vector<ProjectionSegment> segments = Outline(100, 50, false, false);
    // Hidden shortened pieces do not count, but lose the bit all the same.
    segments.push_back(Line(100, 0, 100, 50, 0x0008));
    ShorteningRecord record;
    EXPECT_FALSE(ZeftGe::CollectShortening(segments, record));
    for (const ProjectionSegment& s : segments) EXPECT_EQ(s.Flags() & 0x0008, 0);
    std::vector<ProjectionSegment> none;
    EXPECT_FALSE(ZeftGe::CollectShortening(none, record));
}

TEST(Shortenings, BreakLinesOnOneLineShareTheirKey) {
    std::vector<ProjectionSegment> a = Outline(6000, 200, false, true);
    std::vector<ProjectionSegment> b = Outline(6000, 500, false, true);
    for (ProjectionSegment& s : b)
        s.Seg() = ZeftGe::Segment(s.Seg().PtBeg() + QvGeVector2d(0, 1000),
                                  s.Seg().PtEnd() + QvGeVector2d(0, 1000));
    std::vector<ProjectionSegment> c = Outline(5000, 200, false, true);
    ShorteningRecord ra;
    ShorteningRecord rb;
    ShorteningRecord rc;
    ASSERT_TRUE(ZeftGe::CollectShortening(a, ra));
    ASSERT_TRUE(ZeftGe::CollectShortening(b, rb));
    ASSERT_TRUE(ZeftGe::CollectShortening(c, rc));
    const auto la = ZeftGe::MakeBreakLines(ra, a, 15.0);
    const auto lb = ZeftGe::MakeBreakLines(rb, b, 15.0);
    const auto lc = ZeftGe::MakeBreakLines(rc, c, 15.0);
    ASSERT_EQ(la.size(), 1u);
    ASSERT_EQ(lb.size(), 1u);
    ASSERT_EQ(lc.size(), 1u);
    EXPECT_EQ(la[0].CurveHash(), lb[0].CurveHash());
    EXPECT_NE(la[0].CurveHash(), lc[0].CurveHash());
}

}  // namespace

namespace {

TEST(ShorteningsGenerator, StrappedColumnGetsBreakLinesAtBothCuts) {
    projtest::Item column(1, projtest::box(0, -50, 0, 200, 50, 6000));
    ZeftGe::Generator generator;
    generator.SetConvertShortenings(true, 15.0);
    ASSERT_TRUE(generator.AddBody(&column));
    projtest::Request request;
    request.view = QvGeVector3d(0, 1, 0);
    request.limits = [](ZeftGe::ILimits* limits) {
        limits->SetStrap(QvGePoint3d(0, 0, 1000), QvGePoint3d(0, 0, 5000));
    };
    ASSERT_TRUE(generator.MakeProjection(&request));
    int breaks = 0;
    int onBreak = 0;
    for (const ZeftGe::ProjectionPolyline& line : column.receiver.polylines) {
        if (line.GetFlags() == 0x0018) {
            ++breaks;
            ASSERT_EQ(line.GetPointsNum(), 2);
            EXPECT_NEAR(line.Points()[0].distanceTo(line.Points()[1]), 230.0, 1e-6);
            continue;
        }
        // Only the break lines themselves keep the shortened bit.
        EXPECT_EQ(line.GetFlags() & 0x0008, 0);
        if ((line.GetFlags() & 0x0080) != 0)
            ++onBreak;
    }
    EXPECT_EQ(breaks, 2);
    EXPECT_GE(onBreak, 2);
}

}  // namespace
