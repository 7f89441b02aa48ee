// The projection generator's pipeline: items, failures, passes, limits, capture and line rules.
#include <gtest/gtest.h>

#include <testing/commandline.h>

#include <cmath>
#include <deque>

#include "proj_support.h"
#include "testing/frame.h"
#include "sharedmodel/projgenerator.h"

namespace {

using namespace ZeftGe;
using projtest::box;
using projtest::Item;
using projtest::Request;

// Exposes the protected steps the tests drive one by one.
class StepGenerator : public Generator {
  public:
    using Generator::m_pProjection;
    using Generator::MarkOverlappedLines;
    using Generator::MarkOverlappedLinesPlain;
    using Generator::UpdateConnections;
};

TEST(GeneratorPipeline, NoItemsSucceedsWithoutOutput) {
    Generator g;
    Request r;
    EXPECT_TRUE(g.MakeProjection(&r));
    EXPECT_EQ(r.notified, 1);
    EXPECT_TRUE(g.GetProjections().empty());
}

TEST(GeneratorPipeline, NullRequestAndNullAccessorAreRefused) {
    Generator g;
    EXPECT_FALSE(g.AddBody(nullptr));
    EXPECT_FALSE(g.MakeProjection(nullptr));
}

TEST(GeneratorPipeline, ItemsWithoutUsableBodiesAreDropped) {
    Item good(1, box(0, 0, 0, 10, 10, 10));
    Item refused(2, box(20, 0, 0, 30, 10, 10));
    refused.refuse = true;
    Item empty1, empty2;
    empty1.id = 3;
    empty2.id = 4;
    Item throwing(5, box(40, 0, 0, 50, 10, 10));
    throwing.throws = true;
    Generator g;
    for (Item* i : {&refused, &empty1, &empty2, &good, &throwing}) ASSERT_TRUE(g.AddBody(i));
    Request r;
    ASSERT_TRUE(g.MakeProjection(&r));
    ASSERT_EQ(g.GetItems().size(), 1u);
    EXPECT_EQ(g.GetItems()[0].GetAccessor(), &good);
    EXPECT_FALSE(good.receiver.polylines.empty());
    EXPECT_TRUE(refused.receiver.polylines.empty());
}

// Hidden lines that throw for one body: with advanced checking that body goes alone, without
// it the projection fails and nothing reaches any receiver.
TEST(GeneratorPipeline, ThrowingBodyWithAndWithoutAdvancedChecking) {
    constexpr OvkModeler::Color kBad = 0x00ABCDEF;
    for (bool advanced : {true, false}) {
        Item good(1, box(0, 0, 0, 10, 10, 10));
        Item bad(2, box(20, 0, 0, 30, 10, 10));
        bad.bodies[0].faceList()->setColor(kBad);
        Generator g;
        g.SetAdvancedBodyChecking(advanced);
        ASSERT_TRUE(g.AddBody(&good));
        ASSERT_TRUE(g.AddBody(&bad));
        OvkModeler::faults::failHiddenLinesOnFaceColor(kBad);
        Request r;
        const bool ok = g.MakeProjection(&r);
        OvkModeler::faults::failHiddenLinesOnFaceColor(0);
        EXPECT_EQ(ok, advanced);
        EXPECT_EQ(!good.receiver.polylines.empty(), advanced);
        EXPECT_TRUE(bad.receiver.polylines.empty());
        EXPECT_EQ(r.notified, advanced ? 1 : 0);
    }
}

TEST(GeneratorPipeline, AllItemsTransparent) {
    Item a(1, box(0, 0, 0, 10, 10, 10));
    Item b(2, box(20, 0, 0, 30, 10, 10));
    a.properties = b.properties = eBodyTransparent;
    Generator g;
    ASSERT_TRUE(g.AddBody(&a));
    ASSERT_TRUE(g.AddBody(&b));
    Request r;
    ASSERT_TRUE(g.MakeProjection(&r));
    // Top view: each box shows its square; nothing hides the lower one.
    EXPECT_NEAR(projtest::totalLength(a.receiver.polylines, 1, 1), 40.0, 1e-6);
    EXPECT_NEAR(projtest::totalLength(b.receiver.polylines, 1, 1), 40.0, 1e-6);
}

// A transparent item does not hide the opaque one below it; an opaque one would.
TEST(GeneratorPipeline, TransparentItemsHideNothing) {
    for (bool transparent : {false, true}) {
        Item low(1, box(0, 0, 0, 10, 10, 10));
        Item high(2, box(-5, -5, 20, 15, 15, 30));
        high.properties = transparent ? eBodyTransparent : 0u;
        Generator g;
        g.SetRemoveDoubleLines(Generator::eRemoveNone);
        ASSERT_TRUE(g.AddBody(&low));
        ASSERT_TRUE(g.AddBody(&high));
        Request r;
        ASSERT_TRUE(g.MakeProjection(&r));
        EXPECT_NEAR(projtest::totalLength(low.receiver.polylines, 1, 1), transparent ? 40.0 : 0.0,
                    1e-6);
        EXPECT_NEAR(projtest::totalLength(high.receiver.polylines, 1, 1), 80.0, 1e-6);
    }
}

// Master/slave lines run for a type-1 request even without transparent items.
TEST(GeneratorPipeline, MasterSlaveStepFollowsTheRequestType) {
    for (auto type : {IProjection::eStandard, IProjection::eMasterSlave}) {
        Item master(1, box(0, 0, 0, 20, 10, 10));
        Item slave(2, box(0, 0, 10, 10, 10, 12));
        master.slaves = {2};
        Generator g;
        g.SetRemoveDoubleLines(Generator::eRemoveNone);
        ASSERT_TRUE(g.AddBody(&master));
        ASSERT_TRUE(g.AddBody(&slave));
        Request r;
        r.view = QvGeVector3d(0, 1, 0);
        r.type = type;
        ASSERT_TRUE(g.MakeProjection(&r));
        bool shared = false;
        for (const ProjectionPolyline& l : master.receiver.polylines)
            shared = shared || (l.GetFlags() & 0x40) != 0;
        EXPECT_EQ(shared, type == IProjection::eMasterSlave);
    }
}

TEST(GeneratorPipeline, SlowProjectionsAreReported) {
    struct Case {
        std::int64_t elapsed;
        bool printed;
    };
    for (const Case c : {Case{5000, true}, Case{4900, false}, Case{12345, true}}) {
        vxtest::CommandLine out;
        Generator g;
        auto ticks = std::make_shared<std::deque<std::int64_t>>(
            std::deque<std::int64_t>{1000, 1000 + c.elapsed});
        g.SetClock([ticks] {
            const std::int64_t t = ticks->front();
            if (ticks->size() > 1)
                ticks->pop_front();
            return t;
        });
        Request r;
        ASSERT_TRUE(g.MakeProjection(&r));
        if (c.printed) {
            wchar_t text[32];
            std::swprintf(text, 32, L"%2.1f s\n", static_cast<double>(c.elapsed) / 1000.0);
            EXPECT_TRUE(out.printed(text));
        } else {
            EXPECT_EQ(out.count(L" s\n"), 0);
        }
    }
}

TEST(GeneratorPipeline, TooManyItemsAreRefusedWithOneMessage) {
    Item item(1, box(0, 0, 0, 1, 1, 1));
    Generator g;
    for (std::size_t i = 0; i <= Generator::kMaxItems; ++i) ASSERT_TRUE(g.AddBody(&item));
    vxtest::CommandLine out;
    Request r;
    EXPECT_FALSE(g.MakeProjection(&r));
    EXPECT_EQ(out.count(L"Projection refused"), 1);
    EXPECT_TRUE(item.receiver.polylines.empty());
}

TEST(GeneratorTransform, ListFollowsTheOptions) {
    Generator g;
    EXPECT_TRUE(g.GetProjectionTransform(nullptr, true).empty());
    Request r;
    EXPECT_EQ(g.GetProjectionTransform(&r, false).size(), 2u);
    g.SetInputScaling(2.0);
    g.SetOutputScaling(0.5);
    EXPECT_EQ(g.GetProjectionTransform(&r, false).size(), 2u);
    EXPECT_EQ(g.GetProjectionTransform(&r, true).size(), 4u);
    // The view's direction maps onto -Z.
    r.view = QvGeVector3d(1, 1, 1);
    QvGeVector3d d(1, 1, 1);
    for (const QvGeMatrix3d& m : g.GetProjectionTransform(&r, false)) d = m * d;
    EXPECT_NEAR(d.x, 0.0, 1e-9);
    EXPECT_NEAR(d.y, 0.0, 1e-9);
    EXPECT_LT(d.z, 0.0);
}

// ---- limits, seen through MakeSuperBody

class LimitRequest : public ILimiter {
  public:
    std::function<void(ILimits*)> run;
    void SetLimits(ILimits* l) const override { run(l); }
};

double topOf(const OvkModeler::Body* b) {
    return b->interval(0.0).upper.z;
}

TEST(GeneratorLimits, PlaneWithDepthZeroKeepsTheSideBehindAndMarksTheCut) {
    Item item(1, box(0, 0, 0, 10, 10, 10));
    Generator g;
    ASSERT_TRUE(g.AddBody(&item));
    LimitRequest l;
    l.run = [](ILimits* limits) {
        limits->SetPlane(
            OvkModeler::Plane(OvkModeler::Point3d(0, 0, 5), OvkModeler::Vector3d(0, 0, 1)), 0.0);
    };
    OvkModeler::Body* first = g.MakeSuperBody(&l);
    ASSERT_NE(first, nullptr);
    // The side the normal points to stays.
    EXPECT_NEAR(first->interval(0.0).lower.z, 5.0, 1e-9);
    EXPECT_NEAR(topOf(first), 10.0, 1e-9);
    int shortened = 0;
    for (const OvkModeler::Face* f = first->faceList(); f != nullptr; f = f->next()) {
        if (f->color() == Generator::COLOR_MASK_SHORTENED) {
            ++shortened;
            EXPECT_NEAR(f->plane().normal().z, -1.0, 1e-9);
        } else {
            EXPECT_EQ(f->color(), 0u);
        }
    }
    EXPECT_EQ(shortened, 1);
}

TEST(GeneratorLimits, FrontPlaneMarksFrontAndBackCuts) {
    Item item(1, box(0, 0, 0, 10, 10, 10));
    Generator g;
    g.SetRemoveDoubleLines(Generator::eRemoveNone);
    ASSERT_TRUE(g.AddBody(&item));
    Request r;
    r.limits = [](ILimits* limits) {
        limits->SetFrontPlane(
            OvkModeler::Plane(OvkModeler::Point3d(0, 0, 8), OvkModeler::Vector3d(0, 0, -1)), 5.0);
    };
    ASSERT_TRUE(g.MakeProjection(&r));
    // Seen from above: the front cut at z = 8 is a visible front-section outline.
    EXPECT_NEAR(projtest::totalLength(item.receiver.polylines, 0x7, 0x5), 40.0, 1e-6);
    EXPECT_NEAR(projtest::totalLength(item.receiver.polylines, 0x7, 0x2), 40.0, 1e-6);
}

TEST(GeneratorLimits, BadArgumentsLeaveTheBodiesWhole) {
    Item item(1, box(0, 0, 0, 10, 10, 10));
    Generator g;
    ASSERT_TRUE(g.AddBody(&item));
    LimitRequest l;
    l.run = [](ILimits* limits) {
        limits->SetPlane(OvkModeler::Plane(), 3.0);
        limits->SetSpace(nullptr, false);
        limits->SetSurroundings({1}, QvGeVector3d(1, 0, 1));
        limits->SetSurroundings({1}, QvGeVector3d(0, 0, 0));
        limits->SetStrap(QvGePoint3d(1, 1, 1), QvGePoint3d(1, 1, 1));
    };
    OvkModeler::Body* first = g.MakeSuperBody(&l);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(topOf(first), 10.0, 1e-9);
    EXPECT_EQ(OvkModeler::gDefaultColor, 0u);
}

TEST(GeneratorLimits, SurroundingsCutAtTheLowerOfTwoLevels) {
    Item a(1, box(0, 0, 0, 10, 10, 10));
    Item b(2, box(20, 0, 0, 30, 10, 20));
    Item n(3, box(0, 20, 0, 30, 30, 100));
    a.connections = {{3, 0}};
    b.connections = {{3, 0}};
    Generator g;
    for (Item* i : {&a, &b, &n}) ASSERT_TRUE(g.AddBody(i));
    LimitRequest l;
    l.run = [](ILimits* limits) { limits->SetSurroundings({1, 2}, QvGeVector3d(0, 0, 5)); };
    OvkModeler::Body* first = g.MakeSuperBody(&l);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next(), nullptr);
    ASSERT_NE(first->next()->next(), nullptr);
    EXPECT_NEAR(topOf(first), 10.0, 1e-9);
    EXPECT_NEAR(topOf(first->next()), 20.0, 1e-9);
    EXPECT_NEAR(topOf(first->next()->next()), 15.0, 1e-9);
}

