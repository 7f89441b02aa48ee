// The per-item projection result, its double-line rules and the generator's item list.
#include <gtest/gtest.h>

#include <cmath>

#include "proj_support.h"
#include "sharedmodel/bodyitems.h"
#include "sharedmodel/projectionimpl.h"
#include "sharedmodel/projgenerator.h"

namespace {

using namespace ZeftGe;
using projtest::Item;

ProjectionSegment seg(double x0, double y0, double x1, double y1, short flags, double z = 0.0,
                      long key = 7, Color color = Color(0, 0)) {
    return ProjectionSegment(QvGePoint3d(x0, y0, z), QvGePoint3d(x1, y1, z), 0.0, flags, color, key,
                             nullptr, nullptr);
}

// A projection whose generator removes double lines within the item.
struct ProjectionFixture : ::testing::Test {
    Generator generator;
    Item item{5, projtest::box(0, 0, 0, 1, 1, 1)};
    ProjectionImpl projection{&generator, &item};
};

TEST(ProjectionImplBasics, EmptyExtentsAreTheOriginBox) {
    ProjectionImpl p;
    const QvDbExtents e = p.GetGeomExtents(true);
    EXPECT_EQ(e.minPoint(), QvGePoint3d(0, 0, 0));
    EXPECT_EQ(e.maxPoint(), QvGePoint3d(0, 0, 0));
    EXPECT_FALSE(p.HasAnyVisibleLine());
}

TEST(ProjectionImplBasics, OverlappedPiecesWidenOnlyTheHiddenArea) {
    ProjectionImpl p;
    p.AddSegment(seg(1, 1, 2, 2, 1), false);
    p.AddSegment(seg(10, 10, 20, 20, 0x80), false);
    p.SetModified();
    const QvDbExtents e = p.GetGeomExtents(true);
    EXPECT_EQ(e.maxPoint().x, 2.0);
    std::vector<Extents2d> visible, hidden;
    p.GetVisibilityAreas(visible, hidden);
    ASSERT_EQ(visible.size(), 1u);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].max.x, 20.0);
    EXPECT_EQ(visible[0].max.x, 2.0);
}

TEST(ProjectionImplBasics, ConnectionColoursAndFeatures) {
    Item item(3, projtest::box(0, 0, 0, 1, 1, 1));
    item.connections = {{9, 20}, {4, 20}, {6, 21}};
    item.features[21] = {true, false, true};
    ProjectionImpl p(nullptr, &item);
    EXPECT_EQ(p.GetConnectionColor(9), 20u);
    EXPECT_EQ(p.GetConnectionColor(77), 16u);
    long partner = 0;
    ASSERT_TRUE(p.GetPartnerId(20, partner));
    EXPECT_EQ(partner, 4);
    EXPECT_FALSE(p.GetPartnerId(99, partner));
    // Known colours are asked once; a refused one every time.
    ASSERT_NE(p.GetConnectionFeatures(21), nullptr);
    ASSERT_NE(p.GetConnectionFeatures(21), nullptr);
    EXPECT_EQ(item.featureRequests, 1);
    EXPECT_EQ(p.GetConnectionFeatures(20), nullptr);
    EXPECT_EQ(p.GetConnectionFeatures(20), nullptr);
    EXPECT_EQ(item.featureRequests, 3);
    EXPECT_TRUE(p.GetConnectionFeatures(21)->m_drawHidden);
}

TEST_F(ProjectionFixture, ShortPiecesAreDroppedOnlyWhenFiltered) {
    projection.AddSegment(seg(0, 0, 0.0005, 0, 1), true);
    EXPECT_TRUE(projection.GetSegments().empty());
    projection.AddSegment(seg(0, 0, 0.0005, 0, 1), false);
    EXPECT_EQ(projection.GetSegments().size(), 1u);
}

TEST_F(ProjectionFixture, EqualHiddenPiecesKeepTheNearerOne) {
    struct Case {
        double existing, added;
        double kept;
    };
    // Depth measure: start + mean = 1.5 z; within 4.0 the new copy wins.
    const Case cases[] = {{10.0, 0.0, 10.0}, {0.0, 10.0, 10.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 1.0}};
    for (const Case& c : cases) {
        ProjectionImpl p(&generator, &item);
        p.AddSegment(seg(0, 0, 10, 0, 0, c.existing), true);
        p.AddSegment(seg(10, 0, 0, 0, 0, c.added), true);
        ASSERT_EQ(p.GetSegments().size(), 1u) << c.existing << " " << c.added;
        EXPECT_EQ(p.GetSegments()[0].StartDepth(), c.kept) << c.existing << " " << c.added;
    }
}

