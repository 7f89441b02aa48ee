// Booleans, cuts, sections and interference of modeller bodies.
#include "modeler/ovkmodeler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace OvkModeler;

Body boxAt(double x0, double y0, double z0, double x1, double y1, double z1) {
    return Body::box(Point3d(x0, y0, z0), Vector3d(x1 - x0, y1 - y0, z1 - z0));
}

double vol(const Body& b) {
    return b.isNull() ? 0.0 : b.volume();
}

// Restores the default colour a test changes.
class DefaultColorScope {
  public:
    explicit DefaultColorScope(Color c) : saved_(gDefaultColor) { gDefaultColor = c; }
    ~DefaultColorScope() { gDefaultColor = saved_; }

  private:
    Color saved_;
};

// Everything a caller could see of a body, to prove that a failed operation left it alone.
std::string fingerprint(const Body& b) {
    std::string s;
    for (const Face* f = b.faceList(); f != nullptr; f = f->next()) {
        s += "F" + std::to_string(f->color()) + ":";
        const Edge* e = f->edgeLoop();
        do {
            const Point3d& p = e->point();
            s += std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + "/" +
                 std::to_string(e->color()) + "/" + std::to_string(e->kind()) + ";";
            e = e->next();
        } while (e != f->edgeLoop());
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
// The volume identities over random solids.

struct RandomSolids {
    std::mt19937 rng;
    explicit RandomSolids(unsigned seed) : rng(seed) {}

    double uniform(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    }
    // Half of the coordinates snap to a 5 mm grid so that faces coincide often.
    double coord(double lo, double hi, bool snap) {
        const double v = uniform(lo, hi);
        return snap ? std::round(v / 5.0) * 5.0 : v;
    }

    Body next() {
        const bool snap = uniform(0, 1) < 0.5;
        const int kind = static_cast<int>(uniform(0, 3));
        const Point3d c(coord(0, 20, snap), coord(0, 20, snap), coord(0, 20, snap));
        if (kind == 0) {
            return Body::box(c,
                             Vector3d(coord(5, 30, snap), coord(5, 30, snap), coord(5, 30, snap)));
        }
        if (kind == 1) {
            // Prism over a random triangle or quadrilateral (convex: corners around a circle).
            const int n = uniform(0, 1) < 0.5 ? 3 : 4;
            std::vector<Point3d> pts;
            double a = uniform(0, 1);
            const double r = uniform(5, 20);
            for (int i = 0; i < n; ++i) {
                a += 2 * kPi / n * uniform(0.6, 1.0);
                pts.push_back(Point3d(c.x + r * std::cos(a), c.y + r * std::sin(a), c.z));
            }
            return Body::extrusion(pts.data(), nullptr, n, Vector3d::kZDir,
                                   Vector3d(0, 0, coord(5, 30, snap)));
        }
        Vector3d axis(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
        if (snap || !axis.normalize()) {
            axis = Vector3d::kZDir;
        }
        return Body::cylinder(Line3d(c, axis * uniform(5, 30)), uniform(3, 15),
                              static_cast<int>(uniform(6, 16)));
    }
};

TEST(BooleanIdentities, HoldOverRandomSolids) {
    RandomSolids gen(20261217u);
    int failures = 0, overlapping = 0;
    const int pairs = 100;  // 300 Booleans: a few seconds under the sanitizers
    for (int i = 0; i < pairs; ++i) {
        const Body a = gen.next();
        const Body b = gen.next();
        SCOPED_TRACE("pair " + std::to_string(i));
        try {
            Body u = a, n = a, d = a;
            u += b;
            n *= b;
            d -= b;
            const double va = vol(a), vb = vol(b), vu = vol(u), vn = vol(n), vd = vol(d);
            const double tol = 1e-6 * (va + vb) + 1e-6;
            EXPECT_NEAR(vu + vn, va + vb, tol);
            EXPECT_NEAR(vd, va - vn, tol);
            EXPECT_GE(vn, -tol);
            EXPECT_LE(vn, std::min(va, vb) + tol);
            overlapping += vn > tol ? 1 : 0;
            for (const Body* r : {&u, &n, &d}) {
                EXPECT_TRUE(r->isNull() || r->isValid()) << "invalid result";
            }
        } catch (const ErrorCode& e) {
            // A refused operation is allowed now and then, never a wrong one.
            ++failures;
            ADD_FAILURE() << "Boolean failed: " << e.message();
        }
    }
    EXPECT_EQ(failures, 0);
    // The generator must make real overlaps, not mostly disjoint pairs.
    EXPECT_GT(overlapping, pairs / 3);
}

// ---------------------------------------------------------------------------------------------
// Hard cases, each with the volumes of union, intersection and difference and the interference.

struct HardCase {
    const char* name;
    Body a, b;
    double unite, intersect, subtract;
    int interference;
};

std::vector<HardCase> hardCases() {
    const Body cube = boxAt(0, 0, 0, 10, 10, 10);
    return {
        {"coincident faces", cube, boxAt(0, 0, 0, 10, 10, 5), 1000, 500, 500, 2},
        {"coincident faces offset", cube, boxAt(5, 0, 0, 15, 10, 10), 1500, 500, 500, 2},
        {"touching on a face", cube, boxAt(10, 0, 0, 20, 10, 10), 2000, 0, 1000, 1},
        {"touching on part of a face", cube, boxAt(10, 2, 2, 14, 6, 6), 1064, 0, 1000, 1},
        {"touching on an edge", cube, boxAt(10, 10, 0, 20, 20, 10), 2000, 0, 1000, 1},
        {"touching at a corner", cube, boxAt(10, 10, 10, 12, 12, 12), 1008, 0, 1000, 1},
        {"tool wholly inside", cube, boxAt(2, 2, 2, 4, 4, 4), 1000, 8, 992, 2},
        {"body wholly inside", boxAt(2, 2, 2, 4, 4, 4), cube, 1000, 8, 0, 2},
        {"identical operands", cube, cube, 1000, 1000, 0, 2},
        {"disjoint operands", cube, boxAt(20, 0, 0, 30, 10, 10), 2000, 0, 1000, 0},
        {"disjoint, boxes overlap", cube,
         Body::tetrahedron({11, 11, 0}, {20, 11, 0}, {11, 20, 0}, {11, 11, 9}), 1000 + 121.5, 0,
         1000, 0},
        {"sliver overlap", cube, boxAt(9.999, 0, 0, 20, 10, 10), 2000, 0.1, 999.9, 2},
        {"through hole", cube, boxAt(3, 3, -5, 7, 7, 15), 1160, 160, 840, 2},
        {"crossing bars", boxAt(0, 4, 4, 10, 6, 6), boxAt(4, 0, 4, 6, 10, 6), 72, 8, 32, 2},
    };
}

TEST(BooleanHardCases, VolumesAndInterference) {
    for (const HardCase& c : hardCases()) {
        SCOPED_TRACE(c.name);
        Body u = c.a, n = c.a, d = c.a;
        u += c.b;
        n *= c.b;
        d -= c.b;
        EXPECT_NEAR(vol(u), c.unite, 1e-6);
        EXPECT_NEAR(vol(n), c.intersect, 1e-6);
        EXPECT_NEAR(vol(d), c.subtract, 1e-6);
        EXPECT_EQ(c.intersect == 0, n.isNull());
        EXPECT_EQ(c.subtract == 0, d.isNull());
        for (const Body* r : {&u, &n, &d}) {
            EXPECT_TRUE(r->isNull() || r->isValid(0));
        }
        EXPECT_EQ(c.a.interfere(c.b), c.interference);
        EXPECT_EQ(c.b.interfere(c.a), c.interference);
    }
}

TEST(BooleanHardCases, TouchingBoxesUniteIntoOneBox) {
    Body a = boxAt(0, 0, 0, 10, 10, 10);
    a += boxAt(10, 0, 0, 20, 10, 10);
    EXPECT_EQ(a.faceCount(), 6);
    EXPECT_EQ(a.vertexCount(), 8);
}

TEST(BooleanHardCases, CavityIsAnInnerShell) {
    Body a = boxAt(0, 0, 0, 10, 10, 10);
    a -= boxAt(2, 2, 2, 4, 4, 4);
    EXPECT_EQ(a.faceCount(), 12);
    EXPECT_FALSE(a.contains(Point3d(3, 3, 3)));
    EXPECT_TRUE(a.contains(Point3d(6, 6, 6)));
}

TEST(BooleanHardCases, HoleFacesStayFew) {
    Body plate = boxAt(0, 0, 0, 300, 100, 10);
    for (int i = 0; i < 4; ++i) {
        plate -= Body::cylinder(Line3d(Point3d(40.0 + 60 * i, 50, -5), Vector3d(0, 0, 20)), 11, 32);
    }
    // Six plate faces (top and bottom each one face with four holes) and 32 walls per hole.
    EXPECT_EQ(plate.faceCount(), 6 + 4 * 32);
    EXPECT_TRUE(plate.isValid());
    const double hole = 0.5 * 32 * 11 * 11 * std::sin(2 * kPi / 32) * 10;
    EXPECT_NEAR(plate.volume(), 300.0 * 100 * 10 - 4 * hole, 1e-6);
}

// A tool on a large flat face that already has holes: the face is rebuilt from a window round
// the tool when no hole crosses the window (also with a hole inside the window), and from the
// whole face otherwise; both must give the same exact solid.
struct FlatFaceCase {
    const char* name;
    double dx, dy;  // small hole relative to the tool axis
    int op;         // 0 drill through, 1 unite a boss on top, 2 intersect with a through prism
};

class BooleanFlatFace : public ::testing::TestWithParam<FlatFaceCase> {};

TEST_P(BooleanFlatFace, SameSolidWithOrWithoutWindow) {
    const FlatFaceCase& c = GetParam();
    auto prism = [](int n, double r) { return 0.5 * n * r * r * std::sin(2 * kPi / n); };
    const double cx = 150, cy = 50;
    Body plate = boxAt(0, 0, 0, 300, 100, 10);
    // A first hole far away gives the top and bottom faces enough points for the window.
    plate -= Body::cylinder(Line3d(Point3d(30, 50, -5), Vector3d(0, 0, 20)), 11, 32);
    plate -= Body::cylinder(Line3d(Point3d(cx + c.dx, cy + c.dy, -5), Vector3d(0, 0, 20)), 1.5, 8);
    double expected = 300.0 * 100 * 10 - (prism(32, 11) + prism(8, 1.5)) * 10;
    int faces = 6 + 32 + 8;
    int vertices = 8 + 64 + 16;
    if (c.op == 0) {
        plate -= Body::cylinder(Line3d(Point3d(cx, cy, -5), Vector3d(0, 0, 20)), 11, 32);
        expected -= prism(32, 11) * 10;
        faces += 32;
        vertices += 64;
    } else if (c.op == 1) {
        plate += Body::cylinder(Line3d(Point3d(cx, cy, 10), Vector3d(0, 0, 5)), 11, 32);
        expected += prism(32, 11) * 5;
        faces += 33;
        vertices += 64;
    } else {
        plate *= Body::cylinder(Line3d(Point3d(cx, cy, -5), Vector3d(0, 0, 20)), 11, 32);
        expected = prism(32, 11) * 10;
        faces = 34;
        vertices = 64;
    }
    EXPECT_TRUE(plate.isValid());
    EXPECT_NEAR(plate.volume(), expected, 1e-6);
    EXPECT_EQ(plate.faceCount(), faces);
    EXPECT_EQ(plate.vertexCount(), vertices);
}

INSTANTIATE_TEST_SUITE_P(Cases, BooleanFlatFace,
                         ::testing::Values(FlatFaceCase{"HoleFarAway", 60, 0, 0},
                                           FlatFaceCase{"HoleInsideWindow", 13.5, 13.5, 0},
                                           FlatFaceCase{"HoleCrossingWindow", 16.5, 0, 0},
                                           FlatFaceCase{"BossHoleInsideWindow", 13.5, -13.5, 1},
                                           FlatFaceCase{"BossHoleCrossingWindow", 0, 16.5, 1},
                                           FlatFaceCase{"IntersectHoleInsideWindow", -13.5, 13.5,
                                                        2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BooleanNullOperands, FollowTheCallersRules) {
    const Body cube = boxAt(0, 0, 0, 10, 10, 10);
    Body empty;
    empty += cube;
    EXPECT_NEAR(vol(empty), 1000, 1e-9);
    Body a = cube;
    a -= Body();
    EXPECT_NEAR(vol(a), 1000, 1e-9);
    a *= Body();
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(cube.interfere(Body()), kNoInterference);
}

TEST(BooleanSelf, WithItsOwnCopy) {
    Body a = boxAt(0, 0, 0, 10, 10, 10);
    a += a;
    EXPECT_NEAR(vol(a), 1000, 1e-9);
    a -= a;
    EXPECT_TRUE(a.isNull());
}

// ---------------------------------------------------------------------------------------------
// Colours: faces the operation creates take the default colour, the others keep theirs.

TEST(BooleanColors, CreatedFacesTakeTheDefaultColour) {
    Body plate = boxAt(0, 0, 0, 100, 100, 10);
    plate.setColor(0x1001);
    {
        const DefaultColorScope drilling(0x4003);
        plate -= Body::cylinder(Line3d(Point3d(50, 50, -1), Vector3d(0, 0, 12)), 5, 16);
    }
    int walls = 0, kept = 0;
    for (const Face* f = plate.faceList(); f != nullptr; f = f->next()) {
        if (f->color() == 0x4003u) {
            ++walls;
            EXPECT_NEAR(std::abs(f->plane().normal().z), 0.0, 1e-9);
        } else {
            EXPECT_EQ(f->color(), 0x1001u);
            ++kept;
        }
    }
    EXPECT_EQ(walls, 16);
    EXPECT_EQ(kept, 6);
}

TEST(BooleanColors, CutFaceOfAPlaneTakesTheDefaultColour) {
    Body b = boxAt(0, 0, 0, 10, 10, 10);
    b.setColor(7);
    const DefaultColorScope cut(0x1005);
    b -= Plane(Point3d(0, 0, 4), Vector3d(0, 0, 1));
    int cutFaces = 0;
    for (const Face* f = b.faceList(); f != nullptr; f = f->next()) {
        if (f->color() == 0x1005u) {
            ++cutFaces;
            EXPECT_NEAR(f->plane().normal().z, 1.0, 1e-12);
        } else {
            EXPECT_EQ(f->color(), 7u);
        }
    }
    EXPECT_EQ(cutFaces, 1);
    EXPECT_EQ(b.faceCount(), 6);
}

// ---------------------------------------------------------------------------------------------
// Cuts by planes and sections.

struct CutCase {
    const char* name;
    Plane plane;
    double volume;
};

TEST(BooleanCuts, RemoveTheSideTheNormalPointsTo) {
    const CutCase cases[] = {
        {"middle", Plane(Point3d(0, 0, 4), Vector3d(0, 0, 1)), 400},
        {"reversed", Plane(Point3d(0, 0, 4), Vector3d(0, 0, -1)), 600},
        {"oblique", Plane(Point3d(5, 5, 5), Vector3d(1, 1, 0)), 500},
        {"on a face", Plane(Point3d(0, 0, 10), Vector3d(0, 0, 1)), 1000},
        {"beyond the body", Plane(Point3d(0, 0, 20), Vector3d(0, 0, 1)), 1000},
        {"whole body on the cut side", Plane(Point3d(0, 0, -1), Vector3d(0, 0, 1)), 0},
        {"through a corner", Plane(Point3d(10, 10, 10), Vector3d(1, 1, 1)), 1000},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Body b = boxAt(0, 0, 0, 10, 10, 10);
        b -= c.plane;
        EXPECT_NEAR(vol(b), c.volume, 1e-9);
        EXPECT_EQ(b.isNull(), c.volume == 0);
        EXPECT_TRUE(b.isNull() || b.isValid());
        Body s = boxAt(0, 0, 0, 10, 10, 10);
        s.section(c.plane, keepInputBodiesWhenBooleanOperationsFail());
        EXPECT_NEAR(vol(s), c.volume, 1e-9);
    }
}

TEST(BooleanCuts, InvalidPlaneIsRefused) {
    Body b = boxAt(0, 0, 0, 10, 10, 10);
    EXPECT_THROW(b -= Plane(), ErrorCode);
    EXPECT_NEAR(vol(b), 1000, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// A failed operation leaves both operands exactly as they were.

TEST(BooleanFailure, InputsUnchangedAfterForcedFailure) {
    Body a = boxAt(0, 0, 0, 100, 100, 10);
    a -= Body::cylinder(Line3d(Point3d(50, 50, -1), Vector3d(0, 0, 12)), 5, 16);
    a.setColor(0x2002);
    const Body b = boxAt(50, 50, 0, 150, 150, 10);
    const std::string before = fingerprint(a), tool = fingerprint(b);
    using Op = void (*)(Body&, const Body&);
    const Op ops[] = {
        [](Body& x, const Body& y) { x += y; }, [](Body& x, const Body& y) { x -= y; },
        [](Body& x, const Body& y) { x *= y; },
        [](Body& x, const Body&) { x -= Plane(Point3d(0, 0, 5), Vector3d::kZDir); },
        [](Body& x, const Body&) { x.section(Plane(Point3d(0, 0, 5), Vector3d::kZDir), true); }};
    for (Op op : ops) {
        OvkModeler::faults::failNextBoolean();
        try {
            op(a, b);
            ADD_FAILURE() << "no exception";
        } catch (const ErrorCode& e) {
            EXPECT_EQ(e.value(), ErrorCode::kBooleanFailed);
        }
        EXPECT_EQ(fingerprint(a), before);
        EXPECT_EQ(fingerprint(b), tool);
        EXPECT_TRUE(a.isValid());
    }
    // The hook fires once: the next operation succeeds. A quarter of the hole lies in the tool.
    a -= b;
    const double hole = 0.5 * 16 * 25 * std::sin(2 * kPi / 16) * 10;
    EXPECT_NEAR(a.volume(), 100.0 * 100 * 10 - 50.0 * 50 * 10 - 0.75 * hole, 1e-6);
}

}  // namespace
