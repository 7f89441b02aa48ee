// Draw contexts: the composite operations of the base, the displaying contexts, explode and
// extents, and the agreement of display and explosion.

#include "sharedmodel/drawcontext.h"
#include "sharedmodel/explodecontext.h"
#include "sharedmodel/hostdrawcontext.h"

#include <qvhost/dbents.h>
#include <qvhost/dbhatch.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/dmutil.h>
#include <qvhost/gearc3d.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/girecord.h>
#include <testing/drawing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-9;

// Owns what an explode hands over.
struct Pieces {
    QvDbVoidPtrArray set;
    ~Pieces() {
        for (int i = 0; i < set.length(); ++i) delete static_cast<QvDbEntity*>(set[i]);
    }
    int size() const { return set.length(); }
    QvDbEntity* at(int i) const { return static_cast<QvDbEntity*>(set[i]); }
    template <class T>
    int count() const {
        int n = 0;
        for (int i = 0; i < size(); ++i) n += T::cast(at(i)) != nullptr ? 1 : 0;
        return n;
    }
    template <class T>
    T* first() const {
        for (int i = 0; i < size(); ++i)
            if (T* t = T::cast(at(i)))
                return t;
        return nullptr;
    }
};

class TestExplode : public ZeftDrawContextExplode {
  public:
    using ZeftDrawContextExplode::GetSignedAngle;
    using ZeftDrawContextExplode::ZeftDrawContextExplode;
};

// A curve iterator over a fixed list.
class CurveList : public ZeftITypeIterator<QvGeCurve3d*> {
  public:
    explicit CurveList(std::vector<QvGeCurve3d*> curves) : m_curves(std::move(curves)) {}
    CurveList& Reset() override {
        m_index = 0;
        return *this;
    }
    operator bool() const override { return m_index < m_curves.size(); }
    CurveList& operator++() override {
        ++m_index;
        return *this;
    }
    QvGeCurve3d* operator*() const override { return m_curves[m_index]; }
    QvGeCurve3d* const* operator->() const override { return &m_curves[m_index]; }
    CurveList& operator<<(const ZeftIFilter<QvGeCurve3d*>&) override { return *this; }
    void ResetFiltersList() override {}

  private:
    std::vector<QvGeCurve3d*> m_curves;
    std::size_t m_index = 0;
};

QvDbObjectId layerNamed(QvDbDatabase* db, const wchar_t* name, bool create = false) {
    QvDbLayerTable* table = nullptr;
    EXPECT_EQ(db->getLayerTable(table, create ? QvDb::kForWrite : QvDb::kForRead), Vstr::eOk);
    QvDbObjectId id;
    if (table->getAt(name, id) != Vstr::eOk && create) {
        auto record = std::make_unique<QvDbLayerTableRecord>();
        EXPECT_EQ(record->setName(name), Vstr::eOk);
        EXPECT_EQ(table->add(id, record.get()), Vstr::eOk);
        record.release()->close();
    }
    table->close();
    return id;
}

void setFrozen(QvDbObjectId layerId, bool frozen) {
    QvDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(qvdbOpenObject(layer, layerId, QvDb::kForWrite), Vstr::eOk);
    EXPECT_EQ(layer->setIsFrozen(frozen), Vstr::eOk);
    layer->close();
}

bool isFrozen(QvDbObjectId layerId) {
    QvDbLayerTableRecord* layer = nullptr;
    EXPECT_EQ(qvdbOpenObject(layer, layerId, QvDb::kForRead), Vstr::eOk);
    const bool frozen = layer->isFrozen();
    layer->close();
    return frozen;
}

using DrawContextTest = vxtest::DrawingTest;

// --- base: module functions and composite operations ------------------------------------------

TEST(DrawContextUnits, ConvertMmFallsBackToFactorOneWithoutUnitService) {
    EXPECT_EQ(ConvertMmToWorkUnits(1e-7), 1e-7);
    EXPECT_EQ(ConvertMmToWorkUnits(25.0), 25.0);
    EXPECT_EQ(GetUnitService(ZEFTString(L"NO_SUCH_SERVICE")), nullptr);
}

