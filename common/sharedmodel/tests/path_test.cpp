#include <gtest/gtest.h>

#include <qvhost/dbdict.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dxffiler.h>
#include <qvhost/geplane.h>

#include <cmath>

#include <testing/drawing.h>

#include "sharedmodel/path.h"

using P = QvGePoint3d;
using V = QvGeVector3d;

namespace {

constexpr double kPi = 3.141592653589793;
const V kZ(0, 0, 1);

// (0,0,0) -> (10,0,0) straight, then a counter-clockwise half circle to (10,10,0), then straight
// to (0,10,0).
ZeFTPath lineArcLine() {
    ZeFTPath path;
    path.appendVertex(P(0, 0, 0), 0.0, kZ);
    path.appendVertex(P(10, 0, 0), 1.0, kZ);
    path.appendVertex(P(10, 10, 0), 0.0, kZ);
    path.appendVertex(P(0, 10, 0), 0.0, kZ);
    return path;
}

// Two turns of radius 5 about the z axis, rise 20, starting at (5,0,0).
ZeFTPath spiral(double angle = 4 * kPi) {
    ZeFTPath path;
    EXPECT_EQ(path.setSpiral(P(0, 0, 0), V(0, 0, 1), P(5, 0, 3), angle, 20.0), Vstr::eOk);
    return path;
}

void expectNear(const P& a, const P& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A drawing object that files a path, for the save-and-reopen round trip.
class PathHolder : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(PathHolder);
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override {
        if (Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
            return es;
        return path.dwgOutFields(filer);
    }
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override {
        if (Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
            return es;
        return path.dwgInFields(filer);
    }
    ZeFTPath path;
};

}  // namespace

QVRX_CONS_DEFINE_MEMBERS(PathHolder, QvDbObject, 27, 50, 0, L"ZEFTPATHHOLDER", L"pathtest|Vantix")

// ---- data and filing ----

TEST(PathData, VertexAccessAndKinds) {
    ZeFTPath path = lineArcLine();
    EXPECT_EQ(path.numVerts(), 4u);
    P p;
    EXPECT_EQ(path.getPointAt(4, p), Vstr::eInvalidIndex);
    EXPECT_EQ(path.setBulgeAt(9, 1.0), Vstr::eInvalidIndex);
    EXPECT_FALSE(path.setVertexAt(-1, ZeFTPath::Vertex()));
    EXPECT_EQ(path.addVertexAt(5, ZeFTPath::Vertex()), -1);
    EXPECT_EQ(path.addVertexAt(4, P(0, 20, 0), 0.0, kZ), 4);
    EXPECT_EQ(path.numVerts(), 5u);
    EXPECT_FALSE(path.clearLastBulge());

    ZeFTPath s = spiral();
    EXPECT_TRUE(s.isSpiral());
    ASSERT_EQ(s.setPointAt(0, P(5, 0, 0)), Vstr::eOk);
    EXPECT_FALSE(s.isSpiral());
    EXPECT_EQ(s.numVerts(), 2u);
}

TEST(PathData, SegmentTypes) {
    ZeFTPath path;
    path.appendVertex(P(0, 0, 0), 0.0, kZ);            // 0 line
    path.appendVertex(P(10, 0, 0), 0.5, kZ);           // 1 arc
    path.appendVertex(P(10, 10, 0), 0.5, V(0, 1, 0));  // 2 normal along the chord: unusable
    path.appendVertex(P(10, 20, 0), 0.0, kZ);          // 3 zero chord
    path.appendVertex(P(10, 20, 0), 0.7, kZ);          // 4 last vertex
    const QvDbPolyline::SegType expected[] = {QvDbPolyline::kLine,  QvDbPolyline::kArc,
                                              QvDbPolyline::kEmpty, QvDbPolyline::kCoincident,
                                              QvDbPolyline::kPoint, QvDbPolyline::kEmpty};
    for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(path.segType(i), expected[i]) << i;
    EXPECT_EQ(spiral().segType(0), QvDbPolyline::kPoint);
}

TEST(PathData, SetSpiralStatuses) {
    const struct {
        const char* name;
        V axis;
        P start;
        double angle;
        double height;
        Vstr::ErrorStatus expected;
        double rise;
    } cases[] = {
        {"small angle", V(0, 0, 1), P(5, 0, 0), 0.0005, 10, Vstr::eInvalidInput, 0},
        {"zero axis", V(0, 0, 0), P(5, 0, 0), 1.0, 10, Vstr::eZeroLengthAxis, 0},
        {"start on axis", V(0, 0, 1), P(0, 0, 7), 1.0, 10, Vstr::eDegenerateArc, 0},
        {"height", V(0, 0, 1), P(5, 0, 7), 1.0, 10, Vstr::eOk, 10},
        {"axis length as rise", V(0, 0, 3), P(5, 0, 7), 1.0, 0, Vstr::eOk, 3},
    };
    for (const auto& k : cases) {
        ZeFTPath path = lineArcLine();
        EXPECT_EQ(path.setSpiral(P(0, 0, 0), k.axis, k.start, k.angle, k.height), k.expected)
            << k.name;
        if (k.expected != Vstr::eOk) {
            EXPECT_EQ(path, lineArcLine()) << k.name;
            continue;
        }
        EXPECT_NEAR(path[0].normal.length(), k.rise, 1e-12) << k.name;
        expectNear(path[0].point, P(5, 0, 0));  // projected onto the base plane
    }
}

TEST(PathData, MirrorNegatesOnlyTheSpiralAngle) {
    const QvGeMatrix3d mirror = QvGeMatrix3d::mirroring(QvGePlane(P(0, 0, 0), V(1, 0, 0)));
    ZeFTPath s = spiral();
    s.transformBy(mirror);
    EXPECT_EQ(s[0].bulge, -4 * kPi);
    ZeFTPath path = lineArcLine();
    path.transformBy(mirror);
    EXPECT_EQ(path[1].bulge, 1.0);
    EXPECT_FALSE(ZeFTPath::isRightHandedMatrix(mirror));
    EXPECT_TRUE(ZeFTPath::isRightHandedMatrix(QvGeMatrix3d::rotation(1.0, V(1, 2, 3))));
}

TEST(PathData, EqualityIgnoresNormalsOfStraightSegments) {
    ZeFTPath a = lineArcLine();
    ZeFTPath b = lineArcLine();
    ASSERT_EQ(b.setNormalAt(0, V(1, 0, 0)), Vstr::eOk);
    EXPECT_TRUE(a == b);
    ASSERT_EQ(b.setNormalAt(1, V(0, 0, -1)), Vstr::eOk);
    EXPECT_TRUE(a != b);
}

TEST(PathFiling, DwgRoundTripAndFixtures) {
    for (const ZeFTPath& original : {lineArcLine(), spiral()}) {
        ZeFTPath withNormal = original;
        withNormal.setNormal(V(0, 1, 0));
        QvDbMemoryFiler filer;
        ASSERT_EQ(withNormal.dwgOutFields(&filer), Vstr::eOk);
        filer.rewind();
        ZeFTPath back;
        ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
        EXPECT_EQ(back, withNormal);
        EXPECT_EQ(back.isSpiral(), original.isSpiral());
    }
    EXPECT_EQ(ZeFTPath().dwgOutFields(nullptr), Vstr::eNoInputFiler);

    // version, kind, count: version 0 reads like 1, kind 7 is a vertex path, -3 is empty.
    const struct {
        Qv::UInt16 version;
        Qv::Int32 kind;
        Qv::Int32 count;
        Vstr::ErrorStatus expected;
    } cases[] = {
        {0, 7, -3, Vstr::eOk},
        {1, 1, 0, Vstr::eOk},
        {2, 0, 0, Vstr::eMakeMeProxy},
        {1, 0, 0x40000000, Vstr::eFileCorrupt},  // more vertices than the stream holds
    };
    for (const auto& k : cases) {
        QvDbMemoryFiler filer;
        ASSERT_EQ(filer.writeUInt16(k.version), Vstr::eOk);
        ASSERT_EQ(filer.writeInt32(k.kind), Vstr::eOk);
        ASSERT_EQ(filer.writeInt32(k.count), Vstr::eOk);
        ASSERT_EQ(filer.writeVector3d(V(0, 0, 1)), Vstr::eOk);
        filer.rewind();
        ZeFTPath back = lineArcLine();
        EXPECT_EQ(back.dwgInFields(&filer), k.expected) << k.version << " " << k.count;
        if (k.expected == Vstr::eOk) {
            EXPECT_EQ(back.numVerts(), k.kind == 1 ? 2u : 0u);
            EXPECT_EQ(back.normal(), V(0, 0, 1));
        } else {
            EXPECT_EQ(back, lineArcLine());
        }
    }
}

TEST(PathFiling, DxfRoundTripWithSpiralAndArcs) {
    for (const ZeFTPath& original : {lineArcLine(), spiral()}) {
        QvDbDxfMemoryFiler filer;
        ASSERT_EQ(original.dxfOutFields(&filer), Vstr::eOk);
        filer.rewind();
        ZeFTPath back;
        ASSERT_EQ(back.dxfInFields(&filer), Vstr::eOk);
        EXPECT_EQ(back, original);
        EXPECT_EQ(back.isSpiral(), original.isSpiral());
    }
    // A count beyond the groups present is refused; a missing group reports 48.
    QvDbDxfMemoryFiler filer;
    ASSERT_EQ(lineArcLine().dxfOutFields(&filer), Vstr::eOk);
    std::vector<QvDxfGroup> groups = filer.groups();
    groups[3] = QvDxfGroup::integral(91, 1000000);
    QvDbDxfMemoryFiler bad;
    bad.setGroups(groups);
    ZeFTPath back;
    EXPECT_NE(back.dxfInFields(&bad), Vstr::eOk);
    groups = filer.groups();
    groups.pop_back();
    QvDbDxfMemoryFiler shortened;
    shortened.setGroups(groups);
    EXPECT_NE(back.dxfInFields(&shortened), Vstr::eOk);
    EXPECT_EQ(back, ZeFTPath());
    // A missing version group is reported, not read over.
    groups = filer.groups();
    groups.erase(groups.begin() + 1);
    QvDbDxfMemoryFiler noVersion;
    noVersion.setGroups(groups);
    EXPECT_EQ(back.dxfInFields(&noVersion), Vstr::eInvalidDxfCode);
}

TEST(PathFiling, SurvivesSaveAndReopen) {
    PathHolder::rxInit();
    qvrxBuildClassHierarchy();
    vxtest::FreshDrawing drawing;
    const struct {
        const wchar_t* key;
        ZeFTPath path;
    } stored[] = {{L"ARCS", lineArcLine()}, {L"SPIRAL", spiral()}};
    {
        QvDbDictionary* named = nullptr;
        ASSERT_EQ(drawing->getNamedObjectsDictionary(named, QvDb::kForWrite), Vstr::eOk);
        for (const auto& s : stored) {
            auto* holder = new PathHolder();
            holder->path = s.path;
            QvDbObjectId id;
            ASSERT_EQ(named->setAt(s.key, holder, id), Vstr::eOk);
            holder->close();
        }
        named->close();
    }
    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*drawing.db());
    ASSERT_NE(again, nullptr);
    QvDbDictionary* named = nullptr;
    ASSERT_EQ(again->getNamedObjectsDictionary(named, QvDb::kForRead), Vstr::eOk);
    for (const auto& s : stored) {
        QvDbObject* object = nullptr;
        ASSERT_EQ(named->getAt(s.key, object, QvDb::kForRead), Vstr::eOk);
        const PathHolder* holder = PathHolder::cast(object);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->path, s.path);
        EXPECT_EQ(holder->path.isSpiral(), s.path.isSpiral());
        object->close();
    }
    named->close();
}

