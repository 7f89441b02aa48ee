#include "sharedmodel/polycut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using ZeftGe::Polygon;
using ZeftGe::PolygonGeometry;
using ZeftGe::Polyline;
using ZeftGe::Segment;

constexpr double kPi = 3.14159265358979323846;

Polygon Make(const std::vector<QvGePoint2d>& points, const std::vector<double>& bulges = {}) {
    QvArray<QvGePoint2d> pts;
    for (const QvGePoint2d& p : points) pts.append(p);
    QvArray<double> b;
    for (double v : bulges) b.append(v);
    return Polygon(Polyline(pts, b));
}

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

// Area of the part of a circle of radius r beyond a chord at distance d from the centre.
double Cap(double r, double d) {
    return r * r * std::acos(d / r) - d * std::sqrt(r * r - d * d);
}

struct CutCase {
    const char* name;
    Polygon polygon;
    QvGeLine2d line;
    int leftCount;
    int rightCount;
    double leftArea;
    double rightArea;
};

TEST(PolygonCut, SplitsAlongTheLine) {
    const Polygon square = Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const Polygon u = Make({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
    const double q = std::tan(kPi / 8.0);
    const Polygon disk = Make({{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {q, q, q, q});
    // The right side (2,0)-(2,2) is a half circle bulging to x = 3.
    const Polygon rounded = Make({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0, 1, 0, 0});
    const std::vector<CutCase> cases = {
        {"square by x = 0.5 upwards", square, QvGeLine2d({0.5, 0}, QvGeVector2d(0, 1)), 1, 1, 0.5,
         0.5},
        {"square by x = 0.5 downwards", square, QvGeLine2d({0.5, 0}, QvGeVector2d(0, -1)), 1, 1,
         0.5, 0.5},
        {"square along its diagonal", square, QvGeLine2d({0, 0}, QvGeVector2d(1, 1)), 1, 1, 0.5,
         0.5},
        {"line beside the square", square, QvGeLine2d({5, 0}, QvGeVector2d(0, 1)), 1, 0, 1.0, 0.0},
        {"line along an edge", square, QvGeLine2d({0, 0}, QvGeVector2d(0, 1)), 0, 1, 0.0, 1.0},
        // Crossing four times: each side is one polygon joined along the line.
        {"U across both prongs", u, QvGeLine2d({0, 2}, QvGeVector2d(1, 0)), 1, 1, 2.0, 5.0},
        {"disk by x = 0.3", disk, QvGeLine2d({0.3, 0}, QvGeVector2d(0, 1)), 1, 1, kPi - Cap(1, 0.3),
         Cap(1, 0.3)},
        // The arc's ends both lie left of the line, which crosses it twice.
        {"arc crossed twice", rounded, QvGeLine2d({2.5, 0}, QvGeVector2d(0, 1)), 1, 1,
         4.0 + kPi / 2.0 - Cap(1, 0.5), Cap(1, 0.5)},
    };
    for (const CutCase& c : cases) {
        std::vector<Polygon> left{Make({{9, 9}, {10, 9}, {10, 10}})};
        std::vector<Polygon> right;
        PolygonGeometry(c.polygon).CutByLine(c.line, left, right);
        ASSERT_EQ(static_cast<int>(left.size()) - 1, c.leftCount) << c.name;
        ASSERT_EQ(static_cast<int>(right.size()), c.rightCount) << c.name;
        if (c.leftCount == 1) {
            EXPECT_NEAR(Area(left[1]), c.leftArea, 1e-9) << c.name;
        }
        if (c.rightCount == 1) {
            EXPECT_NEAR(Area(right[0]), c.rightArea, 1e-9) << c.name;
        }
    }
}

TEST(PolygonCut, SidesOfTheUnitSquare) {
    const Polygon square = Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    std::vector<Polygon> left;
    std::vector<Polygon> right;
    PolygonGeometry(square).CutByLine(QvGeLine2d({0.5, 0}, QvGeVector2d(0, 1)), left, right);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    QvGePoint2d lo;
    QvGePoint2d hi;
    left[0].GetGeomExtents(lo, hi);
    EXPECT_NEAR(lo.x, 0.0, 1e-12);
    EXPECT_NEAR(hi.x, 0.5, 1e-12);
    right[0].GetGeomExtents(lo, hi);
    EXPECT_NEAR(lo.x, 0.5, 1e-12);
    EXPECT_NEAR(hi.x, 1.0, 1e-12);
}

TEST(PolygonCut, ArcPiecesStayOnTheirCircle) {
    const double q = std::tan(kPi / 8.0);
    const Polygon disk = Make({{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {q, q, q, q});
    std::vector<Polygon> left;
    std::vector<Polygon> right;
    PolygonGeometry(disk).CutByLine(QvGeLine2d({0.3, -5}, QvGeVector2d(0, 1)), left, right);
    ASSERT_EQ(right.size(), 1u);
    for (int i = 0; i < right[0].GetSegNum(); ++i) {
        const Segment s = right[0].GetSegment(i);
        if (!s.IsArc())
            continue;
        EXPECT_NEAR(s.PtBeg().distanceTo(QvGePoint2d(0, 0)), 1.0, 1e-9);
        EXPECT_NEAR(s.PtMid().distanceTo(QvGePoint2d(0, 0)), 1.0, 1e-9);
        EXPECT_NEAR(s.PtEnd().distanceTo(QvGePoint2d(0, 0)), 1.0, 1e-9);
    }
}

TEST(PolygonCut, EmptyPolygonGivesNothing) {
    std::vector<Polygon> left;
    std::vector<Polygon> right;
    PolygonGeometry(Polygon()).CutByLine(QvGeLine2d({0, 0}, QvGeVector2d(0, 1)), left, right);
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(right.empty());
}

}  // namespace
