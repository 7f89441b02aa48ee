// Cross-sections and profile records from host regions.

#include <gtest/gtest.h>
#include <qvhost/dbents.h>
#include <qvhost/dbregion.h>
#include <sectioncatalog/regionsection.h>
#include <sectioncatalog/sectiontext.h>
#include <sectionshapes/pdl.h>
#include <sharedmodel/catalogrecords.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kH = 2, kB = 3, kVY = 16, kVPY = 17, kVZ = 18, kVPZ = 19;

QvDbRegion::Loop Rectangle(double x0, double y0, double x1, double y1) {
    QvDbRegion::Loop loop;
    for (const QvGePoint2d& p :
         {QvGePoint2d(x0, y0), QvGePoint2d(x1, y0), QvGePoint2d(x1, y1), QvGePoint2d(x0, y1)}) {
        loop.vertices.push_back({p, 0.0});
    }
    return loop;
}

// A region in the plane z = 5 (or with its normal turned down), with optional holes.
std::unique_ptr<QvDbRegion> Region(QvDbRegion::Loop outer, std::vector<QvDbRegion::Loop> holes = {},
                                   bool down = false) {
    auto region = std::make_unique<QvDbRegion>();
    QvDbRegion::Face face;
    face.outer = std::move(outer);
    face.holes = std::move(holes);
    region->setContent(QvGePoint3d(0, 0, 5), QvGeVector3d(1, 0, 0),
                       QvGeVector3d(0, down ? -1 : 1, 0), {face});
    return region;
}

class RegionSectionTest : public ::testing::Test {
  protected:
    RegionSectionTest() { (void)m_analyser.attachSection(&m_cs); }
    int Define(const std::vector<QvDbRegion*>& regions, ZEFTDBProfileData* data = nullptr) {
        QvArray<QvDbRegion*> list;
        for (QvDbRegion* r : regions) {
            list.append(r);
        }
        return m_analyser.setDefinition(list, data);
    }

    ZEFTCrossSection m_cs;
    ZEFTRegionAnalyser m_analyser;
};

TEST_F(RegionSectionTest, TouchingRegionsFillTheRecordAndItsScriptRebuildsTheSection) {
    // An angle of two touching legs: 100 x 10 along x, 10 x 90 above its left end.
    auto horizontal = Region(Rectangle(0, 0, 100, 10));
    auto vertical = Region(Rectangle(0, 10, 10, 100));
    ZEFTDBProfileData record;
    record.name = L"kept";
    record.sectionValues[0] = 42.0;  // MASS stays
    ASSERT_EQ(Define({horizontal.get(), vertical.get()}, &record), 0);
    EXPECT_EQ(m_cs.numSections(), 2);

    // Centre of gravity of the angle: area 1900, first moments about the corner.
    const double cx = (1000 * 50 + 900 * 5) / 1900.0;
    const double cy = (1000 * 5 + 900 * 55) / 1900.0;
    EXPECT_NEAR(m_analyser.getPlane().pointOnPlane().x, cx, 1e-9);
    EXPECT_NEAR(m_analyser.getPlane().pointOnPlane().y, cy, 1e-9);
    EXPECT_NEAR(m_analyser.getPlane().pointOnPlane().z, 5, 1e-9);

    EXPECT_NEAR(record.sectionValues[kB], 100, 1e-9);
    EXPECT_NEAR(record.sectionValues[kH], 100, 1e-9);
    EXPECT_NEAR(record.sectionValues[kVPY], cx, 1e-9);
    EXPECT_NEAR(record.sectionValues[kVY] + record.sectionValues[kVPY], 100, 1e-9);
    EXPECT_NEAR(record.sectionValues[kVPZ], cy, 1e-9);
    EXPECT_NEAR(record.sectionValues[kVZ], 100 - cy, 1e-9);
    EXPECT_EQ(record.sectionValues[0], 42.0);
    EXPECT_EQ(record.name, L"kept");
    EXPECT_EQ(record.shapeType, 0);
    EXPECT_FALSE(record.isSymmetric);
    EXPECT_EQ(record.unitFactor, 1.0);
    EXPECT_EQ(ZEFTKALVOAnalyser::getShapeUnits(record.symbol), L"mm");
    ASSERT_FALSE(record.script.IsEmpty());

    // The stored script and the stored section text both rebuild the same section.
    ZEFTCrossSection fromScript;
    ZEFTPDLAnalyser pdl;
    (void)pdl.attachSection(&fromScript);
    EXPECT_EQ(pdl.setDefinition(record.script), 0);
    ZEFTCrossSection fromText;
    ZEFTKALVOAnalyser text;
    (void)text.attachSection(&fromText);
    EXPECT_EQ(text.setDefinition(record.symbol, 0, 0, 0), 0);
    for (const ZEFTCrossSection* rebuilt : {&fromScript, &fromText}) {
        EXPECT_NEAR(rebuilt->getArea(), 1900, 1e-3);  // the text holds single precision
        QvGePoint2d max, min, max0, min0;
        rebuilt->getGeomExtents(max, min);
        m_cs.getGeomExtents(max0, min0);
        EXPECT_NEAR(max.x, max0.x, 1e-4);
        EXPECT_NEAR(min.y, min0.y, 1e-4);
        EXPECT_TRUE(rebuilt->isEqualTo(m_cs, 0.0, QvGeTol(1e-4, 1e-4)))
            << (rebuilt == &fromScript ? "script" : "text") << " " << rebuilt->numSections() << "\n"
            << record.script << "\n"
            << record.symbol;
    }
}