// ---- parameters ----

TEST(PathParams, ArcGeometry) {
    const ZeFTPath path = lineArcLine();
    QvGeCircArc3d arc;
    ASSERT_EQ(path.getArcSegAt(1, arc), Vstr::eOk);
    expectNear(arc.center(), P(10, 5, 0));
    P centre;
    ASSERT_EQ(path.getArcCenterAt(1, centre), Vstr::eOk);
    expectNear(centre, P(10, 5, 0));
    EXPECT_EQ(path.getArcSegAt(0, arc), Vstr::eZeroLengthAxis);
    EXPECT_EQ(path.getArcSegAt(3, arc), Vstr::eInvalidIndex);

    // More than a half circle, clockwise.
    ZeFTPath big;
    big.appendVertex(P(0, 0, 0), -2.0, kZ);
    big.appendVertex(P(6, 0, 0), 0.0, kZ);
    double radius = 0.0;
    ASSERT_EQ(big.getArcRadiusAt(0, radius), Vstr::eOk);
    ASSERT_EQ(big.getArcSegAt(0, arc), Vstr::eOk);
    EXPECT_GT(radius, 0.0);
    EXPECT_NEAR(radius, arc.radius(), 1e-9);
    double angle = 0.0;
    ASSERT_EQ(big.getArcAngleAt(0, angle), Vstr::eOk);
    EXPECT_NEAR(angle, -4 * std::atan(2.0), 1e-12);
    // The arc's middle lies on the built arc.
    P mid;
    ASSERT_EQ(big.getPointAtParam(0.5, mid), Vstr::eOk);
    EXPECT_NEAR(mid.distanceTo(arc.center()), radius, 1e-9);
    EXPECT_NEAR(big.getLength(), radius * 4 * std::atan(2.0), 1e-9);
}

