// Degenerate outlines from callers: single points, zero-length and zero-radius segments,
// coincident vertices. Every query answers a finite, neutral value and nothing crashes.

#include <sectionshapes/builder.h>
#include <sectionshapes/section.h>

#include <cmath>

#include <gtest/gtest.h>

#include "shapetest.h"

namespace {

using shapetest::V;

bool finite(const QvGePoint2d& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

TEST(Degenerate, QueriesStayFinite) {
    const std::vector<std::vector<V>> outlines = {
        {{3, 3}},
        {{3, 3}, {3, 3}},
        {{3, 3, 1.0}, {3, 3}},
        {{0, 0, 0.5}, {0, 0}, {5, 0}, {0, 0}},
        {{0, 0}, {5, 0, -2.0}, {5, 0}, {5, 5}, {0, 0}},
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {{1e300, 0}, {-1e300, 0}, {0, 1e300}, {1e300, 0}},
    };
    for (const auto& outline : outlines) {
        auto pl = std::make_unique<QvDbPolyline>();
        unsigned i = 0;
        for (const V& v : outline) (void)pl->addVertexAt(i++, QvGePoint2d(v.x, v.y), v.bulge);
        ZEFTContour c;
        ASSERT_EQ(c.setPolyline(pl.get()), 0);
        SCOPED_TRACE(outline.size());
        EXPECT_TRUE(std::isfinite(c.getArea()));
        EXPECT_TRUE(std::isfinite(c.getSignedArea()));
        EXPECT_TRUE(std::isfinite(c.getPerimeter()));
        QvGePoint2d max;
        QvGePoint2d min;
        c.getGeomExtents(max, min);
        EXPECT_TRUE(finite(max) || std::fabs(max.x) > 1e299);
        (void)ZEFTBaseContour::isPolyValid(pl.get());
        (void)ZEFTBaseContour::checkPolyline(*pl);
        EXPECT_TRUE(c.isEqualTo(c, QvGeTol()));
        QvGeRay2d ray;
        (void)c.getElongationStart(ray);
        (void)c.getElongationEnd(ray);

        ZEFTContour grown(c);
        grown.enlargeBy(1.0);
        for (const V& v : shapetest::vertices(grown))
            EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y));
        ZEFTContour simple(c);
        simple.simplify(false);
        for (const V& v : shapetest::vertices(simple))
            EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.bulge));

        auto open = std::make_unique<QvDbPolyline>();
        (void)c.getPolyline(*open);
        (void)ZEFTBaseContour::trimPolyline(*open, -1, 2, true);
        for (const V& v : shapetest::vertices(*open))
            EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.bulge));
        (void)c.getPolyline(*open);
        (void)ZEFTBaseContour::offsetPolyline(*open, QvGeVector2d(0, 1));
        for (const V& v : shapetest::vertices(*open))
            EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.bulge));
        QvArray<QvGePoint3d> points;
        (void)ZEFTBaseContour::intersectPolylines(*open, *pl, points, QvGeTol());
        for (const QvGePoint3d& p : points) EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
        std::vector<std::unique_ptr<ZEFTBaseContour>> pieces;
        c.generateSideExtensions(false, true, pieces);
        c.generateSideExtensions(true, false, pieces);

        ZEFTSection s;
        ASSERT_EQ(s.addContour(c), 0);
        ZEFTCrossSection cs;
        cs.addSection(s);
        ZEFTPointArray snaps;
        ASSERT_TRUE(cs.getAllSnapPoints(snaps));
        for (const ZEFTSectionPoint& p : snaps) EXPECT_FALSE(std::isnan(p.getPoint().x));
        EXPECT_TRUE(std::isfinite(cs.getArea()));
    }
}

TEST(Degenerate, BuilderArcToThePenStaysALine) {
    ZEFTCrossSection cs;
    ZEFTSectionAnalyser b;
    ASSERT_TRUE(b.attachSection(&cs));
    ASSERT_TRUE(b.createSection());
    ASSERT_TRUE(b.createContour(2, 2, false));
    ASSERT_TRUE(b.addArc(2, 2, 7, true));
    ASSERT_TRUE(b.addArc(2, 2, 0, false));
    const auto v = shapetest::vertices(*cs.sectionAt(0)->contourAt(0));
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].bulge, 0.0);  // a non-zero radius back to the pen
    EXPECT_EQ(v[1].bulge, 1.0);  // radius 0 between coincident points keeps its rule
    EXPECT_TRUE(std::isfinite(cs.getArea()));
}

}  // namespace
