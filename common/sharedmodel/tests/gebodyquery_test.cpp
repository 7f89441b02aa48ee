// Ray, edge and circle queries on modeller solids.

#include <gtest/gtest.h>

#include <cmath>

#include <modeler/ovkmodeler.h>

#include "sharedmodel/gebodyquery.h"

namespace {

using OvkModeler::Body;
using OvkModeler::Point3d;
using OvkModeler::Vector3d;

TEST(GeBodyQuery, RayMeetsFaceEdgeOrNothing) {
    const Body box = Body::box(Point3d(), Vector3d(10, 10, 10));
    OvkModeler::Edge* edge = nullptr;
    OvkModeler::Face* face = ZeftGe::GetIntersectedFace(
        box, OvkModeler::Line3d(Point3d(5, 5, -20), Vector3d(0, 0, 1)), edge);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(edge, nullptr);
    EXPECT_NEAR(face->plane().normal().z, -1.0, 1e-12);
    face = ZeftGe::GetIntersectedFace(
        box, OvkModeler::Line3d(Point3d(5, 0, -20), Vector3d(0, 0, 1)), edge);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->face(), face);
    EXPECT_EQ(
        ZeftGe::GetIntersectedFace(box, OvkModeler::Line3d(Point3d(50, 5, -20), Vector3d(0, 0, 1))),
        nullptr);
}

TEST(GeBodyQuery, EdgeCrossedInPlan) {
    const Body box = Body::box(Point3d(), Vector3d(10, 10, 10));
    const OvkModeler::Face* top = nullptr;
    for (const OvkModeler::Face* f = box.faceList(); f != nullptr; f = f->next()) {
        if (f->plane().normal().z > 0.9) {
            top = f;
        }
    }
    ASSERT_NE(top, nullptr);
    ZeftGe::SingleSegment2d seg;
    seg.SetLineSegment(QvGePoint2d(5, 5), QvGePoint2d(25, 5));
    QvGePoint3d hit;
    const OvkModeler::Edge* e = ZeftGe::GetIntersectedEdge(top, seg, hit, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(hit.x, 10.0, 1e-9);
    EXPECT_NEAR(hit.z, 10.0, 1e-9);
    EXPECT_EQ(ZeftGe::GetIntersectedEdge(top, seg, hit, e), nullptr);
}

TEST(GeBodyQuery, CirclesInTopViewByTilt) {
    struct Case {
        double degrees;
        bool horizontal;
    };
    for (const Case c : {Case{0.0, true}, Case{0.5, true}, Case{2.0, false}}) {
        const double a = c.degrees * OvkModeler::kPi / 180.0;
        const Body cyl = Body::cylinder(
            OvkModeler::Line3d(Point3d(1, 2, 0), Vector3d(0, std::sin(a) * 10, std::cos(a) * 10)),
            5.0, 32);
        const OvkModeler::Edge* circleEdge = nullptr;
        for (const OvkModeler::Face* f = cyl.faceList(); f && !circleEdge; f = f->next()) {
            const OvkModeler::Edge* e = f->edgeLoop();
            for (int i = 0; i < f->edgeCount(); ++i, e = e->next()) {
                if (ZeftGe::IsOnCircle(e, nullptr)) {
                    circleEdge = e;
                    break;
                }
            }
        }
        ASSERT_NE(circleEdge, nullptr);
        QvGeCircArc2d arc;
        EXPECT_EQ(ZeftGe::IsOnCircleInTopView(circleEdge, &arc, false, QvGeMatrix3d::kIdentity),
                  c.horizontal)
            << c.degrees;
        if (c.horizontal) {
            EXPECT_NEAR(arc.radius(), 5.0, 1e-9);
        }
    }
}

TEST(GeBodyQuery, TopViewOutlineEdges) {
    const Body box = Body::box(Point3d(), Vector3d(10, 10, 10));
    int top = 0;
    int vertical = 0;
    for (const OvkModeler::Face* f = box.faceList(); f != nullptr; f = f->next()) {
        const OvkModeler::Edge* e = f->edgeLoop();
        for (int i = 0; i < f->edgeCount(); ++i, e = e->next()) {
            const bool shown = ZeftGe::IsEulerEdgeInTopView(e);
            if (f->plane().normal().z > 0.9) {
                top += shown ? 1 : 0;
            } else if (std::fabs(f->plane().normal().z) < 0.1) {
                vertical += shown ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(top, 4);       // roof edges against the walls
    EXPECT_EQ(vertical, 0);  // walls are edge-on
}

TEST(GeBodyQuery, VertexOfThePolygonMovesOntoTheArc) {
    // A 32-gon of radius 100 about the z axis: its vertices lie on the circle, so a circle a
    // little larger (by 0.3) sees them 0.3 inside; 1.0 is beyond the bound 0.5297.
    const Body cyl = Body::cylinder(OvkModeler::Line3d(Point3d(), Vector3d(0, 0, 50)), 100.0, 32);
    const OvkModeler::Edge* bottomEdge = nullptr;
    for (const OvkModeler::Face* f = cyl.faceList(); f && !bottomEdge; f = f->next()) {
        if (f->plane().normal().z < -0.9) {
            bottomEdge = f->edgeLoop();
        }
    }
    ASSERT_NE(bottomEdge, nullptr);
    const double r = Vector3d(bottomEdge->point()).length();
    QvGePoint3d out;
    EXPECT_FALSE(ZeftGe::AdjustVertexPoint(
        bottomEdge, QvGeCircArc3d(QvGePoint3d(0, 0, 0), QvGeVector3d::kZAxis, r), out));
    ASSERT_TRUE(ZeftGe::AdjustVertexPoint(
        bottomEdge, QvGeCircArc3d(QvGePoint3d(0, 0, 0), QvGeVector3d::kZAxis, r + 0.3), out));
    EXPECT_NEAR(QvGeVector3d(out.x, out.y, out.z).length(), r + 0.3, 1e-6);
    EXPECT_FALSE(ZeftGe::AdjustVertexPoint(
        bottomEdge, QvGeCircArc3d(QvGePoint3d(0, 0, 0), QvGeVector3d::kZAxis, r + 1.0), out));
    QvGePoint2d flat;
    ASSERT_TRUE(ZeftGe::AdjustVertexPointInTopView(
        bottomEdge, QvGeCircArc2d(QvGePoint2d(0, 0), r + 0.3), flat));
    EXPECT_NEAR(QvGeVector2d(flat.x, flat.y).length(), r + 0.3, 1e-6);
}

}  // namespace
