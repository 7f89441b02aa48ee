// Solid bodies swept from cross-sections: along paths, along mitred chains and as host solids.

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <modeler/ovkmodeler.h>
#include <qvhost/db3dsolid.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbents.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dbsymtb.h>
#include <sectionshapes/section.h>
#include <sectionshapes/solidbody.h>
#include <testing/drawing.h>

#include "shapetest.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

ZEFTCrossSection crossOf(std::initializer_list<ZEFTContour> contours) {
    ZEFTSection s;
    for (const ZEFTContour& c : contours) EXPECT_EQ(s.addContour(c), 0);
    ZEFTCrossSection cs;
    (void)cs.addSection(s);
    return cs;
}

ZeFTPath straightPath(const QvGePoint3d& a, const QvGePoint3d& b) {
    ZeFTPath path;
    (void)path.appendVertex(a, 0.0, QvGeVector3d(0, 0, 1));
    (void)path.appendVertex(b, 0.0, QvGeVector3d(0, 0, 1));
    return path;
}

QvArray<QvGePoint3d> chain(std::initializer_list<QvGePoint3d> pts) {
    QvArray<QvGePoint3d> out;
    for (const QvGePoint3d& p : pts) out.append(p);
    return out;
}

void expectInterval(const ZeFTBody& body, const QvGePoint3d& lo, const QvGePoint3d& hi,
                    double tol) {
    const OvkModeler::Interval3d box = body.Interval();
    // The modeller grows its box by its tolerance on every side.
    const double eps = OvkModeler::epsAbs();
    EXPECT_NEAR(box.lower.x + eps, lo.x, tol);
    EXPECT_NEAR(box.lower.y + eps, lo.y, tol);
    EXPECT_NEAR(box.lower.z + eps, lo.z, tol);
    EXPECT_NEAR(box.upper.x - eps, hi.x, tol);
    EXPECT_NEAR(box.upper.y - eps, hi.y, tol);
    EXPECT_NEAR(box.upper.z - eps, hi.z, tol);
}

// An I section 200 x 100 with web 5.6, flanges 8.5 and four root fillets of 12, centred.
ZEFTCrossSection iSection() {
    const double t = -std::tan(kPi / 8.0);
    auto pl = shapetest::polyline({{-50, -100},
                                   {50, -100},
                                   {50, -91.5},
                                   {14.8, -91.5, t},
                                   {2.8, -79.5},
                                   {2.8, 79.5, t},
                                   {14.8, 91.5},
                                   {50, 91.5},
                                   {50, 100},
                                   {-50, 100},
                                   {-50, 91.5},
                                   {-14.8, 91.5, t},
                                   {-2.8, 79.5},
                                   {-2.8, -79.5, t},
                                   {-14.8, -91.5},
                                   {-50, -91.5},
                                   {-50, -100}});
    ZEFTContour c;
    EXPECT_EQ(c.setPolyline(pl.get()), 0);
    return crossOf({c});
}

class SolidBody : public ::testing::Test {
  protected:
    // 100 wide (section x), 50 high (section y), centred.
    ZEFTCrossSection rect = crossOf({shapetest::rectangle(-50, -25, 50, 25)});
    // A square 100 x 100, centred.
    ZEFTCrossSection square = crossOf({shapetest::rectangle(-50, -50, 50, 50)});
    ZEFT3DPresenter presenter;
};

}  // namespace

TEST_F(SolidBody, CountsAndCopies) {
    EXPECT_EQ(presenter.getSlices(), 32);
    EXPECT_EQ(presenter.getPathSlices(), 32);
    struct Case {
        int n;
        bool accepted;
    };
    for (const Case c : {Case{3, false}, Case{4, true}, Case{-1, false}, Case{64, true}}) {
        ZEFT3DPresenter p;
        EXPECT_EQ(p.setSlices(c.n), c.accepted) << c.n;
        EXPECT_EQ(p.setPathSlices(c.n), c.accepted) << c.n;
        EXPECT_EQ(p.getSlices(), c.accepted ? c.n : 32);
        EXPECT_EQ(p.getPathSlices(), c.accepted ? c.n : 32);
    }
    ASSERT_TRUE(presenter.setSlices(12));
    ZEFT3DPresenter copy(presenter);
    EXPECT_TRUE(copy == presenter);
    ASSERT_TRUE(copy.setPathSlices(8));
    EXPECT_TRUE(copy != presenter);
}

