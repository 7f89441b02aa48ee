// Contours: measures, extents, full circles, comparison, copies, regions and filing.

#include <sectionshapes/contour.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbregion.h>

#include "shapetest.h"

namespace {

using shapetest::contourOf;
using shapetest::polyline;
using shapetest::rectangle;

const double kQuarterBulge = std::tan(M_PI / 8.0);

TEST(Contour, EmptyContourGivesNeutralAnswers) {
    ZEFTContour c;
    QvGePoint2d max(9, 9);
    QvGePoint2d min(9, 9);
    EXPECT_EQ(c.numVerts(), 0);
    EXPECT_EQ(c.getArea(), 0.0);
    EXPECT_EQ(c.getSignedArea(), 0.0);
    EXPECT_EQ(c.getPerimeter(), 0.0);
    EXPECT_FALSE(c.getBoundaries(max, min));
    c.getGeomExtents(max, min);
    EXPECT_EQ(max, QvGePoint2d(0, 0));
    EXPECT_EQ(min, QvGePoint2d(0, 0));
    EXPECT_FALSE(c.isFullCircle());
    EXPECT_FALSE(c.isReallyClosed());
    EXPECT_FALSE(c.hasArcs());
    EXPECT_TRUE(c.isValid());
    EXPECT_EQ(c.createRegion(), nullptr);
    c.enlargeBy(5);
    c.simplify(false);
    c.reverse();
    EXPECT_EQ(c.numVerts(), 0);
}

TEST(Contour, AreasAndPerimeter) {
    struct Case {
        ZEFTContour contour;
        double area, signedArea, perimeter;
    };
    const Case cases[] = {
        {rectangle(0, 0, 1, 1), 1.0, 2.0, 4.0},
        {rectangle(0, 0, 1, 1, false, true), 1.0, -2.0, 4.0},
        {shapetest::circle(0, 0, 5), M_PI * 25.0, 0.0, 10.0 * M_PI},
        // A half disc: the chord, then a half circle back.
        {contourOf({{-1, 0}, {1, 0, 1.0}, {-1, 0}}), M_PI / 2.0, 0.0, 2.0 + M_PI},
        // A slit there and back has no area.
        {contourOf({{0, 0}, {5, 0}, {0, 0}}), 0.0, 0.0, 10.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.contour.getArea(), c.area, 1e-9);
        EXPECT_NEAR(c.contour.getSignedArea(), c.signedArea, 1e-12);
        EXPECT_NEAR(c.contour.getPerimeter(), c.perimeter, 1e-9);
    }
}

TEST(Contour, FullCircleNeedsTwoPositiveHalves) {
    const ZEFTContour ccw = contourOf({{0, 0, 1.0}, {10, 0, 1.0}, {0, 0}});
    QvGePoint2d c2;
    double r = 0.0;
    ASSERT_TRUE(ccw.isFullCircle(c2, r));
    EXPECT_EQ(c2, QvGePoint2d(5, 0));
    EXPECT_DOUBLE_EQ(r, 5.0);
    QvGePoint3d c3;
    ASSERT_TRUE(ccw.isFullCircle(c3, r));
    EXPECT_DOUBLE_EQ(c3.x, 5.0);

    const ZEFTContour cw = contourOf({{0, 0, -1.0}, {10, 0, -1.0}, {0, 0}});
    QvGePoint2d untouched(7, 7);
    double keep = 3.0;
    EXPECT_FALSE(cw.isFullCircle(untouched, keep));
    EXPECT_EQ(untouched, QvGePoint2d(7, 7));
    EXPECT_EQ(keep, 3.0);
}

TEST(Contour, ArcExtentsHoldTheExtremesOnTheArc) {
    struct Case {
        double bulge;
        QvGePoint2d to, max, min;
    };
    const Case cases[] = {
        {kQuarterBulge, {0, 1}, {1, 1}, {0, 0}},
        {1.0, {-1, 0}, {1, 1}, {-1, 0}},
        {-1.0, {-1, 0}, {1, 0}, {-1, -1}},
        {0.0, {-1, 0}, {1, 0}, {-1, 0}},
    };
    for (const Case& c : cases) {
        const ZEFTContour k = contourOf({{1, 0, c.bulge}, {c.to.x, c.to.y}, {1, 0}});
        QvGePoint2d max;
        QvGePoint2d min;
        ASSERT_TRUE(k.getBoundaries(0, max, min));
        EXPECT_TRUE(max.isEqualTo(c.max, QvGeTol(1e-12, 1e-12))) << c.bulge;
        EXPECT_TRUE(min.isEqualTo(c.min, QvGeTol(1e-12, 1e-12))) << c.bulge;
    }
    // A full circle's extents, and a cyclic run of segments.
    QvGePoint2d max;
    QvGePoint2d min;
    ASSERT_TRUE(shapetest::circle(0, 0, 2).getBoundaries(max, min));
    EXPECT_TRUE(max.isEqualTo(QvGePoint2d(2, 2)));
    EXPECT_TRUE(min.isEqualTo(QvGePoint2d(-2, -2)));
    const ZEFTContour r = rectangle(0, 0, 4, 2);
    ASSERT_TRUE(r.getBoundaries(3, 0, max, min));  // the left side and the bottom
    EXPECT_EQ(max, QvGePoint2d(4, 2));
    ASSERT_TRUE(r.getBoundaries(-1, max, min));  // the last segment only
    EXPECT_EQ(max, QvGePoint2d(0, 2));
    EXPECT_EQ(min, QvGePoint2d(0, 0));
}

TEST(Contour, EqualityIgnoresStartAndDirection) {
    const ZEFTContour a = contourOf({{0, 0}, {2, 0}, {2, 1, 0.5}, {0, 1}, {0, 0}});
    ZEFTContour b = contourOf({{2, 1, 0.5}, {0, 1}, {0, 0}, {2, 0}, {2, 1}});
    ZEFTContour reversed(b);
    reversed.reverse();
    const QvGeTol tol(1e-9, 1e-9);
    EXPECT_TRUE(a.isEqualTo(b, tol));
    EXPECT_TRUE(a.isEqualTo(reversed, tol));
    EXPECT_FALSE(a == b);  // the exact comparison is vertex by vertex
    const ZEFTContour moved = contourOf({{0, 0}, {2, 0}, {2, 1, 0.5}, {0, 1.001}, {0, 0}});
    EXPECT_FALSE(a.isEqualTo(moved, tol));
    const ZEFTContour other = contourOf({{0, 0}, {2, 0}, {2, 1, -0.5}, {0, 1}, {0, 0}});
    EXPECT_FALSE(a.isEqualTo(other, tol));  // the arc bulges the other way
    ZEFTContour hole(a);
    (void)hole.setIsHole(true);
    EXPECT_FALSE(a.isEqualTo(hole, tol));
}

TEST(Contour, ReverseTwiceRestoresBulges) {
    ZEFTContour c = contourOf({{0, 0, 0.3}, {2, 0}, {2, 1, -0.2}, {0, 1, 7.0}});
    const auto before = shapetest::vertices(c);
    c.reverse();
    const auto once = shapetest::vertices(c);
    EXPECT_EQ(once[0].bulge, 0.2);
    EXPECT_EQ(once[1].bulge, 0.0);
    EXPECT_EQ(once[2].bulge, -0.3);
    EXPECT_EQ(once[3].bulge, 7.0);  // the last vertex keeps its own
    c.reverse();
    const auto twice = shapetest::vertices(c);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(twice[i].x, before[i].x);
        EXPECT_EQ(twice[i].bulge, before[i].bulge);
    }
}

