#include "sharedmodel/projhatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <testing/frame.h>

#include "proj_support.h"
#include "sharedmodel/polybool.h"

namespace {

using ZeftGe::FaceData;
using ZeftGe::HatchFace;
using ZeftGe::Polygon;
using ZeftGe::Polyline;

Polygon Box(double x0, double y0, double x1, double y1, int outerCount = 0) {
    QvArray<QvGePoint2d> pts{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    Polygon p{Polyline(pts)};
    p.SetOuterCount(outerCount);
    return p;
}

double Area(const Polygon& polygon) {
    double sum = 0.0;
    const int n = polygon.GetPointsNum();
    for (int i = 0; i < n; ++i) {
        const QvGePoint2d& a = polygon.Points()[i];
        const QvGePoint2d& b = polygon.Points()[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return std::fabs(sum) / 2.0;
}

double TotalArea(const std::vector<Polygon>& polygons) {
    double sum = 0.0;
    for (const Polygon& p : polygons) sum += Area(p);
    return sum;
}

// A face whose plane runs through `origin` with the normal; list 1 holds the box, the extents
// take their z from the plane at the box corners.
FaceData Face(double x0, double y0, double x1, double y1, const QvGePoint3d& origin,
              const QvGeVector3d& normal, int list = 1) {
    FaceData face;
    face.m_plane.set(origin, normal.normal());
    face.m_polygons[static_cast<std::size_t>(list)].push_back(Box(x0, y0, x1, y1));
    const QvGeVector3d n = normal.normal();
    const auto zAt = [&](double x, double y) {
        return origin.z - (n.x * (x - origin.x) + n.y * (y - origin.y)) / n.z;
    };
    for (double x : {x0, x1})
        for (double y : {y0, y1}) {
            const QvGePoint3d p(x, y, zAt(x, y));
            if (x == x0 && y == y0)
                face.m_extents = QvDbExtents(p, p);
            else
                face.m_extents.addPoint(p);
        }
    return face;
}

FaceData Flat(double x0, double y0, double x1, double y1, double z, int list = 1) {
    return Face(x0, y0, x1, y1, QvGePoint3d(0, 0, z), QvGeVector3d(0, 0, 1), list);
}

TEST(HatchNormalize, ContourWithHoleBecomesMonotonePiecesWithoutTheHole) {
    std::vector<Polygon> list{Box(0, 0, 10, 10), Box(3, 3, 6, 7, 1)};
    ZeftGe::NormalizeHatchPolygons(list);
    ASSERT_GT(list.size(), 1u);
    EXPECT_NEAR(TotalArea(list), 100.0 - 12.0, 1e-9);
    for (const Polygon& p : list) {
        EXPECT_TRUE(ZeftGe::IsAxMonotonous(p));
        EXPECT_FALSE(p.IsPointInside(QvGePoint2d(4.5, 5.1), true, true));
    }
}

TEST(HatchNormalize, SingleMonotoneContourStaysAndNonMonotoneIsSplit) {
    std::vector<Polygon> single{Box(0, 0, 2, 1)};
    ZeftGe::NormalizeHatchPolygons(single);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_NEAR(Area(single[0]), 2.0, 1e-12);

    QvArray<QvGePoint2d> c{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {3, 2}, {3, 3}, {0, 3}};
    std::vector<Polygon> shape{Polygon(Polyline(c))};
    ZeftGe::NormalizeHatchPolygons(shape);
    EXPECT_GT(shape.size(), 1u);
    EXPECT_NEAR(TotalArea(shape), 7.0, 1e-9);
}

struct CoverCase {
    const char* name;
    FaceData a;
    FaceData b;
    bool bCoversA;
};

TEST(HatchCovering, DecidesWhichFaceLiesInFront) {
    const std::vector<CoverCase> cases = {
        {"higher face over lower", Flat(0, 0, 10, 10, 0), Flat(5, 2, 15, 8, 5), true},
        {"lower face under higher", Flat(5, 2, 15, 8, 5), Flat(0, 0, 10, 10, 0), false},
        {"parallel faces at one height that touch", Flat(0, 0, 10, 10, 0), Flat(10, 0, 20, 10, 0),
         false},
        // The planes meet on x = 5: the probe looks into both outlines, where B rises.
        {"tilted face rising out of A", Flat(0, 0, 10, 10, 0),
         Face(5, 2, 15, 8, QvGePoint3d(5, 0, 0), QvGeVector3d(-1, 0, 1)), true},
        {"tilted face sinking under A", Flat(0, 0, 10, 10, 0),
         Face(5, 2, 15, 8, QvGePoint3d(5, 0, 0), QvGeVector3d(1, 0, 1)), false},
    };
    for (const CoverCase& c : cases) EXPECT_EQ(ZeftGe::FaceCovers(c.a, c.b), c.bCoversA) << c.name;
}

TEST(HatchCovering, SearchNeedsOverlapAndHeight) {
    struct Case {
        const char* name;
        FaceData lower;
        FaceData upper;
        bool covered;
    };
    const std::vector<Case> cases = {
        {"overlapping, 5 above", Flat(0, 0, 10, 10, 0), Flat(5, 2, 15, 8, 5), true},
        {"0.5 above, overlapping by less than 1 in x", Flat(0, 0, 10, 10, 0),
         Flat(9.5, 0, 20, 10, 0.5), false},
        {"touching at one height", Flat(0, 0, 10, 10, 0), Flat(10, 0, 20, 10, 0), false},
    };
    for (const Case& c : cases) {
        for (bool plain : {false, true}) {
            FaceData lower = c.lower;
            FaceData upper = c.upper;
            std::vector<HatchFace> order{{1, &lower}, {2, &upper}};
            ZeftGe::SortFacesByDepth(order);
            if (plain)
                ZeftGe::FindCoveringFacesPlain(order);
            else
                ZeftGe::FindCoveringFaces(order);
            EXPECT_EQ(lower.m_frontFaces, c.covered ? std::vector<long>{2} : std::vector<long>{})
                << c.name;
            EXPECT_EQ(upper.m_backFaces, c.covered ? std::vector<long>{1} : std::vector<long>{})
                << c.name;
            EXPECT_TRUE(upper.m_frontFaces.empty()) << c.name;
        }
    }
}

TEST(HatchCovering, DepthOrderIsDescendingAndStable) {
    FaceData a = Flat(0, 0, 1, 1, 1);
    FaceData b = Flat(0, 0, 1, 1, 3);
    FaceData c = Flat(0, 0, 1, 1, 1);
    FaceData d = Flat(0, 0, 1, 2, 1);
    std::vector<HatchFace> order{{1, &a}, {2, &b}, {3, &c}, {4, &d}};
    ZeftGe::SortFacesByDepth(order);
    std::vector<long> keys;
    for (const HatchFace& f : order) keys.push_back(f.key);
    EXPECT_EQ(keys, (std::vector<long>{2, 4, 1, 3}));
}

TEST(HatchCovering, IndexedSearchMatchesThePlainLoop) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> pos(0.0, 400.0);
    std::uniform_real_distribution<double> size(5.0, 60.0);
    std::uniform_real_distribution<double> height(0.0, 50.0);
    std::vector<FaceData> first;
    for (int i = 0; i < 300; ++i) {
        const double x = pos(random);
        const double y = pos(random);
        first.push_back(Flat(x, y, x + size(random), y + size(random), height(random)));
    }
    std::vector<FaceData> second = first;
    std::vector<HatchFace> plain;
    std::vector<HatchFace> indexed;
    for (std::size_t i = 0; i < first.size(); ++i) {
        plain.push_back({static_cast<long>(i), &first[i]});
        indexed.push_back({static_cast<long>(i), &second[i]});
    }
    ZeftGe::SortFacesByDepth(plain);
    ZeftGe::SortFacesByDepth(indexed);
    ZeftGe::FindCoveringFacesPlain(plain);
    ZeftGe::FindCoveringFaces(indexed);
    std::size_t links = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].m_frontFaces, second[i].m_frontFaces) << i;
        EXPECT_EQ(first[i].m_backFaces, second[i].m_backFaces) << i;
        links += first[i].m_frontFaces.size();
    }
    EXPECT_GT(links, 50u);
}