TEST_F(SolidBody, RefusalsLeaveAnEmptyBody) {
    ZeFTBody body;
    body.CreateBox(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 1, 1));
    // Nothing attached.
    EXPECT_FALSE(presenter.createBody(body, straightPath({0, 0, 0}, {0, 0, 10}), {0, 1, 0}));
    EXPECT_TRUE(body.isNull());
    EXPECT_FALSE(presenter.extrudeBody(body, chain({{0, 0, 0}, {10, 0, 0}}), {0, 1, 0}));
    ASSERT_TRUE(presenter.attachSection(&rect));
    // A path without a start direction, a path of one vertex, a chain that cleans to a point.
    body.CreateBox(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 1, 1));
    EXPECT_FALSE(presenter.createBody(body, straightPath({5, 5, 5}, {5, 5, 5}), {0, 1, 0}));
    EXPECT_TRUE(body.isNull());
    ZeFTPath single;
    (void)single.appendVertex(QvGePoint3d(0, 0, 0), 0.0, QvGeVector3d(0, 0, 1));
    EXPECT_FALSE(presenter.createBody(body, single, {0, 1, 0}));
    EXPECT_FALSE(presenter.extrudeBody(body, chain({{1, 1, 1}, {1, 1, 1}}), {0, 1, 0}));
    EXPECT_TRUE(body.isNull());
    QvDb3dSolid solid;
    EXPECT_FALSE(presenter.createOVKBody(solid, straightPath({5, 5, 5}, {5, 5, 5}), {0, 1, 0}));
    EXPECT_TRUE(solid.isNull());
}

TEST_F(SolidBody, StraightSweepPutsSectionXAlongUp) {
    ASSERT_TRUE(presenter.attachSection(&rect));
    ZeFTBody body;
    ASSERT_TRUE(presenter.createBody(body, straightPath({0, 0, 0}, {0, 0, 1000}), {0, 1, 0}));
    EXPECT_TRUE(body.isValid());
    EXPECT_NEAR(body.Volume(), 100.0 * 50.0 * 1000.0, 1e-6 * 5e6);
    // Section x runs along y, section y along z x up = -x.
    expectInterval(body, {-25, -50, 0}, {25, 50, 1000}, 1e-3);
    EXPECT_EQ(presenter.getTwist(), 0.0);
}

// Fillets must keep their side in both builds: a flipped arc changes the volume.
TEST_F(SolidBody, ArcsOfTheSectionKeepTheirSide) {
    const ZEFTCrossSection cs = iSection();
    const double area = cs.getArea();
    ASSERT_NEAR(area, 2 * 100 * 8.5 + (200 - 17) * 5.6 + (4 - kPi) * 144, 1e-6);
    ASSERT_TRUE(presenter.attachSection(&cs));
    ZeFTBody swept;
    ASSERT_TRUE(presenter.createBody(swept, straightPath({0, 0, 0}, {1000, 0, 0}), {0, 0, 1}));
    EXPECT_TRUE(swept.isValid());
    EXPECT_NEAR(swept.Volume(), area * 1000.0, 1e-4 * area * 1000.0);
    ZeFTBody extruded;
    ASSERT_TRUE(presenter.extrudeBody(extruded, chain({{0, 0, 0}, {1000, 0, 0}}), {0, 0, 1}));
    EXPECT_NEAR(extruded.Volume(), area * 1000.0, 1e-4 * area * 1000.0);
    EXPECT_TRUE(swept.IsEqual(extruded.GetBody(), 1e-3 * area * 1000.0));
}

