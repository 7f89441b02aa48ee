#include <gtest/gtest.h>

#include <cmath>

#include "sharedmodel/polylineconvex.h"

using P = QvGePoint2d;

namespace {

QvArray<P> poly(std::initializer_list<P> points) {
    QvArray<P> a;
    for (const P& p : points) a.append(p);
    return a;
}

QvArray<P> hexagon() {
    QvArray<P> a;
    for (int i = 0; i < 6; ++i)
        a.append(P(10 * std::cos(i * M_PI / 3), 10 * std::sin(i * M_PI / 3)));
    return a;
}

}  // namespace

TEST(GeomSides, PointsAgainstALine) {
    EXPECT_FALSE(Geom::isPointsOnOneSide(-1, 0, 1, 0, 0, -5, 0, 5));  // vertical line
    EXPECT_TRUE(Geom::isPointsOnOneSide(0, 3, 1, 0, 0, -5, 0, 5));    // one on the line
    EXPECT_TRUE(Geom::isPointsOnOneSide(P(1, 1), P(2, 5), P(0, 0), P(10, 0)));
    EXPECT_FALSE(Geom::isPointsOnOneSide(P(1, 1), P(2, -5), P(0, 0), P(10, 0)));
    EXPECT_TRUE(Geom::isPointsOnOneSide(P(5, 0), P(2, -5), P(0, 0), P(10, 0)));
}

TEST(GeomConvex, Table) {
    QvArray<P> dented = hexagon();
    dented.append(P(1, 1));  // a seventh point inside
    const struct {
        const char* name;
        QvArray<P> points;
        double tol;
        bool exact;
        bool tolerant;
    } cases[] = {
        {"triangle", poly({{0, 0}, {10, 0}, {0, 10}}), 1.0, true, true},
        {"clockwise triangle", poly({{0, 0}, {0, 10}, {10, 0}}), 1.0, true, true},
        {"hexagon", hexagon(), 1.0, true, true},
        {"dented hexagon", dented, 1.0, false, false},
        {"last on closing line", poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}), 1.0, true,
         true},
        {"two points", poly({{0, 0}, {10, 0}}), 1.0, false, false},
        {"zero tolerance", poly({{0, 0}, {10, 0}, {0, 10}}), 0.0, true, false},
        {"turns below tolerance", poly({{0, 0}, {1, 0}, {0, 1}}), 5.0, true, false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Geom::isPolygonConvex(k.points), k.exact) << k.name;
        EXPECT_EQ(Geom::isPolygonConvex(k.points, k.tol), k.tolerant) << k.name;
    }
}
