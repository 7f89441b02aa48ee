// Frustums and solids read through the boundary traversal, and the face mesher.

#include <qvhost/brep.h>
#include <qvhost/brmesh.h>
#include <qvhost/db3dsolid.h>
#include <qvhost/dbents.h>
#include <qvhost/dbregion.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dbsymtb.h>
#include <testing/drawing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

constexpr double kPi = QvGe::kPi;

struct FaceInfo {
    QvGe::EntityId surface = QvGe::kEntity3d;
    bool orient = true;
    int loops = 0;
    std::vector<int> curveTypes;
    std::unique_ptr<QvGeEntity3d> native;
};

std::vector<FaceInfo> readFaces(const QvBrBrep& brep) {
    std::vector<FaceInfo> out;
    QvBrBrepFaceTraverser faces;
    EXPECT_EQ(faces.setBrep(brep), Vstr::eOk);
    for (; !faces.done(); (void)faces.next()) {
        FaceInfo info;
        QvBrFace face;
        EXPECT_EQ(faces.getFace(face), Vstr::eOk);
        std::unique_ptr<QvGeEntity3d> surface;
        EXPECT_EQ(face.getSurface(surface), Vstr::eOk);
        EXPECT_EQ(surface->type(), QvGe::kExternalBoundedSurface);
        const auto& bounded = static_cast<const QvGeExternalBoundedSurface&>(*surface);
        std::unique_ptr<QvGeExternalSurface> base;
        EXPECT_TRUE(bounded.getBaseSurface(base));
        EXPECT_TRUE(base->isNativeSurface(info.native));
        info.surface = info.native->type();
        EXPECT_EQ(face.getOrientToSurface(info.orient), Vstr::eOk);
        QvBrFaceLoopTraverser loops;
        EXPECT_EQ(loops.setFace(face), Vstr::eOk);
        for (; !loops.done(); (void)loops.next()) {
            ++info.loops;
            QvBrLoopEdgeTraverser edges;
            EXPECT_EQ(edges.setLoop(loops), Vstr::eOk);
            for (; !edges.done(); (void)edges.next()) {
                QvBrEdge edge;
                EXPECT_EQ(edges.getEdge(edge), Vstr::eOk);
                int type = 0;
                EXPECT_EQ(edge.getCurveType(type), Vstr::eOk);
                info.curveTypes.push_back(type);
            }
        }
        out.push_back(std::move(info));
    }
    return out;
}

TEST(SolidFrustum, CreationAndRefusals) {
    QvDb3dSolid solid;
    EXPECT_EQ(solid.createFrustum(0.0, 1.0, 1.0, 1.0), Vstr::eInvalidInput);
    EXPECT_EQ(solid.createFrustum(1.0, 0.0, 0.0, 1.0), Vstr::eInvalidInput);
    EXPECT_EQ(solid.createFrustum(1.0, 1.0, 1.0, -1.0), Vstr::eInvalidInput);
    EXPECT_EQ(solid.createFrustum(1.0, 1.0, 2.0, 1.0), Vstr::eNotImplementedYet);
    EXPECT_TRUE(solid.isNull());
    ASSERT_EQ(solid.createFrustum(200.0, 50.0, 50.0, 50.0), Vstr::eOk);
    EXPECT_TRUE(solid.isValidSolid());
    QvDbExtents box;
    ASSERT_EQ(solid.getGeomExtents(box), Vstr::eOk);
    EXPECT_EQ(box.minPoint(), QvGePoint3d(-50, -50, -100));
    EXPECT_EQ(box.maxPoint(), QvGePoint3d(50, 50, 100));
}