TEST_F(SolidBody, PlacementAngleIsInDegrees) {
    struct Case {
        const char* name;
        bool ownAngle;
        double angle;
        double halfX;  // world x half extent
        double halfY;
    };
    const Case cases[] = {
        {"own 90", true, 90.0, 50, 25},
        {"override 90", false, 90.0, 50, 25},
        {"own 180", true, 180.0, 25, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZEFTCrossSection cs = rect;
        ZEFT3DPresenter p;
        if (c.ownAngle)
            cs.setAlpha(c.angle);
        ASSERT_TRUE(p.attachSection(&cs));
        if (!c.ownAngle) {
            ASSERT_TRUE(p.setOffset(nullptr, &c.angle));
        }
        ZeFTBody body;
        ASSERT_TRUE(p.createBody(body, straightPath({0, 0, 0}, {0, 0, 100}), {0, 1, 0}));
        expectInterval(body, {-c.halfX, -c.halfY, 0}, {c.halfX, c.halfY, 100}, 1e-3);
    }
}

TEST_F(SolidBody, ArcPathKeepsAreaTimesLength) {
    ASSERT_TRUE(presenter.attachSection(&rect));
    // A half circle of radius 1000 in the xy plane.
    QvArray<QvGePoint3d> pts = chain({{0, 0, 0}, {2000, 0, 0}});
    QvArray<double> bulges;
    bulges.append(1.0);
    ZeFTBody body;
    ASSERT_TRUE(presenter.createBody(body, pts, {0, 0, 1}, bulges, {0, 0, 1}));
    EXPECT_TRUE(body.isValid());
    // Pappus: area times the path length of the centroid, within the faceting of 32 slices.
    const double exact = 5000.0 * kPi * 1000.0;
    EXPECT_NEAR(body.Volume(), exact, 0.01 * exact);
    // The arc bulges to the right of its chord (counter-clockwise about +z): towards -y.
    EXPECT_LT(body.Interval().lower.y, -900.0);
    EXPECT_LT(body.Interval().upper.y, 60.0);
}

TEST_F(SolidBody, SpiralTwistFollowsTheTurn) {
    ASSERT_TRUE(presenter.attachSection(&rect));
    double twists[2] = {0.0, 0.0};
    for (int k = 0; k < 2; ++k) {
        ZeFTPath path;
        ASSERT_EQ(path.setSpiral(QvGePoint3d(0, 0, 0), QvGeVector3d(0, 0, 1),
                                 QvGePoint3d(2000, 0, 0), k == 0 ? 2 * kPi : -2 * kPi, 3000.0),
                  Vstr::eOk);
        ASSERT_TRUE(path.isSpiral());
        ZeFTBody body;
        ASSERT_TRUE(presenter.createBody(body, path, {0, 0, 1}));
        EXPECT_FALSE(body.isNull());
        twists[k] = presenter.getTwist();
    }
    EXPECT_GT(twists[0], 0.0);
    EXPECT_LT(twists[1], 0.0);
    EXPECT_NEAR(twists[0], -twists[1], 1e-12);
}

TEST_F(SolidBody, MitredLCornerKeepsItsVolume) {
    ASSERT_TRUE(presenter.attachSection(&square));
    ZeFTBody body;
    ASSERT_TRUE(
        presenter.extrudeBody(body, chain({{0, 0, 0}, {1000, 0, 0}, {1000, 800, 0}}), {0, 0, 1}));
    EXPECT_TRUE(body.isValid());
    // A centred section mitred at a right angle: area times the centre line's length.
    EXPECT_NEAR(body.Volume(), 1e4 * 1800.0, 1e-6 * 1.8e7);
    expectInterval(body, {0, -50, -50}, {1050, 800, 50}, 1e-3);
}

TEST_F(SolidBody, ClosedSquareFrameIsMitredAllRound) {
    ASSERT_TRUE(presenter.attachSection(&square));
    ZeFTBody body;
    ASSERT_TRUE(presenter.extrudeBody(
        body, chain({{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}, {0, 3000, 0}, {0, 0, 0}}),
        {0, 0, 1}));
    EXPECT_TRUE(body.isValid());
    EXPECT_NEAR(body.Volume(), 1e4 * 12000.0, 1e-6 * 1.2e8);
    // The start corner too: nothing sticks out beyond the outer square.
    expectInterval(body, {-50, -50, -50}, {3050, 3050, 50}, 1e-3);
}

TEST_F(SolidBody, CollinearPointsAndStraightRunsChangeNothing) {
    ASSERT_TRUE(presenter.attachSection(&rect));
    ZeFTBody plain;
    ZeFTBody extra;
    ASSERT_TRUE(
        presenter.extrudeBody(plain, chain({{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}}), {0, 0, 1}));
    ASSERT_TRUE(presenter.extrudeBody(
        extra, chain({{0, 0, 0}, {0, 0, 0}, {400, 0, 0}, {1000, 0, 0}, {1000, 500, 0}}),
        {0, 0, 1}));
    EXPECT_NEAR(plain.Volume(), extra.Volume(), 1e-6 * plain.Volume());
    EXPECT_TRUE(plain.IsEqual(extra.GetBody(), 1e-3));

    // A closed chain starting in the middle of a side loses that joint.
    ZeFTBody mid;
    ZeFTBody corner;
    ASSERT_TRUE(presenter.extrudeBody(
        mid,
        chain({{500, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}, {0, 0, 0}, {500, 0, 0}}),
        {0, 0, 1}));
    ASSERT_TRUE(presenter.extrudeBody(
        corner, chain({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}, {0, 0, 0}}),
        {0, 0, 1}));
    EXPECT_NEAR(mid.Volume(), corner.Volume(), 1e-6 * corner.Volume());
}

