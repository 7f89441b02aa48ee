// Faces over a shared vertex array: pairing as they are made, refusals that leave the body alone.
#include "modeler/ovkmodeler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace OvkModeler;

const Point3d kCorners[8] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                             {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}};
const std::vector<int> kCubeLoops = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4,
                                     2, 3, 7, 6, 0, 4, 7, 3, 1, 2, 6, 5};

int unpairedEdges(const Body& b) {
    int n = 0;
    for (Face* f = b.faceList(); f != nullptr; f = f->next()) {
        Edge* e = f->edgeLoop();
        for (int i = 0; i < f->edgeCount(); ++i, e = e->next()) n += e->isManifold() ? 0 : 1;
    }
    return n;
}

TEST(IndexedFaces, SharedCornersMakeAClosedShellWithoutStitching) {
    Body b;
    const std::vector<int> counts(6, 4);
    EXPECT_EQ(b.addIndexedFaces(kCorners, 8, kCubeLoops.data(), counts.data(), 6, true), 0);
    EXPECT_EQ(b.faceCount(), 6);
    EXPECT_EQ(b.vertexCount(), 8);
    EXPECT_EQ(unpairedEdges(b), 0);
    ASSERT_TRUE(b.isValid());
    EXPECT_NEAR(b.volume(), 8.0, 1e-12);

    // Stitching and merging have nothing left to change.
    b.stitchFaces();
    b.mergeCoplanarEntities(true, true, nullptr);
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(b.faceCount(), 6);
    EXPECT_EQ(b.vertexCount(), 8);
    EXPECT_NEAR(b.volume(), 8.0, 1e-12);
}

TEST(IndexedFaces, UnusedPointsGetNoVertexAndLaterCallsAddFaces) {
    // The top as two triangles given in a second call: the first call leaves its rim open.
    Body b;
    const std::vector<int> sides(kCubeLoops.begin(), kCubeLoops.begin() + 4);
    const std::vector<int> rest(kCubeLoops.begin() + 8, kCubeLoops.end());
    std::vector<int> loops = sides;
    loops.insert(loops.end(), rest.begin(), rest.end());
    const std::vector<int> counts(5, 4);
    EXPECT_EQ(b.addIndexedFaces(kCorners, 8, loops.data(), counts.data(), 5, true), 4);
    EXPECT_EQ(b.vertexCount(), 8);
    EXPECT_EQ(unpairedEdges(b), 4);
    EXPECT_FALSE(b.isValid());

    const int top[] = {4, 5, 6, 4, 6, 7};
    const int three[] = {3, 3};
    // The shared diagonal pairs; the rim stays open.
    EXPECT_EQ(b.addIndexedFaces(kCorners, 8, top, three, 2, true), 4);
    // New vertices for the second call: stitching joins them to the first ones.
    b.stitchFaces();
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(b.faceCount(), 7);
    EXPECT_EQ(b.vertexCount(), 8);
    EXPECT_NEAR(b.volume(), 8.0, 1e-12);
}

TEST(IndexedFaces, AnEdgeUsedTwiceOneWayStaysForStitching) {
    // Two triangles both run 0 -> 1; the one running 1 -> 0 cannot choose between them.
    const Point3d p[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}};
    const int loops[] = {0, 1, 2, 0, 1, 3, 1, 0, 4};
    const int counts[] = {3, 3, 3};
    Body b;
    EXPECT_EQ(b.addIndexedFaces(p, 5, loops, counts, 3, true), 9);
    EXPECT_EQ(unpairedEdges(b), 9);
}

struct Refusal {
    const char* name;
    std::vector<Point3d> points;
    std::vector<int> indexes;
    std::vector<int> counts;
    bool checkPlanar;
};

TEST(IndexedFaces, RefusedLoopsLeaveTheBodyAsItWas) {
    const std::vector<Point3d> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<Point3d> bent = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0}};
    const std::vector<Point3d> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const Refusal cases[] = {
        {"two points", square, {0, 1, 2, 3, 0, 1}, {4, 2}, false},
        {"negative count", square, {0, 1, 2, 3}, {4, -1}, false},
        {"index below", square, {0, 1, 2, 3, 0, 1, -1}, {4, 3}, false},
        {"index above", square, {0, 1, 2, 3, 0, 1, 4}, {4, 3}, false},
        {"collinear", line, {0, 1, 2}, {3}, false},
        {"repeated point", square, {0, 1, 0}, {3}, false},
        {"not planar", bent, {0, 1, 2, 3}, {4}, true},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        Body b = Body::box({5, 5, 5}, {1, 1, 1});
        EXPECT_THROW(
            b.addIndexedFaces(c.points.data(), static_cast<int>(c.points.size()), c.indexes.data(),
                              c.counts.data(), static_cast<int>(c.counts.size()), c.checkPlanar),
            ErrorCode);
        EXPECT_EQ(b.faceCount(), 6);
        EXPECT_EQ(b.vertexCount(), 8);
        EXPECT_TRUE(b.isValid());
    }
    // Planarity is only checked on request; no loops adds nothing.
    Body b;
    b.addIndexedFaces(bent.data(), 4, std::vector<int>{0, 1, 2, 3}.data(),
                      std::vector<int>{4}.data(), 1, false);
    EXPECT_EQ(b.faceCount(), 1);
    b.addIndexedFaces(nullptr, 0, nullptr, nullptr, 0, true);
    EXPECT_EQ(b.faceCount(), 1);
}

}  // namespace
