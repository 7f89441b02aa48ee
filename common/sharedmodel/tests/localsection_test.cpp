// Separated parts, vertex moves, local sections, shred removal and the multi-body processor.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <modeler/ovkmodeler.h>

#include "sharedmodel/bodyprocessor.h"
#include "sharedmodel/gebody.h"
#include "sharedmodel/zeftbody.h"

namespace {

using OvkModeler::Body;
using OvkModeler::Point3d;
using OvkModeler::Vector3d;
using ZeftGe::ABodyProcessor;

Body Box(double x, double y, double z, const Point3d& at = Point3d()) {
    return Body::box(at, Vector3d(x, y, z));
}

class PartsProcessor : public ABodyProcessor {
  public:
    using ABodyProcessor::ABodyProcessor;
    using ABodyProcessor::GetSeparatedParts;
};

// A comb: a back of 50 x 10 x 10 with three teeth 10 x 30 x 10 along +y.
Body Comb() {
    Body comb = Box(50, 10, 10);
    for (double x : {0.0, 20.0, 40.0}) {
        comb += Box(10, 30, 10, Point3d(x, 5, 0));
    }
    return comb;
}

TEST(SeparatedParts, TwoDisjointBoxesGiveTwoSetsOfEight) {
    Body two = Box(1, 1, 1);
    two.combine(Box(1, 1, 1, Point3d(5, 0, 0)));
    PartsProcessor proc(&two);
    std::vector<std::set<OvkModeler::Vertex*>> parts;
    proc.GetSeparatedParts(parts);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].size(), 8u);
    EXPECT_EQ(parts[1].size(), 8u);
    Body one = Box(1, 1, 1);
    PartsProcessor single(&one);
    single.GetSeparatedParts(parts);
    EXPECT_EQ(parts.size(), 1u);
}

TEST(SeparatedParts, SubtractedInnerBoxStaysACavity) {
    Body box = Box(10, 10, 10);
    ABodyProcessor proc(&box);
    ASSERT_TRUE(proc.Subtract(Box(2, 2, 2, Point3d(4, 4, 4))));
    EXPECT_NEAR(box.volume(), 992.0, 1e-9);
    std::vector<std::set<OvkModeler::Vertex*>> parts;
    PartsProcessor(&box).GetSeparatedParts(parts);
    EXPECT_EQ(parts.size(), 2u);
    // Split into complexes the cavity is cut from its shell again, not filled.
    QvArray<ZeFTBody::ZeFTBodyShell> shells;
    ASSERT_TRUE(ZeFTBody(box).SplitToComplexes(shells));
    ASSERT_EQ(shells.length(), 1);
    EXPECT_NEAR(shells[0].volume, 992.0, 1e-6);
    EXPECT_NEAR(shells[0].body.volume(), 992.0, 1e-6);
}

TEST(MoveVertexes, EmptySetAndInvalidResult) {
    Body box = Box(10, 10, 10);
    ABodyProcessor proc(&box);
    EXPECT_TRUE(proc.MoveVertexes({}, QvGeVector3d(1, 0, 0)));
    // Lifting the top face keeps a valid box.
    std::set<OvkModeler::Vertex*> top;
    for (OvkModeler::Vertex* v = box.vertexList(); v != nullptr; v = v->next()) {
        if (v->point().z > 5) {
            top.insert(v);
        }
    }
    ASSERT_TRUE(proc.MoveVertexes(top, QvGeVector3d(0, 0, 5)));
    EXPECT_NEAR(box.volume(), 1500.0, 1e-9);
    // One corner pulled sideways bends three faces: the body is put back.
    std::set<OvkModeler::Vertex*> corner{box.vertexList()};
    const Point3d before = box.vertexList()->point();
    EXPECT_FALSE(proc.MoveVertexes(corner, QvGeVector3d(3, 4, 0)));
    EXPECT_EQ(box.vertexList()->point(), before);
    EXPECT_TRUE(proc.IsValid());
}

TEST(LocalSection, RemovesOnlyTheTipOfTheNearestTooth) {
    Body comb = Comb();
    const double full = comb.volume();
    ABodyProcessor proc(&comb);
    // The plane across the teeth at y = 25 removes y > 25 (normal +y) near the middle tooth.
    ASSERT_TRUE(proc.LocalSection(OvkModeler::Plane(Point3d(0, 25, 0), Vector3d(0, 1, 0)),
                                  QvGePoint3d(25, 35, 5)));
    EXPECT_NEAR(comb.volume(), full - 10 * 10 * 10, 1e-6);
    EXPECT_TRUE(proc.IsValid());
}

TEST(LocalSection, FailureLeavesTheBodyWhole) {
    Body comb = Comb();
    const double full = comb.volume();
    ABodyProcessor proc(&comb);
    // A plane that misses the body: the cut-off copy is empty and cannot be sectioned.
    EXPECT_FALSE(proc.LocalSection(OvkModeler::Plane(Point3d(0, 100, 0), Vector3d(0, -1, 0)),
                                   QvGePoint3d(25, 35, 5)));
    EXPECT_NEAR(comb.volume(), full, 1e-9);
}

TEST(RemoveShreds, NothingThinMeansNoChange) {
    Body box = Box(10, 10, 10);
    ABodyProcessor proc(&box);
    EXPECT_FALSE(proc.RemoveShreds());
    EXPECT_NEAR(box.volume(), 1000.0, 1e-12);
}

TEST(RemoveShreds, ThinFinAtTheEdgeIsCutOff) {
    Body body = Box(100, 100, 10);
    body += Box(100, 1, 1.5, Point3d(0, 99, 10));  // a fin 1 wide and 1.5 high along the top edge
    ASSERT_NEAR(body.volume(), 100150.0, 1e-6);
    ABodyProcessor proc(&body);
    ASSERT_TRUE(proc.RemoveShreds());
    EXPECT_NEAR(body.volume(), 100000.0, 1e-6);
}

TEST(BodyProcessor, OperationsOnMultiBodies) {
    ZeftGe::MultiBody target;
    target.SingleBody().OvkModelerBody() = Box(10, 10, 10);
    target.AppendBody(new ZeftGe::Body(Box(10, 10, 10, Point3d(100, 0, 0))));
    ZeftGe::MultiBody tool;
    tool.SingleBody().OvkModelerBody() = Box(2, 2, 20, Point3d(4, 4, -5));
    ZeftGe::BodyProcessor proc(&target);
    EXPECT_FALSE(proc.BoolOper(tool, static_cast<ZeftGe::BodyProcessor::EBodyOperation>(3)));
    proc.SetOperationColor(0x1234);
    ASSERT_TRUE(proc.BoolOper(tool, ZeftGe::BodyProcessor::eSubtract));
    EXPECT_EQ(tool.GetBody(0)->OvkModelerBody().faceList()->color(), 0x1234u);
    EXPECT_NEAR(target.GetBody(0)->OvkModelerBody().volume(), 960.0, 1e-6);
    EXPECT_NEAR(target.GetBody(1)->OvkModelerBody().volume(), 1000.0, 1e-6);  // missed: untouched

    ZeftGe::MultiBody none;
    none.SetBodyCount(0);
    ZeftGe::BodyProcessor empty(&none);
    EXPECT_TRUE(empty.Section(OvkModeler::Plane(Point3d(), Vector3d(0, 0, 1))));
    ASSERT_TRUE(proc.Section(OvkModeler::Plane(Point3d(0, 0, 5), Vector3d(0, 0, 1))));
    EXPECT_NEAR(target.GetBody(1)->OvkModelerBody().volume(), 500.0, 1e-6);
}

}  // namespace