TEST_F(RegionSectionTest, OverlapsAboveTheToleranceAreRefused) {
    struct Case {
        double overlap;  // height of a 1-wide overlap strip
        int result;
    };
    const Case cases[] = {{1.0, 2}, {0.0005, 0}};
    for (const Case& c : cases) {
        ZEFTCrossSection cs;
        (void)m_analyser.attachSection(&cs);
        auto a = Region(Rectangle(0, 0, 10, 10));
        auto b = Region(Rectangle(9, 10 - c.overlap, 20, 20));
        EXPECT_EQ(Define({a.get(), b.get()}), c.result) << c.overlap;
        EXPECT_EQ(cs.numSections(), c.result == 0 ? 2 : 0);
    }
}

TEST_F(RegionSectionTest, HoleOfACircleIsTwoHalfCircles) {
    QvDbRegion::Loop circle;
    circle.vertices.push_back({QvGePoint2d(60, 50), 1.0});
    circle.circle = true;
    circle.center = QvGePoint2d(50, 50);
    circle.radius = 10;
    auto plate = Region(Rectangle(0, 0, 100, 100), {circle});
    ASSERT_EQ(Define({plate.get()}), 0);
    ASSERT_EQ(m_cs.numSections(), 1);
    ZEFTSection section;
    ASSERT_TRUE(m_cs.getSectionAt(0, section));
    ASSERT_EQ(section.numContours(), 2);
    ZEFTContour hole;
    QvDbPolyline pl;
    ASSERT_TRUE(section.getContourAt(1, hole));
    EXPECT_TRUE(hole.getIsHole());
    ASSERT_TRUE(hole.getPolyline(pl));
    EXPECT_EQ(pl.numVerts(), 3u);  // two half circles, closed explicitly
    EXPECT_NEAR(m_cs.getArea(), 10000 - M_PI * 100, 1e-6);
}

TEST_F(RegionSectionTest, RefusalsLeaveTheCrossSectionAlone) {
    auto up = Region(Rectangle(0, 0, 10, 10));
    auto down = Region(Rectangle(20, 0, 30, 10), {}, true);
    EXPECT_EQ(Define({up.get(), down.get()}), 1);
    EXPECT_EQ(m_cs.numSections(), 0);

    QvDbRegion empty;
    QvDbLine line(QvGePoint3d(0, 0, 0), QvGePoint3d(1, 0, 0));
    QvArray<QvDbEntity*> entities;
    entities.append(&line);
    entities.append(&empty);
    ZEFTDBProfileData record;
    record.symbol = L"unchanged";
    EXPECT_EQ(m_analyser.setDefinition(entities, &record), -1);
    EXPECT_EQ(record.symbol, L"unchanged");
    EXPECT_EQ(Define({}), -1);
    EXPECT_EQ(m_cs.numSections(), 0);
}

TEST_F(RegionSectionTest, ImperialTextWhenMetricIsOff) {
    auto plate = Region(Rectangle(0, 0, 4, 2));
    ZEFTDBProfileData record;
    m_analyser.metric = 0;
    ASSERT_EQ(Define({plate.get()}, &record), 0);
    EXPECT_EQ(ZEFTKALVOAnalyser::getShapeUnits(record.symbol), L"in");
    EXPECT_NEAR(record.sectionValues[kVY], 2, 1e-9);
    EXPECT_NEAR(record.sectionValues[kVZ], 1, 1e-9);

    const ZEFTRegionAnalyser copy(m_analyser);
    EXPECT_EQ(copy.metric, 1);
    EXPECT_TRUE(copy == m_analyser);
}

}  // namespace