TEST(HatchCovering, CoveredPartsGoToKindTwoOrAreDropped) {
    for (bool keep : {true, false}) {
        FaceData lower = Flat(0, 0, 10, 10, 0);
        FaceData upper = Flat(5, 2, 15, 8, 5);
        std::vector<HatchFace> order{{1, &lower}, {2, &upper}};
        ZeftGe::SortFacesByDepth(order);
        ZeftGe::FindCoveringFaces(order);
        const std::map<long, FaceData*> byKey{{1, &lower}, {2, &upper}};
        // Kind 0 lists are empty here: nothing changes.
        ZeftGe::CutCoveredParts(order, byKey, 0, keep);
        EXPECT_NEAR(TotalArea(lower.m_polygons[1]), 100.0, 1e-9);
        ZeftGe::CutCoveredParts(order, byKey, 1, keep);
        EXPECT_NEAR(TotalArea(lower.m_polygons[1]), 70.0, 1e-9);
        EXPECT_NEAR(TotalArea(lower.m_polygons[2]), keep ? 30.0 : 0.0, 1e-9);
        for (const Polygon& p : lower.m_polygons[1])
            EXPECT_FALSE(p.IsPointInside(QvGePoint2d(7, 5), true, true));
        EXPECT_NEAR(TotalArea(upper.m_polygons[1]), 60.0, 1e-9);
        EXPECT_TRUE(upper.m_polygons[2].empty());
    }
}

