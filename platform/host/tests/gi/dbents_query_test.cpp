// The simple entities' object snaps, intersections and curve queries, explode of polylines and
// multi-line text, text layout.

#include "gitestsupport.h"

#include <algorithm>
#include <cmath>
#include <functional>

using gitest::near;

namespace {
constexpr double kPi = QvGe::kPi;
const QvGeVector3d kZ = QvGeVector3d::kZAxis;
const double kR2 = std::sqrt(2.0);

std::unique_ptr<QvDbPolyline> polyline(std::initializer_list<std::pair<QvGePoint2d, double>> vs,
                                       bool closed = false) {
    auto p = std::make_unique<QvDbPolyline>();
    unsigned i = 0;
    for (const auto& [pt, bulge] : vs) EXPECT_EQ(p->addVertexAt(i++, pt, bulge), Vstr::eOk);
    EXPECT_EQ(p->setClosed(closed), Vstr::eOk);
    return p;
}

std::unique_ptr<QvDbEntity> line(QvGePoint3d a, QvGePoint3d b) {
    return std::make_unique<QvDbLine>(a, b);
}

// The points as a sorted list (for comparing sets of points).
std::vector<QvGePoint3d> sorted(const QvGePoint3dArray& points) {
    std::vector<QvGePoint3d> v(points.begin(), points.end());
    std::sort(v.begin(), v.end(), [](const QvGePoint3d& a, const QvGePoint3d& b) {
        if (std::fabs(a.x - b.x) > 1e-9)
            return a.x < b.x;
        if (std::fabs(a.y - b.y) > 1e-9)
            return a.y < b.y;
        return a.z < b.z;
    });
    return v;
}

::testing::AssertionResult samePoints(const QvGePoint3dArray& actual,
                                      std::vector<QvGePoint3d> expected) {
    QvGePoint3dArray e;
    for (const QvGePoint3d& p : expected) e.append(p);
    const auto a = sorted(actual), b = sorted(e);
    auto fail = [&] {
        auto r = ::testing::AssertionFailure() << "got";
        for (const QvGePoint3d& p : a) r << " " << gitest::str(p);
        r << ", expected";
        for (const QvGePoint3d& p : b) r << " " << gitest::str(p);
        return r;
    };
    if (a.size() != b.size())
        return fail();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].distanceTo(b[i]) > 1e-9)
            return fail();
    return ::testing::AssertionSuccess();
}

