// Solid hatches and dimension arrow blocks.

#include <qvhost/dbdatabase.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbhatch.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/dmutil.h>
#include <qvhost/gearc3d.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/gemat3d.h>
#include <qvhost/girecord.h>
#include <qvhost/qved.h>
#include <testing/drawing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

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

// ---- user-defined pattern lines ----

void appendRectangle(QvDbHatch& hatch, Qv::Int32 type, double x0, double y0, double x1, double y1) {
    QvGePoint2dArray vertices;
    QvGeDoubleArray bulges;
    for (const QvGePoint2d& p :
         {QvGePoint2d(x0, y0), QvGePoint2d(x1, y0), QvGePoint2d(x1, y1), QvGePoint2d(x0, y1)}) {
        vertices.append(p);
        bulges.append(0.0);
    }
    ASSERT_EQ(hatch.appendLoop(type, vertices, bulges), Vstr::eOk);
}

void setLines(QvDbHatch& hatch, double angle, double space, bool isDouble) {
    ASSERT_EQ(hatch.setPattern(QvDbHatch::kUserDefined, L""), Vstr::eOk);
    ASSERT_EQ(hatch.setPatternAngle(angle), Vstr::eOk);
    ASSERT_EQ(hatch.setPatternSpace(space), Vstr::eOk);
    ASSERT_EQ(hatch.setPatternDouble(isDouble), Vstr::eOk);
}

struct Lines {
    QvGePoint2dArray starts, ends;
    double totalLength() const {
        double sum = 0.0;
        for (int i = 0; i < starts.length(); ++i) sum += (ends[i] - starts[i]).length();
        return sum;
    }
};

Lines linesOf(const QvDbHatch& hatch) {
    Lines lines;
    EXPECT_EQ(hatch.getHatchLineData(lines.starts, lines.ends), Vstr::eOk);
    EXPECT_EQ(lines.starts.length(), lines.ends.length());
    return lines;
}

struct PatternCase {
    const char* name;
    double angleDeg;
    double space;
    bool isDouble;
    int lines;  // through the square (0.5, 0.5) to (10.5, 10.5)
};

class QvDbHatchPattern : public ::testing::TestWithParam<PatternCase> {};

