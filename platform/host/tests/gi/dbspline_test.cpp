// The spline entity: fit data, the curve through it, filing, extents and intersections.

#include "gitestsupport.h"

#include <qvhost/dbspline.h>
#include <qvhost/dxffiler.h>
#include <qvhost/dxfout.h>
#include <qvhost/geplane.h>
#include <qvhost/qvut.h>

#include <cmath>
#include <limits>
#include <string>

using gitest::near;

namespace {

using P = QvGePoint3d;
using V = QvGeVector3d;

// A quarter of a circle of radius 10 about the origin in the XY plane, climbing
// to z = 4, given by five fit points and its end tangents.
QvGePoint3dArray quarterFit() {
    QvGePoint3dArray points;
    for (int i = 0; i <= 4; ++i) {
        const double a = QvGe::kPi / 2 * i / 4;
        points.append(P(10 * std::cos(a), 10 * std::sin(a), i));
    }
    return points;
}

std::unique_ptr<QvDbSpline> quarter() {
    auto s = std::make_unique<QvDbSpline>();
    EXPECT_EQ(s->setFitData(quarterFit(), 4, 0.0, V(0, 1, 0), V(-1, 0, 0)), Vstr::eOk);
    return s;
}

class Spline : public GiTest {};

}  // namespace

TEST_F(Spline, RefusesFitDataItCannotFitAndStaysAsItWas) {
    auto s = quarter();
    const QvGePoint3dArray good = quarterFit();
    QvGePoint3dArray one;
    one.append(P(1, 1, 1));
    QvGePoint3dArray same;
    same.append(P(1, 1, 1));
    same.append(P(1, 1, 1));
    QvGePoint3dArray notFinite = good;
    notFinite[2].x = std::numeric_limits<double>::quiet_NaN();
    const V nanTangent(std::numeric_limits<double>::infinity(), 0, 0);
    EXPECT_EQ(s->setFitData(one, 3, 0.0, V(), V()), Vstr::eInvalidInput);
    EXPECT_EQ(s->setFitData(same, 3, 0.0, V(), V()), Vstr::eInvalidInput);
    EXPECT_EQ(s->setFitData(notFinite, 3, 0.0, V(), V()), Vstr::eInvalidInput);
    EXPECT_EQ(s->setFitData(good, 0, 0.0, V(), V()), Vstr::eInvalidInput);
    EXPECT_EQ(s->setFitData(good, 26, 0.0, V(), V()), Vstr::eInvalidInput);
    EXPECT_EQ(s->setFitData(good, 3, -1.0, V(), V()), Vstr::eInvalidInput);
    EXPECT_EQ(s->setFitData(good, 3, 0.0, nanTangent, V()), Vstr::eInvalidInput);
    EXPECT_EQ(s->degree(), 4);
    EXPECT_EQ(s->numFitPoints(), 5);

    QvDbSpline fresh;
    EXPECT_FALSE(fresh.hasFitData());
    QvGePoint3dArray points;
    int degree = 0;
    double tol = 0.0;
    bool tangents = false;
    V a, b;
    EXPECT_EQ(fresh.getFitData(points, degree, tol, tangents, a, b), Vstr::eInvalidInput);
    QvDbExtents extents;
    EXPECT_EQ(fresh.getGeomExtents(extents), Vstr::eInvalidExtents);
    P p;
    EXPECT_EQ(fresh.getStartPoint(p), Vstr::eInvalidInput);
}

TEST_F(Spline, TheCurveRunsThroughItsFitPoints) {
    auto s = quarter();
    P start, end;
    ASSERT_EQ(s->getStartPoint(start), Vstr::eOk);
    ASSERT_EQ(s->getEndPoint(end), Vstr::eOk);
    EXPECT_TRUE(near(start, P(10, 0, 0)));
    EXPECT_TRUE(near(end, P(0, 10, 4), 1e-9));
    const QvGePoint3dArray fit = quarterFit();
    for (const P& f : fit) {
        double t = -1.0;
        ASSERT_EQ(s->getParamAtPoint(f, t), Vstr::eOk);
        P back;
        ASSERT_EQ(s->getPointAtParam(t, back), Vstr::eOk);
        EXPECT_TRUE(near(back, f, 1e-9));
    }
    double t = 0.0;
    EXPECT_EQ(s->getParamAtPoint(P(0, 0, 0), t), Vstr::eInvalidInput);
    double endParam = 0.0;
    ASSERT_EQ(s->getEndParam(endParam), Vstr::eOk);
    P p;
    EXPECT_EQ(s->getPointAtParam(endParam + 1.0, p), Vstr::eInvalidInput);
    // The start tangent is the given direction.
    V d;
    ASSERT_EQ(s->getFirstDeriv(0.0, d), Vstr::eOk);
    EXPECT_TRUE(d.normal().isEqualTo(V(0, 1, 0), QvGeTol(1e-9, 1e-9)));
    // Close to the circle between its fit points, about a quarter of its length long.
    QvGePoint3dArray drawn;
    s->getDrawPoints(drawn);
    EXPECT_EQ(drawn.length(), 1 + 4 * 8);
    for (const P& q : drawn) EXPECT_NEAR(std::hypot(q.x, q.y), 10.0, 0.05);
    double length = 0.0;
    ASSERT_EQ(s->getDistAtParam(endParam, length), Vstr::eOk);
    EXPECT_NEAR(length, std::hypot(QvGe::kPi * 5, 4.0), 0.05);
    P onCurve;
    ASSERT_EQ(s->getClosestPointTo(P(20, 20, 2), onCurve), Vstr::eOk);
    EXPECT_NEAR(std::hypot(onCurve.x, onCurve.y), 10.0, 0.05);
    EXPECT_NEAR(onCurve.x, onCurve.y, 1e-3);
}