// A tube: the outer surface carries the outer mark, the inner surface the inner mark and the
// end caps the default colour.
TEST_F(SolidBody, FaceMarksOnSidesOnly) {
    const ZEFTCrossSection tube =
        crossOf({shapetest::circle(0, 0, 50), shapetest::circle(0, 0, 40, true)});
    ASSERT_TRUE(presenter.attachSection(&tube));
    ASSERT_TRUE(presenter.setOuterMark(0x10000));
    ASSERT_TRUE(presenter.setInnerMark(0x20000));
    const OvkModeler::Color base = OvkModeler::gDefaultColor;
    struct Build {
        const char* name;
        bool chain;
    };
    for (const Build b : {Build{"sweep", false}, Build{"chain", true}}) {
        SCOPED_TRACE(b.name);
        ZeFTBody body;
        const bool built =
            b.chain ? presenter.extrudeBody(body, chain({{0, 0, 0}, {0, 0, 500}}), {0, 1, 0})
                    : presenter.createBody(body, straightPath({0, 0, 0}, {0, 0, 500}), {0, 1, 0});
        ASSERT_TRUE(built);
        ASSERT_TRUE(body.isValid());
        EXPECT_NEAR(body.Volume(), kPi * (2500 - 1600) * 500, 0.02 * kPi * 900 * 500);
        int caps = 0;
        int outer = 0;
        int inner = 0;
        for (OvkModeler::Face* f = body.GetBody().faceList(); f != nullptr; f = f->next()) {
            double area = 0.0;
            OvkModeler::Point3d c;
            f->massProperties(area, c);
            const double r = std::hypot(c.x, c.y);
            if (std::fabs(f->plane().normal().z) > 0.999) {
                EXPECT_EQ(f->color(), base);
                ++caps;
            } else if (r > 45.0) {
                EXPECT_EQ(f->color(), 0x10000u | base);
                ++outer;
            } else {
                EXPECT_EQ(f->color(), 0x20000u | base);
                ++inner;
            }
        }
        EXPECT_GE(caps, 2);
        EXPECT_GT(outer, 0);
        EXPECT_GT(inner, 0);
    }
}

class HostSolid : public vxtest::DrawingTest {
  protected:
    ZEFTCrossSection rect = crossOf({shapetest::rectangle(-50, -25, 50, 25)});
    ZEFT3DPresenter presenter;

    // The entities of the path block, or none when it is missing.
    std::vector<QvDbObjectId> blockEntities() {
        QvDbBlockTable* table = nullptr;
        if (db()->getBlockTable(table, QvDb::kForRead) != Vstr::eOk)
            return {};
        QvDbBlockTableRecord* record = nullptr;
        const Vstr::ErrorStatus es =
            table->getAt(ZEFT3DPresenter::kPathBlockName, record, QvDb::kForRead);
        (void)table->close();
        if (es != Vstr::eOk || record == nullptr)
            return {};
        const QvDbObjectIdArray ids = record->entityIds();
        (void)record->close();
        return std::vector<QvDbObjectId>(ids.begin(), ids.end());
    }
};

TEST_F(HostSolid, StraightPathExtrudesTheRegion) {
    ASSERT_TRUE(presenter.attachSection(&rect));
    QvDb3dSolid solid;
    ASSERT_TRUE(presenter.createOVKBody(solid, straightPath({0, 0, 0}, {0, 0, 1000}), {0, 1, 0}));
    double volume = 0.0;
    ASSERT_EQ(solid.getVolume(volume), Vstr::eOk);
    EXPECT_NEAR(volume, 5e6, 1e-6 * 5e6);
    QvDbExtents ext;
    ASSERT_EQ(solid.getGeomExtents(ext), Vstr::eOk);
    EXPECT_NEAR(ext.maxPoint().y, 50.0, 1e-6);
    EXPECT_NEAR(ext.maxPoint().x, 25.0, 1e-6);
    EXPECT_TRUE(blockEntities().empty());
}

