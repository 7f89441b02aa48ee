// Solid hatches and dimension arrow blocks.

#include <qvhost/dbdatabase.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbhatch.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/dmutil.h>
#include <qvhost/gearc3d.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/girecord.h>
#include <testing/drawing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;

std::unique_ptr<QvDbHatch> squareHatch(double bulge = 0.0) {
    auto hatch = std::make_unique<QvDbHatch>();
    QvGePoint2dArray vertices;
    QvGeDoubleArray bulges;
    for (const QvGePoint2d& p :
         {QvGePoint2d(0, 0), QvGePoint2d(2, 0), QvGePoint2d(2, 2), QvGePoint2d(0, 2)}) {
        vertices.append(p);
        bulges.append(0.0);
    }
    bulges[0] = bulge;
    EXPECT_EQ(hatch->appendLoop(QvDbHatch::kExternal, vertices, bulges), Vstr::eOk);
    EXPECT_EQ(hatch->evaluateHatch(), Vstr::eOk);
    return hatch;
}

TEST(QvDbHatch, LoopsAreCheckedAndDrawnFilled) {
    QvDbHatch hatch;
    const QvGeLineSeg3d line({0, 0, 0}, {1, 0, 0});
    const QvGeCircArc3d arc({0, 0, 0}, QvGeVector3d::kZAxis, 1.0);
    const QvGeLine3d infinite({0, 0, 0}, QvGeVector3d(1, 0, 0));
    EXPECT_EQ(hatch.appendLoop(0, {&line}, {QvDbHatch::kCirArc}), Vstr::eInvalidInput);
    EXPECT_EQ(hatch.appendLoop(0, {&infinite}, {QvDbHatch::kLine}), Vstr::eInvalidInput);
    EXPECT_EQ(hatch.appendLoop(0, {&line}, {}), Vstr::eInvalidInput);
    EXPECT_EQ(hatch.appendLoop(0, {&arc}, {QvDbHatch::kCirArc}), Vstr::eOk);
    EXPECT_EQ(hatch.evaluateHatch(), Vstr::eOk);
    EXPECT_TRUE(hatch.isSolidFill());

    QvGiRecording recording;
    QvGiRecordingWorldDraw draw(recording);
    draw.draw(&hatch);
    ASSERT_EQ(recording.count(QvGiPrimitive::kPolygon), 1);
    EXPECT_EQ(recording[0].traits.fillType, kQvGiFillAlways);
    QvDbExtents extents;
    ASSERT_EQ(hatch.getGeomExtents(extents), Vstr::eOk);
    EXPECT_NEAR(extents.minPoint().x, -1.0, 1e-9);
    EXPECT_NEAR(extents.maxPoint().y, 1.0, 1e-3);

    QvDbHatch empty;
    EXPECT_EQ(empty.appendLoop(0, std::vector<const QvGeCurve3d*>(), std::vector<Qv::Int32>()),
              Vstr::eOk);
    EXPECT_EQ(empty.evaluateHatch(), Vstr::eInvalidInput);
}

TEST(QvDbHatch, BulgedLoopBulgesOutward) {
    const std::unique_ptr<QvDbHatch> hatch =
        squareHatch(1.0);  // counter-clockwise: half circle below the base
    QvDbExtents extents;
    ASSERT_EQ(hatch->getGeomExtents(extents), Vstr::eOk);
    EXPECT_NEAR(extents.minPoint().y, -1.0, 1e-9);
}

TEST(QvDbHatch, CloneCarriesTheLoops) {
    auto hatch = squareHatch(0.5);
    const QvGeCircArc3d arc({5, 5, 0}, QvGeVector3d::kZAxis, QvGeVector3d::kXAxis, 1.0, 0.0, kPi);
    const QvGeLineSeg3d chord({4, 5, 0}, {6, 5, 0});
    ASSERT_EQ(hatch->appendLoop(0, {&arc, &chord}, {QvDbHatch::kCirArc, QvDbHatch::kLine}),
              Vstr::eOk);
    EXPECT_FALSE(hatch->isEvaluated());
    ASSERT_EQ(hatch->evaluateHatch(), Vstr::eOk);
    std::unique_ptr<QvDbHatch> clone(QvDbHatch::cast(hatch->clone()));
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->numLoops(), 2);
    EXPECT_EQ(clone->loopAt(0).bulges[0], 0.5);
    EXPECT_EQ(clone->loopAt(1).edgeTypes[0], QvDbHatch::kCirArc);
    const auto& copied = static_cast<const QvGeCircArc3d&>(*clone->loopAt(1).edges[0]);
    EXPECT_TRUE(copied.endPoint().isEqualTo(arc.endPoint()));
    EXPECT_TRUE(clone->isEvaluated());
}

TEST(QvDbHatch, TruncatedFilingIsRefused) {
    auto hatch = squareHatch();
    QvDbMemoryFiler filer;
    ASSERT_EQ(hatch->dwgOutFields(&filer), Vstr::eOk);
    const std::vector<unsigned char> full = filer.buffer();
    for (std::size_t cut : {full.size() - 1, full.size() / 2}) {
        QvDbMemoryFiler shorter;
        shorter.setBuffer(std::vector<unsigned char>(full.begin(), full.begin() + cut));
        QvDbHatch read;
        EXPECT_NE(read.dwgInFields(&shorter), Vstr::eOk) << cut;
        EXPECT_EQ(read.numLoops(), 0);
    }
    // A vertex count the bytes cannot hold is refused before anything is reserved.
    std::vector<unsigned char> forged = full;
    const std::size_t countAt = full.size() - 4 * (16 + 8) - 4;
    forged[countAt] = 0xff;
    forged[countAt + 1] = 0xff;
    QvDbMemoryFiler forgedFiler;
    forgedFiler.setBuffer(forged);
    QvDbHatch read;
    EXPECT_NE(read.dwgInFields(&forgedFiler), Vstr::eOk);
    EXPECT_EQ(read.numLoops(), 0);
}

using QvDmUtilTest = vxtest::DrawingTest;

TEST_F(QvDmUtilTest, ArrowBlocksAreMadeOnDemand) {
    QvDbObjectId id;
    EXPECT_EQ(QvDmUtil::findArrowId(L"", id), Vstr::eOk);
    EXPECT_TRUE(id.isNull());
    EXPECT_EQ(QvDmUtil::findArrowId(L"_ClosedFilled", id), Vstr::eOk);
    EXPECT_TRUE(id.isNull());
    EXPECT_EQ(QvDmUtil::findArrowId(L"Nonsense", id), Vstr::eInvalidInput);
    EXPECT_EQ(QvDmUtil::findArrowId(L"Open", id), Vstr::eKeyNotFound);
    ASSERT_EQ(QvDmUtil::getArrowId(L"Open", id), Vstr::eOk);
    EXPECT_FALSE(id.isNull());
    QvDbObjectId again;
    EXPECT_EQ(QvDmUtil::findArrowId(L"_open", again), Vstr::eOk);
    EXPECT_EQ(again, id);
    QvDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(qvdbOpenObject(block, id, QvDb::kForRead), Vstr::eOk);
    EXPECT_EQ(block->entityIds().length(), 2);
    block->close();
    EXPECT_TRUE(QvDmUtil::isZeroLengthArrow(L"_ArchTick"));
    EXPECT_FALSE(QvDmUtil::isZeroLengthArrow(L"_Open"));
    EXPECT_FALSE(QvDmUtil::isZeroLengthArrow(L""));
}

}  // namespace
