// Bodies from the creator, and from host 3D faces through the single-faces processor.

#include <modeler/ovkmodeler.h>
#include <qvhost/dbents.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dbsymtb.h>
#include <testing/drawing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sharedmodel/bodysolidcreator.h"
#include "solid_fixtures.h"

namespace {

using ZeftSolid::BodySolidCreator;
using ZeftSolid::SingleFacesProcessor;
namespace ovk = OvkModeler;

TEST(BodySolidCreatorMake, CubeOfUnknownNormalsBecomesAValidBody) {
    BodySolidCreator creator(1.0, 0.001);
    bool reverse = false;
    for (const auto& q : solidtest::cubeFaces()) {
        (void)solidtest::addFace(creator, q, reverse);
        reverse = !reverse;
    }
    ovk::Body body;
    ASSERT_TRUE(creator.MakeBody(body));
    EXPECT_EQ(body.faceCount(), 6);
    EXPECT_NEAR(body.volume(), 1000.0, 1e-9);
}

TEST(BodySolidCreatorMake, CornersWithinTheModellerToleranceAreJoined) {
    // A closed shell whose corner (10, 10, 10) comes twice, 5e-7 apart: the creator's own
    // tolerance keeps both, the modeller takes them for one.
    BodySolidCreator creator(1.0, 1e-9);
    creator.SetMergeCoplanarEntities(false);
    const auto faces = solidtest::cubeFaces();
    const QvGePoint3d below(10, 10, 10 - 5e-7);
    for (int i = 0; i < 6; ++i) {
        const auto& q = faces[i];
        if (i == 3)
            (void)solidtest::addFace(creator,
                                     std::vector<QvGePoint3d>{q[0], q[1], below, q[2], q[3]});
        else if (i == 4)
            (void)solidtest::addFace(creator,
                                     std::vector<QvGePoint3d>{q[0], q[1], q[2], q[3], below});
        else
            (void)solidtest::addFace(creator, q);
    }
    ASSERT_EQ(creator.Vertices().size(), 9u);
    ovk::Body body;
    ASSERT_TRUE(creator.MakeBody(body));
    EXPECT_EQ(body.faceCount(), 6);
    EXPECT_EQ(body.vertexCount(), 8);
    EXPECT_NEAR(body.volume(), 1000.0, 1e-4);
}

TEST(BodySolidCreatorMake, CoplanarTrianglesMergeOnlyWhenAsked) {
    for (const bool merge : {true, false}) {
        SCOPED_TRACE(merge);
        BodySolidCreator creator(1.0, 0.001);
        creator.SetMergeCoplanarEntities(merge);
        const auto faces = solidtest::cubeFaces();
        for (int i = 0; i < 6; ++i) {
            if (i != 1) {
                (void)solidtest::addFace(creator, faces[i]);
                continue;
            }
            // The top as two triangles.
            const auto& q = faces[i];
            (void)solidtest::addFace(creator, std::vector<QvGePoint3d>{q[0], q[1], q[2]});
            (void)solidtest::addFace(creator, std::vector<QvGePoint3d>{q[0], q[2], q[3]});
        }
        ovk::Body body;
        ASSERT_TRUE(creator.MakeBody(body));
        EXPECT_EQ(body.faceCount(), merge ? 6 : 7);
    }
}

TEST(BodySolidCreatorMake, EmptyOrOpenOrHoledBoundariesAreNoSolids) {
    {
        // Nothing at all, and polygons that are all dropped: an empty body is no success.
        BodySolidCreator creator(1.0, 0.001);
        ovk::Body body;
        EXPECT_FALSE(creator.MakeBody(body));
        (void)solidtest::addFace(creator, std::vector<QvGePoint3d>{{0, 0, 0}, {1, 0, 0}});
        creator.AddFace(QvGeVector3d(0, 0, 1));  // no outer polygon: skipped
        EXPECT_FALSE(creator.MakeBody(body));
    }
    {
        // An open box, closed only when asked.
        for (const bool close : {false, true}) {
            BodySolidCreator creator(1.0, 0.001);
            creator.SetAddClosingFaces(close);
            const auto faces = solidtest::cubeFaces();
            for (int i = 0; i < 5; ++i) (void)solidtest::addFace(creator, faces[i]);
            ovk::Body body;
            EXPECT_EQ(creator.MakeBody(body), close);
        }
    }
    {
        // A plate whose top has a hole: no bridge is found, the hole is lost and the body is
        // not closed.
        BodySolidCreator creator(1.0, 0.001);
        const auto faces = solidtest::cubeFaces();
        for (const auto& q : faces) {
            ZeftSolid::SolidCreator::Face* f = solidtest::addFace(creator, q);
            if (&q != &faces[1])
                continue;
            ZeftSolid::SolidCreator::Polygon* hole = creator.AddPolygon(f, true);
            for (const QvGePoint3d& p : {QvGePoint3d(3, 3, 10), QvGePoint3d(6, 3, 10),
                                         QvGePoint3d(6, 6, 10), QvGePoint3d(3, 6, 10)})
                (void)creator.AddVertex(hole, p);
        }
        // The hole's walls and bottom.
        const QvGePoint3d h[8] = {{3, 3, 10}, {6, 3, 10}, {6, 6, 10}, {3, 6, 10},
                                  {3, 3, 5},  {6, 3, 5},  {6, 6, 5},  {3, 6, 5}};
        const int walls[5][4] = {
            {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        for (const auto& w : walls)
            (void)solidtest::addFace(creator,
                                     std::vector<QvGePoint3d>{h[w[0]], h[w[1]], h[w[2]], h[w[3]]});
        ovk::Body body;
        EXPECT_FALSE(creator.MakeBody(body));
    }
}

class SingleFacesTest : public vxtest::DrawingTest {
  protected:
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
    QvDbObjectId append(QvDbEntity* entity, QvDbObjectId space) {
        QvDbBlockTableRecord* record = nullptr;
        EXPECT_EQ(qvdbOpenObject(record, space, QvDb::kForWrite), Vstr::eOk);
        QvDbObjectId id;
        EXPECT_EQ(record->appendQvDbEntity(id, entity), Vstr::eOk);
        entity->close();
        record->close();
        return id;
    }
    // The faces of the cube as 3D faces: all six, five, or with the top as two triangles (the
    // fourth corner repeated).
    QvDbObjectId cubeBlock(const wchar_t* name, int faces, bool splitTop) {
        const QvDbObjectId id = block(name);
        const auto quads = solidtest::cubeFaces();
        for (int i = 0; i < faces; ++i) {
            const auto& q = quads[i];
            if (i == 1 && splitTop) {
                (void)append(new QvDbFace(q[0], q[1], q[2], q[2]), id);
                (void)append(new QvDbFace(q[0], q[2], q[3], q[3]), id);
            } else {
                (void)append(new QvDbFace(q[0], q[1], q[2], q[3]), id);
            }
        }
        return id;
    }
};

TEST_F(SingleFacesTest, FacesOfABoxBecomeOneBody) {
    struct Case {
        const char* name;
        int faces;
        bool splitTop;
    };
    const Case cases[] = {{"six faces", 6, false},
                          {"five faces, closed by the processor", 5, false},
                          {"top as two triangles", 6, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring name = L"B" + std::to_wstring(n++);
        const QvDbObjectId record = cubeBlock(name.c_str(), c.faces, c.splitTop);
        // Entities that are no 3D faces and erased faces are skipped.
        (void)append(new QvDbLine(QvGePoint3d(0, 0, 0), QvGePoint3d(5, 5, 5)), record);
        const QvDbObjectId erased =
            append(new QvDbFace(QvGePoint3d(50, 0, 0), QvGePoint3d(60, 0, 0), QvGePoint3d(60, 9, 0),
                                QvGePoint3d(50, 9, 0)),
                   record);
        {
            QvDbObjectPointer<QvDbEntity> e(erased, QvDb::kForWrite);
            ASSERT_EQ(e.openStatus(), Vstr::eOk);
            ASSERT_EQ(e->erase(true), Vstr::eOk);
        }
        SingleFacesProcessor processor;
        ASSERT_TRUE(processor.SetFromBtr(record));
        EXPECT_EQ(processor.FaceIds().size(),
                  static_cast<std::size_t>(c.faces + (c.splitTop ? 1 : 0)));
        ovk::Body body;
        ASSERT_TRUE(processor.MakeBody(body, 1.0));
        EXPECT_EQ(body.faceCount(), 6);
        EXPECT_NEAR(body.volume(), 1000.0, 1e-6);
    }
}

TEST_F(SingleFacesTest, BlockReferenceTransformAndRefusals) {
    const QvDbObjectId record = cubeBlock(L"CUBE", 6, false);
    const QvDbObjectId reference =
        append(new QvDbBlockReference(QvGePoint3d(100, 0, 0), record), db()->currentSpaceId());
    SingleFacesProcessor processor;
    ASSERT_TRUE(processor.SetFromBlockRef(reference, true));
    ovk::Body body;
    ASSERT_TRUE(processor.MakeBody(body, 2.0));
    const ovk::Interval3d box = body.interval(0.0);
    EXPECT_NEAR(box.lower.x, 200.0, 1e-9);  // moved, then scaled
    EXPECT_NEAR(box.upper.x, 220.0, 1e-9);
    EXPECT_NEAR(body.volume(), 8000.0, 1e-6);

    // Ids that cannot be opened as what they should be leave the list as it was.
    const std::size_t before = processor.FaceIds().size();
    EXPECT_FALSE(processor.SetFromBtr(QvDbObjectId()));
    EXPECT_FALSE(processor.SetFromBlockRef(record, false));
    EXPECT_FALSE(processor.SetFromBtr(reference));
    EXPECT_EQ(processor.FaceIds().size(), before);

    for (const double scale : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(scale);
        ovk::Body untouched = ovk::Body::box(ovk::Point3d(), ovk::Vector3d(1, 1, 1));
        EXPECT_FALSE(processor.MakeBody(untouched, scale));
        EXPECT_EQ(untouched.faceCount(), 6);
    }
    // Face ids that are not 3D faces contribute nothing: an empty body is no success.
    SingleFacesProcessor wrong;
    wrong.SetFacesIds({reference, QvDbObjectId()});
    EXPECT_FALSE(wrong.MakeBody(body, 1.0));
}

}  // namespace