TEST(PathParams, DistancesAndParameters) {
    const ZeFTPath path = lineArcLine();
    const double length = 10 + 5 * kPi + 10;
    EXPECT_NEAR(path.getLength(), length, 1e-9);
    const struct {
        double s;
        Vstr::ErrorStatus status;
        double t;
    } cases[] = {
        {-1, Vstr::eInvalidInput, 0},
        {0.000005, Vstr::eOk, 0},
        {5, Vstr::eOk, 0.5},
        {10 + 2.5 * kPi, Vstr::eOk, 1.5},
        {length - 0.001, Vstr::eOk, 3 - 0.0001},
        {length, Vstr::eInvalidInput, 3},
    };
    for (const auto& k : cases) {
        double t = -7;
        EXPECT_EQ(path.getParamAtDist(k.s, t), k.status) << k.s;
        EXPECT_NEAR(t, k.t, 1e-9) << k.s;
    }
    P p;
    ASSERT_EQ(path.getPointAtParam(1.5, p), Vstr::eOk);
    expectNear(p, P(15, 5, 0));
    ASSERT_EQ(path.getPointAtParam(7.0, p), Vstr::eOk);  // clamped to the end
    expectNear(p, P(0, 10, 0));
    double t = 0;
    ASSERT_EQ(path.getParamAtPoint(P(15, 5, 0), t), Vstr::eOk);
    EXPECT_NEAR(t, 1.5, 1e-9);
    ASSERT_EQ(path.getParamAtPoint(P(4, 10, 0), t), Vstr::eOk);
    EXPECT_NEAR(t, 2.6, 1e-9);
    EXPECT_EQ(path.getParamAtPoint(P(4, 11, 0), t), Vstr::eInvalidInput);
    double s = 0;
    ASSERT_EQ(path.getDistAtPoint(P(15, 5, 0), s), Vstr::eOk);
    EXPECT_NEAR(s, 10 + 2.5 * kPi, 1e-9);

    V d;
    ASSERT_EQ(path.getFirstDeriv(0.3, d), Vstr::eOk);
    EXPECT_NEAR(d.length(), 10.0, 1e-12);  // the chord, not a unit vector
    ASSERT_EQ(path.getFirstDeriv(1.5, d), Vstr::eOk);
    EXPECT_NEAR(d.y, 10.0, 1e-9);  // top of the half circle runs along +y
    QvGeRay3d ray;
    ASSERT_EQ(path.getContinuationAtEnd(ray), Vstr::eOk);
    EXPECT_EQ(ZeFTPath().getContinuationAtStart(ray), Vstr::eGeneralModelingFailure);
}