TEST_F(Spline, ExtentsSnapsAndTransforms) {
    auto s = quarter();
    QvDbExtents extents;
    ASSERT_EQ(s->getGeomExtents(extents), Vstr::eOk);
    EXPECT_NEAR(extents.minPoint().z, 0.0, 1e-9);
    EXPECT_NEAR(extents.maxPoint().z, 4.0, 1e-9);
    EXPECT_NEAR(extents.maxPoint().x, 10.0, 1e-2);

    QvGePoint3dArray snaps;
    QvDbIntArray ids;
    ASSERT_EQ(s->getOsnapPoints(QvDb::kOsModeEnd, 0, P(), P(), QvGeMatrix3d::kIdentity, snaps, ids),
              Vstr::eOk);
    ASSERT_EQ(snaps.length(), 2);
    EXPECT_TRUE(near(snaps[1], P(0, 10, 4), 1e-9));

    ASSERT_EQ(s->transformBy(QvGeMatrix3d::translation(V(0, 0, 10)) *
                             QvGeMatrix3d::rotation(QvGe::kPi / 2, V(0, 0, 1))),
              Vstr::eOk);
    P start;
    ASSERT_EQ(s->getStartPoint(start), Vstr::eOk);
    EXPECT_TRUE(near(start, P(0, 10, 10), 1e-9));
    QvGePoint3dArray points;
    int degree = 0;
    double tol = 0.0;
    bool tangents = false;
    V a, b;
    ASSERT_EQ(s->getFitData(points, degree, tol, tangents, a, b), Vstr::eOk);
    EXPECT_TRUE(near(a, V(-1, 0, 0), 1e-9));
    // Collapsing every fit point onto one is refused.
    EXPECT_EQ(s->transformBy(QvGeMatrix3d::scaling(0.0)), Vstr::eNotApplicable);
    ASSERT_EQ(s->getStartPoint(start), Vstr::eOk);
    EXPECT_TRUE(near(start, P(0, 10, 10), 1e-9));
}

