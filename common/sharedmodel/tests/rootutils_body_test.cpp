// Drawing of a modeller body's edges from its face loops.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include <modeler/ovkmodeler.h>
#include <qvhost/ge.h>
#include <qvhost/gi.h>
#include <qvhost/girecord.h>

#include "sharedmodel/rootutils.h"

namespace {

using OvkModeler::Body;
using OvkModeler::Edge;
using OvkModeler::Point3d;
using OvkModeler::Vector3d;
using ZeFTRootUtils::DrawAllBodyEdges;

using Key = std::array<long, 3>;
using Segment = std::pair<Key, Key>;

Key keyOf(const QvGePoint3d& p) {
    return {std::lround(p.x * 1000.0), std::lround(p.y * 1000.0), std::lround(p.z * 1000.0)};
}
Key keyOf(const Point3d& p) {
    return {std::lround(p.x * 1000.0), std::lround(p.y * 1000.0), std::lround(p.z * 1000.0)};
}
Segment segmentOf(Key a, Key b) {
    return a < b ? Segment(a, b) : Segment(b, a);
}

// Draws the body into a recording world draw and counts the drawn lines by their (undirected)
// ends; checks on the way that every primitive is a plain two-point polyline.
class BodyEdgeDrawing : public ::testing::Test {
  protected:
    std::map<Segment, int> draw(const Body& body) {
        QvGiRecordingWorldDraw worldDraw(m_recording);
        DrawAllBodyEdges(body, &worldDraw);
        std::map<Segment, int> lines;
        for (const QvGiPrimitive& p : m_recording.primitives()) {
            EXPECT_EQ(p.kind, QvGiPrimitive::kPolyline);
            EXPECT_FALSE(p.fromViewportDraw);
            EXPECT_FALSE(p.hasNormal);
            EXPECT_EQ(p.baseSubEntMarker, -1);
            EXPECT_EQ(p.points.length(), 2);
            if (p.points.length() == 2) {
                ++lines[segmentOf(keyOf(p.points[0]), keyOf(p.points[1]))];
            }
        }
        return lines;
    }
    static int total(const std::map<Segment, int>& lines) {
        int n = 0;
        for (const auto& [segment, count] : lines) {
            n += count;
        }
        return n;
    }

    QvGiRecording m_recording;
};

TEST_F(BodyEdgeDrawing, BoxDrawsEachOfItsTwelveEdgesOnceFromEitherFace) {
    const Body box = Body::box(Point3d(1, 2, 3), Vector3d(10, 20, 30));
    const auto lines = draw(box);
    EXPECT_EQ(m_recording.size(), 24u);
    ASSERT_EQ(lines.size(), 12u);
    std::map<double, int> lengths;
    for (const auto& [segment, count] : lines) {
        EXPECT_EQ(count, 2);
        const Key& a = segment.first;
        const Key& b = segment.second;
        // Box edges run along one axis only.
        EXPECT_EQ((a[0] != b[0]) + (a[1] != b[1]) + (a[2] != b[2]), 1);
        const double length = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
        ++lengths[length / 1000.0];
    }
    EXPECT_EQ(lengths, (std::map<double, int>{{10.0, 4}, {20.0, 4}, {30.0, 4}}));
}

TEST_F(BodyEdgeDrawing, CylinderDrawsItsCapOutlinesAndNoFacetSeams) {
    constexpr int kSides = 8;
    const Body cylinder =
        Body::cylinder(OvkModeler::Line3d(Point3d(0, 0, 0), Vector3d(0, 0, 50)), 10.0, kSides);
    const auto lines = draw(cylinder);
    // Each cap edge from the cap and from its side face; the seams between sides never.
    EXPECT_EQ(total(lines), 4 * kSides);
    EXPECT_EQ(lines.size(), 2u * kSides);
    for (const auto& [segment, count] : lines) {
        EXPECT_EQ(count, 2);
        EXPECT_EQ(segment.first[2], segment.second[2]) << "a line along the axis was drawn";
        EXPECT_TRUE(segment.first[2] == 0 || segment.first[2] == 50000);
    }
}

// An edge of one face marked as a bridge or as a facet seam is left out from that face only;
// its partner on the other face still draws it.
struct MarkedEdgeCase {
    const char* name;
    void (*mark)(Edge*);
};

class MarkedBoxEdge : public BodyEdgeDrawing,
                      public ::testing::WithParamInterface<MarkedEdgeCase> {};

TEST_P(MarkedBoxEdge, IsSkippedOnItsFace) {
    Body box = Body::box(Point3d(0, 0, 0), Vector3d(4, 5, 6));
    Edge* marked = box.faceList()->edgeLoop();
    GetParam().mark(marked);
    const Segment markedSegment = segmentOf(keyOf(marked->point()), keyOf(marked->next()->point()));
    const auto lines = draw(box);
    EXPECT_EQ(total(lines), 23);
    ASSERT_EQ(lines.count(markedSegment), 1u);
    EXPECT_EQ(lines.at(markedSegment), 1);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeKinds, MarkedBoxEdge,
    ::testing::Values(MarkedEdgeCase{"Bridge", [](Edge* e) { e->setBridge(true); }},
                      MarkedEdgeCase{"FacetSeam", [](Edge* e) { e->setApprox(true); }}),
    [](const ::testing::TestParamInfo<MarkedEdgeCase>& info) { return info.param.name; });

TEST_F(BodyEdgeDrawing, EdgeBetweenCoplanarFacesIsNotDrawn) {
    // A square sheet of two triangles: the shared diagonal lies inside one flat region.
    Body sheet;
    const Point3d lower[3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    const Point3d upper[3] = {{0, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    new OvkModeler::Face(lower, 3, nullptr, true, &sheet, nullptr);
    new OvkModeler::Face(upper, 3, nullptr, true, &sheet, nullptr);
    sheet.stitchFaces();
    const auto lines = draw(sheet);
    EXPECT_EQ(total(lines), 4);
    EXPECT_EQ(lines.count(segmentOf(keyOf(Point3d(0, 0, 0)), keyOf(Point3d(10, 10, 0)))), 0u);
}

TEST_F(BodyEdgeDrawing, NullBodyOrNullDrawDrawsNothing) {
    const Body empty;
    EXPECT_TRUE(draw(empty).empty());
    const Body box = Body::box(Point3d(0, 0, 0), Vector3d(1, 1, 1));
    DrawAllBodyEdges(box, nullptr);
    EXPECT_TRUE(m_recording.empty());
}

}  // namespace