TEST(PathParams, Spiral) {
    const ZeFTPath s = spiral();
    const double length = std::hypot(5 * 4 * kPi, 20.0);
    EXPECT_NEAR(s.getLength(), length, 1e-9);
    P p;
    ASSERT_EQ(s.getPointAtParam(0.125, p), Vstr::eOk);  // a quarter turn up
    expectNear(p, P(0, 5, 2.5));
    double t = 0;
    ASSERT_EQ(s.getParamAtPoint(P(0, 5, 2.5), t), Vstr::eOk);
    EXPECT_NEAR(t, 0.125, 1e-9);
    EXPECT_EQ(s.getParamAtPoint(P(0, 7, 2.5), t), Vstr::eInvalidInput);   // off the cylinder
    EXPECT_EQ(s.getParamAtPoint(P(0, -5, 2.5), t), Vstr::eInvalidInput);  // wrong phase
    V d;
    ASSERT_EQ(s.getFirstDeriv(0.0, d), Vstr::eOk);
    EXPECT_NEAR(d.y, 5 * 4 * kPi, 1e-9);
    EXPECT_NEAR(d.z, 20.0, 1e-9);
    P top;
    ASSERT_EQ(s.getArcCenterAt(1, top), Vstr::eOk);
    expectNear(top, P(0, 0, 20));
}

