// The direct through cut against the general Boolean: the same solid either way, and the
// direct cut taken only where it applies.
#include "modeler/ovkmodeler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace OvkModeler;

Body plate() {
    Body b = Body::box(Point3d(0, 0, 0), Vector3d(300, 150, 10));
    b.setColor(0x1234);
    return b;
}

Body drill(double x, double y, double z0, double z1, double r = 11.0, int n = 32) {
    return Body::cylinder(Line3d(Point3d(x, y, z0), Vector3d(0, 0, z1 - z0)), r, n);
}

// Runs one path and answers whether it was the direct one.
bool subtract(Body& body, const Body& tool, bool direct) {
    tuning::enableDirectCuts(direct);
    const long before = tuning::directCutCount();
    try {
        body -= tool;
    } catch (...) {
        tuning::enableDirectCuts(true);
        throw;
    }
    tuning::enableDirectCuts(true);
    return tuning::directCutCount() != before;
}

struct CutCase {
    std::string name;
    std::function<Body()> body;
    std::function<Body()> tool;
    bool direct;
};

std::vector<CutCase> cutCases() {
    return {
        {"ThroughHole", plate, [] { return drill(150, 75, -5, 15); }, true},
        {"RectangularSlot", plate,
         [] { return Body::box(Point3d(100, 40, -3), Vector3d(60, 20, 16)); }, true},
        {"HoleFromBelow", plate,
         [] { return Body::cylinder(Line3d(Point3d(80, 60, 20), Vector3d(0, 0, -30)), 8, 12); },
         true},
        {"PlateOnItsSide", [] { return Body::box(Point3d(0, 0, 0), Vector3d(300, 12, 150)); },
         [] { return Body::cylinder(Line3d(Point3d(40, -4, 70), Vector3d(0, 20, 0)), 9, 16); },
         true},
        {"SecondHoleBesideFirst",
         [] {
             Body b = plate();
             b -= drill(100, 75, -5, 15);
             return b;
         },
         [] { return drill(140, 75, -5, 15); }, true},
        {"HoleTouchingAnEdge", plate, [] { return drill(150, 11, -5, 15); }, false},
        {"HoleCrossingTheBoundary", plate, [] { return drill(150, 4, -5, 15); }, false},
        {"PartialDepth", plate, [] { return drill(150, 75, 4, 15); }, false},
        {"CapInTheFace", plate, [] { return drill(150, 75, 0, 10); }, false},
        {"CapInOneFace", plate, [] { return drill(150, 75, 0, 15); }, false},
        {"OverlapsAnEarlierHole",
         [] {
             Body b = plate();
             b -= drill(100, 75, -5, 15);
             return b;
         },
         [] { return drill(115, 75, -5, 15); }, false},
        {"EnclosesAnEarlierHole",
         [] {
             Body b = plate();
             b -= drill(100, 75, -5, 15, 5.0, 8);
             return b;
         },
         [] { return drill(100, 75, -5, 15, 20.0, 16); }, false},
        {"TubeTool", plate,
         [] {
             Body tube = drill(150, 75, -5, 15, 20.0, 32);
             tube -= drill(150, 75, -10, 20, 10.0, 16);
             return tube;
         },
         false},
        {"LShapedSlot", plate,
         [] {
             const Point3d pts[6] = {{100, 40, -2}, {160, 40, -2},  {160, 60, -2},
                                     {120, 60, -2}, {120, 110, -2}, {100, 110, -2}};
             return Body::extrusion(pts, nullptr, 6, Vector3d::kNull, Vector3d(0, 0, 14));
         },
         true},
        {"TiltedTool", plate,
         [] { return Body::cylinder(Line3d(Point3d(150, 75, -5), Vector3d(3, 0, 20)), 11, 32); },
         false},
        {"ThroughAStep",
         [] {
             Body b = plate();
             b += Body::box(Point3d(0, 0, 10), Vector3d(150, 150, 10));
             return b;
         },
         [] { return drill(150, 75, -5, 25); }, false},
    };
}

class DirectCut : public testing::TestWithParam<CutCase> {};

TEST_P(DirectCut, SameSolidAsTheGeneralPath) {
    const CutCase& c = GetParam();
    const Body tool = c.tool();
    Body fast = c.body();
    Body general = c.body();
    EXPECT_EQ(subtract(fast, tool, true), c.direct);
    EXPECT_FALSE(subtract(general, tool, false));
    ASSERT_TRUE(fast.isValid());
    ASSERT_TRUE(general.isValid());
    EXPECT_NEAR(fast.volume(), general.volume(), 1e-9 * general.volume());
    double aFast = 0, vFast = 0, aGen = 0, vGen = 0;
    Point3d cFast, cGen;
    fast.massProperties(aFast, vFast, cFast);
    general.massProperties(aGen, vGen, cGen);
    EXPECT_NEAR(aFast, aGen, 1e-9 * aGen);
    EXPECT_NEAR(cFast.distanceTo(cGen), 0.0, 1e-9);
    fast.mergeCoplanarEntities();
    general.mergeCoplanarEntities();
    EXPECT_EQ(fast.faceCount(), general.faceCount());
    EXPECT_EQ(fast.edgeCount(), general.edgeCount());
    EXPECT_TRUE(fast.isValid());
}