TEST_F(ProjectionFixture, VisibleBeatsHiddenEitherWay) {
    projection.AddSegment(seg(0, 0, 10, 0, 0, 50.0), true);
    projection.AddSegment(seg(0, 0, 10, 0, 1, 0.0), true);
    ASSERT_EQ(projection.GetSegments().size(), 1u);
    EXPECT_EQ(projection.GetSegments()[0].Flags(), 1);
    projection.AddSegment(seg(0, 0, 10, 0, 0, 80.0), true);
    ASSERT_EQ(projection.GetSegments().size(), 1u);
    EXPECT_EQ(projection.GetSegments()[0].Flags(), 1);
}

TEST_F(ProjectionFixture, SplitsAtEndPointsUnlessAPieceWouldBeTooShort) {
    struct Case {
        double at;
        std::size_t pieces;
    };
    // Adding splits down to 0.01; dividing two projections down to 0.1.
    const Case added[] = {{5.0, 3u}, {0.05, 3u}, {0.005, 2u}, {9.995, 2u}};
    for (const Case& c : added) {
        ProjectionImpl p(&generator, &item);
        p.AddSegment(seg(0, 0, 10, 0, 1), true);
        p.AddSegment(seg(c.at, 0, c.at, 5, 1, 0.0, 8), true);
        EXPECT_EQ(p.GetSegments().size(), c.pieces) << c.at;
    }
    const Case divided[] = {{5.0, 2u}, {0.15, 2u}, {0.05, 1u}, {9.95, 1u}};
    for (const Case& c : divided) {
        ProjectionImpl a, b;
        a.AddSegment(seg(c.at, 0, c.at, 5, 1), false);
        b.AddSegment(seg(0, 0, 10, 0, 1), false);
        ProjectionImpl::DivideSegments(a, b, ProjectionImpl::eModeNotOverlapped);
        EXPECT_EQ(b.GetSegments().size(), c.pieces) << c.at;
    }
}

TEST_F(ProjectionFixture, ArcsAreNeverSplit) {
    projection.AddSegment(ProjectionSegment(QvGePoint3d(0, 0, 0), QvGePoint3d(10, 0, 0), 0.5, 1,
                                            Color(), 3, nullptr, nullptr),
                          true);
    projection.AddSegment(seg(5, 0, 5, 5, 1), true);
    EXPECT_EQ(projection.GetSegments().size(), 2u);
}

TEST(ProjectionImplSort, CollinearRunFollowsItsFirstPiece) {
    ProjectionImpl p;
    p.AddSegment(seg(0, 0, 1, 0, 1), false);
    p.AddSegment(seg(3, 0, 2, 0, 1), false);
    p.AddSegment(seg(2, 0, 1, 0, 1), false);
    p.AddSegment(seg(5, 5, 6, 6, 1, 0.0, 99), false);
    p.SortSegmentsIntoContinuous();
    const auto& s = p.GetSegments();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].CurveHash(), 7);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s[static_cast<std::size_t>(i)].Seg().PtBeg().x, i);
        EXPECT_EQ(s[static_cast<std::size_t>(i)].Seg().PtEnd().x, i + 1);
    }
}

// The indexed scans must give what the plain loops give, piece for piece.
TEST(ProjectionImplScans, IndexedAndPlainAgree) {
    auto fill = [](ProjectionImpl& p, double shift) {
        for (int i = 0; i < 40; ++i) {
            const double x = (i * 37 % 23) * 1.5 + shift;
            p.AddSegment(seg(x, 0, x + 7.0, 0, static_cast<short>(i % 2), i * 0.1), false);
            p.AddSegment(seg(x, -3, x, 3, 0, 1.0, 11), false);
        }
    };
    for (int mode = 0; mode < 3; ++mode) {
        ProjectionImpl a1, b1, a2, b2;
        fill(a1, 0.0);
        fill(b1, 0.75);
        fill(a2, 0.0);
        fill(b2, 0.75);
        const auto m = static_cast<ProjectionImpl::EMode>(mode);
        ProjectionImpl::DivideSegments(a1, b1, m);
        ProjectionImpl::DivideSegmentsPlain(a2, b2, m);
        std::vector<ProjectionSegment> r1, r2;
        ProjectionImpl::EliminateSegments(b1, a1, r1, m);
        ProjectionImpl::EliminateSegmentsPlain(b2, a2, r2, m);
        ASSERT_EQ(b1.GetSegments().size(), b2.GetSegments().size());
        ASSERT_EQ(a1.GetSegments().size(), a2.GetSegments().size());
        ASSERT_EQ(r1.size(), r2.size());
        for (std::size_t i = 0; i < b1.GetSegments().size(); ++i) {
            EXPECT_EQ(b1.GetSegments()[i].Seg().PtBeg(), b2.GetSegments()[i].Seg().PtBeg());
            EXPECT_EQ(b1.GetSegments()[i].Seg().PtEnd(), b2.GetSegments()[i].Seg().PtEnd());
        }
        for (std::size_t i = 0; i < a1.GetSegments().size(); ++i)
            EXPECT_EQ(a1.GetSegments()[i].Seg().PtBeg(), a2.GetSegments()[i].Seg().PtBeg());
    }
}

