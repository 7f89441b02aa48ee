#include "sharedmodel/polyutilbox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ZeftGe::BoundingBox;

BoundingBox UnitBox() {
    BoundingBox box;
    box.SetRanges(0, 1, 0, 1, 0, 1);
    return box;
}

void ExpectRanges(const BoundingBox& box, const double (&expected)[6]) {
    double r[6];
    box.GetRanges(r[0], r[1], r[2], r[3], r[4], r[5]);
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(r[i], expected[i]) << "range " << i;
    }
}

TEST(BoundingBox, NullUntilRangesSet) {
    BoundingBox box;
    EXPECT_TRUE(box.IsNull());
    EXPECT_FALSE(UnitBox().IsNull());
}

TEST(BoundingBox, RangeEditsTable) {
    BoundingBox scaled = UnitBox();
    scaled.Scale(2.0);
    ExpectRanges(scaled, {-0.5, 1.5, -0.5, 1.5, -0.5, 1.5});

    BoundingBox extended = UnitBox();
    extended.ExtendRanges(-1, 0, 2);
    ExpectRanges(extended, {-1, 1, 0, 1, 0, 3});

    BoundingBox fresh;
    fresh.AddPoint(QvGePoint3d(5, 5, 5));
    ExpectRanges(fresh, {0, 5, 0, 5, 0, 5});

    // Points are taken into box coordinates: a box moved by (10, 0, 0).
    BoundingBox moved;
    moved.SetCs(QvGeMatrix3d::translation(QvGeVector3d(10, 0, 0)));
    moved.AddPoint(QvGePoint3d(12, 1, -1));
    ExpectRanges(moved, {0, 2, 0, 1, -1, 0});

    BoundingBox merged = UnitBox();
    merged.Extend(moved);
    ExpectRanges(merged, {0, 12, 0, 1, -1, 1});
}

TEST(BoundingBox, PointsCornersAndScaledAxes) {
    BoundingBox box;
    QvGeMatrix3d cs;
    cs.setCoordSystem(QvGePoint3d(1, 2, 3), QvGeVector3d(2, 0, 0), QvGeVector3d(0, 1, 0),
                      QvGeVector3d(0, 0, 1));
    box.SetFromExtents(QvDbExtents(QvGePoint3d(0, 0, 0), QvGePoint3d(1, 2, 3)), cs);
    EXPECT_EQ(box.GetPoint(1, 1, 1), QvGePoint3d(3, 4, 6));  // x axis scaled by 2
    const auto corners = box.GetVertexes();
    ASSERT_EQ(corners.size(), 8u);
    EXPECT_EQ(corners[0], QvGePoint3d(1, 2, 3));
    EXPECT_EQ(corners[1], QvGePoint3d(1, 2, 6));
    EXPECT_EQ(corners[4], QvGePoint3d(3, 2, 3));
    double dx, dy, dz;
    box.GetDims(dx, dy, dz);
    EXPECT_DOUBLE_EQ(dx * dy * dz, 6.0);
    QvGeVector3d x, y, z;
    box.GetVectors(x, y, z);
    EXPECT_EQ(x, QvGeVector3d(2, 0, 0));
    EXPECT_EQ(z, QvGeVector3d(0, 0, 3));
    EXPECT_EQ(box.GetDiagonals()[1], QvGeVector3d(2, -2, 3));
}

TEST(BoundingBox, InsideWithinTolerance) {
    const BoundingBox box = UnitBox();
    EXPECT_TRUE(box.IsInside(QvGePoint3d(1.0005, 0.5, 0.5)));
    EXPECT_FALSE(box.IsInside(QvGePoint3d(1.002, 0.5, 0.5)));
    EXPECT_TRUE(box.IsInside(QvGePoint3d(0, 0, 0)));
}

TEST(BoundingBox, CutLineFollowsDirection) {
    const BoundingBox box = UnitBox();
    QvGePoint3d a, b;
    ASSERT_TRUE(box.CutLine(QvGeLine3d(QvGePoint3d(0.5, 0.5, -1), QvGeVector3d(0, 0, 1)), a, b));
    EXPECT_EQ(a, QvGePoint3d(0.5, 0.5, 0));
    EXPECT_EQ(b, QvGePoint3d(0.5, 0.5, 1));
    EXPECT_FALSE(box.CutLine(QvGeLine3d(QvGePoint3d(0.5, 0.5, -1), QvGeVector3d(0, 0, -1)), a, b));
    EXPECT_FALSE(box.CutLine(QvGeLine3d(QvGePoint3d(5, 5, -1), QvGeVector3d(0, 0, 1)), a, b));
    // Diagonal through two faces of different axes.
    ASSERT_TRUE(box.CutLine(QvGeLine3d(QvGePoint3d(-0.5, 0.25, 0.5), QvGeVector3d(1, 1, 0)), a, b));
    EXPECT_TRUE(a.isEqualTo(QvGePoint3d(0, 0.75, 0.5)));
    EXPECT_TRUE(b.isEqualTo(QvGePoint3d(0.25, 1, 0.5)));
}

TEST(BoundingBox, SizesAlongAndAcross) {
    const BoundingBox box = UnitBox();
    EXPECT_DOUBLE_EQ(box.CalcSize(QvGeVector3d(1, 0, 0)), 1.0);
    EXPECT_DOUBLE_EQ(box.CalcProjectedSize(QvGeVector3d(0, 0, 1)), std::sqrt(2.0));
    EXPECT_NEAR(box.CalcSize(QvGeVector3d(1, 1, 1)), std::sqrt(3.0), 1e-12);
    EXPECT_EQ(box.CalcSize(QvGeVector3d(0, 0, 0)), 0.0);
}

TEST(BoundingBox, ProjectGivesOutlineOnPlane) {
    const BoundingBox box = UnitBox();
    std::vector<QvGePoint3d> outline;
    box.Project(QvGeVector3d::kZAxis, QvGePlane(QvGePoint3d(0, 0, 5), QvGeVector3d::kZAxis),
                outline);
    ASSERT_EQ(outline.size(), 4u);
    for (const QvGePoint3d& p : outline) {
        EXPECT_DOUBLE_EQ(p.z, 5.0);
    }
    // Seen along a body diagonal the outline is a hexagon.
    box.Project(QvGeVector3d(1, 1, 1), QvGePlane(QvGePoint3d::kOrigin, QvGeVector3d(1, 1, 1)),
                outline);
    EXPECT_EQ(outline.size(), 6u);
}

}  // namespace
