// The light polyline as a curve: segment kinds, 2D and 3D segments, exact area with arcs,
// distances and parameters, arc-aware extents, mirroring.

#include <qvhost/dbents.h>
#include <qvhost/geplane.h>

#include <algorithm>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = QvGe::kPi;

struct V {
    double x, y, bulge;
};

std::unique_ptr<QvDbPolyline> make(const std::vector<V>& vs, bool closed) {
    auto pl = std::make_unique<QvDbPolyline>();
    for (const V& v : vs)
        EXPECT_EQ(pl->addVertexAt(pl->numVerts(), {v.x, v.y}, v.bulge), Vstr::eOk);
    EXPECT_EQ(pl->setClosed(closed), Vstr::eOk);
    return pl;
}

TEST(PolylineSegments, KindsOfEverySegment) {
    struct Case {
        const char* name;
        std::vector<V> vertices;
        bool closed;
        unsigned index;
        QvDbPolyline::SegType type;
    };
    const Case cases[] = {
        {"empty", {}, false, 0, QvDbPolyline::kEmpty},
        {"one vertex", {{1, 1, 0}}, false, 0, QvDbPolyline::kPoint},
        {"past the one vertex", {{1, 1, 0}}, false, 1, QvDbPolyline::kEmpty},
        {"line", {{0, 0, 0}, {1, 0, 0}}, false, 0, QvDbPolyline::kLine},
        {"arc", {{0, 0, 1}, {1, 0, 0}}, false, 0, QvDbPolyline::kArc},
        {"coincident", {{0, 0, 0.5}, {0, 0, 0}}, false, 0, QvDbPolyline::kCoincident},
        {"last of an open one", {{0, 0, 0}, {1, 0, 0}}, false, 1, QvDbPolyline::kEmpty},
        {"closing arc", {{0, 0, 0}, {1, 0, -1}}, true, 1, QvDbPolyline::kArc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pl = make(c.vertices, c.closed);
        EXPECT_EQ(pl->segType(c.index), c.type);
        QvGeLineSeg2d line;
        QvGeCircArc2d arc;
        const bool segment = c.type == QvDbPolyline::kLine || c.type == QvDbPolyline::kArc ||
                             c.type == QvDbPolyline::kCoincident;
        EXPECT_EQ(pl->getLineSegAt(c.index, line) == Vstr::eOk,
                  segment && c.type != QvDbPolyline::kArc);
        EXPECT_EQ(pl->getArcSegAt(c.index, arc) == Vstr::eOk, c.type == QvDbPolyline::kArc);
        EXPECT_EQ(pl->hasBulges(), std::any_of(c.vertices.begin(), c.vertices.end(),
                                               [](const V& v) { return v.bulge != 0.0; }));
    }
}

TEST(PolylineSegments, ArcsIn2dAnd3dRunFromTheirFirstVertex) {
    for (const double bulge : {1.0, -1.0, 0.5, -std::tan(kPi / 8)}) {
        SCOPED_TRACE(bulge);
        auto pl = make({{2, 1, bulge}, {6, 1, 0}}, false);
        ASSERT_EQ(pl->setElevation(3.0), Vstr::eOk);
        QvGeCircArc2d a2;
        QvGeCircArc3d a3;
        ASSERT_EQ(pl->getArcSegAt(0, a2), Vstr::eOk);
        ASSERT_EQ(pl->getArcSegAt(0, a3), Vstr::eOk);
        EXPECT_TRUE(a2.startPoint().isEqualTo({2, 1}));
        EXPECT_TRUE(a2.endPoint().isEqualTo({6, 1}));
        EXPECT_EQ(a2.isClockWise(), bulge < 0.0);
        EXPECT_TRUE(a3.startPoint().isEqualTo({2, 1, 3}));
        EXPECT_TRUE(a3.endPoint().isEqualTo({6, 1, 3}));
        // The middle of the arc lies on the side the bulge says, at bulge * half chord.
        const QvGePoint2d mid = a2.evalPoint(0.5 * (a2.startAng() + a2.endAng()));
        EXPECT_NEAR(mid.y, 1.0 - bulge * 2.0, 1e-12);
    }
}

TEST(PolylineCurve, AreaDistancesAndParametersWithArcs) {
    // A stadium: 4 x 2 box with half circles of radius 1 on its short sides.
    auto pl = make({{0, 0, 0}, {4, 0, 1}, {4, 2, 0}, {0, 2, 1}}, true);
    double area = 0.0;
    ASSERT_EQ(pl->getArea(area), Vstr::eOk);
    EXPECT_NEAR(area, 8.0 + kPi, 1e-12);
    // An open polyline counts as closed by the chord.
    auto open = make({{0, 0, 1}, {2, 0, 0}}, false);
    ASSERT_EQ(open->getArea(area), Vstr::eOk);
    EXPECT_NEAR(area, kPi / 2, 1e-12);

    const double length = 8.0 + 2.0 * kPi;
    double dist = 0.0, param = 0.0;
    ASSERT_EQ(pl->getDistAtParam(1.5, dist), Vstr::eOk);
    EXPECT_NEAR(dist, 4.0 + kPi / 2, 1e-12);
    ASSERT_EQ(pl->getParamAtDist(4.0 + kPi / 2, param), Vstr::eOk);
    EXPECT_NEAR(param, 1.5, 1e-12);
    QvGePoint3d p;
    ASSERT_EQ(pl->getPointAtParam(1.5, p), Vstr::eOk);
    EXPECT_TRUE(p.isEqualTo({5, 1, 0}));
    ASSERT_EQ(pl->getPointAtDist(4.0 + kPi / 2, p), Vstr::eOk);
    EXPECT_TRUE(p.isEqualTo({5, 1, 0}));
    QvGeVector3d d;
    ASSERT_EQ(pl->getFirstDeriv(1.5, d), Vstr::eOk);
    EXPECT_NEAR(d.x, 0.0, 1e-12);
    EXPECT_GT(d.y, 0.0);
    EXPECT_EQ(pl->getParamAtDist(length + 1.0, param), Vstr::eInvalidInput);
    EXPECT_EQ(pl->getPointAtParam(4.5, p), Vstr::eInvalidInput);

    QvDbExtents ext;
    ASSERT_EQ(pl->getGeomExtents(ext), Vstr::eOk);
    EXPECT_NEAR(ext.minPoint().x, -1.0, 1e-12);
    EXPECT_NEAR(ext.maxPoint().x, 5.0, 1e-12);
    EXPECT_NEAR(ext.maxPoint().y, 2.0, 1e-12);

    // Mirroring negates the bulges; the area stays.
    ASSERT_EQ(pl->transformBy(
                  QvGeMatrix3d::mirroring(QvGePlane(QvGePoint3d::kOrigin, QvGeVector3d::kXAxis))),
              Vstr::eOk);
    double bulge = 0.0;
    ASSERT_EQ(pl->getBulgeAt(1, bulge), Vstr::eOk);
    EXPECT_EQ(bulge, -1.0);
    ASSERT_EQ(pl->getArea(area), Vstr::eOk);
    EXPECT_NEAR(area, 8.0 + kPi, 1e-12);
    ASSERT_EQ(pl->getGeomExtents(ext), Vstr::eOk);
    EXPECT_NEAR(ext.minPoint().x, -5.0, 1e-12);
}

TEST(PolylineCurve, EmptyAndDegenerateGiveNeutralAnswers) {
    QvDbPolyline empty;
    double area = -1.0, param = -1.0;
    ASSERT_EQ(empty.getArea(area), Vstr::eOk);
    EXPECT_EQ(area, 0.0);
    EXPECT_EQ(empty.length(), 0.0);
    QvDbExtents ext;
    EXPECT_EQ(empty.getGeomExtents(ext), Vstr::eInvalidExtents);
    EXPECT_NE(empty.getParamAtDist(0.0, param), Vstr::eOk);
    auto same = make({{1, 1, 0.5}, {1, 1, 0}}, true);
    ASSERT_EQ(same->getArea(area), Vstr::eOk);
    EXPECT_EQ(area, 0.0);
    EXPECT_EQ(same->length(), 0.0);
    EXPECT_EQ(same->addVertexAt(0, {NAN, 0}), Vstr::eInvalidInput);
    EXPECT_EQ(same->setBulgeAt(0, INFINITY), Vstr::eInvalidInput);
    EXPECT_EQ(same->numVerts(), 2u);
}

}  // namespace