// ---- through the generator ----

namespace generated {

double OutlineArea(const ZeftGe::ProjectionPolyline& line) {
    double sum = 0.0;
    const int n = line.GetPointsNum();
    for (int i = 0; i < n; ++i) {
        const QvGePoint2d& a = line.Points()[i];
        const QvGePoint2d& b = line.Points()[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return std::fabs(sum) / 2.0;
}

// Area of the item's hatch outlines of one kind (5, 1 or 0), holes subtracted.
double HatchArea(const projtest::Item& item, short kind) {
    double area = 0.0;
    for (const ZeftGe::ProjectionPolyline& line : item.receiver.polylines) {
        const short flags = line.GetFlags();
        if ((flags & 0x0300) == 0 || (flags & 0x00FF) != kind)
            continue;
        area += (flags & 0x0200) != 0 ? -OutlineArea(line) : OutlineArea(line);
    }
    return area;
}

TEST(HatchGenerator, FaceCoveredByAnotherLosesTheCoveredPart) {
    struct Case {
        const char* name;
        bool removeOverlapped;
        double lowerCovered;
    };
    for (const Case& c : {Case{"covered parts kept as kind 2", false, 1600.0},
                          Case{"covered parts dropped", true, 0.0}}) {
        projtest::Item lower(1, projtest::box(0, 0, 0, 100, 100, 10));
        projtest::Item upper(2, projtest::box(20, 20, 50, 60, 60, 60));
        ZeftGe::Generator generator;
        generator.SetGenerateHatches(false, true, true);
        generator.SetRemoveOverlappedHatching(c.removeOverlapped);
        ASSERT_TRUE(generator.AddBody(&lower));
        ASSERT_TRUE(generator.AddBody(&upper));
        projtest::Request request;
        request.view = QvGeVector3d(0, 0, -1);
        ASSERT_TRUE(generator.MakeProjection(&request)) << c.name;
        EXPECT_NEAR(HatchArea(lower, 1), 10000.0 - 1600.0, 1e-6) << c.name;
        EXPECT_NEAR(HatchArea(lower, 0), c.lowerCovered, 1e-6) << c.name;
        EXPECT_NEAR(HatchArea(upper, 1), 1600.0, 1e-6) << c.name;
        EXPECT_NEAR(HatchArea(upper, 0), 0.0, 1e-9) << c.name;
    }
}

TEST(HatchGenerator, NoHatchSwitchesNoOutlines) {
    projtest::Item lower(1, projtest::box(0, 0, 0, 100, 100, 10));
    ZeftGe::Generator generator;
    ASSERT_TRUE(generator.AddBody(&lower));
    projtest::Request request;
    ASSERT_TRUE(generator.MakeProjection(&request));
    EXPECT_FALSE(lower.receiver.polylines.empty());
    for (const ZeftGe::ProjectionPolyline& line : lower.receiver.polylines)
        EXPECT_EQ(line.GetFlags() & 0x0300, 0);
}

TEST(HatchGenerator, IndexedCoveringSearchMatchesThePlainLoopOnTheFrame) {
    const int n = 20;
    std::vector<std::unique_ptr<projtest::Item>> items;
    ZeftGe::Generator generator;
    generator.SetGenerateHatches(true, true, true);
    for (int i = 0; i < n; ++i) {
        items.push_back(
            std::make_unique<projtest::Item>(i + 1, vantix::testing::FrameMember(i, n)));
        ASSERT_TRUE(generator.AddBody(items.back().get()));
    }
    projtest::Request request;
    request.view = QvGeVector3d(1, 1, 1);
    ASSERT_TRUE(generator.MakeProjection(&request));

    std::vector<FaceData> plainFaces;
    std::vector<long> keys;
    for (const auto& [id, projection] : generator.GetProjections())
        for (const auto& [key, face] : projection.GetFaces()) {
            plainFaces.push_back(face);
            plainFaces.back().m_frontFaces.clear();
            plainFaces.back().m_backFaces.clear();
            keys.push_back(key);
        }
    ASSERT_GT(plainFaces.size(), 100u);
    std::vector<FaceData> indexedFaces = plainFaces;
    std::vector<HatchFace> plain;
    std::vector<HatchFace> indexed;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        plain.push_back({keys[i], &plainFaces[i]});
        indexed.push_back({keys[i], &indexedFaces[i]});
    }
    ZeftGe::SortFacesByDepth(plain);
    ZeftGe::SortFacesByDepth(indexed);
    ZeftGe::FindCoveringFacesPlain(plain);
    ZeftGe::FindCoveringFaces(indexed);
    std::size_t links = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(plainFaces[i].m_frontFaces, indexedFaces[i].m_frontFaces) << keys[i];
        links += plainFaces[i].m_frontFaces.size();
    }
    EXPECT_GT(links, 0u);
}

}  // namespace generated

}  // namespace