TEST(GeneratorLimits, AFailedCutLeavesThatBodyAndGoesOn) {
    Item a(1, box(0, 0, 0, 10, 10, 10));
    Item b(2, box(20, 0, 0, 30, 10, 10));
    Generator g;
    ASSERT_TRUE(g.AddBody(&a));
    ASSERT_TRUE(g.AddBody(&b));
    LimitRequest l;
    l.run = [](ILimits* limits) {
        limits->SetFrontRect(QvGePoint3d(-1, -1, 9), QvGeVector3d(40, 0, 0), QvGeVector3d(0, 20, 0),
                             QvGeVector3d(0, 0, -20));
        OvkModeler::faults::failNextBoolean();
        limits->SetStrap(QvGePoint3d(0, 0, 3), QvGePoint3d(0, 0, 7));
    };
    OvkModeler::Body* first = g.MakeSuperBody(&l);
    EXPECT_EQ(OvkModeler::gDefaultColor, 0u);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next(), nullptr);
    EXPECT_NEAR(topOf(first), 9.0, 1e-9);
    EXPECT_NEAR(first->interval(0.0).lower.z, 0.0, 1e-9);
    EXPECT_NEAR(topOf(first->next()), 7.0, 1e-9);
    EXPECT_NEAR(first->next()->interval(0.0).lower.z, 3.0, 1e-9);
}

