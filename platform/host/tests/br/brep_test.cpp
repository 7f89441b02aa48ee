// Boundary traversal of regions: faces, exterior and interior loops, line and arc edges with
// their orientations, full circles, and boundaries given directly.

#include <qvhost/brep.h>
#include <qvhost/dbents.h>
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
    EXPECT_EQ(out.length(), 1);
    return std::unique_ptr<QvDbRegion>(out.length() == 1 ? static_cast<QvDbRegion*>(out[0])
                                                         : nullptr);
}

// What a reader of the traversal sees of one edge: start and end along the loop, and the
// bulge the loop gives it in the XY plane (the rule: backwards when exactly one orientation is
// false; an arc's sweep negated when its normal differs from the plane's exactly as often as
// the loop runs along it).
struct SeenEdge {
    int type = 0;
    QvGePoint3d start, end;
    double bulge = 0.0;
    bool fullCircle = false;
};

struct SeenLoop {
    int type = 0;
    std::vector<SeenEdge> edges;
};

std::vector<SeenLoop> traverse(const QvBrBrep& brep) {
    std::vector<SeenLoop> loops;
    QvBrBrepFaceTraverser faces;
    EXPECT_EQ(faces.setBrep(brep), Vstr::eOk);
    for (; !faces.done(); (void)faces.next()) {
        QvBrFaceLoopTraverser loopTrav;
        EXPECT_EQ(loopTrav.setFace(faces), Vstr::eOk);
        for (; !loopTrav.done(); (void)loopTrav.next()) {
            QvBrLoop loop;
            EXPECT_EQ(loopTrav.getLoop(loop), Vstr::eOk);
            SeenLoop seen;
            EXPECT_EQ(loop.getType(seen.type), Vstr::eOk);
            QvBrLoopEdgeTraverser edges;
            EXPECT_EQ(edges.setLoop(loopTrav), Vstr::eOk);
            for (; !edges.done(); (void)edges.next()) {
                QvBrEdge edge;
                EXPECT_EQ(edges.getEdge(edge), Vstr::eOk);
                bool toLoop = true, toCurve = true;
                EXPECT_EQ(edges.getEdgeOrientToLoop(toLoop), Vstr::eOk);
                EXPECT_EQ(edge.getOrientToCurve(toCurve), Vstr::eOk);
                SeenEdge e;
                EXPECT_EQ(edge.getCurveType(e.type), Vstr::eOk);
                QvBrVertex v1, v2;
                EXPECT_EQ(edge.getVertex1(v1), Vstr::eOk);
                EXPECT_EQ(edge.getVertex2(v2), Vstr::eOk);
                QvGePoint3d p1, p2;
                EXPECT_EQ(v1.getPoint(p1), Vstr::eOk);
                EXPECT_EQ(v2.getPoint(p2), Vstr::eOk);
                const bool backwards = toLoop != toCurve;
                e.start = backwards ? p2 : p1;
                e.end = backwards ? p1 : p2;
                std::unique_ptr<QvGeCurve3d> curve;
                EXPECT_EQ(edge.getCurve(curve), Vstr::eOk);
                EXPECT_EQ(curve->type(), QvGe::kExternalCurve3d);
                const auto* ext = static_cast<const QvGeExternalCurve3d*>(curve.get());
                std::unique_ptr<QvGeCurve3d> native;
                EXPECT_TRUE(ext->isNativeCurve(native));
                if (e.type == QvBr::kCircArcCurve) {
                    EXPECT_EQ(native->type(), QvGe::kCircArc3d);
                    const auto* arc = static_cast<const QvGeCircArc3d*>(native.get());
                    e.fullCircle = e.start.isEqualTo(e.end);
                    const bool differs = !arc->normal().isEqualTo(QvGeVector3d::kZAxis);
                    e.bulge = std::tan((arc->endAng() - arc->startAng()) / 4.0);
                    if (differs == toLoop)
                        e.bulge = -e.bulge;
                    EXPECT_TRUE(arc->startPoint().isEqualTo(p1));
                    EXPECT_TRUE(arc->endPoint().isEqualTo(p2));
                } else {
                    EXPECT_EQ(native->type(), QvGe::kLineSeg3d);
                }
                seen.edges.push_back(e);
            }
            loops.push_back(seen);
        }
    }
    return loops;
}

