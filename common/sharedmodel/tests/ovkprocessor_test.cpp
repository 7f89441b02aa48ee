// Host 3D solids into bodies: one conversion per face mesh, retries at finer tolerances, and the
// body generator's forms over solids, faces and block references.

#include <modeler/ovkmodeler.h>
#include <qvhost/brmesh.h>
#include <qvhost/db3dsolid.h>
#include <qvhost/dbents.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dbsymtb.h>
#include <testing/drawing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "sharedmodel/bodygenerator.h"
#include "sharedmodel/gebody.h"
#include "sharedmodel/ovkprocessor.h"

namespace {

using ZeftSolid::BodyGenerator;
using ZeftSolid::OvkProcessor;
namespace ovk = OvkModeler;

// Records the distance tolerance of every conversion while it lives.
class ConversionLog {
  public:
    ConversionLog() {
        OvkProcessor::SetConversionObserver([this](double tol, bool ok) {
            m_runs.push_back({tol, ok});
        });
    }
    ~ConversionLog() {
        OvkProcessor::SetConversionObserver(nullptr);
        QvBrMeshTesting::clearGap();
    }
    struct Run {
        double tol;
        bool ok;
    };
    const std::vector<Run>& runs() const { return m_runs; }

  private:
    std::vector<Run> m_runs;
};

class SolidConversionTest : public vxtest::DrawingTest {
  protected:
    QvDbObjectId append(QvDbEntity* entity, QvDbObjectId space = QvDbObjectId()) {
        if (space.isNull())
            space = db()->currentSpaceId();
        QvDbBlockTableRecord* record = nullptr;
        EXPECT_EQ(qvdbOpenObject(record, space, QvDb::kForWrite), Vstr::eOk);
        QvDbObjectId id;
        EXPECT_EQ(record->appendQvDbEntity(id, entity), Vstr::eOk);
        entity->close();
        record->close();
        return id;
    }
    QvDbObjectId cylinder(double r, double h, QvDbObjectId space = QvDbObjectId(),
                          QvGeVector3d at = QvGeVector3d()) {
        auto* s = new QvDb3dSolid();
        EXPECT_EQ(s->createFrustum(h, r, r, r), Vstr::eOk);
        EXPECT_EQ(s->transformBy(QvGeMatrix3d::translation(at)), Vstr::eOk);
        return append(s, space);
    }
    QvDbObjectId box(double x, double y, double z) {
        auto* s = new QvDb3dSolid();
        EXPECT_EQ(s->createBox(x, y, z), Vstr::eOk);
        return append(s);
    }
    QvDbObjectId block(const wchar_t* name) {
        QvDbBlockTable* table = nullptr;
        EXPECT_EQ(db()->getBlockTable(table, QvDb::kForWrite), Vstr::eOk);
        auto* record = new QvDbBlockTableRecord();
        EXPECT_EQ(record->setName(name), Vstr::eOk);
        QvDbObjectId id;
        EXPECT_EQ(table->add(id, record), Vstr::eOk);
        record->close();
        table->close();
        return id;
    }
    // The three faces of a corner at p (triangles, fourth corner repeated).
    void corner(QvDbObjectId space, const QvGePoint3d& p, int faces) {
        const QvGePoint3d x = p + QvGeVector3d(10, 0, 0), y = p + QvGeVector3d(0, 10, 0),
                          z = p + QvGeVector3d(0, 0, 10);
        const QvGePoint3d tris[3][3] = {{p, y, x}, {p, x, z}, {p, z, y}};
        for (int i = 0; i < faces; ++i)
            (void)append(new QvDbFace(tris[i][0], tris[i][1], tris[i][2], tris[i][2]), space);
    }
};

TEST_F(SolidConversionTest, CylinderWithTheDefaultToleranceConvertsOnce) {
    const QvDbObjectId id = cylinder(50.0, 200.0);
    ConversionLog log;
    BodyGenerator generator;
    generator.Set(id);
    ovk::Body body;
    ASSERT_TRUE(generator.MakeBody(body, 1.0));
    ASSERT_EQ(log.runs().size(), 1u);
    EXPECT_NEAR(log.runs()[0].tol, 24.563, 5e-4);
    EXPECT_EQ(body.faceCount(), 32 + 2);
    const double n = 32;
    EXPECT_NEAR(body.volume(), 200.0 * 0.5 * n * 2500.0 * std::sin(2 * M_PI / n), 1e-6);
}

TEST_F(SolidConversionTest, RetriesAtAThirdOfTheDistanceToleranceForCurvedSolids) {
    struct Case {
        const char* name;
        bool cylinder;
        double gapAbove;
        std::size_t conversions;
        double lastTol;
        bool ok;
    };
    const Case cases[] = {
        {"cylinder, gaps at every tolerance", true, 0.0, 9, 0.003744, false},
        {"cylinder, gaps above 1", true, 1.0, 4, 0.9098, true},
        {"box: planar faces are never retried", false, 0.0, 1, 24.563, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QvDbObjectId id = c.cylinder ? cylinder(50.0, 200.0) : box(100, 100, 100);
        ConversionLog log;
        QvBrMeshTesting::setGapAbove(c.gapAbove);
        BodyGenerator generator;
        generator.Set(id);
        ovk::Body body;
        EXPECT_EQ(generator.MakeBody(body, 1.0), c.ok);
        ASSERT_EQ(log.runs().size(), c.conversions);
        for (std::size_t i = 1; i < log.runs().size(); ++i)
            EXPECT_NEAR(log.runs()[i].tol, log.runs()[i - 1].tol / 3.0, 1e-12);
        EXPECT_NEAR(log.runs().back().tol, c.lastTol, 5e-5 * c.lastTol + 1e-7);
    }
}

TEST_F(SolidConversionTest, ProcessorSettingsAndRefusals) {
    const QvDbObjectId id = cylinder(50.0, 200.0);
    {
        // Fixed: no retries.
        ConversionLog log;
        QvBrMeshTesting::setGapAbove(0.0);
        OvkProcessor processor(id);
        processor.SetApproxDistanceTol(5.0);
        processor.SetApproxFixed(true);
        ovk::Body body;
        EXPECT_FALSE(processor.MakeBody(body, 1.0));
        EXPECT_EQ(log.runs().size(), 1u);
    }
    {
        // No distance tolerance (gaps while unbounded): the first retry uses a sixtieth of the
        // diagonal, and closes.
        ConversionLog log;
        QvBrMeshTesting::setGapAbove(1e9);
        OvkProcessor processor(id);
        ovk::Body body;
        EXPECT_TRUE(processor.MakeBody(body, 1.0));
        ASSERT_EQ(log.runs().size(), 2u);
        EXPECT_EQ(log.runs()[0].tol, 0.0);
        EXPECT_NEAR(log.runs()[1].tol, std::sqrt(100.0 * 100 * 2 + 200.0 * 200) / 60.0, 1e-9);
    }
    {
        ConversionLog log;
        OvkProcessor processor(id);
        ovk::Body body;
        for (const double scale : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()})
            EXPECT_FALSE(processor.MakeBody(body, scale));
        EXPECT_TRUE(log.runs().empty());
        // A transform and a scale: the body is moved, then scaled.
        ASSERT_TRUE(
            processor.MakeBody(body, QvGeMatrix3d::translation(QvGeVector3d(1000, 0, 0)), 2.0));
        const ovk::Interval3d box = body.interval(0.0);
        EXPECT_NEAR(box.lower.x, 1900.0, 1e-6);
        EXPECT_NEAR(box.upper.z, 200.0, 1e-6);
    }
    // An id that is no solid gives no face: no body.
    OvkProcessor none(db()->currentSpaceId());
    ovk::Body body;
    EXPECT_FALSE(none.MakeBody(body, 1.0));
}

TEST_F(SolidConversionTest, SolidFromAModellerBodyWithAHole) {
    ovk::Body plate = ovk::Body::box(ovk::Point3d(0, 0, 0), ovk::Vector3d(10, 10, 1));
    plate -= ovk::Body::box(ovk::Point3d(4, 4, -1), ovk::Vector3d(2, 2, 3));
    auto* solid = new QvDb3dSolid();
    ASSERT_EQ(solid->createFromBody(plate), Vstr::eOk);
    EXPECT_EQ(solid->createFromBody(ovk::Body()), Vstr::eInvalidInput);
    const QvDbObjectId id = append(solid);
    OvkProcessor processor(id);
    ovk::Body body;
    ASSERT_TRUE(processor.MakeBody(body, 1.0));
    EXPECT_EQ(body.faceCount(), plate.faceCount());
    EXPECT_NEAR(body.volume(), 96.0, 1e-9);
}

TEST_F(SolidConversionTest, BlockReferenceOfSolidsAndFaces) {
    // The two faces lie within the cylinder's extents.
    const QvDbObjectId withTwo = block(L"TWO");
    (void)cylinder(20.0, 40.0, withTwo);
    corner(withTwo, QvGePoint3d(-5, -5, -5), 2);
    const QvDbObjectId withThree = block(L"THREE");
    (void)cylinder(5.0, 20.0, withThree);
    corner(withThree, QvGePoint3d(300, 0, 0), 3);
    const QvDbObjectId refTwo = append(new QvDbBlockReference(QvGePoint3d(1000, 2000, 0), withTwo));
    const QvDbObjectId refThree =
        append(new QvDbBlockReference(QvGePoint3d(1000, 2000, 0), withThree));

    BodyGenerator generator;
    generator.Set(refTwo);
    ovk::Body body;
    ASSERT_TRUE(generator.MakeBody(body, 1.0));
    // The two faces are ignored; the cylinder lies around the origin (its extents' centre).
    const ovk::Interval3d box = body.interval(0.0);
    EXPECT_NEAR(box.mid().x, 0.0, 1e-6);
    EXPECT_NEAR(box.mid().y, 0.0, 1e-6);
    EXPECT_NEAR(box.mid().z, 0.0, 1e-6);
    ZeftGe::MultiBody bodies;
    ASSERT_TRUE(generator.MakeBody(bodies, 1.0));
    EXPECT_EQ(bodies.BodyCount(), 1);

    generator.Set(refThree);
    ASSERT_TRUE(generator.MakeBody(bodies, 1.0));
    ASSERT_EQ(bodies.BodyCount(), 2);
    EXPECT_TRUE(bodies.IsValid());
    // One body: the corner, far from the cylinder, is united with it.
    ASSERT_TRUE(generator.MakeBody(body, 1.0));
    EXPECT_NEAR(
        body.volume(),
        bodies.GetBody(0)->OvkModelerBody().volume() + bodies.GetBody(1)->OvkModelerBody().volume(),
        1e-6);
    std::vector<std::unique_ptr<ovk::Body>> list;
    ASSERT_TRUE(generator.MakeBody(list, 1.0));
    EXPECT_EQ(list.size(), 2u);

    // An entity that is neither a solid nor a block reference.
    generator.Set(append(new QvDbLine(QvGePoint3d(0, 0, 0), QvGePoint3d(1, 1, 1))));
    EXPECT_FALSE(generator.MakeBody(body, 1.0));
    EXPECT_TRUE(generator.MakeBody(bodies, 1.0));
    EXPECT_EQ(bodies.BodyCount(), 0);
    EXPECT_TRUE(generator.MakeBody(list, 1.0));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(generator.MakeBody(body, 0.0));
    EXPECT_FALSE(generator.MakeBody(bodies, -1.0));
}

}  // namespace