// ---- capture

struct CaptureFixture : ::testing::Test {
    Item item{1, box(0, 0, 0, 10, 10, 10)};
    Generator g;
    OvkModeler::Edge* edge = nullptr;
    void SetUp() override {
        ASSERT_TRUE(g.AddBody(&item));
        edge = item.bodies[0].faceList()->edgeLoop();
        edge->setColor(1);  // item 0
    }
    const std::vector<ProjectionSegment>& segments() {
        return g.GetProjections().at(1).GetSegments();
    }
};

TEST_F(CaptureFixture, ArcsOfHalfACircleOrMore) {
    struct Case {
        double sweep;
        std::size_t count;
        double bulge;
    };
    const double pi = M_PI;
    for (const Case c : {Case{pi, 1u, 1.0}, Case{pi + 0.01, 2u, std::tan((pi + 0.01) / 8.0)},
                         Case{pi / 2, 1u, std::tan(pi / 8.0)}}) {
        g.GetProjections().clear();
        g.outputArc(edge, OvkModeler::Point3d(0, 0, 0), 10.0, 0.0, c.sweep, true);
        ASSERT_EQ(segments().size(), c.count) << c.sweep;
        for (const ProjectionSegment& s : segments()) EXPECT_NEAR(s.Seg().Bulge(), c.bulge, 1e-12);
        // The start: centre + (0, r) at angle 0.
        EXPECT_NEAR(segments()[0].Seg().PtBeg().y, 10.0, 1e-12);
    }
}