// ---- frames ----

TEST(PathFrames, AlignedMatrices) {
    ZeFTPath straight;
    straight.appendVertex(P(0, 0, 0), 0, kZ);
    straight.appendVertex(P(10, 0, 0), 0, kZ);
    QvGeMatrix3d m;
    ASSERT_EQ(straight.getAlignedMatrix(0.25, 0.75, m), Vstr::eOk);
    EXPECT_TRUE(m.isEqualTo(QvGeMatrix3d::translation(V(5, 0, 0))));
    ASSERT_EQ(straight.getAlignedMatrix(0.75, 0.25, m), Vstr::eOk);
    EXPECT_TRUE(m.isEqualTo(QvGeMatrix3d::translation(V(-5, 0, 0))));

    // Line, line, line with right angles: a frame leaving along +x arrives along -x... turned
    // twice by 90 degrees, without twist about the path.
    ZeFTPath u;
    u.appendVertex(P(0, 0, 0), 0, kZ);
    u.appendVertex(P(10, 0, 0), 0, kZ);
    u.appendVertex(P(10, 10, 0), 0, kZ);
    u.appendVertex(P(0, 10, 0), 0, kZ);
    ASSERT_EQ(u.getAlignedMatrix(0.5, 2.5, m), Vstr::eOk);
    expectNear(m * P(5, 0, 0), P(5, 10, 0));
    const V up = m * V(0, 0, 1);
    EXPECT_NEAR(up.z, 1.0, 1e-12);
    const V along = m * V(1, 0, 0);
    EXPECT_NEAR(along.x, -1.0, 1e-12);
    QvGeMatrix3d fromZero;
    ASSERT_EQ(u.getAlignedMatrix(0.0, 2.5, fromZero), Vstr::eOk);
    expectNear(fromZero * P(0, 0, 0), P(5, 10, 0));

    // The frame carried around the half circle turns with it.
    const ZeFTPath path = lineArcLine();
    ASSERT_EQ(path.getAlignedMatrix(1.0, 2.0, m), Vstr::eOk);
    expectNear(m * P(10, 0, 0), P(10, 10, 0));
    expectNear(m * P(10, 0, 1), P(10, 10, 1));

    // Folding back: a 180 degree turn about a perpendicular.
    ZeFTPath fold;
    fold.appendVertex(P(0, 0, 0), 0, kZ);
    fold.appendVertex(P(10, 0, 0), 0, kZ);
    fold.appendVertex(P(5, 0, 0), 0, kZ);
    ASSERT_EQ(fold.getAlignedMatrix(0.0, 2.0, m), Vstr::eOk);
    expectNear(m * P(0, 0, 0), P(5, 0, 0));
    EXPECT_NEAR((m * V(1, 0, 0)).x, -1.0, 1e-12);
}