TEST(DrawContextBase, SignedAngleTakesTheTurnAboutZ) {
    struct Case {
        QvGeVector3d from, to;
        double expected;
    };
    const Case cases[] = {
        {{1, 0, 0}, {1, 0, 0}, 0.0},       {{1, 0, 0}, {0, 1, 0}, kPi / 2},
        {{1, 0, 0}, {0, -1, 0}, -kPi / 2}, {{0, 1, 0}, {-1, 0, 0}, kPi / 2},
        {{1, 0, 0}, {0, 0, 1}, kPi / 2},  // not in a plane parallel to XY: unsigned
    };
    QvDbVoidPtrArray set;
    TestExplode context(nullptr, set);
    for (const Case& c : cases) EXPECT_NEAR(context.GetSignedAngle(c.from, c.to), c.expected, kTol);
}

TEST(DrawContextBase, FreshExplodeContextDefaults) {
    QvDbVoidPtrArray set;
    ZeftDrawContextExplode context(nullptr, set);
    EXPECT_EQ(context.GetType(), ZeftIDrawContext::kExplode);
    EXPECT_EQ(context.GetRegenType(), kQvGiStandardDisplay);
    EXPECT_EQ(context.DrawRet(), 1);
    EXPECT_EQ(context.GetQvGiViewport(), nullptr);
    EXPECT_EQ(context.color(), 0);
    EXPECT_EQ(context.fillType(), kQvGiFillNever);
    EXPECT_EQ(context.trueColor().colorMethod(), QvCmEntityColor::kByColor);
    QvDbExtents extents;
    ZeftDrawContextExtents measure(nullptr, extents);
    EXPECT_EQ(measure.GetType(), ZeftIDrawContext::kExtents);
}

TEST_F(DrawContextTest, ArrowWithEqualStartAndTipDrawsNothing) {
    Pieces pieces;
    ZeftDrawContextExplode context(nullptr, pieces.set);
    context.DrawArrow({1, 1, 0}, {1, 1, 5}, L"", 1.0, 0);
    context.DrawCircArrow({1, 1, 0}, {1, 1, 0}, {0, 0, 0}, QvGeVector3d::kZAxis, L"", 1.0, 0);
    EXPECT_EQ(pieces.size(), 0);
}

TEST_F(DrawContextTest, DefaultArrowIsATriangleBehindTheTipAndAShaftToItsBase) {
    Pieces pieces;
    ZeftDrawContextExplode context(nullptr, pieces.set);
    context.DrawArrow({0, 0, 0}, {10, 0, 0}, L"", 2.0, -3);
    ASSERT_EQ(pieces.size(), 2);
    QvDbHatch* hatch = pieces.first<QvDbHatch>();
    ASSERT_NE(hatch, nullptr);
    ASSERT_EQ(hatch->numLoops(), 1);
    const QvGePoint2dArray& loop = hatch->loopAt(0).vertices;
    ASSERT_EQ(loop.length(), 4);
    const double halfBase = std::fabs(std::tan(3.0)) * 2.0;
    EXPECT_NEAR(loop[0].x, 10.0, kTol);
    EXPECT_NEAR(loop[1].x, 8.0, kTol);
    EXPECT_NEAR(std::fabs(loop[1].y - loop[2].y), 2.0 * halfBase, kTol);
    QvDbLine* shaft = pieces.first<QvDbLine>();
    ASSERT_NE(shaft, nullptr);
    EXPECT_TRUE(shaft->endPoint().isEqualTo({8, 0, 0}));
    EXPECT_EQ(context.fillType(), kQvGiFillNever);
}

TEST_F(DrawContextTest, ZeroLengthBlockArrowDrawsTheShaftToTheTip) {
    Pieces pieces;
    ZeftDrawContextExplode context(nullptr, pieces.set);
    context.DrawArrow({0, 0, 0}, {10, 0, 0}, L"_ArchTick", 1.0, 0);
    // The tick's one line, then the shaft.
    ASSERT_EQ(pieces.count<QvDbLine>(), 2);
    auto* shaft = QvDbLine::cast(pieces.at(pieces.size() - 1));
    ASSERT_NE(shaft, nullptr);
    EXPECT_TRUE(shaft->endPoint().isEqualTo({10, 0, 0}));
}