TEST_F(CaptureFixture, PolylinePiecesAndIgnoredEdges) {
    OvkModeler::Edge* edges[4] = {edge, edge, edge, edge};
    const OvkModeler::Point3d pts[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    g.outputPolyline(edges, pts, nullptr, 4, true, true);
    EXPECT_EQ(segments().size(), 4u);
    g.GetProjections().clear();
    g.outputPolyline(edges, pts, nullptr, 4, false, false);
    EXPECT_EQ(segments().size(), 3u);
    EXPECT_EQ(segments()[0].Flags(), 0);
    g.GetProjections().clear();
    for (OvkModeler::Color c : {0u, 7u}) {  // no item; item past the list
        edge->setColor(c);
        g.outputPolyline(edges, pts, nullptr, 4, true, true);
    }
    EXPECT_TRUE(g.GetProjections().empty());
}

TEST_F(CaptureFixture, FlagsAndColoursFromTheEdgeColour) {
    struct Case {
        std::uint32_t marks;
        bool visible;
        short flags;
    };
    const Case cases[] = {
        {0, true, 1},
        {Generator::COLOR_MASK_FRONT_SECTION, true, 5},
        {Generator::COLOR_MASK_FRONT_SECTION, false, 4},
        {Generator::COLOR_MASK_SECTION, false, 2},
        {Generator::COLOR_MASK_SECTION | Generator::COLOR_MASK_SHORTENED, true, 11}};
    for (const Case& c : cases) {
        g.GetProjections().clear();
        edge->setColor(c.marks | (0x17u << 16) | 1u);
        edge->partner()->setColor(0x05u << 16);
        OvkModeler::Edge* edges[2] = {edge, edge};
        const OvkModeler::Point3d pts[2] = {{0, 0, 0}, {10, 0, 0}};
        g.outputPolyline(edges, pts, nullptr, 2, false, c.visible);
        ASSERT_EQ(segments().size(), 1u);
        EXPECT_EQ(segments()[0].Flags(), c.flags);
        EXPECT_EQ(segments()[0].GetColor(), Color(0x17, 0x05));
    }
}

TEST(GeneratorCurves, EdgesOnOneCircleShareOneKey) {
    OvkModeler::Body cylinder = OvkModeler::Body::cylinder(
        OvkModeler::Line3d(OvkModeler::Point3d(0, 0, 0), OvkModeler::Vector3d(0, 0, 10)), 5.0, 16);
    Generator g;
    g.SetRemoveBackground(1, 0);
    std::set<long> keys;
    int onCircle = 0;
    for (const OvkModeler::Face* f = cylinder.faceList(); f != nullptr; f = f->next()) {
        if (std::fabs(f->plane().normal().z) < 0.5)
            continue;
        const OvkModeler::Edge* e = f->edgeLoop();
        for (int k = 0; k < f->edgeCount(); ++k, e = e->next()) {
            const QvGeCurve2d* curve = nullptr;
            const long key = g.ProcessCurveAndGetHash(e, curve);
            if (curve != nullptr) {
                ++onCircle;
                keys.insert(key);
            }
        }
    }
    ASSERT_EQ(onCircle, 32);
    // Top and bottom circles differ in z only: in the top view they are one circle.
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_EQ(g.GetCurves().size(), 1u);
}

// ---- connections

TEST(GeneratorConnections, ConnectionLinesNeedTheirPartnersConfirmation) {
    for (bool partnerHasColour : {false, true}) {
        Item a(1, box(0, 0, 0, 1, 1, 1));
        Item b(2, box(0, 0, 0, 1, 1, 1));
        a.connections = {{2, 17}};
        b.connections = {{1, 18}};
        StepGenerator g;
        Request r;
        g.m_pProjection = &r;
        auto& pa = g.GetProjections().emplace(1, ProjectionImpl(&g, &a)).first->second;
        auto& pb = g.GetProjections().emplace(2, ProjectionImpl(&g, &b)).first->second;
        pa.AddSegment(ProjectionSegment(QvGePoint3d(0, 0, 0), QvGePoint3d(10, 0, 0), 0.0, 0x21,
                                        Color(17, 18), 1, nullptr, nullptr),
                      false);
        pb.AddSegment(ProjectionSegment(QvGePoint3d(50, 0, 0), QvGePoint3d(60, 0, 0), 0.0, 1,
                                        Color(partnerHasColour ? 17 : 3, 30), 2, nullptr, nullptr),
                      false);
        ASSERT_TRUE(g.UpdateConnections());
        g.m_pProjection = nullptr;
        EXPECT_EQ((pa.GetSegments()[0].Flags() & 0x20) != 0, partnerHasColour);
    }
}

TEST(GeneratorConnections, FeaturesDecideWhichConnectionLinesAreDrawn) {
    struct Case {
        short flags;
        bool suppressed;
    };
    const Case cases[] = {{0x25, false}, {0x21, true}, {0x20, false}};
    for (const Case& c : cases) {
        Item a(1, box(0, 0, 0, 1, 1, 1));
        a.features[20] = {true, false, true};
        StepGenerator g;
        Request r;
        g.m_pProjection = &r;
        auto& pa = g.GetProjections().emplace(1, ProjectionImpl(&g, &a)).first->second;
        pa.AddSegment(ProjectionSegment(QvGePoint3d(0, 0, 0), QvGePoint3d(10, 0, 0), 0.0, c.flags,
                                        Color(3, 20), 1, nullptr, nullptr),
                      false);
        ASSERT_TRUE(g.UpdateConnections());
        g.m_pProjection = nullptr;
        EXPECT_EQ((pa.GetSegments()[0].Flags() & 0x400) != 0, c.suppressed) << c.flags;
    }
}

// Touching items found by auto connect get connection lines where they meet.
TEST(GeneratorConnections, AutoConnectFindsTouchingItems) {
    for (bool autoConnect : {false, true}) {
        Item a(1, box(0, 0, 0, 10, 10, 10));
        Item b(2, box(10, 0, 0, 20, 10, 10));
        Item far(3, box(50, 0, 0, 60, 10, 10));
        for (Item* i : {&a, &b, &far}) i->bodies[0].setColor(16);
        Generator g;
        g.SetAutoConnect(autoConnect);
        g.SetRemoveDoubleLines(Generator::eRemoveNone);
        for (Item* i : {&a, &b, &far}) ASSERT_TRUE(g.AddBody(i));
        Request r;
        ASSERT_TRUE(g.MakeProjection(&r));
        for (Item* i : {&a, &b, &far}) {
            double connected = 0.0;
            for (const ProjectionPolyline& l : i->receiver.polylines) {
                if ((l.GetFlags() & 0x21) == 0x21)
                    connected += l.Points()[0].distanceTo(l.Points()[l.GetPointsNum() - 1]);
            }
            // The shared side x = 10, seen from above.
            EXPECT_NEAR(connected, autoConnect && i != &far ? 10.0 : 0.0, 1e-6) << i->id;
        }
    }
}

// ---- double lines between items

// The far box's front edges lie partly right behind the near box's edges.
TEST(GeneratorDoubleLines, HiddenCopiesBehindAnotherItemAreMarkedOverlapped) {
    for (auto mode : {Generator::eRemoveWithinItem, Generator::eRemoveBetweenItems}) {
        Item near(1, box(0, 0, 0, 10, 10, 10));
        Item far(2, box(30, 30, 30, 50, 50, 40));
        Generator g;
        g.SetRemoveDoubleLines(mode);
        ASSERT_TRUE(g.AddBody(&near));
        ASSERT_TRUE(g.AddBody(&far));
        Request r;
        r.view = QvGeVector3d(1, 1, 1);
        ASSERT_TRUE(g.MakeProjection(&r));
        double overlapped = 0.0;
        for (const ProjectionPolyline& l : far.receiver.polylines) {
            if ((l.GetFlags() & 0x80) == 0)
                continue;
            EXPECT_EQ(l.GetFlags() & 0x1, 0);
            for (int i = 0; i + 1 < l.GetPointsNum(); ++i)
                overlapped += l.Points()[i].distanceTo(l.Points()[i + 1]);
        }
        if (mode == Generator::eRemoveBetweenItems)
            EXPECT_GT(overlapped, 1.0);
        else
            EXPECT_EQ(overlapped, 0.0);
    }
}

// The indexed pair loop of the double lines between items gives what the plain loop gives.
TEST(GeneratorDoubleLines, IndexedAndPlainPairLoopsAgreeOnTheFrame) {
    const int n = 20;
    std::vector<std::unique_ptr<Item>> items;
    StepGenerator g;
    for (int i = 0; i < n; ++i) {
        items.push_back(std::make_unique<Item>(i + 1, vantix::testing::FrameMember(i, n)));
        ASSERT_TRUE(g.AddBody(items.back().get()));
    }
    Request r;
    r.view = QvGeVector3d(1, 1, 1);
    ASSERT_TRUE(g.MakeProjection(&r));
    const std::map<long, ProjectionImpl> before = g.GetProjections();
    g.SetRemoveDoubleLines(Generator::eRemoveBetweenItems);
    ASSERT_TRUE(g.MarkOverlappedLines());
    const std::map<long, ProjectionImpl> indexed = g.GetProjections();
    g.GetProjections() = before;
    g.MarkOverlappedLinesPlain();
    int overlapped = 0;
    ASSERT_EQ(indexed.size(), g.GetProjections().size());
    for (const auto& [id, projection] : indexed) {
        const auto& plain = g.GetProjections().at(id).GetSegments();
        const auto& fast = projection.GetSegments();
        ASSERT_EQ(fast.size(), plain.size()) << id;
        for (std::size_t i = 0; i < fast.size(); ++i) {
            EXPECT_EQ(fast[i].Seg().PtBeg(), plain[i].Seg().PtBeg());
            EXPECT_EQ(fast[i].Seg().PtEnd(), plain[i].Seg().PtEnd());
            EXPECT_EQ(fast[i].Flags(), plain[i].Flags());
            overlapped += (fast[i].Flags() & 0x80) != 0;
        }
    }
    EXPECT_GT(overlapped, 0);
}

}  // namespace