TEST_F(Spline, FilesThroughDwgAndDxf) {
    auto s = quarter();
    QvDbMemoryFiler out(QvDb::kFileFiler, db.get());
    ASSERT_EQ(s->dwgOutFields(&out), Vstr::eOk);
    out.rewind();
    QvDbSpline copy;
    ASSERT_EQ(copy.dwgInFields(&out), Vstr::eOk);
    EXPECT_EQ(copy.degree(), 4);
    ASSERT_EQ(copy.numFitPoints(), 5);
    P p;
    ASSERT_EQ(copy.getFitPointAt(4, p), Vstr::eOk);
    EXPECT_TRUE(near(p, P(0, 10, 4), 1e-9));
    EXPECT_EQ(copy.getFitPointAt(5, p), Vstr::eInvalidIndex);

    // Cut short, or a count the bytes cannot hold: refused, the spline unchanged.
    std::vector<unsigned char> bytes = out.buffer();
    bytes.resize(bytes.size() - 4);
    QvDbMemoryFiler cut(QvDb::kFileFiler, db.get());
    cut.setBuffer(bytes);
    QvDbSpline untouched;
    EXPECT_NE(untouched.dwgInFields(&cut), Vstr::eOk);
    EXPECT_FALSE(untouched.hasFitData());
    QvDbMemoryFiler huge(QvDb::kFileFiler, db.get());
    ASSERT_EQ(untouched.QvDbEntity::dwgOutFields(&huge), Vstr::eOk);
    huge.writeUInt16(1);
    huge.writeInt16(3);
    huge.writeDouble(0.0);
    huge.writeVector3d(V());
    huge.writeVector3d(V());
    huge.writeUInt32(0xFFFFFFFFu);
    huge.writePoint3d(P(1, 1, 1));
    huge.rewind();
    EXPECT_EQ(untouched.dwgInFields(&huge), Vstr::eFileCorrupt);
    EXPECT_FALSE(untouched.hasFitData());

    QvDbDxfMemoryFiler dxf(db.get());
    ASSERT_EQ(s->dxfOutFields(&dxf), Vstr::eOk);
    std::vector<QvDxfGroup> groups = dxf.groups();
    groups.push_back(QvDxfGroup::string(0, L"ENDSEC"));
    QvDbDxfMemoryFiler in(db.get());
    in.setGroups(groups);
    QvDbSpline fromDxf;
    ASSERT_EQ(fromDxf.dxfInFields(&in), Vstr::eOk) << qvutToUtf8(in.errorMessage());
    QvDbDxfMemoryFiler again(db.get());
    ASSERT_EQ(fromDxf.dxfOutFields(&again), Vstr::eOk);
    EXPECT_EQ(again.groups(), dxf.groups());

    // Control points alone: refused rather than drawn as something else.
    std::vector<QvDxfGroup> controlOnly;
    for (const QvDxfGroup& g : dxf.groups())
        if (g.code != 11)
            controlOnly.push_back(g.code == 12 ? QvDxfGroup::point(10, 1, 2, 3) : g);
    controlOnly.push_back(QvDxfGroup::string(0, L"ENDSEC"));
    QvDbDxfMemoryFiler noFit(db.get());
    noFit.setGroups(controlOnly);
    QvDbSpline refused;
    EXPECT_EQ(refused.dxfInFields(&noFit), Vstr::eMissingDxfField);
    EXPECT_FALSE(refused.hasFitData());
}

TEST_F(Spline, ADxfFileWithASplineOpensInAnotherReader) {
    add(quarter().release());
    gitest::TempFolder folder;
    const std::string path = folder.file("spline.dxf");
    std::wstring message;
    ASSERT_EQ(qvdbDxfOut(db.get(), qvutFromUtf8(path).c_str(), &message), Vstr::eOk)
        << qvutToUtf8(message);
    const std::string script =
        "import ezdxf, sys\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "a = doc.audit()\n"
        "print('errors', len(a.errors))\n"
        "for e in doc.modelspace():\n"
        "    print(e.dxftype(), e.dxf.degree, len(e.fit_points),\n"
        "          ','.join(f'{round(c, 4) + 0:g}' for c in e.fit_points[-1]),\n"
        "          ','.join(f'{round(c, 4) + 0:g}' for c in e.dxf.start_tangent))\n";
    const std::string scriptPath = folder.file("read.py");
    FILE* f = std::fopen(scriptPath.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(script.c_str(), f);
    std::fclose(f);
    const std::string output = gitest::run("/usr/bin/python3 " + scriptPath + " " + path);
    EXPECT_EQ(output, "errors 0\nSPLINE 4 5 0,10,4 0,1,0\n");
}

TEST_F(Spline, MeetsOtherEntitiesAlongItsChords) {
    auto s = quarter();
    // A vertical line through the middle of the quarter.
    const double a = QvGe::kPi / 4;
    QvDbLine across(P(20 * std::cos(a), 20 * std::sin(a), 2), P(0, 0, 2));
    QvGePoint3dArray points;
    ASSERT_EQ(s->intersectWith(&across, QvDb::kOnBothOperands, points), Vstr::eOk);
    ASSERT_EQ(points.length(), 1);
    EXPECT_NEAR(std::hypot(points[0].x, points[0].y), 10.0, 0.05);
    EXPECT_NEAR(points[0].z, 2.0, 1e-9);

    // Seen from above, a line below the spline meets it; the point lies on the spline's chords.
    QvDbLine low(P(0, 0, -50), P(20, 20, -50));
    points.setLogicalLength(0);
    ASSERT_EQ(s->intersectWith(&low, QvDb::kOnBothOperands, points), Vstr::eOk);
    EXPECT_EQ(points.length(), 0);
    const QvGePlane ground(P(0, 0, 0), V(0, 0, 1));
    ASSERT_EQ(s->intersectWith(&low, QvDb::kOnBothOperands, ground, points), Vstr::eOk);
    ASSERT_EQ(points.length(), 1);
    EXPECT_NEAR(points[0].z, 2.0, 0.05);
    // Either way round.
    points.setLogicalLength(0);
    ASSERT_EQ(low.intersectWith(s.get(), QvDb::kOnBothOperands, ground, points), Vstr::eOk);
    ASSERT_EQ(points.length(), 1);
    EXPECT_NEAR(points[0].z, -50.0, 1e-9);
}