// Lines run at the pattern angle every spacing units and stop on the boundary; the area they
// sweep, length times spacing, is the area of the square for every family.
TEST_P(QvDbHatchPattern, CutsParallelLinesToTheLoop) {
    const PatternCase& c = GetParam();
    QvDbHatch hatch;
    appendRectangle(hatch, QvDbHatch::kExternal, 0.5, 0.5, 10.5, 10.5);
    setLines(hatch, c.angleDeg * kPi / 180.0, c.space, c.isDouble);
    ASSERT_EQ(hatch.evaluateHatch(), Vstr::eOk);
    const Lines lines = linesOf(hatch);
    if (c.lines >= 0) {
        EXPECT_EQ(lines.starts.length(), c.lines);
    }
    const int families = c.isDouble ? 2 : 1;
    if (c.lines != 0) {
        EXPECT_NEAR(lines.totalLength() * c.space, 100.0 * families, 100.0 * families * 0.1);
    }
    for (int i = 0; i < lines.starts.length(); ++i) {
        for (const QvGePoint2d& p : {lines.starts[i], lines.ends[i]}) {
            EXPECT_GE(p.x, 0.5 - 1e-9);
            EXPECT_LE(p.x, 10.5 + 1e-9);
            EXPECT_GE(p.y, 0.5 - 1e-9);
            EXPECT_LE(p.y, 10.5 + 1e-9);
        }
        const QvGeVector2d d = lines.ends[i] - lines.starts[i];
        const double a = std::fmod(std::atan2(d.y, d.x) * 180.0 / kPi + 360.0, 180.0);
        const bool first = std::fabs(a - std::fmod(c.angleDeg, 180.0)) < 1e-6;
        const bool second = c.isDouble && std::fabs(a - std::fmod(c.angleDeg + 90.0, 180.0)) < 1e-6;
        EXPECT_TRUE(first || second) << a;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, QvDbHatchPattern,
                         ::testing::Values(PatternCase{"horizontal", 0.0, 1.0, false, 10},
                                           PatternCase{"vertical", 90.0, 1.0, false, 10},
                                           PatternCase{"crossed", 0.0, 1.0, true, 20},
                                           PatternCase{"diagonal", 45.0, 0.25, false, -1},
                                           PatternCase{"steep", 135.0, 0.3, true, -1},
                                           PatternCase{"wider than the loop", 0.0, 50.0, false, 0}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// Style normal leaves holes and bulged outlines out; the other styles hatch the external loops
// only.
TEST(QvDbHatchLines, HolesArcsAndStyles) {
    struct Case {
        QvDbHatch::HatchStyle style;
        double area;
    };
    for (const Case& c : {Case{QvDbHatch::kNormal, 100.0 - 16.0}, Case{QvDbHatch::kOuter, 100.0},
                          Case{QvDbHatch::kIgnore, 100.0}}) {
        QvDbHatch hatch;
        appendRectangle(hatch, QvDbHatch::kExternal, 0.0, 0.0, 10.0, 10.0);
        appendRectangle(hatch, QvDbHatch::kDefault, 3.0, 3.0, 7.0, 7.0);
        setLines(hatch, 0.3, 0.05, false);
        ASSERT_EQ(hatch.setHatchStyle(c.style), Vstr::eOk);
        ASSERT_EQ(hatch.evaluateHatch(), Vstr::eOk);
        EXPECT_NEAR(linesOf(hatch).totalLength() * 0.05, c.area, 1.0) << c.style;
    }
    // A circle of radius 2 as two half-circle spans.
    QvDbHatch circle;
    QvGePoint2dArray vertices;
    QvGeDoubleArray bulges;
    vertices.append(QvGePoint2d(-2, 0));
    vertices.append(QvGePoint2d(2, 0));
    bulges.append(1.0);
    bulges.append(1.0);
    ASSERT_EQ(circle.appendLoop(QvDbHatch::kExternal, vertices, bulges), Vstr::eOk);
    setLines(circle, 0.0, 0.01, false);
    ASSERT_EQ(circle.evaluateHatch(), Vstr::eOk);
    EXPECT_NEAR(linesOf(circle).totalLength() * 0.01, kPi * 4.0, 0.1);
}

// The pattern is laid out in the user coordinate system current at evaluation.
TEST(QvDbHatchLines, FollowTheCurrentUcs) {
    QvGeMatrix3d turned;
    turned.setToRotation(kPi / 6.0, QvGeVector3d::kZAxis);
    ASSERT_EQ(qvedSetCurrentUCS(turned), Vstr::eOk);
    QvDbHatch hatch;
    appendRectangle(hatch, QvDbHatch::kExternal, -5, -5, 5, 5);
    setLines(hatch, 0.0, 1.0, false);
    const Vstr::ErrorStatus es = hatch.evaluateHatch();
    ASSERT_EQ(qvedSetCurrentUCS(QvGeMatrix3d::kIdentity), Vstr::eOk);
    ASSERT_EQ(es, Vstr::eOk);
    const Lines lines = linesOf(hatch);
    ASSERT_GT(lines.starts.length(), 0);
    const QvGeVector2d d = lines.ends[0] - lines.starts[0];
    EXPECT_NEAR(std::atan2(d.y, d.x), kPi / 6.0, 1e-9);
    // Re-evaluated in the world system, the same hatch runs along x.
    ASSERT_EQ(hatch.evaluateHatch(), Vstr::eOk);
    const Lines world = linesOf(hatch);
    EXPECT_NEAR(world.starts[0].y, world.ends[0].y, 1e-9);
}

TEST(QvDbHatchLines, BadSettingsFailuresAndFiling) {
    QvDbHatch hatch;
    for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL})
        EXPECT_EQ(hatch.setPatternSpace(bad), Vstr::eInvalidInput) << bad;
    EXPECT_EQ(hatch.setPatternAngle(std::nan("")), Vstr::eInvalidInput);
    appendRectangle(hatch, QvDbHatch::kExternal, 0, 0, 10, 10);
    QvGePoint2dArray starts, ends;
    // A solid fill has no lines.
    ASSERT_EQ(hatch.evaluateHatch(), Vstr::eOk);
    EXPECT_EQ(hatch.getHatchLineData(starts, ends), Vstr::eNotApplicable);

    // Far too many lines are refused instead of exhausting memory.
    setLines(hatch, 0.0, 1e-9, false);
    EXPECT_EQ(hatch.evaluateHatch(), Vstr::eHatchEvaluationFailed);
    EXPECT_FALSE(hatch.isEvaluated());
    EXPECT_EQ(hatch.getHatchLineData(starts, ends), Vstr::eNotApplicable);

    // An injected failure hits one evaluation only.
    setLines(hatch, 0.5, 0.5, true);
    qvdbInjectHatchFault(Vstr::eHatchEvaluationFailed);
    EXPECT_EQ(hatch.evaluateHatch(), Vstr::eHatchEvaluationFailed);
    EXPECT_FALSE(hatch.isEvaluated());
    ASSERT_EQ(hatch.evaluateHatch(), Vstr::eOk);
    const Lines lines = linesOf(hatch);

    // A clone carries the pattern and cuts the same lines.
    std::unique_ptr<QvDbHatch> clone(QvDbHatch::cast(hatch.clone()));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->patternAngle(), 0.5);
    EXPECT_EQ(clone->patternSpace(), 0.5);
    EXPECT_TRUE(clone->patternDouble());
    const Lines cloned = linesOf(*clone);
    ASSERT_EQ(cloned.starts.length(), lines.starts.length());
    for (int i = 0; i < lines.starts.length(); ++i) {
        EXPECT_TRUE(cloned.starts[i].isEqualTo(lines.starts[i]));
        EXPECT_TRUE(cloned.ends[i].isEqualTo(lines.ends[i]));
    }

    // Drawn as lines, not as a filled polygon.
    QvGiRecording recording;
    QvGiRecordingWorldDraw draw(recording);
    draw.draw(&hatch);
    EXPECT_EQ(recording.count(QvGiPrimitive::kPolygon), 0);
    EXPECT_EQ(recording.count(QvGiPrimitive::kPolyline), lines.starts.length());

    // Moved, the lines move with the loops.
    ASSERT_EQ(hatch.transformBy(QvGeMatrix3d::translation(QvGeVector3d(100, 0, 0))), Vstr::eOk);
    const Lines moved = linesOf(hatch);
    ASSERT_EQ(moved.starts.length(), lines.starts.length());
    EXPECT_NEAR(moved.starts[0].x, lines.starts[0].x + 100.0, 1e-9);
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