TEST(Contour, SetPolylineWithValidation) {
    ZEFTContour c(true);
    ASSERT_EQ(c.setPolyline(polyline({{0, 0}, {1, 0}, {1, 1}, {0, 0}}).get()), 0);
    const auto before = shapetest::vertices(c);
    const auto eight = polyline({{0, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}});
    EXPECT_EQ(c.setPolyline(eight.get()), 1);
    EXPECT_EQ(shapetest::vertices(c).size(), before.size());
    ASSERT_TRUE(c.setValidation(false));
    EXPECT_EQ(c.setPolyline(eight.get()), 0);
    EXPECT_EQ(c.numVerts(), 5);
    EXPECT_FALSE(c.setValidation(true));  // the figure of eight fails the check
    EXPECT_FALSE(c.getValidation());
    EXPECT_EQ(c.setPolyline(nullptr), 0);
    EXPECT_EQ(c.numVerts(), 0);
}

TEST(Contour, AssigningABaseContourResetsPlacement) {
    ZEFTContour c = rectangle(0, 0, 1, 1);
    c.setOffset(QvGePoint2d(5, 5));
    c.setAlpha(1.0);
    c.setPoint(3);
    const ZEFTBaseContour base = rectangle(-2, -1, 4, 3);
    c = base;
    EXPECT_EQ(c.getOffset(), QvGePoint2d(0, 0));
    EXPECT_EQ(c.getAlpha(), 0.0);
    EXPECT_EQ(c.ZEFTSectionParams::getPoint(), 0);
    QvGePoint2d max;
    QvGePoint2d min;
    c.ZEFTSectionParams::getBoundaries(max, min);
    EXPECT_EQ(max, QvGePoint2d(4, 3));
    EXPECT_EQ(min, QvGePoint2d(-2, -1));
}