TEST(BrepOfRegion, LoopsEdgesAndBulgesAsAReaderSeesThem) {
    // A 10 x 10 square with a rounded corner (quarter circle, radius 2) and a slot-shaped hole
    // whose ends are half circles.
    auto outer = std::make_unique<QvDbPolyline>();
    const QvDbRegion::Vertex o[] = {
        {{0, 0}, 0}, {{10, 0}, 0}, {{10, 8}, std::tan(kPi / 8)}, {{8, 10}, 0}, {{0, 10}, 0}};
    for (const auto& v : o)
        ASSERT_EQ(outer->addVertexAt(outer->numVerts(), v.point, v.bulge), Vstr::eOk);
    ASSERT_EQ(outer->setClosed(true), Vstr::eOk);
    auto slot = std::make_unique<QvDbPolyline>();
    const QvDbRegion::Vertex s[] = {{{3, 4}, 0}, {{6, 4}, 1}, {{6, 6}, 0}, {{3, 6}, 1}};
    for (const auto& v : s)
        ASSERT_EQ(slot->addVertexAt(slot->numVerts(), v.point, v.bulge), Vstr::eOk);
    ASSERT_EQ(slot->setClosed(true), Vstr::eOk);
    auto region = regionOf(*outer);
    auto hole = regionOf(*slot);
    ASSERT_EQ(region->booleanOper(QvDb::kBoolSubtract, hole.get()), Vstr::eOk);

    QvBrBrep brep;
    ASSERT_EQ(brep.set(*region), Vstr::eOk);
    const std::vector<SeenLoop> loops = traverse(brep);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].type, QvBr::kLoopExterior);
    EXPECT_EQ(loops[1].type, QvBr::kLoopInterior);
    for (const SeenLoop& loop : loops) {
        // Edges chain end to start all round.
        for (std::size_t i = 0; i < loop.edges.size(); ++i)
            EXPECT_TRUE(loop.edges[i].end.isEqualTo(loop.edges[(i + 1) % loop.edges.size()].start));
    }
    // The outer loop counter-clockwise: one arc edge of bulge tan(pi / 8).
    int arcs = 0;
    for (const SeenEdge& e : loops[0].edges)
        if (e.type == QvBr::kCircArcCurve) {
            ++arcs;
            EXPECT_NEAR(e.bulge, std::tan(kPi / 8), 1e-12);
            EXPECT_TRUE(e.start.isEqualTo({10, 8, 0}));
        }
    EXPECT_EQ(arcs, 1);
    // The hole clockwise: its two half circles read with bulge -1.
    arcs = 0;
    for (const SeenEdge& e : loops[1].edges)
        if (e.type == QvBr::kCircArcCurve) {
            ++arcs;
            EXPECT_NEAR(e.bulge, -1.0, 1e-12);
        } else {
            EXPECT_EQ(e.type, QvBr::kLineSegCurve);
        }
    EXPECT_EQ(arcs, 2);
}

TEST(BrepOfRegion, AFullCircleIsOneEdgeWithBothVerticesAtItsStart) {
    QvDbCircle circle({1, 1, 0}, QvGeVector3d::kZAxis, 10.0);
    auto region = regionOf(circle);
    QvBrBrep brep;
    ASSERT_EQ(brep.set(*region), Vstr::eOk);
    const std::vector<SeenLoop> loops = traverse(brep);
    ASSERT_EQ(loops.size(), 1u);
    ASSERT_EQ(loops[0].edges.size(), 1u);
    const SeenEdge& e = loops[0].edges[0];
    EXPECT_EQ(e.type, QvBr::kCircArcCurve);
    EXPECT_TRUE(e.fullCircle);
    // The reference vector points from the centre to the start: the opposite point is
    // start - refVec * 2 r.
    QvBrBrepFaceTraverser faces;
    ASSERT_EQ(faces.setBrep(brep), Vstr::eOk);
    QvBrFaceLoopTraverser loopTrav;
    ASSERT_EQ(loopTrav.setFace(faces), Vstr::eOk);
    QvBrLoopEdgeTraverser edges;
    ASSERT_EQ(edges.setLoop(loopTrav), Vstr::eOk);
    QvBrEdge edge;
    ASSERT_EQ(edges.getEdge(edge), Vstr::eOk);
    std::unique_ptr<QvGeCurve3d> curve;
    ASSERT_EQ(edge.getCurve(curve), Vstr::eOk);
    const auto* arc = static_cast<const QvGeCircArc3d*>(
        static_cast<const QvGeExternalCurve3d*>(curve.get())->nativeCurve());
    EXPECT_NEAR(arc->radius(), 10.0, 1e-12);
    EXPECT_TRUE((e.start - arc->refVec() * 20.0).isEqualTo({-9, 1, 0}));
}

