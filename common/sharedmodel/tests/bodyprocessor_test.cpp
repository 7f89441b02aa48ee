// Body processor: Booleans and sections with tolerance retries, scopes and face alignment.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <modeler/ovkmodeler.h>

#include "sharedmodel/bodyprocessor.h"

namespace {

using OvkModeler::Body;
using OvkModeler::Point3d;
using OvkModeler::Vector3d;
using ZeftGe::ABodyProcessor;

Body Box(double x, double y, double z, const Point3d& at = Point3d()) {
    return Body::box(at, Vector3d(x, y, z));
}

double PrismArea(double r, int n) {
    return 0.5 * n * r * r * std::sin(2.0 * OvkModeler::kPi / n);
}

// Every attempt of the modeller's operation fails; records the tolerance of each attempt.
class FailingProcessor : public ABodyProcessor {
  public:
    using ABodyProcessor::ABodyProcessor;
    std::vector<double> epsilons;

  protected:
    void DoBoolean(Body& body, const Body& tool, OvkModeler::BoolOperType type) override {
        epsilons.push_back(OvkModeler::epsAbs());
        OvkModeler::faults::failNextBoolean();
        ABodyProcessor::DoBoolean(body, tool, type);
    }
    void DoSection(Body& body, const OvkModeler::Plane& plane) override {
        epsilons.push_back(OvkModeler::epsAbs());
        OvkModeler::faults::failNextBoolean();
        ABodyProcessor::DoSection(body, plane);
    }
};

struct BoolCase {
    const char* name;
    OvkModeler::BoolOperType type;
    double volume;
};

class ProcessorBooleans : public ::testing::TestWithParam<BoolCase> {};

// Box 10^3 at the origin, tool box 10^3 moved by (5, 5, 0): overlap 5 x 5 x 10.
TEST_P(ProcessorBooleans, VolumesOfBoxesMatch) {
    const BoolCase c = GetParam();
    for (bool byPointer : {false, true}) {
        Body body = Box(10, 10, 10);
        Body tool = Box(10, 10, 10, Point3d(5, 5, 0));
        ABodyProcessor proc(&body);
        const bool ok = byPointer ? proc.BoolOper(&tool, c.type) : proc.BoolOper(tool, c.type);
        ASSERT_TRUE(ok) << c.name;
        EXPECT_NEAR(body.volume(), c.volume, 1e-6) << c.name;
        EXPECT_TRUE(proc.IsValid());
        EXPECT_EQ(proc.LastAttemptCount(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ProcessorBooleans,
                         ::testing::Values(BoolCase{"unite", OvkModeler::kUnite, 1750.0},
                                           BoolCase{"subtract", OvkModeler::kSubtract, 750.0},
                                           BoolCase{"intersect", OvkModeler::kIntersect, 250.0}));

TEST(ABodyProcessor, BoxMinusCylinderWithAlignment) {
    Body body = Box(100, 100, 20);
    const Body cylinder =
        Body::cylinder(OvkModeler::Line3d(Point3d(50, 50, -5), Vector3d(0, 0, 30)), 10.0, 32);
    ABodyProcessor proc(&body);
    proc.SetImprovement(ABodyProcessor::eAlignTool);
    ASSERT_TRUE(proc.Subtract(cylinder));
    EXPECT_NEAR(body.volume(), 100.0 * 100.0 * 20.0 - PrismArea(10.0, 32) * 20.0, 1e-6);
    EXPECT_NEAR(cylinder.volume(), PrismArea(10.0, 32) * 30.0, 1e-6);  // tool untouched
}

TEST(ABodyProcessor, NullToolSucceedsAndInvalidToolFailsWithoutAttempt) {
    Body body = Box(1, 1, 1);
    ABodyProcessor proc(&body);
    EXPECT_TRUE(proc.Unite(Body()));
    EXPECT_NEAR(body.volume(), 1.0, 1e-12);
    Body broken = Box(1, 1, 1, Point3d(0.5, 0, 0));
    broken.vertexList()->setPoint(Point3d(-3, -3, -3));
    EXPECT_FALSE(proc.Unite(broken));
    EXPECT_EQ(proc.LastAttemptCount(), 0);
    EXPECT_NEAR(body.volume(), 1.0, 1e-12);
    ABodyProcessor none(nullptr);
    EXPECT_FALSE(none.Unite(Box(1, 1, 1)));
    EXPECT_FALSE(none.Section(OvkModeler::Plane(Point3d(), Vector3d(0, 0, 1))));
}

TEST(ABodyProcessor, FailedAttemptIsRetriedAtAFinerTolerance) {
    Body body = Box(10, 10, 10);
    const Body tool = Box(2, 2, 20, Point3d(4, 4, -5));
    ABodyProcessor proc(&body);
    OvkModeler::faults::failNextBoolean();
    ASSERT_TRUE(proc.Subtract(tool));
    EXPECT_EQ(proc.LastAttemptCount(), 2);
    EXPECT_NEAR(body.volume(), 1000.0 - 40.0, 1e-6);
}

TEST(ABodyProcessor, WhenEveryAttemptFailsTheBodyStaysAsItWas) {
    const double before = OvkModeler::epsAbs();
    Body body = Box(10, 10, 10, Point3d(1, 2, 3));
    const Body original = body;
    const Body tool = Box(2, 2, 20, Point3d(4, 4, -5));
    FailingProcessor proc(&body);
    EXPECT_FALSE(proc.Subtract(tool));
    ASSERT_EQ(proc.epsilons.size(), 4u);
    const double expected[] = {1e-3, 1e-5, 1e-7, 1e-9};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(proc.epsilons[i], expected[i], expected[i] * 1e-9);
    }
    EXPECT_EQ(body.faceCount(), original.faceCount());
    EXPECT_NEAR(body.volume(), 1000.0, 1e-9);
    for (const OvkModeler::Vertex *a = body.vertexList(), *b = original.vertexList(); a && b;
         a = a->next(), b = b->next()) {
        EXPECT_EQ(a->point(), b->point());
    }
    EXPECT_DOUBLE_EQ(OvkModeler::epsAbs(), before);
}

TEST(ABodyProcessor, SectionRetriesFourTimesThenKeepsTheBody) {
    const double before = OvkModeler::epsAbs();
    Body body = Box(10, 10, 10);
    FailingProcessor proc(&body);
    EXPECT_FALSE(proc.Section(OvkModeler::Plane(Point3d(0, 0, 4), Vector3d(0, 0, 1))));
    EXPECT_EQ(proc.epsilons.size(), 4u);
    EXPECT_NEAR(body.volume(), 1000.0, 1e-9);
    EXPECT_DOUBLE_EQ(OvkModeler::epsAbs(), before);

    FailingProcessor once(&body);
    once.SetOperEpsilons(1e-4, 1e-4);
    EXPECT_FALSE(once.Section(OvkModeler::Plane(Point3d(0, 0, 4), Vector3d(0, 0, 1))));
    EXPECT_EQ(once.epsilons.size(), 1u);

    ABodyProcessor real(&body);
    ASSERT_TRUE(real.Section(OvkModeler::Plane(Point3d(0, 0, 4), Vector3d(0, 0, 1))));
    EXPECT_NEAR(body.volume(), 400.0, 1e-9);
}

TEST(ABodyProcessor, FarSolidsAreMovedNearTheOriginAndBack) {
    const Point3d far(3e6, 0, 0);
    Body body = Box(10, 10, 10, far);
    const Body tool = Box(10, 10, 10, Point3d(far.x + 5, 0, 0));
    ABodyProcessor proc(&body);
    proc.SetImprovement(ABodyProcessor::eAlignTool);
    ASSERT_TRUE(proc.Unite(tool));
    EXPECT_NEAR(body.volume(), 1500.0, 1e-4);
    const OvkModeler::Interval3d box = body.interval(0.0);
    EXPECT_NEAR(box.lower.x, far.x, 1e-6);
    EXPECT_NEAR(box.upper.x, far.x + 15, 1e-6);
    EXPECT_NEAR(tool.interval(0.0).lower.x, far.x + 5, 1e-9);
}

TEST(ABodyProcessor, OperationColourGoesToNewFacesAndIsPutBack) {
    const OvkModeler::Color before = OvkModeler::gDefaultColor;
    Body body = Box(10, 10, 10);
    {
        ABodyProcessor proc(&body);
        proc.SetOperColor(0x4002);
        ASSERT_TRUE(proc.Subtract(Box(2, 2, 20, Point3d(4, 4, -5))));
        int coloured = 0;
        for (const OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
            coloured += f->color() == 0x4002 ? 1 : 0;
        }
        EXPECT_EQ(coloured, 4);     // the hole's walls
        ABodyProcessor copy(proc);  // a copy never restores the colour
    }
    EXPECT_EQ(OvkModeler::gDefaultColor, before);
}

TEST(ABodyProcessor, ColorizeColoursTheEdgesOfFacesInThePlane) {
    Body body = Box(10, 10, 10);
    ABodyProcessor proc(&body);
    proc.SetOperColor(77);
    proc.Colorize(OvkModeler::Plane(Point3d(0, 0, 10), Vector3d(0, 0, -1)));  // either way round
    int coloured = 0;
    for (const OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
        const OvkModeler::Edge* e = f->edgeLoop();
        for (int i = 0; i < f->edgeCount(); ++i, e = e->next()) {
            coloured += e->color() == 77 ? 1 : 0;
        }
    }
    EXPECT_EQ(coloured, 8);  // the top face's four edges and their partners
}

TEST(ModelerEpsScope, OutermostScopeRestoresTheTolerance) {
    const double before = OvkModeler::epsAbs();
    {
        ZeftGe::ModelerEpsScope outer;
        OvkModeler::setEpsAbs(1e-3);
        {
            ZeftGe::ModelerEpsScope inner(1e-5, true);
            EXPECT_DOUBLE_EQ(OvkModeler::epsAbs(), 1e-5);
            EXPECT_EQ(ZeftGe::ModelerEpsScope::NestingCount(), 2);
        }
        EXPECT_DOUBLE_EQ(OvkModeler::epsAbs(), 1e-3);
        { ZeftGe::ModelerEpsScope keep(1e-7, false); }
        EXPECT_DOUBLE_EQ(OvkModeler::epsAbs(), 1e-7);
    }
    EXPECT_DOUBLE_EQ(OvkModeler::epsAbs(), before);
    EXPECT_EQ(ZeftGe::ModelerEpsScope::NestingCount(), 0);
}

TEST(MoveToCSCenterScope, MovesOnlyFarBodiesAndAlwaysBack) {
    Body near = Box(1, 1, 1);
    Body far = Box(1, 1, 1, Point3d(0, 5e6, 0));
    {
        ZeftGe::MoveToCSCenterScope scope(1e6);
        EXPECT_FALSE(scope.IsMoveRequired());
        EXPECT_FALSE(scope.AddBody(nullptr));
        ASSERT_TRUE(scope.AddBody(&near));
        EXPECT_FALSE(scope.IsMoveRequired());
    }
    ZeftGe::MoveToCSCenterScope scope(1e6);
    ASSERT_TRUE(scope.AddBody(&far));
    ASSERT_TRUE(scope.IsMoveRequired());
    scope.Move();
    EXPECT_FALSE(scope.AddBody(&near));
    EXPECT_NEAR(far.vertexList()->point().y, 0.0, 1e-9);
    scope.Restore();
    EXPECT_NEAR(far.vertexList()->point().y, 5e6, 1e-9);
}

TEST(BodyBackup, RestoresTheSavedSolid) {
    Body body = Box(1, 1, 1);
    ZeftGe::BodyBackup backup(&body, true);
    body.translate(Vector3d(1, 0, 0));
    backup.Restore();
    EXPECT_EQ(body.vertexList()->point(), Point3d());
}

TEST(FaceAlignment, NearlyTouchingFaceIsSnapped) {
    const Body reference = Box(10, 10, 10);
    Body moving = Box(10, 10, 10, Point3d(0, 0, 10.3));
    ASSERT_TRUE(ZeftGe::AlignFaces(reference, moving));
    EXPECT_TRUE(ZeftGe::ABodyProcessor::IsValid(moving));
    EXPECT_NEAR(moving.volume(), 1030.0, 1e-6);
    EXPECT_NEAR(moving.interval(0.0).lower.z, 10.0, 1e-9);
}

TEST(FaceAlignment, FarFacesAndNarrowReferencesAreNotMatched) {
    const Body reference = Box(10, 10, 10);
    Body moving = Box(10, 10, 10, Point3d(0, 0, 12));
    Body copy;
    EXPECT_FALSE(ZeftGe::AlignFacesCopy(reference, moving, copy));
    EXPECT_NEAR(moving.interval(0.0).lower.z, 12.0, 1e-12);
    const Body thin = Box(10, 0.05, 10);  // faces of width 0.05 are never a match
    Body near = Box(10, 10, 10, Point3d(0, 0, 10.3));
    Body aligned;
    if (ZeftGe::AlignFacesCopy(thin, near, aligned)) {
        EXPECT_NEAR(aligned.interval(0.0).lower.z, 10.3, 1e-9);  // not onto the narrow top
    }
    EXPECT_NEAR(near.interval(0.0).lower.z, 10.3, 1e-12);  // the tool itself never moves
}

}  // namespace
