// The simple entities' graphics, extents and transforms, and block references.

#include "gitestsupport.h"

#include <qvhost/qvut.h>

#include <cmath>
#include <functional>

using gitest::near;
using Kind = QvGiPrimitive::Kind;

namespace {
constexpr double kPi = QvGe::kPi;
const QvGeVector3d kZ = QvGeVector3d::kZAxis;

std::unique_ptr<QvDbPolyline> polyline(std::initializer_list<std::pair<QvGePoint2d, double>> vs,
                                       bool closed = false) {
    auto p = std::make_unique<QvDbPolyline>();
    unsigned i = 0;
    for (const auto& [pt, bulge] : vs) EXPECT_EQ(p->addVertexAt(i++, pt, bulge), Vstr::eOk);
    EXPECT_EQ(p->setClosed(closed), Vstr::eOk);
    return p;
}

std::unique_ptr<QvDbText> centredText() {
    auto t = std::make_unique<QvDbText>(QvGePoint3d(0, 0, 0), L"AB", QvDbObjectId::kNull, 2.0);
    EXPECT_EQ(t->setHorizontalMode(QvDb::kTextCenter), Vstr::eOk);
    EXPECT_EQ(t->setAlignmentPoint({10, 0, 0}), Vstr::eOk);
    return t;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// What each entity draws

struct DrawCase {
    const char* name;
    std::function<std::unique_ptr<QvDbEntity>()> make;
    std::vector<Kind> kinds;
    std::function<void(const QvGiRecording&)> check;
};

class EntityGraphics : public ::testing::TestWithParam<DrawCase> {};

TEST_P(EntityGraphics, RecordsThePrimitivesOfTheEntity) {
    const DrawCase& c = GetParam();
    auto entity = c.make();
    const QvGiRecording r = qvgiRecordEntity(entity.get());
    std::vector<Kind> kinds;
    for (const QvGiPrimitive& p : r.primitives()) kinds.push_back(p.kind);
    EXPECT_EQ(kinds, c.kinds) << c.name;
    EXPECT_EQ(r.refusedCount(), 0);
    if (kinds == c.kinds)
        c.check(r);
}

INSTANTIATE_TEST_SUITE_P(
    Entities, EntityGraphics,
    ::testing::Values(
        DrawCase{
            "line",
            [] { return std::make_unique<QvDbLine>(QvGePoint3d(0, 0, 0), QvGePoint3d(10, 0, 0)); },
            {QvGiPrimitive::kPolyline},
            [](const QvGiRecording& r) {
                EXPECT_TRUE(near(r[0].points[1], {10, 0, 0}));
                EXPECT_DOUBLE_EQ(r[0].traits.thickness, 0.0);
            }},
        DrawCase{"line with thickness",
                 [] {
                     auto l =
                         std::make_unique<QvDbLine>(QvGePoint3d(0, 0, 0), QvGePoint3d(1, 0, 0));
                     EXPECT_EQ(l->setThickness(2.0), Vstr::eOk);
                     return l;
                 },
                 {QvGiPrimitive::kPolyline},
                 [](const QvGiRecording& r) {
                     EXPECT_DOUBLE_EQ(r[0].traits.thickness, 2.0);
                     EXPECT_TRUE(r[0].hasNormal);
                 }},
        DrawCase{"circle",
                 [] { return std::make_unique<QvDbCircle>(QvGePoint3d(1, 1, 0), kZ, 2.0); },
                 {QvGiPrimitive::kCircle},
                 [](const QvGiRecording& r) {
                     EXPECT_TRUE(near(r[0].center, {1, 1, 0}));
                     EXPECT_DOUBLE_EQ(r[0].radius, 2.0);
                 }},
        DrawCase{"arc",
                 [] { return std::make_unique<QvDbArc>(QvGePoint3d(0, 0, 0), 5.0, 0.0, kPi / 2); },
                 {QvGiPrimitive::kCircularArc},
                 [](const QvGiRecording& r) {
                     EXPECT_NEAR(r[0].sweepAngle, kPi / 2, 1e-12);
                     EXPECT_TRUE(near(r[0].points[0], {5, 0, 0}));
                     EXPECT_TRUE(near(r[0].points[1], {0, 5, 0}));
                 }},
        DrawCase{
            "arc facing down (its x axis is -x)",
            [] { return std::make_unique<QvDbArc>(QvGePoint3d(0, 0, 0), -kZ, 1.0, 0.0, kPi / 2); },
            {QvGiPrimitive::kCircularArc},
            [](const QvGiRecording& r) {
                EXPECT_TRUE(near(r[0].points[0], {-1, 0, 0}));
                EXPECT_TRUE(near(r[0].points[1], {0, 1, 0}));
            }},
        DrawCase{"closed polyline of lines",
                 [] {
                     return polyline({{{0, 0}, 0}, {{4, 0}, 0}, {{4, 3}, 0}, {{0, 3}, 0}}, true);
                 },
                 {QvGiPrimitive::kPolyline},
                 [](const QvGiRecording& r) {
                     ASSERT_EQ(r[0].points.length(), 5);
                     EXPECT_TRUE(near(r[0].points[4], {0, 0, 0}));
                     EXPECT_EQ(r[0].baseSubEntMarker, 1);
                 }},
        DrawCase{"polyline with an arc segment",
                 [] {
                     return polyline({{{0, 0}, 1.0}, {{10, 0}, 0}, {{10, 5}, 0}});
                 },
                 {QvGiPrimitive::kCircularArc, QvGiPrimitive::kPolyline},
                 [](const QvGiRecording& r) {
                     EXPECT_TRUE(near(r[0].center, {5, 0, 0}));
                     EXPECT_DOUBLE_EQ(r[0].radius, 5.0);
                     EXPECT_EQ(r[0].traits.selectionMarker, 1);
                     // Bulge 1 turns counter-clockwise: through (5, -5).
                     EXPECT_NEAR(r[0].sweepAngle, kPi, 1e-12);
                     EXPECT_TRUE(near(r[0].points[0], {0, 0, 0}));
                     EXPECT_EQ(r[1].baseSubEntMarker, 2);
                     EXPECT_EQ(r[1].traits.selectionMarker, 0);
                 }},
        DrawCase{"wide polyline",
                 [] {
                     auto p = polyline({{{0, 0}, 0}, {{10, 0}, 0}});
                     EXPECT_EQ(p->setConstantWidth(2.0), Vstr::eOk);
                     return p;
                 },
                 {QvGiPrimitive::kPolygon},
                 [](const QvGiRecording& r) {
                     EXPECT_EQ(r[0].traits.fillType, kQvGiFillAlways);
                     const QvDbExtents e = r.extents();
                     EXPECT_TRUE(near(e.minPoint(), {0, -1, 0}));
                     EXPECT_TRUE(near(e.maxPoint(), {10, 1, 0}));
                 }},
        DrawCase{"point",
                 [] { return std::make_unique<QvDbPoint>(QvGePoint3d(3, 4, 5)); },
                 {QvGiPrimitive::kPolyline},
                 [](const QvGiRecording& r) {
                     EXPECT_TRUE(near(r[0].points[0], {3, 4, 5}));
                     EXPECT_TRUE(near(r[0].points[1], {3, 4, 5}));
                 }},
        DrawCase{"centred text",
                 [] { return std::unique_ptr<QvDbEntity>(centredText()); },
                 {QvGiPrimitive::kText},
                 [](const QvGiRecording& r) {
                     // "AB" at height 2 is 3.2 wide: its baseline starts 1.6 left of the anchor.
                     EXPECT_TRUE(near(r[0].points[0], {8.4, 0, 0}));
                     EXPECT_EQ(r[0].text, L"AB");
                     EXPECT_DOUBLE_EQ(r[0].height, 2.0);
                 }},
        DrawCase{"multi-line text",
                 [] {
                     auto m = std::make_unique<QvDbMText>();
                     m->setContents(L"AB\\PCDE");
                     EXPECT_EQ(m->setTextHeight(3.0), Vstr::eOk);
                     EXPECT_EQ(m->setLocation({0, 10, 0}), Vstr::eOk);
                     return m;
                 },
                 {QvGiPrimitive::kText, QvGiPrimitive::kText},
                 [](const QvGiRecording& r) {
                     EXPECT_EQ(r[0].text, L"AB");
                     EXPECT_TRUE(near(r[0].points[0], {0, 7, 0}));
                     EXPECT_EQ(r[1].text, L"CDE");
                     EXPECT_TRUE(near(r[1].points[0], {0, 2, 0}));
                 }},
        DrawCase{"face with a hidden edge",
                 [] {
                     return std::make_unique<QvDbFace>(QvGePoint3d(0, 0, 0), QvGePoint3d(1, 0, 0),
                                                       QvGePoint3d(1, 1, 0), QvGePoint3d(0, 1, 0),
                                                       true, false);
                 },
                 {QvGiPrimitive::kShell},
                 [](const QvGiRecording& r) {
                     EXPECT_EQ(r[0].points.length(), 4);
                     EXPECT_EQ(r[0].edgeVisibility, (std::vector<Qv::UInt8>{1, 0, 1, 1}));
                 }},
        DrawCase{"triangular face",
                 [] {
                     return std::make_unique<QvDbFace>(QvGePoint3d(0, 0, 0), QvGePoint3d(1, 0, 0),
                                                       QvGePoint3d(1, 1, 0), QvGePoint3d(1, 1, 0),
                                                       true, true, true, false);
                 },
                 {QvGiPrimitive::kShell},
                 [](const QvGiRecording& r) {
                     EXPECT_EQ(r[0].faceList, (std::vector<Qv::Int32>{3, 0, 1, 2}));
                     EXPECT_EQ(r[0].edgeVisibility, (std::vector<Qv::UInt8>{1, 1, 0}));
                 }}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST_F(GiTest, AnEntitysOwnPropertiesBecomeItsTraits) {
    const QvDbObjectId layer = addLayer(L"Walls", 2);
    auto* line = new QvDbLine({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(line->setLayer(layer), Vstr::eOk);
    ASSERT_EQ(line->setColorIndex(6), Vstr::eOk);
    ASSERT_EQ(line->setLineWeight(QvDb::kLnWt035), Vstr::eOk);
    const QvDbObjectId id = add(line);
    QvDbObjectPointer<QvDbEntity> e(id, QvDb::kForRead);
    const QvGiRecording r = qvgiRecordEntity(e.object());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].traits.colorIndex(), 6);
    EXPECT_EQ(r[0].traits.layerId, layer);
    EXPECT_EQ(r[0].traits.lineWeight, QvDb::kLnWt035);
}

TEST_F(GiTest, InvisibleEntitiesDrawNothing) {
    QvDbLine line({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(line.setVisibility(QvDb::kInvisible), Vstr::eOk);
    EXPECT_TRUE(qvgiRecordEntity(&line).empty());
}

// ---------------------------------------------------------------------------------------------
// Extents

struct ExtentsCase {
    const char* name;
    std::function<std::unique_ptr<QvDbEntity>()> make;
    Vstr::ErrorStatus status;
    QvGePoint3d min, max;
};

class EntityExtents : public ::testing::TestWithParam<ExtentsCase> {};

TEST_P(EntityExtents, AreTheTightBox) {
    const ExtentsCase& c = GetParam();
    auto e = c.make();
    QvDbExtents box;
    ASSERT_EQ(e->getGeomExtents(box), c.status) << c.name;
    if (c.status != Vstr::eOk)
        return;
    EXPECT_TRUE(near(box.minPoint(), c.min)) << c.name;
    EXPECT_TRUE(near(box.maxPoint(), c.max)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Entities, EntityExtents,
    ::testing::Values(ExtentsCase{"line",
                                  [] {
                                      return std::make_unique<QvDbLine>(QvGePoint3d(3, 1, 0),
                                                                        QvGePoint3d(-1, 2, 5));
                                  },
                                  Vstr::eOk,
                                  {-1, 1, 0},
                                  {3, 2, 5}},
                      ExtentsCase{"arc through its top quadrant",
                                  [] {
                                      return std::make_unique<QvDbArc>(QvGePoint3d(0, 0, 0), 2.0,
                                                                       kPi / 4, 3 * kPi / 4);
                                  },
                                  Vstr::eOk,
                                  {-std::sqrt(2.0), std::sqrt(2.0), 0},
                                  {std::sqrt(2.0), 2, 0}},
                      ExtentsCase{"tilted circle",
                                  [] {
                                      return std::make_unique<QvDbCircle>(
                                          QvGePoint3d(0, 0, 0), QvGeVector3d(1, 0, 0), 1.0);
                                  },
                                  Vstr::eOk,
                                  {0, -1, -1},
                                  {0, 1, 1}},
                      ExtentsCase{"polyline with a half circle",
                                  [] {
                                      return polyline({{{0, 0}, -1.0}, {{2, 0}, 0}});
                                  },
                                  Vstr::eOk,
                                  {0, 0, 0},
                                  {2, 1, 0}},
                      ExtentsCase{"empty polyline",
                                  [] { return std::make_unique<QvDbPolyline>(); },
                                  Vstr::eInvalidExtents,
                                  {},
                                  {}},
                      ExtentsCase{"centred text",
                                  [] { return std::unique_ptr<QvDbEntity>(centredText()); },
                                  Vstr::eOk,
                                  {8.4, 0, 0},
                                  {11.6, 2, 0}},
                      ExtentsCase{"empty text",
                                  [] { return std::make_unique<QvDbText>(); },
                                  Vstr::eInvalidExtents,
                                  {},
                                  {}},
                      ExtentsCase{"empty multi-line text",
                                  [] { return std::make_unique<QvDbMText>(); },
                                  Vstr::eInvalidExtents,
                                  {},
                                  {}},
                      ExtentsCase{"block reference without a block",
                                  [] { return std::make_unique<QvDbBlockReference>(); },
                                  Vstr::eInvalidExtents,
                                  {},
                                  {}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// ---------------------------------------------------------------------------------------------
// transformBy

TEST(EntityTransform, ACircleTakesSimilaritiesAndRefusesANonUniformScaleInItsPlane) {
    QvDbCircle circle({1, 0, 0}, kZ, 1.0);
    ASSERT_EQ(circle.transformBy(QvGeMatrix3d::translation({0, 5, 0}) * QvGeMatrix3d::scaling(2.0)),
              Vstr::eOk);
    EXPECT_TRUE(near(circle.center(), {2, 5, 0}));
    EXPECT_DOUBLE_EQ(circle.radius(), 2.0);

    // No ellipse entity: the circle stays as it was.
    EXPECT_EQ(circle.transformBy(QvGeMatrix3d::scaling(QvGeScale3d(2, 1, 1))),
              Vstr::eNotApplicable);
    EXPECT_TRUE(near(circle.center(), {2, 5, 0}));
    EXPECT_DOUBLE_EQ(circle.radius(), 2.0);

    // Along the normal only the thickness changes.
    ASSERT_EQ(circle.setThickness(1.0), Vstr::eOk);
    ASSERT_EQ(circle.transformBy(QvGeMatrix3d::scaling(QvGeScale3d(1, 1, 3))), Vstr::eOk);
    EXPECT_DOUBLE_EQ(circle.radius(), 2.0);
    EXPECT_DOUBLE_EQ(circle.thickness(), 3.0);
}

TEST(EntityTransform, AMirroredArcKeepsItsNormalAndSwapsItsEnds) {
    QvDbArc arc({0, 0, 0}, 1.0, 0.0, kPi / 2);  // from (1,0) to (0,1)
    ASSERT_EQ(arc.transformBy(QvGeMatrix3d::scaling(QvGeScale3d(-1, 1, 1))), Vstr::eOk);
    EXPECT_TRUE(near(arc.normal(), kZ));
    QvGePoint3d s, e;
    ASSERT_EQ(arc.getStartPoint(s), Vstr::eOk);
    ASSERT_EQ(arc.getEndPoint(e), Vstr::eOk);
    EXPECT_TRUE(near(s, {0, 1, 0}));
    EXPECT_TRUE(near(e, {-1, 0, 0}));
    EXPECT_NEAR(arc.totalAngle(), kPi / 2, 1e-12);
}

TEST(EntityTransform, APolylineFollowsARotationOutOfItsPlaneAndAMirroring) {
    auto p = polyline({{{0, 0}, 1.0}, {{2, 0}, 0}, {{2, 2}, 0}});
    QvGePoint3d mid;
    ASSERT_EQ(p->getPointAtParam(0.5, mid), Vstr::eOk);
    EXPECT_TRUE(near(mid, {1, -1, 0}));

    const QvGeMatrix3d turn = QvGeMatrix3d::rotation(kPi / 2, QvGeVector3d::kXAxis);
    ASSERT_EQ(p->transformBy(turn), Vstr::eOk);
    EXPECT_TRUE(near(p->normal(), {0, -1, 0}));
    QvGePoint3d q;
    ASSERT_EQ(p->getPointAtParam(0.5, q), Vstr::eOk);
    EXPECT_TRUE(near(q, turn * mid));
    ASSERT_EQ(p->getPointAt(2, q), Vstr::eOk);
    EXPECT_TRUE(near(q, {2, 0, 2}));

    const QvGeMatrix3d mirror = QvGeMatrix3d::scaling(QvGeScale3d(-1, 1, 1));
    ASSERT_EQ(p->getPointAtParam(0.5, mid), Vstr::eOk);
    ASSERT_EQ(p->transformBy(mirror), Vstr::eOk);
    double bulge = 0.0;
    ASSERT_EQ(p->getBulgeAt(0, bulge), Vstr::eOk);
    EXPECT_DOUBLE_EQ(bulge, -1.0);
    ASSERT_EQ(p->getPointAtParam(0.5, q), Vstr::eOk);
    EXPECT_TRUE(near(q, mirror * mid));
}

TEST(EntityTransform, OnlyStraightThinPolylinesTakeANonUniformScale) {
    auto straight = polyline({{{0, 0}, 0}, {{1, 1}, 0}});
    ASSERT_EQ(straight->transformBy(QvGeMatrix3d::scaling(QvGeScale3d(3, 1, 1))), Vstr::eOk);
    QvGePoint3d q;
    ASSERT_EQ(straight->getPointAt(1, q), Vstr::eOk);
    EXPECT_TRUE(near(q, {3, 1, 0}));
    auto arced = polyline({{{0, 0}, 0.5}, {{1, 1}, 0}});
    EXPECT_EQ(arced->transformBy(QvGeMatrix3d::scaling(QvGeScale3d(3, 1, 1))),
              Vstr::eNotApplicable);
    ASSERT_EQ(arced->getPointAt(1, q), Vstr::eOk);
    EXPECT_TRUE(near(q, {1, 1, 0}));
}

TEST(EntityTransform, TextStretchedAlongItsBaselineChangesItsWidthFactorAndRefusesShear) {
    QvDbText text({0, 0, 0}, L"AB", QvDbObjectId::kNull, 2.0);
    ASSERT_EQ(text.transformBy(QvGeMatrix3d::scaling(QvGeScale3d(3, 1.5, 1))), Vstr::eOk);
    EXPECT_DOUBLE_EQ(text.height(), 3.0);
    EXPECT_DOUBLE_EQ(text.widthFactor(), 2.0);
    ASSERT_EQ(text.transformBy(QvGeMatrix3d::rotation(kPi / 2, kZ)), Vstr::eOk);
    EXPECT_NEAR(text.rotation(), kPi / 2, 1e-12);
    QvGeMatrix3d shear;
    shear(0, 1) = 1.0;
    EXPECT_EQ(text.transformBy(shear), Vstr::eNotApplicable);
    EXPECT_NEAR(text.rotation(), kPi / 2, 1e-12);
}

TEST(EntityTransform, LinesAndFacesTakeAnyAffineTransform) {
    QvGeMatrix3d shear;
    shear(0, 1) = 1.0;
    QvDbLine line({0, 0, 0}, {0, 2, 0});
    ASSERT_EQ(line.transformBy(shear), Vstr::eOk);
    EXPECT_TRUE(near(line.endPoint(), {2, 2, 0}));
    QvDbFace face({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    ASSERT_EQ(face.transformBy(shear), Vstr::eOk);
    QvGePoint3d c;
    ASSERT_EQ(face.getVertexAt(2, c), Vstr::eOk);
    EXPECT_TRUE(near(c, {2, 1, 0}));
    EXPECT_EQ(face.getVertexAt(4, c), Vstr::eInvalidIndex);
}

// ---------------------------------------------------------------------------------------------
// Block references

class BlockReferenceTest : public GiTest {
  protected:
    void SetUp() override {
        GiTest::SetUp();
        layerA = addLayer(L"A", 3);
        layerB = addLayer(L"B", 4);
        auto* line = new QvDbLine({0, 0, 0}, {1, 0, 0});  // by block, on layer 0
        line->setDatabaseDefaults(db.get());
        EXPECT_EQ(line->setColorIndex(0), Vstr::eOk);
        auto* circle = new QvDbCircle({2, 0, 0}, kZ, 0.5);
        EXPECT_EQ(circle->setLayer(layerA), Vstr::eOk);
        EXPECT_EQ(circle->setColorIndex(3), Vstr::eOk);
        block = makeBlock(L"PART", {line, circle}, {1, 0, 0});
        auto* ref = new QvDbBlockReference({10, 10, 0}, block);
        EXPECT_EQ(ref->setScaleFactors(QvGeScale3d(2.0)), Vstr::eOk);
        EXPECT_EQ(ref->setRotation(kPi / 2), Vstr::eOk);
        EXPECT_EQ(ref->setColorIndex(5), Vstr::eOk);
        EXPECT_EQ(ref->setLayer(layerB), Vstr::eOk);
        refId = add(ref);
    }
    QvDbObjectId layerA, layerB, block, refId;
};

TEST_F(BlockReferenceTest, DrawsTheBlocksEntitiesUnderTheBlockTransform) {
    QvDbObjectPointer<QvDbBlockReference> ref(refId, QvDb::kForRead);
    // (0,0) -> base point at the origin (-1,0) -> scaled (-2,0) -> turned (0,-2) -> placed.
    EXPECT_TRUE(near(ref->blockTransform() * QvGePoint3d(0, 0, 0), {10, 8, 0}));
    const QvGiRecording r = qvgiRecordEntity(ref.object());
    ASSERT_EQ(r.size(), 2u);
    const QvGiPrimitive& line = r[0];
    EXPECT_EQ(line.depth, 1);
    EXPECT_TRUE(near(line.points[0], {10, 8, 0}));
    EXPECT_TRUE(near(line.points[1], {10, 10, 0}));
    // By block and on layer "0": the reference's colour and layer.
    EXPECT_EQ(line.traits.colorIndex(), 5);
    EXPECT_EQ(line.traits.layerId, layerB);
    const QvGiPrimitive& circle = r[1];
    EXPECT_TRUE(near(circle.center, {10, 12, 0}));
    EXPECT_DOUBLE_EQ(circle.radius, 1.0);
    EXPECT_EQ(circle.traits.colorIndex(), 3);
    EXPECT_EQ(circle.traits.layerId, layerA);

    QvDbExtents box;
    ASSERT_EQ(ref->getGeomExtents(box), Vstr::eOk);
    EXPECT_TRUE(near(box.minPoint(), {9, 8, 0}));
    EXPECT_TRUE(near(box.maxPoint(), {11, 13, 0}));

    gitest::TempFolder folder;
    EXPECT_EQ(qvgiWriteSvg(r, qvutFromUtf8(folder.file("insert.svg")).c_str()), Vstr::eOk);
}

TEST_F(BlockReferenceTest, ExplodeGivesTransformedCopiesWithTheirOwnProperties) {
    QvDbObjectPointer<QvDbBlockReference> ref(refId, QvDb::kForRead);
    QvDbVoidPtrArray parts;
    ASSERT_EQ(ref->explode(parts), Vstr::eOk);
    ASSERT_EQ(parts.length(), 2);
    std::unique_ptr<QvRxObject> a(static_cast<QvRxObject*>(parts[0]));
    std::unique_ptr<QvRxObject> b(static_cast<QvRxObject*>(parts[1]));
    const QvDbLine* line = QvDbLine::cast(a.get());
    const QvDbCircle* circle = QvDbCircle::cast(b.get());
    ASSERT_NE(line, nullptr);
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(line->objectId().isNull());
    EXPECT_TRUE(near(line->startPoint(), {10, 8, 0}));
    EXPECT_TRUE(line->color().isByBlock());
    EXPECT_EQ(line->layerId(), db->layerZero());
    EXPECT_TRUE(near(circle->center(), {10, 12, 0}));
    EXPECT_DOUBLE_EQ(circle->radius(), 1.0);
    EXPECT_EQ(circle->layerId(), layerA);
}

TEST_F(BlockReferenceTest, ANonUniformScaleMakesExplodeFailWithoutHandingOverAnything) {
    {
        QvDbObjectPointer<QvDbBlockReference> ref(refId, QvDb::kForWrite);
        ASSERT_EQ(ref->setScaleFactors(QvGeScale3d(2, 1, 1)), Vstr::eOk);
    }
    QvDbObjectPointer<QvDbBlockReference> ref(refId, QvDb::kForRead);
    QvDbVoidPtrArray parts;
    EXPECT_EQ(ref->explode(parts), Vstr::eNotApplicable);
    EXPECT_TRUE(parts.isEmpty());
    // Drawing still works: the circle comes out as the ellipse's chords.
    const QvGiRecording r = qvgiRecordEntity(ref.object());
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].kind, QvGiPrimitive::kPolyline);
    QvDbExtents box;
    EXPECT_EQ(ref->getGeomExtents(box), Vstr::eOk);
}

TEST_F(BlockReferenceTest, TransformsComposeWithTheBlockTransform) {
    QvDbObjectPointer<QvDbBlockReference> ref(refId, QvDb::kForWrite);
    const QvGeMatrix3d before = ref->blockTransform();
    const QvGeMatrix3d move = QvGeMatrix3d::rotation(kPi / 3, {1, 1, 1}, {4, 5, 6}) *
                              QvGeMatrix3d::scaling(QvGeScale3d(-1.5, 1.5, 1.5));
    ASSERT_EQ(ref->transformBy(move), Vstr::eOk);
    EXPECT_TRUE(ref->blockTransform().isEqualTo(move * before, QvGeTol(1e-9, 1e-9)));
    // A stretch across the reference's rotated axes has no position, scale and rotation.
    const QvGeMatrix3d skew =
        QvGeMatrix3d::rotation(0.3, kZ) * QvGeMatrix3d::scaling(QvGeScale3d(3, 1, 1));
    const QvGeMatrix3d kept = ref->blockTransform();
    EXPECT_EQ(ref->transformBy(skew), Vstr::eNotApplicable);
    EXPECT_TRUE(ref->blockTransform().isEqualTo(kept));
}

TEST_F(BlockReferenceTest, ABlockHoldingAReferenceToItselfIsDrawnOnce) {
    {
        QvDbObjectPointer<QvDbBlockTableRecord> record(block, QvDb::kForWrite);
        auto* self = new QvDbBlockReference({5, 0, 0}, block);
        ASSERT_EQ(record->appendQvDbEntity(self), Vstr::eOk);
        ASSERT_EQ(self->close(), Vstr::eOk);
    }
    QvDbObjectPointer<QvDbBlockReference> ref(refId, QvDb::kForRead);
    const QvGiRecording r = qvgiRecordEntity(ref.object());
    EXPECT_EQ(r.size(), 2u);
    QvDbExtents box;
    EXPECT_EQ(ref->getGeomExtents(box), Vstr::eOk);
}

TEST_F(BlockReferenceTest, ReferencesRefuseBadBlocksAndScales) {
    QvDbBlockReference ref;
    EXPECT_EQ(ref.setBlockTableRecord(QvDbObjectId::kNull), Vstr::eNullObjectId);
    EXPECT_EQ(ref.setBlockTableRecord(layerA), Vstr::eNotThatKindOfClass);
    EXPECT_EQ(ref.setScaleFactors(QvGeScale3d(1, 0, 1)), Vstr::eInvalidInput);
    EXPECT_EQ(ref.setBlockTableRecord(block), Vstr::eOk);
}
