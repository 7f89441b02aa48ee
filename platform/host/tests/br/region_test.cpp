// Exact regions: making them from curves, Booleans that keep arcs, area properties, transforms
// and filing.

#include <qvhost/dbents.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbregion.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = QvGe::kPi;

std::unique_ptr<QvDbPolyline> polyline(const std::vector<QvDbRegion::Vertex>& vertices,
                                       bool closed = true) {
    auto pl = std::make_unique<QvDbPolyline>();
    for (const auto& v : vertices)
        EXPECT_EQ(pl->addVertexAt(pl->numVerts(), v.point, v.bulge), Vstr::eOk);
    EXPECT_EQ(pl->setClosed(closed), Vstr::eOk);
    return pl;
}

std::unique_ptr<QvDbPolyline> rectangle(double x0, double y0, double x1, double y1) {
    return polyline({{{x0, y0}, 0}, {{x1, y0}, 0}, {{x1, y1}, 0}, {{x0, y1}, 0}});
}

// The single region of the curves, or null with the status.
std::unique_ptr<QvDbRegion> regionOf(const std::vector<const QvDbEntity*>& curves,
                                     Vstr::ErrorStatus* status = nullptr) {
    QvDbVoidPtrArray in, out;
    for (const QvDbEntity* c : curves) in.append(const_cast<QvDbEntity*>(c));
    const Vstr::ErrorStatus es = QvDbRegion::createFromCurves(in, out);
    if (status != nullptr)
        *status = es;
    std::vector<std::unique_ptr<QvDbRegion>> owned;
    for (int i = 0; i < out.length(); ++i) owned.emplace_back(static_cast<QvDbRegion*>(out[i]));
    if (es != Vstr::eOk || owned.size() != 1)
        return nullptr;
    return std::move(owned[0]);
}

std::unique_ptr<QvDbRegion> regionOf(const QvDbEntity& curve) {
    return regionOf(std::vector<const QvDbEntity*>{&curve});
}

double areaOf(const QvDbRegion& r) {
    double a = -1.0;
    EXPECT_EQ(r.getArea(a), Vstr::eOk);
    return a;
}

int arcCount(const QvDbRegion& r) {
    int n = 0;
    for (const auto& f : r.faces()) {
        auto count = [&n](const QvDbRegion::Loop& l) {
            if (l.circle)
                ++n;
            else
                for (const auto& v : l.vertices) n += v.bulge != 0.0;
        };
        count(f.outer);
        for (const auto& h : f.holes) count(h);
    }
    return n;
}

TEST(RegionFromCurves, OneRegionPerClosedCurveWithItsExactArea) {
    struct Case {
        const char* name;
        std::unique_ptr<QvDbEntity> curve;
        double area;
    };
    std::vector<Case> cases;
    cases.push_back({"rectangle", rectangle(0, 0, 4, 3), 12.0});
    cases.push_back({"clockwise rectangle",
                     polyline({{{0, 0}, 0}, {{0, 3}, 0}, {{4, 3}, 0}, {{4, 0}, 0}}), 12.0});
    // A stadium: two half circles of radius 1 on a 2 x 2 square.
    cases.push_back(
        {"stadium", polyline({{{0, 0}, 0}, {{2, 0}, 1}, {{2, 2}, 0}, {{0, 2}, 1}}), 4.0 + kPi});
    // A square with one side bulged inwards by a half circle (clockwise along the loop).
    cases.push_back({"notch", polyline({{{0, 0}, 0}, {{4, 0}, 0}, {{4, 4}, 0}, {{0, 4}, -1}}),
                     16.0 - 2.0 * kPi});
    cases.push_back({"circle",
                     std::make_unique<QvDbCircle>(QvGePoint3d(1, 2, 3), QvGeVector3d::kZAxis, 2.0),
                     4.0 * kPi});
    // Closed only by its last vertex repeating the first.
    cases.push_back({"closed by points",
                     polyline({{{0, 0}, 0}, {{1, 0}, 0}, {{1, 1}, 0}, {{0, 0}, 0}}, false), 0.5});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto region = regionOf(*c.curve);
        ASSERT_NE(region, nullptr);
        EXPECT_NEAR(areaOf(*region), c.area, 1e-12 * c.area);
        ASSERT_EQ(region->numFaces(), 1);
        EXPECT_TRUE(region->faces()[0].holes.empty());
    }
}