// ---- body items

std::unique_ptr<MultiBody> bodies(int n) {
    auto mb = std::make_unique<MultiBody>();
    mb->SetBodyCount(0);
    for (int i = 0; i < n; ++i) mb->AppendBody(new Body(projtest::box(i, 0, 0, i + 1, 1, 1)));
    return mb;
}

TEST(BodyItemsTest, ChainsAllBodiesInItemOrder) {
    Item a, b, c;
    BodyItems items;
    items.push_back(BodyItem(&a));
    items.push_back(BodyItem(&b));
    items.push_back(BodyItem(&c));
    items[0].SetBodies(bodies(2));
    items[1].SetBodies(bodies(0));
    items[2].SetBodies(bodies(3));
    items.ChainBodies();
    int count = 0;
    const OvkModeler::Body* last = nullptr;
    for (const OvkModeler::Body* x = items.FirstBody(); x != nullptr; x = x->next()) {
        ++count;
        last = x;
    }
    EXPECT_EQ(count, 5);
    EXPECT_EQ(last, items[2].GetBodies()->GetBody(2)->OvkModelerBodyPtr());
}

TEST(BodyItemsTest, FirstBodyOfAnItemWithoutBodiesIsNull) {
    Item a;
    BodyItems items;
    EXPECT_EQ(items.FirstBody(), nullptr);
    items.push_back(BodyItem(&a));
    EXPECT_EQ(items.FirstBody(), nullptr);
}

TEST(BodyItemsTest, RestoresAsManyBodiesAsThereAreSavers) {
    Item a;
    BodyItems items;
    items.push_back(BodyItem(&a));
    items[0].SetBodies(bodies(2));
    for (int i = 0; i < 2; ++i) items[0].GetBodies()->GetBody(i)->OvkModelerBody().setColor(0x33);
    std::vector<BodyColorReconstructor> savers;
    items.SaveColors(savers);
    ASSERT_EQ(savers.size(), 2u);
    savers.pop_back();
    for (int i = 0; i < 2; ++i) {
        OvkModeler::Body& b = items[0].GetBodies()->GetBody(i)->OvkModelerBody();
        for (OvkModeler::Face* f = b.faceList(); f != nullptr; f = f->next()) {
            OvkModeler::Edge* e = f->edgeLoop();
            for (int k = 0; k < f->edgeCount(); ++k, e = e->next()) e->setColor(0x44);
        }
    }
    EXPECT_TRUE(items.RestoreColors(savers));
    EXPECT_EQ(items[0].GetBodies()->GetBody(0)->OvkModelerBody().faceList()->edgeLoop()->color(),
              0x33u);
    EXPECT_EQ(items[0].GetBodies()->GetBody(1)->OvkModelerBody().faceList()->edgeLoop()->color(),
              0x44u);
}

TEST(BodyItemsTest, BorrowedItemsNeverReleaseTheBodies) {
    Item a;
    BodyItems items;
    items.push_back(BodyItem(&a));
    items[0].SetBodies(bodies(1));
    {
        BodyItems copy = items.BorrowedCopy([](const BodyItem&) { return true; });
        copy.Clear(true);
    }
    ASSERT_NE(items[0].GetBodies(), nullptr);
    EXPECT_EQ(items[0].GetBodies()->BodyCount(), 1);
}

TEST(SlaveBookkeepingTest, SkipRule) {
    Generator generator;
    SlaveBookkeeping slaves(&generator);
    Item slave(8, projtest::box(0, 0, 0, 1, 1, 1));
    slave.properties = eBodyShownSlave;
    EXPECT_FALSE(slaves.IsSkipped(&slave));  // show invisible slaves off
    generator.SetShowInvisibleSlaves(true);
    EXPECT_TRUE(slaves.IsSkipped(&slave));
    Item master(2, projtest::box(0, 0, 0, 1, 1, 1));
    master.slaves = {8};
    BodyItem withBody(&master);
    withBody.SetBodies(bodies(1));
    slaves.AddSlavesOfEmptyItem(withBody);
    EXPECT_TRUE(slaves.IsSkipped(&slave));
    BodyItem empty(&master);
    empty.SetBodies(bodies(0));
    slaves.AddSlavesOfEmptyItem(empty);
    EXPECT_FALSE(slaves.IsSkipped(&slave));
}

}  // namespace