TEST_F(DrawContextTest, BlockArrowPiecesTakeTheTraitsAndTheShaftStopsAtTheBase) {
    Pieces pieces;
    ZeftDrawContextExplode context(nullptr, pieces.set);
    context.setColor(Qv::UInt16(3));
    context.DrawArrow({0, 0, 0}, {0, 10, 0}, L"_Open", 2.0, 0);
    ASSERT_EQ(pieces.count<QvDbLine>(), 3);
    for (int i = 0; i < pieces.size(); ++i) EXPECT_EQ(pieces.at(i)->colorIndex(), 3);
    auto* shaft = QvDbLine::cast(pieces.at(pieces.size() - 1));
    ASSERT_NE(shaft, nullptr);
    EXPECT_TRUE(shaft->endPoint().isEqualTo({0, 8, 0}));
    // The arrow's lines meet at the tip.
    auto* wing = QvDbLine::cast(pieces.at(0));
    EXPECT_TRUE(wing->startPoint().isEqualTo({0, 10, 0}, QvGeTol(1e-9, 1e-9)));
}

TEST_F(DrawContextTest, CreatingAnArrowBlockRestoresCurrentLayerAndFrozenLayerZero) {
    const QvDbObjectId zero = layerNamed(db(), L"0");
    const QvDbObjectId other = layerNamed(db(), L"Other", true);
    ASSERT_EQ(db()->setClayer(other), Vstr::eOk);
    setFrozen(zero, true);
    Pieces pieces;
    ZeftDrawContextExplode context(nullptr, pieces.set);
    context.DrawArrow({0, 0, 0}, {5, 0, 0}, L"_Closed", 1.0, 0);
    QvDbObjectId block;
    EXPECT_EQ(QvDmUtil::findArrowId(L"_Closed", block, db()), Vstr::eOk);
    EXPECT_FALSE(block.isNull());
    EXPECT_EQ(db()->clayer(), other);
    EXPECT_TRUE(isFrozen(zero));
    EXPECT_EQ(pieces.count<QvDbLine>(), 4);
}

TEST_F(DrawContextTest, EntityOutsideTheDrawingWithFrozenLayerZeroGetsOnlyTheShaft) {
    ASSERT_EQ(db()->setClayer(layerNamed(db(), L"Other", true)), Vstr::eOk);
    setFrozen(layerNamed(db(), L"0"), true);
    QvDbLine owner({0, 0, 0}, {1, 0, 0});
    Pieces pieces;
    ZeftDrawContextExplode context(&owner, pieces.set);
    context.DrawArrow({0, 0, 0}, {10, 0, 0}, L"", 1.0, 0);
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_TRUE(pieces.first<QvDbLine>()->endPoint().isEqualTo({10, 0, 0}));
}

TEST_F(DrawContextTest, CircArcWithEqualEndsIsAFullCircleAtTheCentre) {
    Pieces pieces;
    ZeftDrawContextExplode context(nullptr, pieces.set);
    context.DrawCircArc({3, 0, 2}, {3, 0, 2}, {1, 0, 2}, QvGeVector3d::kZAxis, 0);
    ASSERT_EQ(pieces.size(), 1);
    QvDbCircle* circle = pieces.first<QvDbCircle>();
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->center().isEqualTo({1, 0, 2}));
    EXPECT_NEAR(circle->radius(), 2.0, kTol);
}

TEST_F(DrawContextTest, CircArrowDrawsTheWholeArc) {
    Pieces pieces;
    ZeftDrawContextExplode context(nullptr, pieces.set);
    context.DrawCircArrow({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, QvGeVector3d::kZAxis, L"", 0.1, 0);
    QvDbArc* arc = pieces.first<QvDbArc>();
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->startAngle(), 0.0, kTol);
    EXPECT_NEAR(arc->endAngle(), kPi / 2, kTol);
    EXPECT_EQ(pieces.count<QvDbHatch>(), 1);
}