TEST(SolidFrustum, BoundaryOfCylinderConeAndBox) {
    struct Case {
        const char* name;
        double top;
        std::vector<QvGe::EntityId> surfaces;
        std::vector<bool> orient;
        std::vector<int> loops;
    };
    const Case cases[] = {
        {"cylinder",
         50.0,
         {QvGe::kPlane, QvGe::kCylinder, QvGe::kPlane},
         {false, true, true},
         {1, 2, 1}},
        {"frustum",
         20.0,
         {QvGe::kPlane, QvGe::kCone, QvGe::kPlane},
         {false, true, true},
         {1, 2, 1}},
        {"cone", 0.0, {QvGe::kPlane, QvGe::kCone}, {false, true}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvDb3dSolid solid;
        ASSERT_EQ(solid.createFrustum(200.0, 50.0, 50.0, c.top), Vstr::eOk);
        QvBrBrep brep;
        ASSERT_EQ(brep.set(solid), Vstr::eOk);
        const auto faces = readFaces(brep);
        ASSERT_EQ(faces.size(), c.surfaces.size());
        for (std::size_t i = 0; i < faces.size(); ++i) {
            EXPECT_EQ(faces[i].surface, c.surfaces[i]);
            EXPECT_EQ(faces[i].orient, c.orient[i]);
            EXPECT_EQ(faces[i].loops, c.loops[i]);
            for (int type : faces[i].curveTypes) EXPECT_EQ(type, QvBr::kCircArcCurve);
        }
        EXPECT_TRUE(faces[0].native->isKindOf(QvGe::kPlanarEnt));
    }
    // A box reads as its modeller body: six planar faces of four line edges.
    QvDb3dSolid box;
    ASSERT_EQ(box.createBox(1, 2, 3), Vstr::eOk);
    QvBrBrep brep;
    ASSERT_EQ(brep.set(box), Vstr::eOk);
    const auto faces = readFaces(brep);
    ASSERT_EQ(faces.size(), 6u);
    for (const FaceInfo& f : faces) {
        EXPECT_EQ(f.surface, QvGe::kPlane);
        EXPECT_EQ(f.curveTypes, std::vector<int>(4, QvBr::kLineSegCurve));
    }
    QvDb3dSolid empty;
    EXPECT_EQ(brep.set(empty), Vstr::eInvalidInput);
    EXPECT_TRUE(brep.isNull());
}

std::unique_ptr<QvDbRegion> square(double x0, double x1) {
    QvDbPolyline pl;
    const QvGePoint2d pts[] = {{x0, x0}, {x1, x0}, {x1, x1}, {x0, x1}};
    for (const auto& p : pts) EXPECT_EQ(pl.addVertexAt(pl.numVerts(), p), Vstr::eOk);
    EXPECT_EQ(pl.setClosed(true), Vstr::eOk);
    QvDbVoidPtrArray in, out;
    in.append(&pl);
    EXPECT_EQ(QvDbRegion::createFromCurves(in, out), Vstr::eOk);
    return std::unique_ptr<QvDbRegion>(out.length() == 1 ? static_cast<QvDbRegion*>(out[0])
                                                         : nullptr);
}

TEST(SolidFrustum, BodyWithAHoleGivesAnInteriorLoop) {
    auto plate = square(0, 10);
    auto hole = square(4, 6);
    ASSERT_EQ(plate->booleanOper(QvDb::kBoolSubtract, hole.get()), Vstr::eOk);
    QvDb3dSolid solid;
    ASSERT_EQ(solid.extrude(plate.get(), 1.0), Vstr::eOk);
    QvBrBrep brep;
    ASSERT_EQ(brep.set(solid), Vstr::eOk);
    int holed = 0;
    QvBrBrepFaceTraverser faces;
    ASSERT_EQ(faces.setBrep(brep), Vstr::eOk);
    for (; !faces.done(); (void)faces.next()) {
        QvBrFaceLoopTraverser loops;
        ASSERT_EQ(loops.setFace(faces), Vstr::eOk);
        std::vector<int> types;
        for (; !loops.done(); (void)loops.next()) {
            QvBrLoop loop;
            ASSERT_EQ(loops.getLoop(loop), Vstr::eOk);
            int type = 0;
            ASSERT_EQ(loop.getType(type), Vstr::eOk);
            types.push_back(type);
        }
        if (types.size() == 2) {
            EXPECT_EQ(types, (std::vector<int>{QvBr::kLoopExterior, QvBr::kLoopInterior}));
            ++holed;
        }
    }
    EXPECT_EQ(holed, 2);
}

// Triangles of every face of the solid meshed one by one.
std::vector<QvBrMesh2d::Triangle> meshSolid(const QvDb3dSolid& solid, double angle,
                                            double distance) {
    std::vector<QvBrMesh2d::Triangle> out;
    QvBrBrep brep;
    EXPECT_EQ(brep.set(solid), Vstr::eOk);
    QvBrBrepFaceTraverser faces;
    EXPECT_EQ(faces.setBrep(brep), Vstr::eOk);
    for (; !faces.done(); (void)faces.next()) {
        QvBrFace face;
        EXPECT_EQ(faces.getFace(face), Vstr::eOk);
        QvBrMesh2dControl control;
        EXPECT_EQ(control.setElementShape(QvBr::kAllTriangles), Vstr::eOk);
        EXPECT_EQ(control.setMaxSubtendedAngle(angle), Vstr::eOk);
        EXPECT_EQ(control.setDistTol(distance), Vstr::eOk);
        QvBrMesh2dFilter filter;
        filter.insert(face, control);
        QvBrMesh2d mesh;
        EXPECT_EQ(mesh.generate(filter), Vstr::eOk);
        QvBrMesh2dElement2dTraverser elements;
        EXPECT_EQ(elements.setMesh(mesh), Vstr::eOk);
        for (; !elements.done(); (void)elements.next()) {
            QvBrElement2d element;
            EXPECT_EQ(elements.getElement(element), Vstr::eOk);
            QvBrMesh2d::Triangle t;
            EXPECT_EQ(element.getNormal(t.normal), Vstr::eOk);
            QvBrElement2dNodeTraverser nodes;
            EXPECT_EQ(nodes.setElement(element), Vstr::eOk);
            int k = 0;
            for (; !nodes.done(); (void)nodes.next(), ++k) {
                QvBrNode node;
                EXPECT_EQ(nodes.getNode(node), Vstr::eOk);
                EXPECT_EQ(node.getPoint(t.nodes[k]), Vstr::eOk);
            }
            EXPECT_EQ(k, 3);
            out.push_back(t);
        }
    }
    return out;
}

using PointKey = std::tuple<double, double, double>;
PointKey key(const QvGePoint3d& p) {
    return {p.x, p.y, p.z};
}

// Directed edges: a closed, consistently turned mesh uses each once in each direction.
bool closedMesh(const std::vector<QvBrMesh2d::Triangle>& triangles) {
    std::map<std::pair<PointKey, PointKey>, int> edges;
    for (const auto& t : triangles)
        for (int i = 0; i < 3; ++i) ++edges[{key(t.nodes[i]), key(t.nodes[(i + 1) % 3])}];
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1)
            return false;
    }
    return true;
}