std::string caseName(const char* name) {
    std::string n = name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Object snaps

struct SnapCase {
    const char* name;
    std::function<std::unique_ptr<QvDbEntity>()> make;
    QvDb::OsnapMode mode;
    std::vector<QvGePoint3d> expected;
};

class ObjectSnaps : public ::testing::TestWithParam<SnapCase> {};

TEST_P(ObjectSnaps, GiveThePointsOfTheMode) {
    const SnapCase& c = GetParam();
    auto e = c.make();
    QvGePoint3dArray points;
    QvDbIntArray ids;
    ASSERT_EQ(
        e->getOsnapPoints(c.mode, 0, {3, 1, 0}, {4, 5, 0}, QvGeMatrix3d::kIdentity, points, ids),
        Vstr::eOk);
    EXPECT_TRUE(samePoints(points, c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ObjectSnaps,
    ::testing::Values(
        SnapCase{"line end",
                 [] {
                     return line({0, 0, 0}, {10, 0, 0});
                 },
                 QvDb::kOsModeEnd,
                 {{0, 0, 0}, {10, 0, 0}}},
        SnapCase{"line middle",
                 [] {
                     return line({0, 0, 0}, {10, 0, 0});
                 },
                 QvDb::kOsModeMid,
                 {{5, 0, 0}}},
        SnapCase{"line nearest",
                 [] {
                     return line({0, 0, 0}, {10, 0, 0});
                 },
                 QvDb::kOsModeNear,
                 {{3, 0, 0}}},
        SnapCase{"line perpendicular",
                 [] {
                     return line({0, 0, 0}, {10, 0, 0});
                 },
                 QvDb::kOsModePerp,
                 {{4, 0, 0}}},
        SnapCase{"line has no centre",
                 [] {
                     return line({0, 0, 0}, {10, 0, 0});
                 },
                 QvDb::kOsModeCen,
                 {}},
        SnapCase{"arc end",
                 [] { return std::make_unique<QvDbArc>(QvGePoint3d(0, 0, 0), 5.0, 0.0, kPi / 2); },
                 QvDb::kOsModeEnd,
                 {{5, 0, 0}, {0, 5, 0}}},
        SnapCase{"arc middle",
                 [] { return std::make_unique<QvDbArc>(QvGePoint3d(0, 0, 0), 2.0, 0.0, kPi / 2); },
                 QvDb::kOsModeMid,
                 {{kR2, kR2, 0}}},
        SnapCase{"arc centre",
                 [] { return std::make_unique<QvDbArc>(QvGePoint3d(1, 2, 3), 2.0, 0.0, kPi / 2); },
                 QvDb::kOsModeCen,
                 {{1, 2, 3}}},
        SnapCase{"arc quadrants on the arc only",
                 [] { return std::make_unique<QvDbArc>(QvGePoint3d(0, 0, 0), 5.0, -0.1, kPi / 2); },
                 QvDb::kOsModeQuad,
                 {{5, 0, 0}, {0, 5, 0}}},
        SnapCase{"circle quadrants",
                 [] { return std::make_unique<QvDbCircle>(QvGePoint3d(0, 0, 0), kZ, 1.0); },
                 QvDb::kOsModeQuad,
                 {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}},
        SnapCase{"circle nearest",
                 [] { return std::make_unique<QvDbCircle>(QvGePoint3d(0, 0, 0), kZ, 2.0); },
                 QvDb::kOsModeNear,
                 {{6 / std::sqrt(10.0), 2 / std::sqrt(10.0), 0}}},
        SnapCase{"circle has no end",
                 [] { return std::make_unique<QvDbCircle>(QvGePoint3d(0, 0, 0), kZ, 1.0); },
                 QvDb::kOsModeEnd,
                 {}},
        SnapCase{"polyline ends",
                 [] {
                     return polyline({{{0, 0}, 1.0}, {{2, 0}, 0}, {{2, 2}, 0}});
                 },
                 QvDb::kOsModeEnd,
                 {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}},
        SnapCase{"polyline middles",
                 [] {
                     return polyline({{{0, 0}, 1.0}, {{2, 0}, 0}, {{2, 2}, 0}});
                 },
                 QvDb::kOsModeMid,
                 {{1, -1, 0}, {2, 1, 0}}},
        SnapCase{"polyline arc centres",
                 [] {
                     return polyline({{{0, 0}, 1.0}, {{2, 0}, 0}, {{2, 2}, 0}});
                 },
                 QvDb::kOsModeCen,
                 {{1, 0, 0}}},
        SnapCase{"polyline nearest",
                 [] {
                     return polyline({{{0, 0}, 0}, {{2, 0}, 0}, {{2, 2}, 0}});
                 },
                 QvDb::kOsModeNear,
                 {{2, 1, 0}}},
        SnapCase{"point node",
                 [] { return std::make_unique<QvDbPoint>(QvGePoint3d(7, 8, 9)); },
                 QvDb::kOsModeNode,
                 {{7, 8, 9}}},
        SnapCase{"text insertion",
                 [] { return std::make_unique<QvDbText>(QvGePoint3d(1, 1, 0), L"x"); },
                 QvDb::kOsModeIns,
                 {{1, 1, 0}}},
        SnapCase{"face corners",
                 [] {
                     return std::make_unique<QvDbFace>(QvGePoint3d(0, 0, 0), QvGePoint3d(1, 0, 0),
                                                       QvGePoint3d(1, 1, 0), QvGePoint3d(1, 1, 0));
                 },
                 QvDb::kOsModeEnd,
                 {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}}),
    [](const auto& info) { return caseName(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Intersections

struct CrossCase {
    const char* name;
    std::function<std::unique_ptr<QvDbEntity>()> first, second;
    QvDb::Intersect type;
    std::vector<QvGePoint3d> expected;
};

class Intersections : public ::testing::TestWithParam<CrossCase> {};

TEST_P(Intersections, FindTheCommonPointsEachOnce) {
    const CrossCase& c = GetParam();
    auto a = c.first();
    auto b = c.second();
    QvGePoint3dArray points;
    ASSERT_EQ(a->intersectWith(b.get(), c.type, points), Vstr::eOk);
    EXPECT_TRUE(samePoints(points, c.expected)) << c.name;
}

namespace {
auto unitCircle = [] { return std::make_unique<QvDbCircle>(QvGePoint3d(0, 0, 0), kZ, 1.0); };
auto horizontal = [] { return line({-2, 0, 0}, {2, 0, 0}); };
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Pairs, Intersections,
    ::testing::Values(
        CrossCase{"crossing lines",
                  horizontal,
                  [] {
                      return line({0, -1, 0}, {0, 1, 0});
                  },
                  QvDb::kOnBothOperands,
                  {{0, 0, 0}}},
        CrossCase{"parallel lines",
                  horizontal,
                  [] {
                      return line({-2, 1, 0}, {2, 1, 0});
                  },
                  QvDb::kExtendBoth,
                  {}},
        CrossCase{"lines that meet only when extended",
                  horizontal,
                  [] {
                      return line({5, 1, 0}, {5, 2, 0});
                  },
                  QvDb::kOnBothOperands,
                  {}},
        CrossCase{"the argument extended",
                  horizontal,
                  [] {
                      return line({1, 1, 0}, {1, 2, 0});
                  },
                  QvDb::kExtendArg,
                  {{1, 0, 0}}},
        CrossCase{"skew lines",
                  horizontal,
                  [] {
                      return line({0, -1, 1}, {0, 1, 1});
                  },
                  QvDb::kExtendBoth,
                  {}},
        CrossCase{"line through a circle",
                  horizontal,
                  unitCircle,
                  QvDb::kOnBothOperands,
                  {{-1, 0, 0}, {1, 0, 0}}},
        CrossCase{"tangent line",
                  [] {
                      return line({-2, 1, 0}, {2, 1, 0});
                  },
                  unitCircle,
                  QvDb::kOnBothOperands,
                  {{0, 1, 0}}},
        CrossCase{"line piercing a tilted circle",
                  [] {
                      return line({0, 1, -5}, {0, 1, 5});
                  },
                  [] {
                      return std::make_unique<QvDbCircle>(QvGePoint3d(0, 0, 0),
                                                          QvGeVector3d(1, 0, 0), 1.0);
                  },
                  QvDb::kOnBothOperands,
                  {{0, 1, 0}}},
        CrossCase{"arc missing the line",
                  [] { return std::make_unique<QvDbArc>(QvGePoint3d(0, 0, 0), 1.0, 0.5, 2.5); },
                  horizontal,
                  QvDb::kOnBothOperands,
                  {}},
        CrossCase{"arc extended to its circle",
                  [] { return std::make_unique<QvDbArc>(QvGePoint3d(0, 0, 0), 1.0, 0.5, 2.5); },
                  horizontal,
                  QvDb::kExtendThis,
                  {{-1, 0, 0}, {1, 0, 0}}},
        CrossCase{"two circles",
                  unitCircle,
                  [] { return std::make_unique<QvDbCircle>(QvGePoint3d(1, 0, 0), kZ, 1.0); },
                  QvDb::kOnBothOperands,
                  {{0.5, std::sqrt(0.75), 0}, {0.5, -std::sqrt(0.75), 0}}},
        CrossCase{"circles in crossing planes",
                  unitCircle,
                  [] {
                      return std::make_unique<QvDbCircle>(QvGePoint3d(0, 0, 0),
                                                          QvGeVector3d(1, 0, 0), 1.0);
                  },
                  QvDb::kOnBothOperands,
                  {{0, 1, 0}, {0, -1, 0}}},
        CrossCase{"polyline against a line",
                  [] {
                      return polyline({{{-1, -1}, 0}, {{1, 1}, 0}, {{3, -1}, 0}});
                  },
                  horizontal,
                  QvDb::kOnBothOperands,
                  {{0, 0, 0}, {2, 0, 0}}},
        CrossCase{"a line through a polyline's vertex counts once",
                  [] {
                      return polyline({{{-1, -1}, 0}, {{0, 0}, 0}, {{1, -1}, 0}});
                  },
                  horizontal,
                  QvDb::kOnBothOperands,
                  {{0, 0, 0}}},
        CrossCase{"point on a line",
                  [] { return std::make_unique<QvDbPoint>(QvGePoint3d(1, 0, 0)); },
                  horizontal,
                  QvDb::kOnBothOperands,
                  {{1, 0, 0}}},
        CrossCase{"face edges",
                  [] {
                      return std::make_unique<QvDbFace>(QvGePoint3d(-1, -1, 0),
                                                        QvGePoint3d(1, -1, 0), QvGePoint3d(1, 1, 0),
                                                        QvGePoint3d(-1, 1, 0));
                  },
                  horizontal,
                  QvDb::kOnBothOperands,
                  {{-1, 0, 0}, {1, 0, 0}}},
        CrossCase{"text has no curves",
                  [] { return std::make_unique<QvDbText>(QvGePoint3d(0, 0, 0), L"x"); },
                  horizontal,
                  QvDb::kExtendBoth,
                  {}}),
    [](const auto& info) { return caseName(info.param.name); });

TEST(IntersectWith, ANullEntityIsRefusedWith20) {
    QvDbLine l({0, 0, 0}, {1, 0, 0});
    QvGePoint3dArray points;
    EXPECT_EQ(l.intersectWith(nullptr, QvDb::kOnBothOperands, points), Vstr::eNullEntityPointer);
    QvDbText t;
    EXPECT_EQ(t.intersectWith(nullptr, QvDb::kOnBothOperands, points), Vstr::eNullEntityPointer);
    EXPECT_TRUE(points.isEmpty());
}

TEST_F(GiTest, ABlockReferenceIntersectsThroughItsPlacedGeometry) {
    const QvDbObjectId block = makeBlock(L"BAR", {new QvDbLine({0, -1, 0}, {0, 1, 0})});
    auto* ref = new QvDbBlockReference({3, 0, 0}, block);
    const QvDbObjectId refId = add(ref);
    QvDbObjectPointer<QvDbBlockReference> r(refId, QvDb::kForRead);
    QvDbLine across({-5, 0.5, 0}, {5, 0.5, 0});
    QvGePoint3dArray points;
    ASSERT_EQ(across.intersectWith(r.object(), QvDb::kOnBothOperands, points), Vstr::eOk);
    EXPECT_TRUE(samePoints(points, {{3, 0.5, 0}}));
    QvGePoint3dArray snaps;
    QvDbIntArray ids;
    ASSERT_EQ(r->getOsnapPoints(QvDb::kOsModeIns, 0, {}, {}, QvGeMatrix3d::kIdentity, snaps, ids),
              Vstr::eOk);
    EXPECT_TRUE(samePoints(snaps, {{3, 0, 0}}));
    snaps.removeAll();
    ASSERT_EQ(r->getOsnapPoints(QvDb::kOsModeEnd, 0, {}, {}, QvGeMatrix3d::kIdentity, snaps, ids),
              Vstr::eOk);
    EXPECT_TRUE(samePoints(snaps, {{3, -1, 0}, {3, 1, 0}}));
}

// ---------------------------------------------------------------------------------------------
// Curve queries

struct CurveCase {
    const char* name;
    std::function<std::unique_ptr<QvDbCurve>()> make;
    double start, end, length;
    double midParam;
    QvGePoint3d midPoint;
    QvGeVector3d midDeriv;
    QvGePoint3d offCurve;  // a point whose closest point is closest
    QvGePoint3d closest;
};

class CurveQueries : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveQueries, AnswerParametersPointsDistancesAndDerivatives) {
    const CurveCase& c = GetParam();
    auto curve = c.make();
    double p = 0.0;
    ASSERT_EQ(curve->getStartParam(p), Vstr::eOk);
    EXPECT_NEAR(p, c.start, 1e-12);
    ASSERT_EQ(curve->getEndParam(p), Vstr::eOk);
    EXPECT_NEAR(p, c.end, 1e-12);
    double d = 0.0;
    ASSERT_EQ(curve->getDistAtParam(c.end, d), Vstr::eOk);
    EXPECT_NEAR(d, c.length, 1e-9);

    QvGePoint3d q;
    ASSERT_EQ(curve->getPointAtParam(c.midParam, q), Vstr::eOk);
    EXPECT_TRUE(near(q, c.midPoint));
    ASSERT_EQ(curve->getParamAtPoint(c.midPoint, p), Vstr::eOk);
    EXPECT_NEAR(p, c.midParam, 1e-9);
    ASSERT_EQ(curve->getDistAtParam(c.midParam, d), Vstr::eOk);
    ASSERT_EQ(curve->getParamAtDist(d, p), Vstr::eOk);
    EXPECT_NEAR(p, c.midParam, 1e-9);
    ASSERT_EQ(curve->getPointAtDist(d, q), Vstr::eOk);
    EXPECT_TRUE(near(q, c.midPoint));
    QvGeVector3d v;
    ASSERT_EQ(curve->getFirstDeriv(c.midParam, v), Vstr::eOk);
    EXPECT_TRUE(near(v, c.midDeriv)) << c.name;
    ASSERT_EQ(curve->getClosestPointTo(c.offCurve, q), Vstr::eOk);
    EXPECT_TRUE(near(q, c.closest)) << c.name;

    // Outside the curve: refused.
    EXPECT_EQ(curve->getPointAtParam(c.end + 1.0, q), Vstr::eInvalidInput);
    EXPECT_EQ(curve->getParamAtPoint({100, 100, 100}, p), Vstr::eInvalidInput);
    EXPECT_EQ(curve->getParamAtDist(c.length * 2 + 1, p), Vstr::eInvalidInput);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, CurveQueries,
    ::testing::Values(
        CurveCase{
            "line",
            [] { return std::make_unique<QvDbLine>(QvGePoint3d(0, 0, 0), QvGePoint3d(0, 4, 3)); },
            0,
            5,
            5,
            2.5,
            {0, 2, 1.5},
            {0, 0.8, 0.6},
            {0, 10, 10},
            {0, 4, 3}},
        CurveCase{"arc",
                  [] { return std::make_unique<QvDbArc>(QvGePoint3d(0, 0, 0), 2.0, 0.0, kPi / 2); },
                  0,
                  kPi / 2,
                  kPi,
                  kPi / 4,
                  {kR2, kR2, 0},
                  {-kR2, kR2, 0},
                  {-1, 5, 0},
                  {0, 2, 0}},
        CurveCase{"arc across the zero angle",
                  [] {
                      return std::make_unique<QvDbArc>(QvGePoint3d(0, 0, 0), 1.0, 3 * kPi / 2,
                                                       kPi / 2);
                  },
                  3 * kPi / 2,
                  5 * kPi / 2,
                  kPi,
                  2 * kPi,
                  {1, 0, 0},
                  {0, 1, 0},
                  {3, 0, 0},
                  {1, 0, 0}},
        CurveCase{"circle",
                  [] { return std::make_unique<QvDbCircle>(QvGePoint3d(1, 0, 0), kZ, 1.0); },
                  0,
                  2 * kPi,
                  2 * kPi,
                  kPi,
                  {0, 0, 0},
                  {0, -1, 0},
                  {1, 3, 0},
                  {1, 1, 0}},
        CurveCase{"polyline with an arc",
                  [] {
                      return std::unique_ptr<QvDbCurve>(
                          polyline({{{0, 0}, 0}, {{2, 0}, 1.0}, {{4, 0}, 0}}));
                  },
                  0,
                  2,
                  2 + kPi,
                  1.5,
                  {3, -1, 0},
                  {kPi, 0, 0},
                  {3, -3, 0},
                  {3, -1, 0}},
        CurveCase{"closed polyline",
                  [] {
                      return std::unique_ptr<QvDbCurve>(
                          polyline({{{0, 0}, 0}, {{2, 0}, 0}, {{2, 2}, 0}}, true));
                  },
                  0,
                  3,
                  4 + 2 * kR2,
                  2.5,
                  {1, 1, 0},
                  {-2, -2, 0},
                  {0, 2, 0},
                  {1, 1, 0}}),
    [](const auto& info) { return caseName(info.param.name); });

TEST(Polyline, VertexEditingChecksItsIndices) {
    QvDbPolyline p;
    EXPECT_EQ(p.segType(0), QvDbPolyline::kEmpty);
    EXPECT_EQ(p.addVertexAt(1, {0, 0}), Vstr::eInvalidIndex);
    ASSERT_EQ(p.addVertexAt(0, {0, 0}), Vstr::eOk);
    EXPECT_EQ(p.segType(0), QvDbPolyline::kPoint);
    ASSERT_EQ(p.addVertexAt(1, {0, 0}), Vstr::eOk);
    EXPECT_EQ(p.segType(0), QvDbPolyline::kCoincident);
    ASSERT_EQ(p.addVertexAt(1, {5, 0}, 0.5), Vstr::eOk);  // between the two
    EXPECT_EQ(p.numVerts(), 3u);
    EXPECT_EQ(p.segType(0), QvDbPolyline::kLine);
    EXPECT_EQ(p.segType(1), QvDbPolyline::kArc);  // the bulge belongs to the segment it starts
    EXPECT_EQ(p.segType(2), QvDbPolyline::kEmpty);
    QvGeLineSeg3d seg;
    QvGeCircArc3d arc;
    EXPECT_EQ(p.getLineSegAt(1, seg), Vstr::eInvalidInput);
    ASSERT_EQ(p.getLineSegAt(0, seg), Vstr::eOk);
    ASSERT_EQ(p.getArcSegAt(1, arc), Vstr::eOk);
    EXPECT_TRUE(near(arc.startPoint(), {5, 0, 0}));
    EXPECT_TRUE(near(arc.endPoint(), {0, 0, 0}));
    EXPECT_EQ(p.getArcSegAt(5, arc), Vstr::eInvalidIndex);
    double bulge = 0.0;
    EXPECT_EQ(p.getBulgeAt(3, bulge), Vstr::eInvalidIndex);
    EXPECT_EQ(p.setBulgeAt(3, 1.0), Vstr::eInvalidIndex);
    ASSERT_EQ(p.setBulgeAt(1, -0.5), Vstr::eOk);
    ASSERT_EQ(p.getArcSegAt(1, arc), Vstr::eOk);
    EXPECT_TRUE(near(arc.startPoint(), {5, 0, 0}));
    EXPECT_TRUE(near(arc.endPoint(), {0, 0, 0}));
    EXPECT_EQ(p.removeVertexAt(3), Vstr::eInvalidIndex);
    ASSERT_EQ(p.removeVertexAt(0), Vstr::eOk);
    QvGePoint2d first;
    ASSERT_EQ(p.getPointAt(0, first), Vstr::eOk);
    EXPECT_DOUBLE_EQ(first.x, 5.0);
    EXPECT_EQ(p.setWidthsAt(0, -1.0, 0.0), Vstr::eInvalidInput);
}

TEST(Polyline, AreaCountsItsArcs) {
    // A 2 x 2 square whose top edge bulges out into a half circle of radius 1.
    auto p = polyline({{{0, 0}, 0}, {{2, 0}, 0}, {{2, 2}, 1.0}, {{0, 2}, 0}}, true);
    double area = 0.0;
    ASSERT_EQ(p->getArea(area), Vstr::eOk);
    EXPECT_NEAR(area, 4.0 + kPi / 2, 1e-12);
    EXPECT_NEAR(p->length(), 6.0 + kPi, 1e-12);
}

TEST(Polyline, ExplodeGivesALineOrArcPerSegment) {
    auto p = polyline({{{0, 0}, 0}, {{2, 0}, 1.0}, {{4, 0}, 0}, {{4, 0}, 0}});
    QvDbVoidPtrArray parts;
    ASSERT_EQ(p->explode(parts), Vstr::eOk);
    ASSERT_EQ(parts.length(), 2);  // the zero-length segment gives nothing
    std::unique_ptr<QvRxObject> a(static_cast<QvRxObject*>(parts[0]));
    std::unique_ptr<QvRxObject> b(static_cast<QvRxObject*>(parts[1]));
    ASSERT_NE(QvDbLine::cast(a.get()), nullptr);
    const QvDbArc* arc = QvDbArc::cast(b.get());
    ASSERT_NE(arc, nullptr);
    EXPECT_TRUE(near(arc->center(), {3, 0, 0}));
    QvGePoint3d s, e;
    ASSERT_EQ(arc->getStartPoint(s), Vstr::eOk);
    ASSERT_EQ(arc->getEndPoint(e), Vstr::eOk);
    // Counter-clockwise from (2,0) below the chord: the arc starts at (2,0) and ends at (4,0).
    EXPECT_TRUE(near(s, {2, 0, 0}));
    EXPECT_TRUE(near(e, {4, 0, 0}));
}

// ---------------------------------------------------------------------------------------------
// Text layout

struct JustifyCase {
    QvDb::TextHorzMode horizontal;
    QvDb::TextVertMode vertical;
    QvGePoint3d origin;  // left end of the baseline for "AB", height 2 (3.2 wide), anchor (10,10)
};

class TextJustification : public ::testing::TestWithParam<JustifyCase> {};

TEST_P(TextJustification, PlacesTheBaselineFromTheAlignmentPoint) {
    const JustifyCase& c = GetParam();
    QvDbText t({0, 0, 0}, L"AB", QvDbObjectId::kNull, 2.0);
    ASSERT_EQ(t.setHorizontalMode(c.horizontal), Vstr::eOk);
    ASSERT_EQ(t.setVerticalMode(c.vertical), Vstr::eOk);
    ASSERT_EQ(t.setAlignmentPoint({10, 10, 0}), Vstr::eOk);
    EXPECT_TRUE(near(t.position(), c.origin));
    EXPECT_TRUE(near(t.layout().origin, c.origin));
    // Changing the text keeps the anchor.
    ASSERT_EQ(t.setTextString(L"ABAB"), Vstr::eOk);
    EXPECT_TRUE(near(t.alignmentPoint(), {10, 10, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TextJustification,
    ::testing::Values(JustifyCase{QvDb::kTextCenter, QvDb::kTextBase, {8.4, 10, 0}},
                      JustifyCase{QvDb::kTextRight, QvDb::kTextTop, {6.8, 8, 0}},
                      JustifyCase{QvDb::kTextLeft, QvDb::kTextVertMid, {10, 9, 0}},
                      JustifyCase{QvDb::kTextMid, QvDb::kTextBase, {8.4, 9, 0}}));

TEST(Text, AlignAndFitSpanTheTwoPoints) {
    QvDbText t({0, 0, 0}, L"AB", QvDbObjectId::kNull, 2.0);  // 3.2 wide
    ASSERT_EQ(t.setHorizontalMode(QvDb::kTextFit), Vstr::eOk);
    EXPECT_TRUE(near(t.alignmentPoint(), {3.2, 0, 0}));
    ASSERT_EQ(t.setAlignmentPoint({0, 6.4, 0}), Vstr::eOk);
    QvDbText::Layout l = t.layout();
    EXPECT_TRUE(near(l.direction, {0, 1, 0}));
    EXPECT_DOUBLE_EQ(l.height, 2.0);
    EXPECT_DOUBLE_EQ(l.widthFactor, 2.0);
    ASSERT_EQ(t.setHorizontalMode(QvDb::kTextAlign), Vstr::eOk);
    ASSERT_EQ(t.setAlignmentPoint({6.4, 0, 0}), Vstr::eOk);
    l = t.layout();
    EXPECT_DOUBLE_EQ(l.height, 4.0);
    EXPECT_DOUBLE_EQ(l.widthFactor, 1.0);
    EXPECT_EQ(t.setHeight(0.0), Vstr::eInvalidInput);
    EXPECT_EQ(t.setOblique(1.6), Vstr::eInvalidInput);
    EXPECT_EQ(t.setHorizontalMode(static_cast<QvDb::TextHorzMode>(9)), Vstr::eInvalidInput);
}

TEST(MText, WrapsToItsWidthAndMeasuresWithTheTextMetrics) {
    QvDbMText m;
    m.setContents(L"{\\fArial;AAA} BBB CC\\PD\\~E");
    ASSERT_EQ(m.setTextHeight(1.0), Vstr::eOk);
    EXPECT_EQ(m.text(), L"AAA BBB CC\nD\u00A0E");
    // Unwrapped: "AAA BBB CC" is 8 * 0.8 + 2 * 0.6 = 7.6 wide.
    EXPECT_NEAR(m.actualWidth(), 7.6, 1e-12);
    EXPECT_NEAR(m.actualHeight(), 1.0 + 5.0 / 3.0, 1e-12);
    ASSERT_EQ(m.setWidth(6.0), Vstr::eOk);
    const auto lines = m.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, L"AAA BBB");
    EXPECT_EQ(lines[1].text, L"CC");
    EXPECT_NEAR(m.actualWidth(), 5.4, 1e-12);
    EXPECT_NEAR(m.actualHeight(), 1.0 + 2 * 5.0 / 3.0, 1e-12);

    // Bottom right: the box's right edge and bottom at the location.
    ASSERT_EQ(m.setAttachment(QvDbMText::kBottomRight), Vstr::eOk);
    const auto placed = m.lines();
    EXPECT_TRUE(near(placed[2].origin, {-placed[2].width, 0, 0}));
    EXPECT_EQ(m.setAttachment(static_cast<QvDbMText::AttachmentPoint>(0)), Vstr::eInvalidInput);

    QvDbVoidPtrArray parts;
    ASSERT_EQ(m.explode(parts), Vstr::eOk);
    ASSERT_EQ(parts.length(), 3);
    for (void* part : parts) {
        std::unique_ptr<QvRxObject> owned(static_cast<QvRxObject*>(part));
        ASSERT_NE(QvDbText::cast(owned.get()), nullptr);
    }
}