TEST_F(DrawContextTest, FilledBoundaryKeepsLinesAndArcsOnly) {
    QvGeLineSeg3d bottom({0, 0, 0}, {2, 0, 0});
    QvGeCircArc3d side({2, 1, 0}, QvGeVector3d::kZAxis, QvGeVector3d(0, -1, 0), 1.0, 0.0, kPi);
    QvGeLineSeg3d top({2, 2, 0}, {0, 0, 0});
    QvGeLine3d other({0, 0, 0}, QvGeVector3d(1, 1, 0));
    CurveList curves({&bottom, &side, &other, &top});
    Pieces pieces;
    ZeftDrawContextExplode context(nullptr, pieces.set);
    context.DrawFilledBoundary(curves, 0);
    ASSERT_EQ(pieces.size(), 1);
    QvDbHatch* hatch = pieces.first<QvDbHatch>();
    ASSERT_NE(hatch, nullptr);
    const QvDbHatch::Loop& loop = hatch->loopAt(0);
    ASSERT_EQ(loop.edges.size(), 3u);
    EXPECT_EQ(loop.edgeTypes[1], QvDbHatch::kCirArc);
    // The arc is re-expressed from the X axis and still covers the same points.
    const auto& arc = static_cast<const QvGeCircArc3d&>(*loop.edges[1]);
    EXPECT_TRUE(arc.refVec().isEqualTo(QvGeVector3d::kXAxis));
    EXPECT_TRUE(arc.startPoint().isEqualTo(side.startPoint(), QvGeTol(1e-9, 1e-9)));
    EXPECT_TRUE(arc.endPoint().isEqualTo(side.endPoint(), QvGeTol(1e-9, 1e-9)));

    CurveList none({&other});
    Pieces empty;
    ZeftDrawContextExplode context2(nullptr, empty.set);
    context2.DrawFilledBoundary(none, 0);
    ASSERT_EQ(empty.size(), 1);
    EXPECT_TRUE(empty.first<QvDbHatch>()->loopAt(0).edges.empty());
}

// --- explode --------------------------------------------------------------------------------

TEST(DrawContextExplode, PolylineByCountAndFill) {
    struct Case {
        int count;
        QvGiFillType fill;
        int points, lines, hatches;
    };
    const Case cases[] = {
        {0, kQvGiFillNever, 0, 0, 0}, {1, kQvGiFillNever, 1, 0, 0},  {2, kQvGiFillAlways, 0, 1, 0},
        {3, kQvGiFillNever, 0, 2, 0}, {3, kQvGiFillAlways, 0, 0, 1}, {5, kQvGiFillNever, 0, 4, 0},
    };
    const QvGePoint3d points[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}};
    for (const Case& c : cases) {
        Pieces pieces;
        ZeftDrawContextExplode context(nullptr, pieces.set);
        context.setFillType(c.fill);
        context.setThickness(0.5);
        context.DrawPolyline(static_cast<unsigned long>(c.count), points, 0);
        EXPECT_EQ(pieces.count<QvDbPoint>(), c.points) << c.count;
        EXPECT_EQ(pieces.count<QvDbLine>(), c.lines) << c.count;
        EXPECT_EQ(pieces.count<QvDbHatch>(), c.hatches) << c.count;
        if (QvDbLine* line = pieces.first<QvDbLine>()) {
            EXPECT_EQ(line->thickness(), 0.5);
        }
        if (QvDbHatch* hatch = pieces.first<QvDbHatch>()) {
            const QvGePoint2dArray& loop = hatch->loopAt(0).vertices;
            ASSERT_EQ(loop.length(), 4);
            EXPECT_EQ(loop[3], loop[0]);
        }
    }
}