TEST(SolidMesher, CylinderFacesMeetWithoutGapsOnTheSurface) {
    struct Case {
        const char* name;
        double top, angle, distance;
        int sides;  // chords of the base circle
    };
    const Case cases[] = {
        {"angle decides", 50.0, kPi / 32, 24.563, 32},
        {"distance decides", 50.0, kPi / 32, 0.5, 32},
        {"fine distance", 50.0, kPi / 32, 0.003744, 257},
        {"defaults", 50.0, 0.0, 0.0, 12},
        {"frustum", 20.0, kPi / 16, 0.0, 16},
        {"cone", 0.0, kPi / 8, 0.0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvDb3dSolid solid;
        ASSERT_EQ(solid.createFrustum(200.0, 50.0, 50.0, c.top), Vstr::eOk);
        solid.transformBy(QvGeMatrix3d::rotation(0.3, QvGeVector3d(1, 1, 0), QvGePoint3d(5, 6, 7)));
        const auto triangles = meshSolid(solid, c.angle, c.distance);
        EXPECT_TRUE(closedMesh(triangles));
        QvBrBrep brep;
        ASSERT_EQ(brep.set(solid), Vstr::eOk);
        QvBrBrepFaceTraverser faces;
        ASSERT_EQ(faces.setBrep(brep), Vstr::eOk);
        // The base cap: n - 2 triangles of a convex n-gon.
        QvBrFace base;
        ASSERT_EQ(faces.getFace(base), Vstr::eOk);
        QvBrMesh2dControl control;
        ASSERT_EQ(control.setMaxSubtendedAngle(c.angle), Vstr::eOk);
        ASSERT_EQ(control.setDistTol(c.distance), Vstr::eOk);
        QvBrMesh2dFilter filter;
        filter.insert(base, control);
        QvBrMesh2d mesh;
        ASSERT_EQ(mesh.generate(filter), Vstr::eOk);
        QvBrMesh2dElement2dTraverser elements;
        ASSERT_EQ(elements.setMesh(mesh), Vstr::eOk);
        int count = 0;
        for (; !elements.done(); (void)elements.next()) ++count;
        EXPECT_EQ(count, c.sides - 2);
    }
    // Nodes on the cylinder; facets within the angle tolerance of the surface normals; element
    // normals outward.
    QvDb3dSolid cylinder;
    ASSERT_EQ(cylinder.createFrustum(200.0, 50.0, 50.0, 50.0), Vstr::eOk);
    const double angle = kPi / 32;
    for (const auto& t : meshSolid(cylinder, angle, 0.0)) {
        QvGePoint3d c((t.nodes[0].x + t.nodes[1].x + t.nodes[2].x) / 3,
                      (t.nodes[0].y + t.nodes[1].y + t.nodes[2].y) / 3,
                      (t.nodes[0].z + t.nodes[1].z + t.nodes[2].z) / 3);
        const bool side = std::fabs(t.normal.z) < 0.5;
        if (!side) {
            EXPECT_NEAR(std::fabs(t.normal.z), 1.0, 1e-12);
            EXPECT_GT(t.normal.z * c.z, 0.0);
            continue;
        }
        EXPECT_GT(t.normal.dotProduct(QvGeVector3d(c.x, c.y, 0.0)), 0.0);
        for (const QvGePoint3d& p : t.nodes) {
            EXPECT_NEAR(std::hypot(p.x, p.y), 50.0, 1e-9);
            const QvGeVector3d surfaceNormal = QvGeVector3d(p.x, p.y, 0.0).normal();
            EXPECT_LE(t.normal.angleTo(surfaceNormal), angle + 1e-9);
        }
    }
}

TEST(SolidMesher, GapHookAndRefusals) {
    QvDb3dSolid solid;
    ASSERT_EQ(solid.createFrustum(200.0, 50.0, 50.0, 50.0), Vstr::eOk);
    QvBrMeshTesting::setGapAbove(1.0);
    EXPECT_FALSE(closedMesh(meshSolid(solid, kPi / 32, 2.0)));
    EXPECT_FALSE(closedMesh(meshSolid(solid, kPi / 32, 0.0)));  // no bound: above any gap value
    EXPECT_TRUE(closedMesh(meshSolid(solid, kPi / 32, 0.9)));
    QvBrMeshTesting::clearGap();
    EXPECT_TRUE(closedMesh(meshSolid(solid, kPi / 32, 2.0)));

    QvBrMesh2dControl control;
    EXPECT_EQ(control.setElementShape(QvBr::kAllQuadrilaterals), Vstr::eNotImplementedYet);
    EXPECT_EQ(control.setMaxSubtendedAngle(std::nan("")), Vstr::eInvalidInput);
    EXPECT_EQ(control.setDistTol(INFINITY), Vstr::eInvalidInput);

    // A face without a surface cannot be meshed; a face whose orientation is unknown says so.
    QvBrBrep::FaceData face;
    face.orientKnown = false;
    QvBrBrep::LoopData loop;
    loop.edges.push_back(QvBrBrep::EdgeData{});
    face.loops.push_back(loop);
    QvBrBrep brep;
    brep.set(std::vector<QvBrBrep::FaceData>{face});
    QvBrBrepFaceTraverser faces;
    ASSERT_EQ(faces.setBrep(brep), Vstr::eOk);
    QvBrFace f;
    ASSERT_EQ(faces.getFace(f), Vstr::eOk);
    bool orient = true;
    EXPECT_EQ(f.getOrientToSurface(orient), Vstr::eNotApplicable);
    QvBrMesh2dFilter filter;
    filter.insert(f, control);
    QvBrMesh2d mesh;
    EXPECT_EQ(mesh.generate(filter), Vstr::eInvalidInput);
    QvBrMesh2dElement2dTraverser elements;
    EXPECT_EQ(elements.setMesh(mesh), Vstr::eNotApplicable);
}

class SolidFrustumFiling : public vxtest::DrawingTest {};

TEST_F(SolidFrustumFiling, FrustumSurvivesCloneTransformAndSaveReopen) {
    auto* solid = new QvDb3dSolid();
    ASSERT_EQ(solid->createFrustum(10.0, 3.0, 3.0, 1.0), Vstr::eOk);
    ASSERT_EQ(solid->transformBy(QvGeMatrix3d::translation(QvGeVector3d(100, 0, 0))), Vstr::eOk);
    QvDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(qvdbOpenObject(space, db()->currentSpaceId(), QvDb::kForWrite), Vstr::eOk);
    QvDbObjectId id;
    ASSERT_EQ(space->appendQvDbEntity(id, solid), Vstr::eOk);
    const QvDbHandle handle = id.handle();
    // A clone reads as the original.
    std::unique_ptr<QvDb3dSolid> clone(QvDb3dSolid::cast(solid->clone()));
    ASSERT_NE(clone, nullptr);
    solid->close();
    space->close();
    const auto expectCone = [](const QvDb3dSolid& s) {
        QvBrBrep brep;
        ASSERT_EQ(brep.set(s), Vstr::eOk);
        const auto faces = readFaces(brep);
        ASSERT_EQ(faces.size(), 3u);
        ASSERT_EQ(faces[1].surface, QvGe::kCone);
        const auto& cone = static_cast<const QvGeCone&>(*faces[1].native);
        EXPECT_EQ(cone.baseCenter(), QvGePoint3d(100, 0, -5));
        EXPECT_DOUBLE_EQ(cone.baseRadius(), 3.0);
        EXPECT_DOUBLE_EQ(cone.topRadius(), 1.0);
        EXPECT_TRUE(cone.isOn(QvGePoint3d(102, 0, 0)));
    };
    expectCone(*clone);
    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    QvDbObjectId reread;
    ASSERT_EQ(again->getQvDbObjectId(reread, false, handle), Vstr::eOk);
    QvDbObjectPointer<QvDb3dSolid> back(reread, QvDb::kForRead);
    ASSERT_EQ(back.openStatus(), Vstr::eOk);
    expectCone(*back);
    // Other operations leave the body only.
    std::unique_ptr<QvDb3dSolid> negative;
    ASSERT_EQ(
        clone->getSlice(QvGePlane(QvGePoint3d(100, 0, 0), QvGeVector3d::kZAxis), false, negative),
        Vstr::eOk);
    QvBrBrep brep;
    ASSERT_EQ(brep.set(*clone), Vstr::eOk);
    for (const FaceInfo& f : readFaces(brep)) EXPECT_EQ(f.surface, QvGe::kPlane);
}

}  // namespace