TEST(RegionFromCurves, ChainsLinesAndArcsInAnyOrderAndDirection) {
    // A 10 x 10 square whose top side is a half circle: given out of order, one line reversed.
    QvDbLine bottom({0, 0, 0}, {10, 0, 0});
    QvDbLine right({10, 10, 0}, {10, 0, 0});  // reversed
    QvDbLine left({0, 10, 0}, {0, 0, 0});
    QvDbArc top({5, 10, 0}, 5.0, 0.0, kPi);
    Vstr::ErrorStatus es = Vstr::eOk;
    auto region = regionOf({&top, &bottom, &left, &right}, &es);
    ASSERT_EQ(es, Vstr::eOk);
    ASSERT_NE(region, nullptr);
    EXPECT_NEAR(areaOf(*region), 100.0 + 12.5 * kPi, 1e-10);
    EXPECT_EQ(arcCount(*region), 1);
}

TEST(RegionFromCurves, RefusesWhatIsNotOneSimpleClosedLoopAndBuildsNothing) {
    QvDbLine a({0, 0, 0}, {10, 0, 0});
    QvDbLine b({10, 0, 0}, {10, 10, 0});
    auto bowtie = polyline({{{0, 0}, 0}, {{4, 4}, 0}, {{4, 0}, 0}, {{0, 2}, 0}});
    auto flat = polyline({{{0, 0}, 0}, {{4, 0}, 0}, {{8, 0}, 0}});
    // Out of its plane: the arc's normal along x, the lines in the XY plane.
    QvDbArc tilted({5, 0, 0}, QvGeVector3d::kXAxis, 5.0, 0.0, kPi);
    QvDbLine c({0, 5, 0}, {0, -5, 0});
    QvDbText text;
    struct Case {
        const char* name;
        std::vector<const QvDbEntity*> curves;
        Vstr::ErrorStatus status;
    };
    const std::vector<Case> cases = {
        {"open chain", {&a, &b}, Vstr::eInvalidInput},
        {"self-crossing", {bowtie.get()}, Vstr::eNotApplicable},
        {"zero area", {flat.get()}, Vstr::eInvalidInput},
        {"not a curve", {&text}, Vstr::eInvalidInput},
        {"null", {nullptr}, Vstr::eInvalidInput},
        {"nothing", {}, Vstr::eInvalidInput},
        {"off its plane", {&tilted, &c}, Vstr::eInvalidInput},
        {"good and open together", {rectangle(0, 0, 1, 1).release(), &a}, Vstr::eInvalidInput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvDbVoidPtrArray in, out;
        for (const QvDbEntity* e : c.curves) in.append(const_cast<QvDbEntity*>(e));
        EXPECT_EQ(QvDbRegion::createFromCurves(in, out), c.status);
        EXPECT_EQ(out.length(), 0);
    }
    delete cases.back().curves[0];
}

TEST(RegionBoolean, TouchingRectanglesUniteIntoOneFourCorneredFace) {
    auto r1 = regionOf(*rectangle(0, 0, 2, 1));
    auto r2 = regionOf(*rectangle(2, 0, 5, 1));
    ASSERT_TRUE(r1 && r2);
    ASSERT_EQ(r1->booleanOper(QvDb::kBoolUnite, r2.get()), Vstr::eOk);
    EXPECT_TRUE(r2->isNull());  // consumed
    ASSERT_EQ(r1->numFaces(), 1);
    EXPECT_EQ(r1->faces()[0].outer.vertices.size(), 4u);
    EXPECT_NEAR(areaOf(*r1), 5.0, 1e-12);
}

TEST(RegionBoolean, ArcsStayArcsAndSplitOnlyWhereTheyCross) {
    struct Case {
        const char* name;
        QvDb::BoolOperType op;
        double area;
        int faces;
        int holes;
        int arcs;
    };
    // A 10 x 10 square and a circle of radius 3 around (10, 10): a quarter overlaps.
    const double quarter = 9.0 * kPi / 4.0;
    const Case cases[] = {
        {"unite", QvDb::kBoolUnite, 100.0 + 9.0 * kPi - quarter, 1, 0, 1},
        {"intersect", QvDb::kBoolIntersect, quarter, 1, 0, 1},
        {"subtract", QvDb::kBoolSubtract, 100.0 - quarter, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto square = regionOf(*rectangle(0, 0, 10, 10));
        QvDbCircle circle({10, 10, 0}, QvGeVector3d::kZAxis, 3.0);
        auto disc = regionOf(circle);
        ASSERT_TRUE(square && disc);
        ASSERT_EQ(square->booleanOper(c.op, disc.get()), Vstr::eOk);
        EXPECT_NEAR(areaOf(*square), c.area, 1e-9);
        ASSERT_EQ(square->numFaces(), c.faces);
        EXPECT_EQ(static_cast<int>(square->faces()[0].holes.size()), c.holes);
        EXPECT_EQ(arcCount(*square), c.arcs);
    }
}

TEST(RegionBoolean, CrossingCirclesMeetInArcsAndTheResultTakesFurtherBooleans) {
    // Two discs of radius 2, centres 2 apart: the lens is 8 pi / 3 - 2 sqrt(3).
    const double lens = 8.0 * kPi / 3.0 - 2.0 * std::sqrt(3.0);
    QvDbCircle c1({0, 0, 0}, QvGeVector3d::kZAxis, 2.0);
    QvDbCircle c2({2, 0, 0}, QvGeVector3d::kZAxis, 2.0);
    auto a = regionOf(c1);
    auto b = regionOf(c2);
    ASSERT_EQ(a->booleanOper(QvDb::kBoolUnite, b.get()), Vstr::eOk);
    EXPECT_NEAR(areaOf(*a), 8.0 * kPi - lens, 1e-12);
    EXPECT_EQ(arcCount(*a), 2);
    // The rounded result as an operand: cut away the right half (x > 1).
    auto right = regionOf(*rectangle(1, -5, 10, 5));
    ASSERT_EQ(a->booleanOper(QvDb::kBoolSubtract, right.get()), Vstr::eOk);
    EXPECT_NEAR(areaOf(*a), 4.0 * kPi - lens / 2.0, 1e-12);
    EXPECT_EQ(arcCount(*a), 1);
    ASSERT_EQ(a->numFaces(), 1);
    EXPECT_EQ(a->faces()[0].outer.vertices.size(), 2u);  // the arc and the cut
}

TEST(RegionBoolean, AHoleInsideStaysAFullCircle) {
    auto square = regionOf(*rectangle(0, 0, 10, 10));
    QvDbCircle circle({5, 5, 0}, QvGeVector3d::kZAxis, 2.0);
    auto disc = regionOf(circle);
    ASSERT_EQ(square->booleanOper(QvDb::kBoolSubtract, disc.get()), Vstr::eOk);
    ASSERT_EQ(square->numFaces(), 1);
    ASSERT_EQ(square->faces()[0].holes.size(), 1u);
    const QvDbRegion::Loop& hole = square->faces()[0].holes[0];
    EXPECT_TRUE(hole.circle);
    EXPECT_NEAR(hole.radius, 2.0, 1e-15);
    EXPECT_NEAR(hole.center.distanceTo(QvGePoint2d(5, 5)), 0.0, 1e-15);
    EXPECT_LT(hole.vertices[0].bulge, 0.0);  // holes run clockwise
    EXPECT_NEAR(areaOf(*square), 100.0 - 4.0 * kPi, 1e-12);
    // Subtracting what is already gone changes nothing; a disjoint union adds a face.
    auto far = regionOf(*rectangle(20, 0, 21, 1));
    ASSERT_EQ(square->booleanOper(QvDb::kBoolUnite, far.get()), Vstr::eOk);
    EXPECT_EQ(square->numFaces(), 2);
    EXPECT_NEAR(areaOf(*square), 101.0 - 4.0 * kPi, 1e-12);
}

TEST(RegionBoolean, EmptyRegionsAndOtherPlanes) {
    QvDbRegion empty;
    auto square = regionOf(*rectangle(0, 0, 2, 2));
    ASSERT_EQ(empty.booleanOper(QvDb::kBoolUnite, square.get()), Vstr::eOk);
    EXPECT_NEAR(areaOf(empty), 4.0, 1e-15);
    EXPECT_TRUE(square->isNull());
    EXPECT_EQ(empty.booleanOper(QvDb::kBoolUnite, nullptr), Vstr::eInvalidInput);

    // A region one unit above: refused, both unchanged.
    auto above = regionOf(*rectangle(0, 0, 1, 1));
    ASSERT_EQ(above->transformBy(QvGeMatrix3d::translation(QvGeVector3d(0, 0, 1))), Vstr::eOk);
    EXPECT_EQ(empty.booleanOper(QvDb::kBoolUnite, above.get()), Vstr::eInvalidInput);
    EXPECT_NEAR(areaOf(empty), 4.0, 1e-15);
    EXPECT_NEAR(areaOf(*above), 1.0, 1e-15);

    // The same plane seen from below (its normal reversed) takes part.
    auto below = regionOf(*rectangle(1, -3, 3, -1));
    ASSERT_EQ(below->transformBy(QvGeMatrix3d::rotation(kPi, QvGeVector3d::kXAxis)), Vstr::eOk);
    QvGeVector3d normal;
    ASSERT_EQ(below->getNormal(normal), Vstr::eOk);
    EXPECT_NEAR(normal.z, -1.0, 1e-12);
    ASSERT_EQ(empty.booleanOper(QvDb::kBoolUnite, below.get()), Vstr::eOk);
    EXPECT_NEAR(areaOf(empty), 7.0, 1e-12);
}

TEST(RegionAreaProp, MomentsAboutTheGivenSystemAndTheCentroid) {
    // Rectangle 4 x 2 from (1, 1): centroid (3, 2); I about the centroid b h^3 / 12.
    auto r = regionOf(*rectangle(1, 1, 5, 3));
    double perimeter, area, mom[2], prod, prin[2], gyr[2];
    QvGePoint2d centroid, lo, hi;
    QvGeVector2d axes[2];
    ASSERT_EQ(r->getAreaProp(QvGePoint3d::kOrigin, QvGeVector3d::kXAxis, QvGeVector3d::kYAxis,
                             perimeter, area, centroid, mom, prod, prin, axes, gyr, lo, hi),
              Vstr::eOk);
    EXPECT_NEAR(perimeter, 12.0, 1e-12);
    EXPECT_NEAR(area, 8.0, 1e-12);
    EXPECT_NEAR(centroid.x, 3.0, 1e-12);
    EXPECT_NEAR(centroid.y, 2.0, 1e-12);
    EXPECT_NEAR(mom[0], 4.0 * 8.0 / 12.0 + 8.0 * 4.0, 1e-10);   // integral of y^2
    EXPECT_NEAR(mom[1], 2.0 * 64.0 / 12.0 + 8.0 * 9.0, 1e-10);  // integral of x^2
    EXPECT_NEAR(prod, 8.0 * 3.0 * 2.0, 1e-10);
    EXPECT_NEAR(prin[0], 2.0 * 64.0 / 12.0, 1e-10);
    EXPECT_NEAR(prin[1], 4.0 * 8.0 / 12.0, 1e-10);
    EXPECT_NEAR(std::fabs(axes[0].y), 1.0, 1e-12);  // the largest moment is about y
    EXPECT_NEAR(gyr[0], std::sqrt(mom[0] / 8.0), 1e-12);
    EXPECT_NEAR(lo.x, 1.0, 1e-12);
    EXPECT_NEAR(hi.y, 3.0, 1e-12);

    // A disc of radius 2 at (0, 0), measured in a system turned by 30 degrees about (1, 0):
    // moments pi r^4 / 4 about the centroid, extents from the arc's extremes.
    QvDbCircle circle(QvGePoint3d::kOrigin, QvGeVector3d::kZAxis, 2.0);
    auto disc = regionOf(circle);
    const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    ASSERT_EQ(disc->getAreaProp({1, 0, 0}, {c, s, 0}, {-s, c, 0}, perimeter, area, centroid, mom,
                                prod, prin, axes, gyr, lo, hi),
              Vstr::eOk);
    EXPECT_NEAR(area, 4.0 * kPi, 1e-12);
    EXPECT_NEAR(perimeter, 4.0 * kPi, 1e-12);
    EXPECT_NEAR(centroid.x, -c, 1e-12);
    EXPECT_NEAR(centroid.y, s, 1e-12);
    EXPECT_NEAR(prin[0], 4.0 * kPi, 1e-10);
    EXPECT_NEAR(prin[1], 4.0 * kPi, 1e-10);
    EXPECT_NEAR(lo.x, -c - 2.0, 1e-12);
    EXPECT_NEAR(hi.x, -c + 2.0, 1e-12);

    // Axes off the plane, and an empty region, are refused.
    EXPECT_EQ(disc->getAreaProp(QvGePoint3d::kOrigin, QvGeVector3d::kXAxis, QvGeVector3d::kZAxis,
                                perimeter, area, centroid, mom, prod, prin, axes, gyr, lo, hi),
              Vstr::eInvalidInput);
    QvDbRegion empty;
    EXPECT_EQ(empty.getAreaProp(QvGePoint3d::kOrigin, QvGeVector3d::kXAxis, QvGeVector3d::kYAxis,
                                perimeter, area, centroid, mom, prod, prin, axes, gyr, lo, hi),
              Vstr::eInvalidInput);
}

TEST(RegionTransform, SimilaritiesMoveTheFrameOthersAreRefused) {
    auto r = regionOf(*polyline({{{0, 0}, 0}, {{2, 0}, 1}, {{2, 2}, 0}, {{0, 2}, 1}}));
    const double area = areaOf(*r);
    ASSERT_EQ(r->transformBy(QvGeMatrix3d::scaling(2.0)), Vstr::eOk);
    EXPECT_NEAR(areaOf(*r), 4.0 * area, 1e-12);
    ASSERT_EQ(r->transformBy(
                  QvGeMatrix3d::mirroring(QvGePlane(QvGePoint3d::kOrigin, QvGeVector3d::kXAxis))),
              Vstr::eOk);
    EXPECT_NEAR(areaOf(*r), 4.0 * area, 1e-12);
    QvDbExtents ext;
    ASSERT_EQ(r->getGeomExtents(ext), Vstr::eOk);
    // Mirrored in x: the stadium (with its arcs' extremes) spans -6..2 in x.
    EXPECT_NEAR(ext.minPoint().x, -6.0, 1e-12);
    EXPECT_NEAR(ext.maxPoint().x, 2.0, 1e-12);
    QvGeMatrix3d shear;
    shear(0, 1) = 0.5;
    EXPECT_EQ(r->transformBy(shear), Vstr::eNotApplicable);
    EXPECT_NEAR(areaOf(*r), 4.0 * area, 1e-12);
}

TEST(RegionFiling, RoundTripAndRefusedStreams) {
    auto r = regionOf(*rectangle(0, 0, 10, 10));
    QvDbCircle circle({5, 5, 0}, QvGeVector3d::kZAxis, 2.0);
    auto disc = regionOf(circle);
    ASSERT_EQ(r->booleanOper(QvDb::kBoolSubtract, disc.get()), Vstr::eOk);

    QvDbMemoryFiler filer;
    ASSERT_EQ(r->dwgOutFields(&filer), Vstr::eOk);
    const std::vector<unsigned char> bytes = filer.buffer();
    filer.rewind();
    QvDbRegion back;
    ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
    EXPECT_NEAR(areaOf(back), areaOf(*r), 1e-12);
    ASSERT_EQ(back.numFaces(), 1);
    EXPECT_TRUE(back.faces()[0].holes[0].circle);

    // Every truncation fails and leaves the region as it was.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        QvDbMemoryFiler in;
        in.setBuffer(std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut));
        QvDbRegion target;
        auto square = regionOf(*rectangle(0, 0, 1, 1));
        ASSERT_EQ(target.booleanOper(QvDb::kBoolUnite, square.get()), Vstr::eOk);
        EXPECT_NE(target.dwgInFields(&in), Vstr::eOk) << cut;
        EXPECT_NEAR(areaOf(target), 1.0, 1e-15) << cut;
    }
    // A face count the stream cannot hold is refused before anything is allocated.
    QvDbMemoryFiler probe;
    ASSERT_EQ(QvDbRegion().dwgOutFields(&probe), Vstr::eOk);
    std::vector<unsigned char> corrupt = probe.buffer();
    ASSERT_GE(corrupt.size(), 4u);
    for (std::size_t i = corrupt.size() - 4; i < corrupt.size(); ++i) corrupt[i] = 0xFF;
    QvDbMemoryFiler in;
    in.setBuffer(corrupt);
    QvDbRegion target;
    EXPECT_NE(target.dwgInFields(&in), Vstr::eOk);
    EXPECT_TRUE(target.isNull());

    // Numbers that are not finite are refused.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QvDbRegion poisoned;
    QvDbRegion::Face bad;
    bad.outer.vertices = {{{0, 0}, 0}, {{1, 0}, nan}, {{1, 1}, 0}};
    poisoned.setContent(QvGePoint3d::kOrigin, QvGeVector3d::kXAxis, QvGeVector3d::kYAxis, {bad});
    QvDbMemoryFiler nanFiler;
    ASSERT_EQ(poisoned.dwgOutFields(&nanFiler), Vstr::eOk);
    nanFiler.rewind();
    QvDbRegion refused;
    EXPECT_NE(refused.dwgInFields(&nanFiler), Vstr::eOk);
    EXPECT_TRUE(refused.isNull());
    auto unit = regionOf(*rectangle(0, 0, 1, 1));
    EXPECT_EQ(unit->booleanOper(QvDb::kBoolUnite, &poisoned), Vstr::eInvalidInput);
    EXPECT_NEAR(areaOf(*unit), 1.0, 1e-15);

    // A copy is the same region.
    std::unique_ptr<QvRxObject> copy(r->clone());
    const QvDbRegion* copied = QvDbRegion::cast(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_NEAR(areaOf(*copied), areaOf(*r), 1e-12);
}

}  // namespace
