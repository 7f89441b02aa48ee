// Body analyzer measures and the validity check.

#include <gtest/gtest.h>

#include <cmath>

#include <modeler/ovkmodeler.h>

#include "sharedmodel/bodyanalyzer.h"

namespace {

using OvkModeler::Body;
using OvkModeler::Point3d;
using OvkModeler::Vector3d;
using ZeftGe::BodyAnalyzer;

Body Box(double x, double y, double z, const Point3d& at = Point3d()) {
    return Body::box(at, Vector3d(x, y, z));
}

TEST(BodyAnalyzer, ExtentsVolumeAndPlanesOfABox) {
    const Body box = Box(10, 5, 2, Point3d(1, 2, 3));
    const BodyAnalyzer analyzer(&box);
    QvDbExtents ext;
    ASSERT_TRUE(analyzer.GetExtents(ext));
    EXPECT_DOUBLE_EQ(ext.minPoint().x, 1.0);
    EXPECT_DOUBLE_EQ(ext.maxPoint().z, 5.0);
    EXPECT_NEAR(analyzer.GetVolume(), 100.0, 1e-9);
    ASSERT_EQ(analyzer.GetPlanes().size(), 6u);
    for (const BodyAnalyzer::FacePlane& fp : analyzer.GetPlanes()) {
        EXPECT_TRUE(fp.valid);
        EXPECT_GT(fp.GetMinLocalWidth(), 1.9);
        EXPECT_DOUBLE_EQ(fp.localExtents.minPoint().z, 0.0);
        EXPECT_DOUBLE_EQ(fp.localExtents.maxPoint().z, 1.0);
    }
    EXPECT_TRUE(analyzer.IsValid());
}

TEST(BodyAnalyzer, NullSolidHasNoExtentsButTheZeroBox) {
    const Body none;
    const BodyAnalyzer analyzer(&none);
    QvDbExtents ext(QvGePoint3d(7, 7, 7), QvGePoint3d(8, 8, 8));
    EXPECT_FALSE(analyzer.GetExtents(ext));
    EXPECT_DOUBLE_EQ(ext.minPoint().x, 7.0);  // untouched
    EXPECT_EQ(analyzer.GetExtents().minPoint(), QvGePoint3d::kOrigin);
    EXPECT_EQ(analyzer.GetExtents().maxPoint(), QvGePoint3d::kOrigin);
    EXPECT_TRUE(analyzer.GetPlanes().empty());
    EXPECT_FALSE(analyzer.IsValid());
}

TEST(BodyAnalyzer, SizeAlongADirection) {
    const Body box = Box(10, 5, 2);
    const BodyAnalyzer analyzer(&box);
    EXPECT_NEAR(analyzer.CalcBodySize(QvGeVector3d(0, 0, 2)), 2.0, 1e-12);
    EXPECT_NEAR(analyzer.CalcBodySize(QvGeVector3d(-1, 0, 0)), 10.0, 1e-12);
    EXPECT_NEAR(analyzer.CalcBodySize(QvGeVector3d(1, 1, 0)), 15.0 / std::sqrt(2.0), 1e-9);
}

TEST(BodyAnalyzer, NearFacesOffsetsFindsTheGapOfTouchingBoxes) {
    const Body a = Box(10, 10, 10);
    const Body b = Box(10, 10, 10, Point3d(0, 0, 10.05));
    // a's top (z = 10, normal +z) and b's top (z = 20.05) are too far; a's top and b's bottom
    // face opposite ways; so only the same-orientation planes within 0.1 count.
    const Body c = Box(10, 10, 10.05);
    const BodyAnalyzer analyzer(&a);
    std::vector<QvGeVector3d> offsets;
    EXPECT_FALSE(analyzer.FindNearFacesOffsets(b, offsets));
    ASSERT_TRUE(analyzer.FindNearFacesOffsets(c, offsets));
    ASSERT_EQ(offsets.size(), 1u);
    EXPECT_NEAR(offsets[0].z, 0.05, 1e-12);
}

TEST(BodyAnalyzer, BodyGivesAnOwnCopyAndCopiesNeverShareIt) {
    const Body box = Box(1, 1, 1);
    BodyAnalyzer analyzer(&box);
    Body* own = analyzer.Body();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &box);
    own->translate(Vector3d(5, 0, 0));
    EXPECT_EQ(analyzer.GetBody(), own);
    EXPECT_DOUBLE_EQ(analyzer.GetExtents().minPoint().x, 5.0);
    {
        BodyAnalyzer copy(analyzer);
        EXPECT_EQ(copy.GetBody(), &box);
        BodyAnalyzer assigned(&box);
        assigned.Body();
        assigned = analyzer;  // drops its own copy, takes none
        EXPECT_EQ(assigned.GetBody(), &box);
    }
    // The copies are gone and the own copy is still whole (no double delete under ASan).
    EXPECT_EQ(analyzer.Body(), own);
}