TEST_F(HostSolid, PlanarArcPathGoesThroughThePathBlock) {
    ASSERT_TRUE(presenter.attachSection(&rect));
    // A quarter circle of radius 1000 in the xz plane, from the origin.
    const QvGeVector3d normal(0, -1, 0);
    ZeFTPath path;
    (void)path.appendVertex(QvGePoint3d(0, 0, 0), std::tan(kPi / 8), normal);
    (void)path.appendVertex(QvGePoint3d(1000, 0, 1000), 0.0, normal);
    QvDb3dSolid solid;
    ASSERT_TRUE(presenter.createOVKBody(solid, path, {0, 1, 0}));
    double volume = 0.0;
    ASSERT_EQ(solid.getVolume(volume), Vstr::eOk);
    const double exact = 5000.0 * kPi / 2 * 1000.0;
    EXPECT_NEAR(volume, exact, 0.01 * exact);

    const std::vector<QvDbObjectId> ids = blockEntities();
    ASSERT_EQ(ids.size(), 1u);
    {
        QvDbObjectPointer<QvDbPolyline> pl(ids[0], QvDb::kForRead);
        ASSERT_EQ(pl.openStatus(), Vstr::eOk);
        ASSERT_EQ(pl->numVerts(), 2u);
        for (unsigned i = 0; i < 2; ++i) {
            QvGePoint3d p;
            ASSERT_EQ(pl->getPointAt(i, p), Vstr::eOk);
            EXPECT_TRUE(p.isEqualTo(path[static_cast<int>(i)].point, QvGeTol(1e-9, 1e-9)));
        }
        double bulge = 0.0;
        ASSERT_EQ(pl->getBulgeAt(0, bulge), Vstr::eOk);
        // The polyline's normal may be the path's or its opposite; the arc is the same.
        QvGeVector3d plNormal = pl->normal();
        EXPECT_TRUE(plNormal.isParallelTo(normal));
        EXPECT_NEAR(bulge * plNormal.dotProduct(normal), std::tan(kPi / 8), 1e-12);
        QvGePoint3d mid;
        ASSERT_EQ(pl->getPointAtParam(0.5, mid), Vstr::eOk);
        QvGePoint3d pathMid;
        ASSERT_EQ(path.getPointAtParam(0.5, pathMid), Vstr::eOk);
        EXPECT_TRUE(mid.isEqualTo(pathMid, QvGeTol(1e-6, 1e-6)));
    }

    // A second call reuses the block's polyline for another path.
    ZeFTPath other;
    (void)other.appendVertex(QvGePoint3d(0, 0, 0), -std::tan(kPi / 8), QvGeVector3d(0, 0, 1));
    (void)other.appendVertex(QvGePoint3d(500, 500, 0), 0.0, QvGeVector3d(0, 0, 1));
    (void)other.appendVertex(QvGePoint3d(500, 1500, 0), 0.0, QvGeVector3d(0, 0, 1));
    QvDb3dSolid second;
    ASSERT_TRUE(presenter.createOVKBody(second, other, {0, 0, 1}));
    const std::vector<QvDbObjectId> again = blockEntities();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], ids[0]);
    QvDbObjectPointer<QvDbPolyline> pl(again[0], QvDb::kForRead);
    ASSERT_EQ(pl.openStatus(), Vstr::eOk);
    EXPECT_EQ(pl->numVerts(), 3u);
    QvGePoint3d p;
    ASSERT_EQ(pl->getPointAt(2, p), Vstr::eOk);
    EXPECT_TRUE(p.isEqualTo(QvGePoint3d(500, 1500, 0), QvGeTol(1e-9, 1e-9)));
}

TEST_F(HostSolid, NonPlanarPathIsBuiltPieceByPiece) {
    ASSERT_TRUE(presenter.attachSection(&rect));
    ZeFTPath path;
    const QvGeVector3d n(0, 0, 1);
    (void)path.appendVertex(QvGePoint3d(0, 0, 0), 0.0, n);
    (void)path.appendVertex(QvGePoint3d(1000, 0, 0), 0.0, n);
    (void)path.appendVertex(QvGePoint3d(1000, 1000, 0), 0.0, n);
    (void)path.appendVertex(QvGePoint3d(1000, 1000, 1000), 0.0, n);
    QvDb3dSolid solid;
    ASSERT_TRUE(presenter.createOVKBody(solid, path, {0, 0, 1}));
    double volume = 0.0;
    ASSERT_EQ(solid.getVolume(volume), Vstr::eOk);
    // Three legs mitred at two right-angle corners: close to area times length.
    EXPECT_NEAR(volume, 5000.0 * 3000.0, 0.05 * 5000.0 * 3000.0);
    EXPECT_TRUE(solid.isValidSolid());
}
