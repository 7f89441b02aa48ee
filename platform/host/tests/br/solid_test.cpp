// Host solids: extrusions and sweeps of regions, slices, Booleans and filing.

#include <qvhost/db3dsolid.h>
#include <qvhost/dbents.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbregion.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = QvGe::kPi;

std::unique_ptr<QvDbRegion> regionOf(const QvDbEntity& curve) {
    QvDbVoidPtrArray in, out;
    in.append(const_cast<QvDbEntity*>(&curve));
    EXPECT_EQ(QvDbRegion::createFromCurves(in, out), Vstr::eOk);
    return std::unique_ptr<QvDbRegion>(out.length() == 1 ? static_cast<QvDbRegion*>(out[0])
                                                         : nullptr);
}

std::unique_ptr<QvDbRegion> rectangle(double x0, double y0, double x1, double y1) {
    QvDbPolyline pl;
    const QvGePoint2d pts[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (const auto& p : pts) EXPECT_EQ(pl.addVertexAt(pl.numVerts(), p), Vstr::eOk);
    EXPECT_EQ(pl.setClosed(true), Vstr::eOk);
    return regionOf(pl);
}

double volumeOf(const QvDb3dSolid& s) {
    double v = -1.0;
    EXPECT_EQ(s.getVolume(v), Vstr::eOk);
    return v;
}

// Area of the faceted circle: 64 chords to the turn, their ends on the circle.
double facetedDisc(double r) {
    const int n = QvDb3dSolid::kChordsPerTurn;
    return 0.5 * n * r * r * std::sin(2.0 * kPi / n);
}

TEST(SolidExtrude, VolumesOfRegionsWithHolesAndArcs) {
    struct Case {
        const char* name;
        std::unique_ptr<QvDbRegion> region;
        double height;
        double volume;
    };
    std::vector<Case> cases;
    cases.push_back({"box", rectangle(0, 0, 4, 3), 5.0, 60.0});
    cases.push_back({"downwards", rectangle(0, 0, 4, 3), -5.0, 60.0});
    QvDbCircle circle({0, 0, 0}, QvGeVector3d::kZAxis, 10.0);
    cases.push_back({"cylinder", regionOf(circle), 2.0, 2.0 * facetedDisc(10.0)});
    auto holed = rectangle(-20, -20, 20, 20);
    auto disc = regionOf(circle);
    EXPECT_EQ(holed->booleanOper(QvDb::kBoolSubtract, disc.get()), Vstr::eOk);
    cases.push_back({"plate with a hole", std::move(holed), 1.0, 1600.0 - facetedDisc(10.0)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvDb3dSolid solid;
        ASSERT_EQ(solid.extrude(c.region.get(), c.height), Vstr::eOk);
        EXPECT_NEAR(volumeOf(solid), c.volume, 1e-9 * c.volume);
        EXPECT_TRUE(solid.isValidSolid());
    }
    // Refusals leave the solid as it was.
    QvDb3dSolid solid;
    auto r = rectangle(0, 0, 1, 1);
    ASSERT_EQ(solid.extrude(r.get(), 1.0), Vstr::eOk);
    QvDbRegion empty;
    EXPECT_EQ(solid.extrude(&empty, 1.0), Vstr::eInvalidInput);
    EXPECT_EQ(solid.extrude(r.get(), 0.0), Vstr::eInvalidInput);
    EXPECT_EQ(solid.extrude(nullptr, 1.0), Vstr::eInvalidInput);
    EXPECT_EQ(solid.extrude(r.get(), 1.0, 0.1), Vstr::eNotImplementedYet);
    EXPECT_NEAR(volumeOf(solid), 1.0, 1e-12);
}

TEST(SolidExtrudeAlongPath, StraightAndArcedPaths) {
    // A 2 x 2 square around (50, 0) in the XY plane.
    auto square = rectangle(49, -1, 51, 1);
    QvDbLine straight({50, 0, 0}, {50, 0, 100});
    QvDb3dSolid rod;
    ASSERT_EQ(rod.extrudeAlongPath(square.get(), &straight), Vstr::eOk);
    EXPECT_NEAR(volumeOf(rod), 400.0, 1e-9);
    EXPECT_TRUE(rod.isValidSolid());

    // A quarter turn of radius 50 about the y axis, starting upwards: by Pappus about
    // area * 50 * pi / 2, a little less for the faceting.
    QvDbArc bend({0, 0, 0}, QvGeVector3d(0, -1, 0), 50.0, 0.0, kPi / 2);
    QvGePoint3d start;
    ASSERT_EQ(bend.getStartPoint(start), Vstr::eOk);
    ASSERT_TRUE(start.isEqualTo({50, 0, 0}));
    QvDb3dSolid elbow;
    ASSERT_EQ(elbow.extrudeAlongPath(square.get(), &bend), Vstr::eOk);
    const double pappus = 4.0 * 50.0 * kPi / 2.0;
    EXPECT_NEAR(volumeOf(elbow), pappus, 5e-3 * pappus);
    EXPECT_TRUE(elbow.isValidSolid());

    // A path in the region's plane is refused.
    QvDbLine flat({50, 0, 0}, {80, 0, 0});
    EXPECT_EQ(elbow.extrudeAlongPath(square.get(), &flat), Vstr::eInvalidInput);
    EXPECT_NEAR(volumeOf(elbow), pappus, 5e-3 * pappus);
    QvDbText text;
    EXPECT_EQ(elbow.extrudeAlongPath(square.get(), reinterpret_cast<QvDbCurve*>(&text)),
              Vstr::eInvalidInput);
}

TEST(SolidSliceAndBoolean, HalvesAndUnions) {
    QvDb3dSolid cube;
    ASSERT_EQ(cube.createBox(10, 10, 10), Vstr::eOk);
    std::unique_ptr<QvDb3dSolid> lower;
    ASSERT_EQ(cube.getSlice(QvGePlane(QvGePoint3d(0, 0, 2), QvGeVector3d::kZAxis), true, lower),
              Vstr::eOk);
    EXPECT_NEAR(volumeOf(cube), 300.0, 1e-9);
    ASSERT_NE(lower, nullptr);
    EXPECT_NEAR(volumeOf(*lower), 700.0, 1e-9);
    QvDbExtents ext;
    ASSERT_EQ(cube.getGeomExtents(ext), Vstr::eOk);
    EXPECT_NEAR(ext.minPoint().z, 2.0, 1e-9);

    // Union with the lower part restores the cube; the tool is consumed.
    ASSERT_EQ(cube.booleanOper(QvDb::kBoolUnite, lower.get()), Vstr::eOk);
    EXPECT_NEAR(volumeOf(cube), 1000.0, 1e-9);
    EXPECT_TRUE(lower->isNull());
    EXPECT_TRUE(cube.isValidSolid());

    QvDb3dSolid other;
    ASSERT_EQ(other.createBox(10, 10, 10), Vstr::eOk);
    ASSERT_EQ(other.transformBy(QvGeMatrix3d::translation(QvGeVector3d(5, 0, 0))), Vstr::eOk);
    ASSERT_EQ(cube.booleanOper(QvDb::kBoolUnite, &other), Vstr::eOk);
    EXPECT_NEAR(volumeOf(cube), 1500.0, 1e-9);

    QvDb3dSolid empty;
    QvDb3dSolid box;
    ASSERT_EQ(box.createBox(1, 2, 3), Vstr::eOk);
    ASSERT_EQ(empty.booleanOper(QvDb::kBoolUnite, &box), Vstr::eOk);
    EXPECT_NEAR(volumeOf(empty), 6.0, 1e-12);
    EXPECT_EQ(empty.booleanOper(QvDb::kBoolUnite, nullptr), Vstr::eInvalidInput);
    QvGeMatrix3d shear;
    shear(0, 1) = 0.5;
    EXPECT_EQ(empty.transformBy(shear), Vstr::eNotApplicable);
}

TEST(SolidFiling, RoundTripAndTruncatedStreams) {
    QvDbCircle circle({0, 0, 0}, QvGeVector3d::kZAxis, 3.0);
    auto disc = regionOf(circle);
    QvDb3dSolid solid;
    ASSERT_EQ(solid.extrude(disc.get(), 4.0), Vstr::eOk);
    QvDbMemoryFiler filer;
    ASSERT_EQ(solid.dwgOutFields(&filer), Vstr::eOk);
    const std::vector<unsigned char> bytes = filer.buffer();
    filer.rewind();
    QvDb3dSolid back;
    ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
    EXPECT_NEAR(volumeOf(back), volumeOf(solid), 1e-12);
    EXPECT_EQ(back.numFaces(), solid.numFaces());

    for (std::size_t cut = 0; cut < bytes.size();
         cut += std::max<std::size_t>(1, bytes.size() / 50)) {
        QvDbMemoryFiler in;
        in.setBuffer(std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut));
        QvDb3dSolid target;
        ASSERT_EQ(target.createBox(1, 1, 1), Vstr::eOk);
        EXPECT_NE(target.dwgInFields(&in), Vstr::eOk) << cut;
        EXPECT_NEAR(volumeOf(target), 1.0, 1e-12) << cut;
    }
    std::unique_ptr<QvRxObject> copy(solid.clone());
    ASSERT_NE(QvDb3dSolid::cast(copy.get()), nullptr);
    EXPECT_NEAR(volumeOf(*QvDb3dSolid::cast(copy.get())), volumeOf(solid), 1e-12);
}

}  // namespace