TEST(BrepGivenDirectly, ReadersMeetLoopsAndCurvesNoRegionMakes) {
    QvBrBrep::EdgeData undefinedArc;
    undefinedArc.curveType = QvBr::kCircArcCurve;  // external, no native curve
    QvBrBrep::EdgeData nativeOnly;
    nativeOnly.curveType = QvBr::kCircArcCurve;
    nativeOnly.curve =
        std::make_shared<QvGeCircArc3d>(QvGePoint3d::kOrigin, QvGeVector3d::kZAxis, 1.0);
    nativeOnly.external = false;
    QvBrBrep::EdgeData ellipse;
    ellipse.curveType = QvBr::kEllipArcCurve;
    QvBrBrep::LoopData winding;
    winding.type = QvBr::kLoopWinding;
    winding.edges = {undefinedArc, nativeOnly, ellipse};
    QvBrBrep brep;
    EXPECT_TRUE(brep.isNull());
    brep.set({QvBrBrep::FaceData{{winding}}});
    EXPECT_FALSE(brep.isNull());

    QvBrBrepFaceTraverser faces;
    ASSERT_EQ(faces.setBrep(brep), Vstr::eOk);
    QvBrFaceLoopTraverser loops;
    ASSERT_EQ(loops.setFace(faces), Vstr::eOk);
    QvBrLoop loop;
    ASSERT_EQ(loops.getLoop(loop), Vstr::eOk);
    QvBr::LoopType type = QvBr::kLoopUnclassified;
    ASSERT_EQ(loop.getType(type), Vstr::eOk);
    EXPECT_EQ(type, QvBr::kLoopWinding);
    QvBrLoopEdgeTraverser edges;
    ASSERT_EQ(edges.setLoop(loop), Vstr::eOk);

    QvBrEdge edge;
    std::unique_ptr<QvGeCurve3d> curve, native;
    ASSERT_EQ(edges.getEdge(edge), Vstr::eOk);
    ASSERT_EQ(edge.getCurve(curve), Vstr::eOk);
    EXPECT_EQ(curve->type(), QvGe::kExternalCurve3d);
    EXPECT_FALSE(static_cast<QvGeExternalCurve3d*>(curve.get())->isDefined());
    EXPECT_FALSE(static_cast<QvGeExternalCurve3d*>(curve.get())->isNativeCurve(native));
    EXPECT_EQ(native, nullptr);

    ASSERT_EQ(edges.next(), Vstr::eOk);
    ASSERT_EQ(edges.getEdge(edge), Vstr::eOk);
    ASSERT_EQ(edge.getCurve(curve), Vstr::eOk);
    EXPECT_EQ(curve->type(), QvGe::kCircArc3d);

    ASSERT_EQ(edges.next(), Vstr::eOk);
    ASSERT_EQ(edges.getEdge(edge), Vstr::eOk);
    QvBr::CurveType curveType = QvBr::kUnknownCurve;
    ASSERT_EQ(edge.getCurveType(curveType), Vstr::eOk);
    EXPECT_EQ(curveType, QvBr::kEllipArcCurve);

    ASSERT_EQ(edges.next(), Vstr::eOk);
    EXPECT_TRUE(edges.done());
    EXPECT_EQ(edges.getEdge(edge), Vstr::eNotApplicable);
    EXPECT_EQ(edges.next(), Vstr::eNotApplicable);

    // Traversers outlive the brep they were set from.
    QvBrLoopEdgeTraverser kept;
    {
        QvBrBrep local;
        local.set({QvBrBrep::FaceData{{winding}}});
        QvBrBrepFaceTraverser f;
        ASSERT_EQ(f.setBrep(local), Vstr::eOk);
        QvBrFaceLoopTraverser l;
        ASSERT_EQ(l.setFace(f), Vstr::eOk);
        ASSERT_EQ(kept.setLoop(l), Vstr::eOk);
    }
    ASSERT_EQ(kept.getEdge(edge), Vstr::eOk);
    ASSERT_EQ(edge.getCurveType(curveType), Vstr::eOk);
    EXPECT_EQ(curveType, QvBr::kCircArcCurve);

    // Not a region: nothing to traverse.
    QvDbLine line({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(brep.set(line), Vstr::eNotApplicable);
    EXPECT_TRUE(brep.isNull());
    EXPECT_EQ(faces.setBrep(brep), Vstr::eNotApplicable);
    EXPECT_TRUE(faces.done());
}

}  // namespace