TEST(DrawContextExplode, FilledCircleNeedsARadiusAboveTheTolerance) {
    Pieces pieces;
    ZeftDrawContextExplode context(nullptr, pieces.set);
    context.setFillType(kQvGiFillAlways);
    context.DrawCircle({0, 0, 0}, 1e-8, QvGeVector3d::kZAxis, 0);
    EXPECT_EQ(pieces.size(), 0);
    context.DrawCircle({0, 0, 0}, 1e-6, QvGeVector3d::kZAxis, 0);
    EXPECT_EQ(pieces.count<QvDbHatch>(), 1);
    context.setFillType(kQvGiFillNever);
    context.DrawCircle({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, 0);
    QvDbCircle* circle = pieces.first<QvDbCircle>();
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->radius(), 1.0, kTol);
}

TEST(DrawContextExplode, OpenArcWithDownwardNormalCoversTheSamePoints) {
    const QvGeCircArc3d arc({1, 1, 0}, -QvGeVector3d::kZAxis, QvGeVector3d(0, 1, 0), 2.0, 0.3, 1.9);
    for (bool threeD : {false, true}) {
        Pieces pieces;
        ZeftDrawContextExplode context(nullptr, pieces.set);
        if (threeD)
            context.DrawSegment3d(&arc, 0);
        else
            context.DrawSegment(&arc, 0);
        QvDbArc* entity = pieces.first<QvDbArc>();
        ASSERT_NE(entity, nullptr);
        QvGePoint3d start, end;
        ASSERT_EQ(entity->getStartPoint(start), Vstr::eOk);
        ASSERT_EQ(entity->getEndPoint(end), Vstr::eOk);
        const QvGeTol tol(1e-9, 1e-9);
        EXPECT_TRUE(start.isEqualTo(arc.startPoint(), tol)) << threeD;
        EXPECT_TRUE(end.isEqualTo(arc.endPoint(), tol)) << threeD;
    }
    Pieces none;
    ZeftDrawContextExplode context(nullptr, none.set);
    context.DrawSegment3d(nullptr, 0);
    EXPECT_EQ(none.size(), 0);
}

TEST(DrawContextExplode, HatchEntityIsClonedNotExploded) {
    QvDbHatch hatch;
    QvGePoint2dArray loop;
    QvGeDoubleArray bulges;
    for (const QvGePoint2d& p : {QvGePoint2d(0, 0), QvGePoint2d(1, 0), QvGePoint2d(0, 1)}) {
        loop.append(p);
        bulges.append(0.0);
    }
    ASSERT_EQ(hatch.appendLoop(0, loop, bulges), Vstr::eOk);
    Pieces pieces;
    ZeftDrawContextExplode context(nullptr, pieces.set);
    context.DrawEntity(hatch, 0, 1, 1);
    ASSERT_EQ(pieces.size(), 1);
    QvDbHatch* clone = pieces.first<QvDbHatch>();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, &hatch);
    EXPECT_EQ(clone->loopAt(0).vertices.length(), 3);
}

TEST_F(DrawContextTest, MultiLineTextIsClonedSingleLineTextExploded) {
    QvDbMText mtext;
    mtext.setContents(L"A\\PB");
    QvDbText text({0, 0, 0}, L"AB", QvDbObjectId(), 1.0, 0.0);
    Pieces pieces;
    ZeftDrawContextExplode context(nullptr, pieces.set);
    context.DrawTextW(mtext, 0);
    context.DrawTextW(text, 0);
    EXPECT_EQ(pieces.count<QvDbMText>(), 1);
    EXPECT_EQ(pieces.count<QvDbText>(), 1);
}

// --- extents --------------------------------------------------------------------------------