INSTANTIATE_TEST_SUITE_P(Cases, DirectCut, testing::ValuesIn(cutCases()),
                         [](const testing::TestParamInfo<CutCase>& info) {
                             return info.param.name;
                         });

// A row of holes one at a time, the way machinings are cut into a part.
TEST(DirectCutRow, ManyHolesMatchTheGeneralPath) {
    Body fast = Body::box(Point3d(0, 0, 0), Vector3d(900, 150, 10));
    Body general = fast;
    int direct = 0;
    for (int i = 0; i < 12; ++i) {
        const Body hole = drill(40.0 + 73.0 * i, i % 2 == 0 ? 45.0 : 105.0, -5, 15);
        direct += subtract(fast, hole, true) ? 1 : 0;
        EXPECT_FALSE(subtract(general, hole, false));
    }
    EXPECT_EQ(direct, 12);
    ASSERT_TRUE(fast.isValid());
    EXPECT_NEAR(fast.volume(), general.volume(), 1e-9 * general.volume());
    EXPECT_EQ(fast.faceCount(), 6 + 12 * 32);
    EXPECT_EQ(fast.faceCount(), general.faceCount());
    // The part can be cut further by the general path.
    fast -= Plane(Point3d(450, 0, 0), Vector3d::kXDir);
    general -= Plane(Point3d(450, 0, 0), Vector3d::kXDir);
    EXPECT_TRUE(fast.isValid());
    EXPECT_NEAR(fast.volume(), general.volume(), 1e-9 * general.volume());
}

// Colours and edge kinds: the plate keeps its colours, hole walls take the default colour, the
// hole edges answer their circle on both sides, the seams of the walls stay approximations.
TEST(DirectCutKinds, ColoursCirclesAndSeams) {
    const Color savedColor = gDefaultColor;
    gDefaultColor = 0x4001;
    Body b = plate();
    const bool direct = subtract(b, drill(150, 75, -5, 15), true);
    gDefaultColor = savedColor;
    ASSERT_TRUE(direct);
    int walls = 0, plateFaces = 0, circleEdges = 0, seams = 0, bridges = 0;
    for (const Face* f = b.faceList(); f != nullptr; f = f->next()) {
        const bool wall = std::fabs(f->plane().normal().z) < 1e-9 &&
                          f->edgeLoop()->point().x > 100 && f->edgeLoop()->point().x < 200;
        if (wall) {
            ++walls;
            EXPECT_EQ(f->color(), 0x4001u);
        } else {
            ++plateFaces;
            EXPECT_EQ(f->color(), 0x1234u);
        }
        const Edge* e = f->edgeLoop();
        do {
            if (e->isBridge()) {
                ++bridges;
                EXPECT_EQ(e->partner()->face(), f);
            } else {
                EXPECT_NE(e->partner(), e);
                EXPECT_EQ(e->isOnCircle(), e->partner()->isOnCircle());
                Circle3d c;
                if (e->circle(c)) {
                    ++circleEdges;
                    EXPECT_NEAR(c.radius, 11.0, 1e-12);
                    EXPECT_NEAR(c.centre.z, e->point().z, 1e-12);
                    EXPECT_NEAR(c.centre.distanceTo(Point3d(150, 75, e->point().z)), 0, 1e-12);
                }
                seams += e->isApprox() ? 1 : 0;
            }
            e = e->next();
        } while (e != f->edgeLoop());
    }
    EXPECT_EQ(walls, 32);
    EXPECT_EQ(plateFaces, 6);
    EXPECT_EQ(bridges, 4);           // one pair in each of the two faces
    EXPECT_EQ(circleEdges, 4 * 32);  // top and bottom rims, seen from both sides
    EXPECT_EQ(seams, 2 * 32);
}

// A forced failure leaves the body as it was, on the direct path too.
TEST(DirectCutFailure, InputsUnchanged) {
    Body b = plate();
    const Body tool = drill(150, 75, -5, 15);
    const Body copy = b;
    faults::failNextBoolean();
    EXPECT_THROW(b -= tool, ErrorCode);
    EXPECT_EQ(b.faceCount(), copy.faceCount());
    EXPECT_EQ(b.edgeCount(), copy.edgeCount());
    EXPECT_DOUBLE_EQ(b.volume(), copy.volume());
    EXPECT_TRUE(subtract(b, tool, true));
}

}  // namespace