TEST(BodyAnalyzer, FacePlaneOverlapAndInside) {
    const Body a = Box(10, 10, 10);
    const Body b = Box(4, 4, 4, Point3d(2, 2, 10));
    const BodyAnalyzer analyzer(&a);
    // a's top face is the one with normal +z.
    const BodyAnalyzer::FacePlane* top = nullptr;
    for (const auto& fp : analyzer.GetPlanes()) {
        if (fp.plane.normal().z > 0.9) {
            top = &fp;
        }
    }
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->IsInsideLocal(QvGePoint3d(5, 5, 10)));
    EXPECT_FALSE(top->IsInsideLocal(QvGePoint3d(10, 5, 10)));  // on the border is not inside
    const OvkModeler::Face* bottomOfB = nullptr;
    for (const OvkModeler::Face* f = b.faceList(); f != nullptr; f = f->next()) {
        if (f->plane().normal().z < -0.9) {
            bottomOfB = f;
        }
    }
    ASSERT_NE(bottomOfB, nullptr);
    double area = 0.0;
    double width = 0.0;
    ASSERT_TRUE(top->GetOverlap(bottomOfB, area, width));
    EXPECT_NEAR(area, 16.0, 1e-9);
    EXPECT_NEAR(width, 4.0, 1e-9);
    const Body far = Box(4, 4, 4, Point3d(30, 2, 10));
    for (const OvkModeler::Face* f = far.faceList(); f != nullptr; f = f->next()) {
        if (f->plane().normal().z < -0.9) {
            EXPECT_FALSE(top->GetOverlap(f, area, width));
        }
    }
}

TEST(BodyValidity, SoundBoxIsValidAndNotSuspect) {
    const Body box = Box(3, 4, 5);
    EXPECT_FALSE(ZeftGe::HasSuspectTopology(box));
    EXPECT_TRUE(ZeftGe::IsBodyValid(box));
    EXPECT_FALSE(ZeftGe::IsBodyValid(Body()));
}

TEST(BodyValidity, VertexFarOffItsFacesIsSuspectAndInvalid) {
    Body box = Box(3, 4, 5);
    box.vertexList()->setPoint(Point3d(-1, -1, -1));
    EXPECT_TRUE(ZeftGe::HasSuspectTopology(box));
    EXPECT_FALSE(ZeftGe::IsBodyValid(box));
}

TEST(BodyValidity, BrokenPartnerIsSuspect) {
    Body box = Box(3, 4, 5);
    OvkModeler::Edge* e = box.faceList()->edgeLoop();
    e->setPartner(nullptr);  // own partner: the other side no longer answers it
    EXPECT_TRUE(ZeftGe::HasSuspectTopology(box));
    EXPECT_FALSE(ZeftGe::IsBodyValid(box));
}

TEST(BodyAnalyzer, FaceExtents) {
    const Body box = Box(2, 3, 4);
    QvDbExtents ext;
    EXPECT_FALSE(BodyAnalyzer::GetFaceExtents(nullptr, ext));
    ASSERT_TRUE(BodyAnalyzer::GetFaceExtents(box.faceList(), ext));
    EXPECT_FALSE(ext.isEmpty());
}

}  // namespace