TEST(Contour, FilingKeepsExactlyTheStoredVertices) {
    ZEFTContour stored = contourOf({{0, 0, 0.25}, {3, 0}, {3, 2}, {0, 0}}, true);
    stored.setOffset(QvGePoint2d(1, 2));
    ZEFTContour longer = rectangle(0, 0, 9, 9);
    (void)longer.closeContour(false);
    ASSERT_EQ(shapetest::fileThrough(stored, longer), Vstr::eOk);
    EXPECT_EQ(longer, stored);
    EXPECT_TRUE(longer.getIsHole());

    const ZEFTContour empty;
    ZEFTContour full = rectangle(0, 0, 1, 1);
    ASSERT_EQ(shapetest::fileThrough(empty, full), Vstr::eOk);
    EXPECT_EQ(full.numVerts(), 0);
}

TEST(Contour, FilingRefusesCountsTheStreamCannotHold) {
    const ZEFTBaseContour source = rectangle(0, 0, 1, 1);
    QvDbMemoryFiler out;
    ASSERT_EQ(source.dwgOutFields(&out), Vstr::eOk);
    for (const Qv::Int32 count : {6, 1000, 0x7fffffff}) {
        std::vector<unsigned char> bytes = out.buffer();
        std::memcpy(&bytes[2], &count, sizeof count);  // after the two flags
        QvDbMemoryFiler in;
        in.setBuffer(bytes);
        ZEFTBaseContour target = shapetest::circle(0, 0, 1);
        EXPECT_NE(target.dwgInFields(&in), Vstr::eOk) << count;
        EXPECT_TRUE(target.isFullCircle());
    }
    for (std::size_t keep = 0; keep < out.size(); ++keep) {
        ZEFTBaseContour target = shapetest::circle(0, 0, 1);
        EXPECT_NE(shapetest::fileThrough(source, target, static_cast<long>(keep)), Vstr::eOk);
        EXPECT_TRUE(target.isFullCircle());
    }
}

TEST(Contour, RegionOfAnOutline) {
    const ZEFTContour c = contourOf({{0, 0}, {4, 0}, {4, 2, 1.0}, {0, 2}, {0, 0}});
    std::unique_ptr<QvDbRegion> region = c.createRegion();
    ASSERT_NE(region, nullptr);
    double area = 0.0;
    ASSERT_EQ(region->getArea(area), Vstr::eOk);
    EXPECT_NEAR(area, c.getArea(), 1e-9);
    EXPECT_NEAR(area, 8.0 + M_PI * 2.0, 1e-9);
    EXPECT_TRUE(c.polyline()->isClosed());  // the lasting change the region asks
}

}  // namespace