TEST(PathFrames, SampleCountsMatchTransforms) {
    ZeFTPath twoLines;
    twoLines.appendVertex(P(0, 0, 0), 0, kZ);
    twoLines.appendVertex(P(10, 0, 0), 0, kZ);
    twoLines.appendVertex(P(10, 10, 0), 0, kZ);
    ZeFTPath quarter;
    quarter.appendVertex(P(0, 0, 0), std::tan(kPi / 8), kZ);
    quarter.appendVertex(P(10, 10, 0), 0, kZ);
    const struct {
        const char* name;
        ZeFTPath path;
        int perTurn;
        int entries;
    } cases[] = {
        {"two lines", twoLines, 4, 2},           {"quarter arc", quarter, 16, 4},
        {"one turn", spiral(2 * kPi), 4, 4},     {"1.5 turns", spiral(3 * kPi), 4, 6},
        {"1.55 turns", spiral(3.1 * kPi), 4, 7}, {"clockwise", spiral(-3 * kPi), 4, 6},
        {"line arc line", lineArcLine(), 8, 6},
    };
    for (const auto& k : cases) {
        QvArray<QvGeMatrix3d> out;
        ASSERT_EQ(k.path.getSampleTransforms(k.perTurn, out), Vstr::eOk) << k.name;
        EXPECT_EQ(out.length(), k.entries) << k.name;
        EXPECT_EQ(k.path.getApproxCount(k.perTurn), out.length() + 1) << k.name;
        // Walking every sample carries the start frame onto the end frame.
        QvGeMatrix3d walk;
        for (const QvGeMatrix3d& step : out) walk = step * walk;
        QvGeMatrix3d whole;
        ASSERT_EQ(k.path.getAlignedMatrix(0.0, k.path.numVerts() - 1.0, whole), Vstr::eOk);
        EXPECT_TRUE(walk.isEqualTo(whole, QvGeTol(1e-9, 1e-9))) << k.name;
    }
    QvArray<QvGeMatrix3d> out;
    EXPECT_EQ(twoLines.getSampleTransforms(3, out), Vstr::eInvalidInput);
    EXPECT_EQ(twoLines.getApproxCount(3), 0);
}

TEST(PathFrames, ReverseKeepsStartAndDirection) {
    ZeFTPath path;
    path.appendVertex(P(0, 0, 0), 1.0, kZ);  // half circle to (10,0,0) below the chord
    path.appendVertex(P(10, 0, 0), 0, kZ);
    path.appendVertex(P(20, 0, 0), 0, kZ);
    V before;
    ASSERT_EQ(path.getFirstDeriv(0.0, before), Vstr::eOk);
    QvGeMatrix3d m;
    ASSERT_EQ(path.reverse(m), Vstr::eOk);
    expectNear(path[0].point, P(0, 0, 0));
    EXPECT_EQ(path.segType(0), QvDbPolyline::kLine);
    EXPECT_EQ(path.segType(1), QvDbPolyline::kArc);
    V after;
    ASSERT_EQ(path.getFirstDeriv(0.0, after), Vstr::eOk);
    EXPECT_TRUE(after.normal().isEqualTo(before.normal(), QvGeTol(1e-9, 1e-9)));
    EXPECT_NEAR(path.getLength(), 10 + 5 * kPi, 1e-9);

    // A spiral is carried onto itself mirrored: it keeps its length, turns the other way and
    // now ends where it started.
    ZeFTPath s = spiral();
    ASSERT_EQ(s.reverse(), Vstr::eOk);
    EXPECT_TRUE(s.isSpiral());
    EXPECT_EQ(s[0].bulge, -4 * kPi);
    EXPECT_NEAR(s.getLength(), spiral().getLength(), 1e-9);
    P end;
    ASSERT_EQ(s.getPointAtParam(1.0, end), Vstr::eOk);
    expectNear(end, P(5, 0, 0));
}

TEST(PathParams, HostEntitiesOfSegments) {
    ZeFTPath path;
    path.appendVertex(P(0, 0, 0), 0.0, V(1, 0, 0));
    path.appendVertex(P(10, 0, 0), -0.5, V(0, 1, -1));  // clockwise, in a tilted plane
    path.appendVertex(P(10, 10, 10), 0.0, kZ);
    QvDbLine line;
    ASSERT_EQ(path.getLineAt(0, line), Vstr::eOk);
    P p;
    ASSERT_EQ(line.getEndPoint(p), Vstr::eOk);
    expectNear(p, P(10, 0, 0));
    QvDbArc arc;
    EXPECT_EQ(path.getArcAt(0, arc), Vstr::eZeroLengthAxis);
    EXPECT_EQ(path.getArcAt(2, arc), Vstr::eInvalidIndex);
    ASSERT_EQ(path.getArcAt(1, arc), Vstr::eOk);
    ASSERT_EQ(arc.getStartPoint(p), Vstr::eOk);
    expectNear(p, P(10, 0, 0), 1e-9);
    ASSERT_EQ(arc.getEndPoint(p), Vstr::eOk);
    expectNear(p, P(10, 10, 10), 1e-9);
    EXPECT_NEAR(arc.totalAngle(), 4 * std::atan(0.5), 1e-12);
}