TEST(DrawContextExtents, ShellAddsNothingAndThreePointCircleAddsTheWholeCircle) {
    QvDbExtents extents;
    ZeftDrawContextExtents context(nullptr, extents);
    const QvGePoint3d vertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const long faces[4] = {3, 0, 1, 2};
    EXPECT_EQ(context.DrawShell(3, vertices, 4, faces, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(extents.isEmpty());
    context.DrawCircle({1, 0, 0}, {0.0, 1.0, 0}, {-0.5, std::sqrt(0.75), 0}, 0);
    ASSERT_FALSE(extents.isEmpty());
    EXPECT_NEAR(extents.minPoint().y, -1.0, 1e-6);
    EXPECT_NEAR(extents.minPoint().x, -1.0, 1e-6);
    context.DrawPolyline(0, nullptr, 0);
    const QvGePoint3d far[2] = {{5, 6, 7}, {-2, 0, 1}};
    context.DrawPolyline(2, far, 0);
    EXPECT_NEAR(extents.maxPoint().z, 7.0, kTol);
    EXPECT_NEAR(extents.minPoint().x, -2.0, kTol);
}

// --- displaying contexts ----------------------------------------------------------------------

TEST(DrawContextDraw, TypesAndFilledPolygonsFromThreePoints) {
    QvGiRecording recording;
    QvGiRecordingWorldDraw draw(recording);
    ZeftDrawContextDraw context(nullptr, &draw);
    EXPECT_EQ(context.GetType(), ZeftIDrawContext::kWorldDraw);
    EXPECT_EQ(context.GetRegenType(), kQvGiStandardDisplay);
    EXPECT_EQ(static_cast<int>(context), 1);
    context.setFillType(kQvGiFillAlways);
    const QvGePoint3d points[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    context.DrawPolyline(2, points, 0);
    context.DrawPolyline(3, points, 0);
    EXPECT_EQ(recording.count(QvGiPrimitive::kPolyline), 1);
    EXPECT_EQ(recording.count(QvGiPrimitive::kPolygon), 1);
    ZeftDrawContextViewport viewport(nullptr, &draw.viewportDraw());
    EXPECT_EQ(viewport.GetType(), ZeftIDrawContext::kViewportDraw);
}

TEST(DrawContextDraw, SelectionMarkers) {
    QvGiRecording recording;
    QvGiRecordingWorldDraw draw(recording);
    ZeftDrawContextDraw context(nullptr, &draw);
    const QvGePoint3d points[2] = {{0, 0, 0}, {1, 0, 0}};
    context.DrawPolyline(2, points, 7);
    EXPECT_EQ(draw.subEntityTraits().selectionMarker(), 7);
    context.DrawPolyline(2, points, -1);
    EXPECT_EQ(draw.subEntityTraits().selectionMarker(), 7);
    const QvGeLineSeg3d line(points[0], points[1]);
    context.DrawSegment(&line, 9);
    EXPECT_EQ(recording.primitives().back().traits.selectionMarker, 9);
    EXPECT_EQ(draw.subEntityTraits().selectionMarker(), 0);
    context.setSelectionMarker(4);
    context.DrawSegment3d(nullptr, 8);
    EXPECT_EQ(draw.subEntityTraits().selectionMarker(), 4);
}

TEST(DrawContextDraw, OpenArcPassesItsMiddlePoint) {
    QvGiRecording recording;
    QvGiRecordingWorldDraw draw(recording);
    ZeftDrawContextDraw context(nullptr, &draw);
    const QvGeCircArc3d arc({0, 0, 0}, QvGeVector3d::kZAxis, QvGeVector3d::kXAxis, 2.0, 0.0,
                            kPi / 2);
    context.DrawSegment(&arc, 0);
    ASSERT_EQ(recording.count(QvGiPrimitive::kCircularArc), 1);
    const QvGiPrimitive& drawn = recording[0];
    EXPECT_NEAR(drawn.radius, 2.0, 1e-9);
    EXPECT_TRUE(drawn.center.isEqualTo({0, 0, 0}, QvGeTol(1e-9, 1e-9)));
    EXPECT_NEAR(std::fabs(drawn.sweepAngle), kPi / 2, 1e-9);
}

TEST_F(DrawContextTest, SingleLineTextLeavesTheColourAsItWas) {
    QvGiRecording recording;
    QvGiRecordingWorldDraw draw(recording);
    ZeftDrawContextDraw context(nullptr, &draw);
    context.setColor(Qv::UInt16(2));
    QvDbText text({0, 0, 0}, L"AB", QvDbObjectId(), 1.0, 0.0);
    (void)text.setColorIndex(5);
    context.DrawTextW(text, 0);
    EXPECT_EQ(context.color(), 2);
    EXPECT_EQ(recording.count(QvGiPrimitive::kText), 1);
}

// One drawing routine, displayed and exploded: the explosion displays as the routine does.
void drawSample(ZeftIDrawContext& context) {
    const QvGePoint3d chain[3] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}};
    context.DrawPolyline(3, chain, 0);
    context.DrawCircle({2, 2, 0}, 0.5, QvGeVector3d::kZAxis, 0);
    const QvGeCircArc3d arc({0, 0, 0}, QvGeVector3d::kZAxis, QvGeVector3d(0, 1, 0), 3.0, 0.0,
                            kPi / 3);
    context.DrawSegment(&arc, 0);
    context.DrawCircArc({5, 0, 0}, {0, 5, 0}, {0, 0, 0}, QvGeVector3d::kZAxis, 0);
}

TEST_F(DrawContextTest, WorldDrawAndExplosionRecordTheSameGeometry) {
    QvGiRecording direct;
    QvGiRecordingWorldDraw draw(direct);
    ZeftDrawContextDraw display(nullptr, &draw);
    drawSample(display);

    Pieces pieces;
    ZeftDrawContextExplode explode(nullptr, pieces.set);
    drawSample(explode);
    QvGiRecording viaPieces;
    QvGiRecordingWorldDraw pieceDraw(viaPieces);
    for (int i = 0; i < pieces.size(); ++i) pieceDraw.draw(pieces.at(i));

    const QvGeTol tol(1e-9, 1e-9);
    auto sameKind = [&](QvGiPrimitive::Kind kind) {
        const auto a = direct.ofKind(kind);
        const auto b = viaPieces.ofKind(kind);
        return a.size() == b.size();
    };
    EXPECT_TRUE(sameKind(QvGiPrimitive::kCircle));
    EXPECT_TRUE(sameKind(QvGiPrimitive::kCircularArc));
    const auto arcsA = direct.ofKind(QvGiPrimitive::kCircularArc);
    const auto arcsB = viaPieces.ofKind(QvGiPrimitive::kCircularArc);
    ASSERT_EQ(arcsA.size(), 2u);
    for (std::size_t i = 0; i < arcsA.size(); ++i) {
        EXPECT_TRUE(arcsA[i]->center.isEqualTo(arcsB[i]->center, tol));
        EXPECT_NEAR(arcsA[i]->radius, arcsB[i]->radius, 1e-9);
        EXPECT_NEAR(std::fabs(arcsA[i]->sweepAngle), std::fabs(arcsB[i]->sweepAngle), 1e-9);
    }
    // The three-point chain displays as one polyline and explodes into its two lines.
    std::vector<QvGePoint3d> segmentsA, segmentsB;
    for (const QvGiPrimitive* p : direct.ofKind(QvGiPrimitive::kPolyline))
        for (int i = 0; i + 1 < p->points.length(); ++i) {
            segmentsA.push_back(p->points[i]);
            segmentsA.push_back(p->points[i + 1]);
        }
    for (const QvGiPrimitive* p : viaPieces.ofKind(QvGiPrimitive::kPolyline))
        for (int i = 0; i + 1 < p->points.length(); ++i) {
            segmentsB.push_back(p->points[i]);
            segmentsB.push_back(p->points[i + 1]);
        }
    ASSERT_EQ(segmentsA.size(), segmentsB.size());
    for (std::size_t i = 0; i < segmentsA.size(); ++i)
        EXPECT_TRUE(segmentsA[i].isEqualTo(segmentsB[i], tol)) << i;
    EXPECT_TRUE(
        direct.extents().minPoint().isEqualTo(viaPieces.extents().minPoint(), QvGeTol(1e-6, 1e-6)));
    EXPECT_TRUE(
        direct.extents().maxPoint().isEqualTo(viaPieces.extents().maxPoint(), QvGeTol(1e-6, 1e-6)));
}

}  // namespace
