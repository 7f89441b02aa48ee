#include "sharedmodel/polybool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

using ZeftGe::Polygon;
using ZeftGe::Polyline;
using ZeftGe::Segment;

Polygon MakePolygon(std::initializer_list<QvGePoint2d> points) {
    QvArray<QvGePoint2d> pts;
    for (const QvGePoint2d& p : points) pts.append(p);
    return Polygon(Polyline(pts));
}

Polygon Box(double x0, double y0, double x1, double y1) {
    return MakePolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Area enclosed by the chords plus the circular segments of the arcs.
double Area(const Polygon& polygon) {
    double sum = 0.0;
    for (int i = 0; i < polygon.GetSegNum(); ++i) {
        const Segment s = polygon.GetSegment(i);
        sum += (s.PtBeg().x * s.PtEnd().y - s.PtEnd().x * s.PtBeg().y) / 2.0;
        if (s.IsArc()) {
            const double b = s.Bulge();
            const double theta = 4.0 * std::atan(std::fabs(b));
            const double r = s.Length() * (1.0 + b * b) / (4.0 * std::fabs(b));
            sum += (b > 0 ? 1.0 : -1.0) * r * r / 2.0 * (theta - std::sin(theta));
        }
    }
    return std::fabs(sum);
}

double TotalArea(const std::vector<Polygon>& polygons) {
    double sum = 0.0;
    for (const Polygon& p : polygons) sum += Area(p);
    return sum;
}

int CountContaining(const std::vector<Polygon>& polygons, const QvGePoint2d& p) {
    int count = 0;
    for (const Polygon& polygon : polygons)
        if (polygon.IsPointInside(p, true, false))
            ++count;
    return count;
}

// Points of a grid offset so that none falls on the boundaries used here.
std::vector<QvGePoint2d> Probes(double x0, double y0, double x1, double y1) {
    std::vector<QvGePoint2d> probes;
    for (double x = x0 + 0.0731; x < x1; x += 0.137)
        for (double y = y0 + 0.0593; y < y1; y += 0.129) probes.emplace_back(x, y);
    return probes;
}

// ---- x-monotone test and decomposition ----

struct MonotoneCase {
    const char* name;
    Polygon polygon;
    bool monotone;
};

// Opens to the right: a vertical line through the opening meets it four times.
Polygon CShape() {
    return MakePolygon({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {3, 2}, {3, 3}, {0, 3}});
}
// Two prongs opening right, two notches.
Polygon EShape() {
    return MakePolygon({{0, 0},
                        {4, 0},
                        {4, 1},
                        {1, 1},
                        {1, 2},
                        {4, 2},
                        {4, 3},
                        {1, 3},
                        {1, 4},
                        {4, 4},
                        {4, 5},
                        {0, 5}});
}

TEST(PolygonMonotone, DetectsXMonotoneContours) {
    const std::vector<MonotoneCase> cases = {
        {"triangle", MakePolygon({{0, 0}, {4, 1}, {1, 3}}), true},
        {"square", Box(0, 0, 2, 2), true},
        {"U opening upwards",
         MakePolygon({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}), true},
        {"C opening right", CShape(), false},
        {"C clockwise",
         [] {
             Polygon p = CShape();
             p.Reverse();
             return p;
         }(),
         false},
        {"E shape", EShape(), false},
    };
    for (const MonotoneCase& c : cases)
        EXPECT_EQ(ZeftGe::IsAxMonotonous(c.polygon), c.monotone) << c.name;
}

TEST(PolygonMonotone, MonotoneOrSmallPolygonsStayAsTheyAre) {
    for (Polygon polygon : {MakePolygon({{0, 0}, {4, 1}, {1, 3}}), Box(0, 0, 2, 1)}) {
        const Polygon before = polygon;
        std::vector<Polygon> out{Box(9, 9, 10, 10)};
        ZeftGe::ConvertToAxMonotonePolygon(polygon, out);
        EXPECT_TRUE(out.empty());
        ASSERT_EQ(polygon.GetPointsNum(), before.GetPointsNum());
        for (int i = 0; i < polygon.GetPointsNum(); ++i)
            EXPECT_TRUE(polygon.Points()[i].isEqualTo(before.Points()[i]));
    }
}

TEST(PolygonMonotone, DecompositionCoversTheContourWithMonotonePieces) {
    for (bool clockwise : {false, true}) {
        for (const Polygon& shape : {CShape(), EShape()}) {
            Polygon polygon = shape;
            if (clockwise)
                polygon.Reverse();
            std::vector<Polygon> out;
            ZeftGe::ConvertToAxMonotonePolygon(polygon, out);
            ASSERT_FALSE(out.empty());
            std::vector<Polygon> pieces{polygon};
            pieces.insert(pieces.end(), out.begin(), out.end());
            for (const Polygon& piece : pieces) {
                EXPECT_TRUE(ZeftGe::IsAxMonotonous(piece));
                EXPECT_GE(piece.GetPointsNum(), 3);
            }
            EXPECT_NEAR(TotalArea(pieces), Area(shape), 1e-9);
            for (const QvGePoint2d& p : Probes(-0.5, -0.5, 4.5, 5.5)) {
                const bool inside = shape.IsPointInside(p, true, false);
                EXPECT_EQ(CountContaining(pieces, p), inside ? 1 : 0) << p.x << "," << p.y;
            }
        }
    }
}

TEST(PolygonMonotone, SetDecompositionAppendsPiecesAtTheEnd) {
    std::vector<Polygon> polygons{CShape(), Box(10, 0, 11, 1)};
    ZeftGe::ConvertToAxMonotonePolygons(polygons);
    ASSERT_GE(polygons.size(), 3u);
    EXPECT_NEAR(Area(polygons[1]), 1.0, 1e-12);
    for (const Polygon& p : polygons) EXPECT_TRUE(ZeftGe::IsAxMonotonous(p));
    EXPECT_NEAR(TotalArea(polygons), Area(CShape()) + 1.0, 1e-9);
}

// ---- intersection and Booleans ----

constexpr std::size_t kAny = 1000;

struct PairCase {
    const char* name;
    Polygon a;
    Polygon b;
    std::size_t thisOnlyCount;
    std::size_t otherOnlyCount;
};

bool NearBoundary(const Polygon& polygon, const QvGePoint2d& p) {
    for (int i = 0; i < polygon.GetSegNum(); ++i)
        if (polygon.GetSegment(i).DistanceTo(p) < 0.01)
            return true;
    return false;
}

// Every probe lies in exactly the parts that its membership in a and b says.
// The parts cover a point exactly when it should be in them, and no two overlap there. A
// point on a seam between pieces is on both their boundaries: it must be covered by at least
// one piece counting its boundary, and by at most one strictly.
void ExpectCovered(const std::vector<Polygon>& parts, const QvGePoint2d& p, bool expected,
                   const std::string& what) {
    int strict = 0;
    int loose = 0;
    for (const Polygon& part : parts) {
        strict += part.IsPointInside(p, true, false) ? 1 : 0;
        loose += part.IsPointInside(p, true, true) ? 1 : 0;
    }
    EXPECT_LE(strict, 1) << what << " " << p.x << "," << p.y;
    if (expected) {
        EXPECT_GE(loose, 1) << what << " " << p.x << "," << p.y;
    } else {
        EXPECT_EQ(strict, 0) << what << " " << p.x << "," << p.y;
    }
}

void ExpectPartition(const Polygon& a, const Polygon& b, const std::vector<Polygon>& common,
                     const std::vector<Polygon>& thisOnly, const std::vector<Polygon>& otherOnly,
                     const std::string& name) {
    for (const QvGePoint2d& p : Probes(-1.0, -1.0, 5.0, 5.0)) {
        // The inside test treats points within the length tolerance as on the boundary.
        if (NearBoundary(a, p) || NearBoundary(b, p))
            continue;
        const bool inA = a.IsPointInside(p, true, false);
        const bool inB = b.IsPointInside(p, true, false);
        ExpectCovered(common, p, inA && inB, name + " common");
        ExpectCovered(thisOnly, p, inA && !inB, name + " this only");
        ExpectCovered(otherOnly, p, !inA && inB, name + " other only");
    }
}

TEST(PolygonIntersection, SplitsTwoContoursIntoCommonAndOwnParts) {
    const std::vector<PairCase> cases = {
        // The overlap lies at the bottom of the slabs it spans: one L-shaped rest each.
        {"corner overlap", Box(0, 0, 2, 2), Box(1, 1, 3, 3), 1, 1},
        // The other square cuts in from the side: rests below and above it.
        {"side cut", Box(0, 0, 3, 3), Box(2, 1, 4, 2), 2, 1},
        {"identical", Box(0, 0, 2, 2), Box(0, 0, 2, 2), 0, 0},
        {"contained", Box(0, 0, 4, 4), Box(1, 1, 2, 2), 2, 0},
        {"triangle over square", MakePolygon({{-0.5, 0.5}, {4.5, 1.2}, {1.3, 4.1}}),
         Box(0.2, 0.3, 3.1, 2.7), kAny, kAny},
        {"hexagon and diamond",
         MakePolygon({{0, 2}, {1, 0.2}, {3, 0.2}, {4, 2}, {3, 3.8}, {1, 3.8}}),
         MakePolygon({{2, -0.5}, {4.4, 2}, {2, 4.5}, {-0.4, 2}}), kAny, kAny},
    };
    for (const PairCase& c : cases) {
        std::vector<Polygon> common;
        std::vector<Polygon> thisOnly;
        std::vector<Polygon> otherOnly;
        ASSERT_TRUE(ZeftGe::CalcIntersection(c.a, c.b, &common, &thisOnly, &otherOnly)) << c.name;
        EXPECT_EQ(common.size(), 1u) << c.name;
        if (c.thisOnlyCount != kAny) {
            EXPECT_EQ(thisOnly.size(), c.thisOnlyCount) << c.name;
        }
        if (c.otherOnlyCount != kAny) {
            EXPECT_EQ(otherOnly.size(), c.otherOnlyCount) << c.name;
        }
        ExpectPartition(c.a, c.b, common, thisOnly, otherOnly, c.name);
        EXPECT_NEAR(TotalArea(common) + TotalArea(thisOnly), Area(c.a), 1e-9) << c.name;
        EXPECT_NEAR(TotalArea(common) + TotalArea(otherOnly), Area(c.b), 1e-9) << c.name;
    }
}

// Convex hull of random points in the probe window: x-monotone contours in general position.
Polygon RandomConvex(std::mt19937& random) {
    std::uniform_real_distribution<double> coord(-0.5, 4.5);
    std::vector<QvGePoint2d> pts;
    for (int i = 0; i < 9; ++i) pts.emplace_back(coord(random), coord(random));
    std::sort(pts.begin(), pts.end(), [](const QvGePoint2d& a, const QvGePoint2d& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    std::vector<QvGePoint2d> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t base = hull.size();
        for (const QvGePoint2d& p : pts) {
            while (hull.size() >= base + 2 &&
                   (hull[hull.size() - 1] - hull[hull.size() - 2])
                           .crossProduct(p - hull[hull.size() - 2]) <= 0.0)
                hull.pop_back();
            hull.push_back(p);
        }
        hull.pop_back();
        std::reverse(pts.begin(), pts.end());
    }
    QvArray<QvGePoint2d> ring;
    for (const QvGePoint2d& p : hull) ring.append(p);
    return Polygon(Polyline(ring));
}

TEST(PolygonIntersection, RandomConvexPairsPartitionThePlane) {
    std::mt19937 random(77);
    int overlapping = 0;
    for (int round = 0; round < 40; ++round) {
        const Polygon a = RandomConvex(random);
        const Polygon b = RandomConvex(random);
        std::vector<Polygon> common;
        std::vector<Polygon> thisOnly;
        std::vector<Polygon> otherOnly;
        if (!ZeftGe::CalcIntersection(a, b, &common, &thisOnly, &otherOnly))
            continue;
        ++overlapping;
        const std::string name = "round " + std::to_string(round);
        ExpectPartition(a, b, common, thisOnly, otherOnly, name);
        // Normalising drops nearly straight vertices: a little area may move.
        EXPECT_NEAR(TotalArea(common) + TotalArea(thisOnly), Area(a), 1e-3) << name;
        EXPECT_NEAR(TotalArea(common) + TotalArea(otherOnly), Area(b), 1e-3) << name;
    }
    EXPECT_GT(overlapping, 20);
}

TEST(PolygonIntersection, CornerOverlapGivesTheCommonSquare) {
    std::vector<Polygon> common;
    ASSERT_TRUE(
        ZeftGe::CalcIntersection(Box(0, 0, 2, 2), Box(1, 1, 3, 3), &common, nullptr, nullptr));
    ASSERT_EQ(common.size(), 1u);
    EXPECT_EQ(common[0].GetPointsNum(), 4);
    QvGePoint2d lo;
    QvGePoint2d hi;
    common[0].GetGeomExtents(lo, hi);
    EXPECT_NEAR(lo.x, 1.0, 1e-12);
    EXPECT_NEAR(lo.y, 1.0, 1e-12);
    EXPECT_NEAR(hi.x, 2.0, 1e-12);
    EXPECT_NEAR(hi.y, 2.0, 1e-12);
}

TEST(PolygonIntersection, DisjointContoursAnswerFalseAndTouchNothing) {
    const Polygon marker = Box(50, 50, 51, 51);
    for (const Polygon& other : {Box(5, 0, 6, 1), Box(0, 5, 1, 6)}) {
        std::vector<Polygon> common{marker};
        std::vector<Polygon> thisOnly{marker};
        std::vector<Polygon> otherOnly{marker};
        EXPECT_FALSE(
            ZeftGe::CalcIntersection(Box(0, 0, 2, 2), other, &common, &thisOnly, &otherOnly));
        EXPECT_EQ(common.size(), 1u);
        EXPECT_EQ(thisOnly.size(), 1u);
        EXPECT_EQ(otherOnly.size(), 1u);
    }
    EXPECT_FALSE(ZeftGe::CalcIntersection(Polygon(), Box(0, 0, 1, 1), nullptr, nullptr, nullptr));
}

TEST(PolygonBoolean, TwoDisjointSquares) {
    const Polygon a = Box(0, 0, 1, 1);
    const Polygon b = Box(3, 0, 4, 1);
    std::vector<Polygon> out;
    ZeftGe::BoolOper(a, Polygon::eUnion, b, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(Area(out[0]) + Area(out[1]), 2.0, 1e-12);
    out.clear();
    ZeftGe::BoolOper(a, Polygon::eDifference, b, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(Area(out[0]), 1.0, 1e-12);
    out = {a, b};
    ZeftGe::BoolOper(a, Polygon::eIntersection, b, out);
    EXPECT_TRUE(out.empty());
    out = {a};
    ZeftGe::BoolOper(a, static_cast<Polygon::EBoolOper>(7), b, out);
    EXPECT_EQ(out.size(), 1u);
}

TEST(PolygonBoolean, OverlappingSquares) {
    const Polygon a = Box(0, 0, 2, 2);
    const Polygon b = Box(1, 1, 3, 3);
    struct Expect {
        Polygon::EBoolOper op;
        double area;
    };
    for (const Expect& e : {Expect{Polygon::eUnion, 7.0}, Expect{Polygon::eDifference, 3.0},
                            Expect{Polygon::eIntersection, 1.0}}) {
        std::vector<Polygon> out;
        ZeftGe::BoolOper(a, e.op, b, out);
        EXPECT_NEAR(TotalArea(out), e.area, 1e-9) << e.op;
    }
    std::vector<Polygon> out;
    ZeftGe::BoolOper(b, Polygon::eDifference, Box(0, 0, 4, 4), out);
    EXPECT_TRUE(out.empty());
}

TEST(PolygonBoolean, SetUnion) {
    const Polygon large = Box(0, 0, 4, 4);
    const Polygon small = Box(1, 1, 2, 2);

    std::vector<Polygon> single{large};
    ZeftGe::BoolOper(Polygon::eUnion, single, {});
    ASSERT_EQ(single.size(), 1u);
    EXPECT_NEAR(Area(single[0]), 16.0, 1e-12);

    std::vector<Polygon> largeFirst{large, small};
    ZeftGe::BoolOper(Polygon::eUnion, largeFirst, {});
    ASSERT_EQ(largeFirst.size(), 1u);
    EXPECT_NEAR(Area(largeFirst[0]), 16.0, 1e-12);

    std::vector<Polygon> smallFirst{small, large};
    ZeftGe::BoolOper(Polygon::eUnion, smallFirst, {});
    ASSERT_GT(smallFirst.size(), 2u);
    EXPECT_NEAR(Area(smallFirst[0]), 1.0, 1e-12);
    EXPECT_NEAR(TotalArea(smallFirst), 16.0, 1e-9);

    // Three overlapping squares: the pieces do not overlap and cover the union.
    std::vector<Polygon> three{Box(0, 0, 2, 2), Box(1, 1, 3, 3), Box(0.5, 1.5, 2.5, 4)};
    const std::vector<Polygon> inputs = three;
    ZeftGe::BoolOper(Polygon::eUnion, three, {});
    for (const QvGePoint2d& p : Probes(-0.5, -0.5, 4.5, 4.5))
        EXPECT_EQ(CountContaining(three, p), CountContaining(inputs, p) > 0 ? 1 : 0);
}

TEST(PolygonBoolean, SetDifference) {
    std::vector<Polygon> polygons{Box(0, 0, 4, 4), Box(10, 0, 11, 1), Box(1, 1, 2, 2)};
    ZeftGe::BoolOper(Polygon::eDifference, polygons, {Box(0.5, 0.5, 2.5, 2.5), Box(3, 3, 5, 5)});
    // The third square vanishes, the second is untouched.
    EXPECT_NEAR(TotalArea(polygons), 16.0 - 4.0 - 1.0 + 1.0, 1e-9);
    for (const QvGePoint2d& p : Probes(-0.5, -0.5, 4.5, 4.5)) {
        const bool expected = p.x < 4 && p.y < 4 && p.x > 0 && p.y > 0 &&
                              !(p.x > 0.5 && p.x < 2.5 && p.y > 0.5 && p.y < 2.5) &&
                              !(p.x > 3 && p.y > 3);
        EXPECT_EQ(CountContaining(polygons, p), expected ? 1 : 0) << p.x << "," << p.y;
    }
}

// A rectangle whose top is an arc (attribute 7) bulging upwards.
Polygon ArcTopped() {
    QvArray<QvGePoint2d> pts{{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    QvArray<double> bulges{0.0, 0.0, 0.5, 0.0};
    Polyline line(pts, bulges);
    line.Attrs() = QvArray<int>{0, 0, 7, 0};
    return Polygon(line);
}

TEST(PolygonIntersection, ClippedArcBecomesItsChordAndKeepsItsAttribute) {
    const Polygon a = ArcTopped();
    ASSERT_GT(Area(a), 2.0);
    std::vector<Polygon> common;
    std::vector<Polygon> thisOnly;
    ASSERT_TRUE(ZeftGe::CalcIntersection(a, Box(1, -1, 3, 3), &common, &thisOnly, nullptr));
    int tagged = 0;
    for (const std::vector<Polygon>* parts : {&common, &thisOnly}) {
        for (const Polygon& p : *parts) {
            for (int i = 0; i < p.GetSegNum(); ++i) {
                const Segment s = p.GetSegment(i);
                EXPECT_EQ(s.Bulge(), 0.0);
                if (s.Attr() == 7) {
                    ++tagged;
                    // The chord of a piece of the arc: its ends lie on the arc's circle.
                    EXPECT_GT(std::min(s.PtBeg().y, s.PtEnd().y), 1.0 - 1e-12);
                }
            }
        }
    }
    EXPECT_EQ(tagged, 2);

    // A slab that holds the whole arc keeps it as it was.
    std::vector<Polygon> inside;
    ASSERT_TRUE(ZeftGe::CalcIntersection(a, Box(-1, 0.5, 3, 3), &inside, nullptr, nullptr));
    ASSERT_EQ(inside.size(), 1u);
    bool arcKept = false;
    for (int i = 0; i < inside[0].GetSegNum(); ++i) {
        const Segment s = inside[0].GetSegment(i);
        if (s.Attr() == 7) {
            arcKept = true;
            EXPECT_NEAR(std::fabs(s.Bulge()), 0.5, 1e-12);
        }
    }
    EXPECT_TRUE(arcKept);
    EXPECT_NEAR(Area(inside[0]), Area(a) - 1.0, 1e-9);
}

}  // namespace
