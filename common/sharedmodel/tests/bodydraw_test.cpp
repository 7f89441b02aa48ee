// Shaded, wire and hidden-line drawing of bodies, and projected contours.

#include "sharedmodel/bodydraw.h"

#include <jobsettings/accessors.h>
#include <jobsettings/prjreg.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/gearc2d.h>
#include <qvhost/gelinear2d.h>
#include <qvhost/girecord.h>
#include <qvhost/qvut.h>
#include <testing/drawing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "sharedmodel/machfilter.h"
#include "sharedmodel/zeftbody.h"

namespace {

using OvkModeler::Body;
using OvkModeler::Point3d;
using OvkModeler::Vector3d;

// Sets the process-wide draw method for one test.
class DrawMethodScope {
  public:
    explicit DrawMethodScope(eBodyShellDrawMethod method) : m_saved(bodyShellDrawMethod) {
        bodyShellDrawMethod = method;
    }
    ~DrawMethodScope() { bodyShellDrawMethod = m_saved; }
    DrawMethodScope(const DrawMethodScope&) = delete;
    DrawMethodScope& operator=(const DrawMethodScope&) = delete;

  private:
    eBodyShellDrawMethod m_saved;
};

class BodyDrawTest : public vxtest::DrawingTest {
  protected:
    // The job settings live in the project registry, whose keeper class must be registered.
    void SetUp() override {
        ZeFTPrjReg::Initialize();
        ZEFTSteelJobSettings* settings = STEEL_JOBSET();
        ASSERT_NE(settings, nullptr);
        settings->AppSett.DISPLAY.PAR_COLMACH = kMachColor;
        draw.subEntityTraits().setColor(kEntityColor);
    }
    void TearDown() override {
        REMOVE_JOBSET(db());
        ZeFTPrjReg::Finalize();
    }
    static void setMachColor(int value) { STEEL_JOBSET()->AppSett.DISPLAY.PAR_COLMACH = value; }

    static constexpr int kMachColor = 3;
    static constexpr Qv::UInt16 kEntityColor = 2;
    QvCommandLineCapture quiet;  // the job settings report that they are not stored
    QvGiRecording recording;
    QvGiRecordingWorldDraw draw{recording};
};

Body Box(double size = 10.0) {
    return Body::box(Point3d(0, 0, 0), Vector3d(size, size, size));
}

// The face of the body whose outward normal is n.
OvkModeler::Face* FaceWithNormal(const Body& body, const Vector3d& n) {
    for (OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next())
        if (f->plane().normal().dot(n) > 0.999)
            return f;
    return nullptr;
}

void ColourFace(OvkModeler::Face* face, OvkModeler::Color code) {
    face->setColor(code);
    OvkModeler::Edge* e = face->edgeLoop();
    for (int i = 0; i < face->edgeCount(); ++i, e = e->next()) e->setColor(code);
}

int CountVisibility(const QvGiRecording& rec, Qv::UInt8 value) {
    int n = 0;
    for (const QvGiPrimitive* p : rec.ofKind(QvGiPrimitive::kShell))
        for (Qv::UInt8 v : p->edgeVisibility) n += v == value ? 1 : 0;
    return n;
}

double PolylineLength(const QvGiPrimitive& p) {
    double length = 0.0;
    for (int i = 1; i < p.points.length(); ++i) length += p.points[i].distanceTo(p.points[i - 1]);
    return length;
}

// ---- shaded drawing ----

TEST_F(BodyDrawTest, ModelerTrianglesDrawEveryFaceWithItsOwnEdgesVisible) {
    DrawMethodScope method(kBodyShellModeler);
    draw.subEntityTraits().setSelectionMarker(77);
    const QvGeMatrix3d placement = QvGeMatrix3d::translation(QvGeVector3d(100, 0, 0));
    ZeFTBodyDraw::DrawTriangles(Box(), &draw, nullptr, &placement);

    const auto shells = recording.ofKind(QvGiPrimitive::kShell);
    ASSERT_GE(shells.size(), 6u);
    // 6 faces of 4 sides each: every side drawn visible once; diagonals invisible.
    EXPECT_EQ(CountVisibility(recording, kQvGiVisible), 24);
    double area = 0.0;
    for (const QvGiPrimitive* p : shells) {
        ASSERT_TRUE(p->points.length() == 3 || p->points.length() == 4);
        EXPECT_EQ(p->faceList.front(), p->points.length());
        ASSERT_EQ(p->faceColors.size(), 1u);
        EXPECT_EQ(p->faceColors[0], kEntityColor);
        for (short c : p->edgeColors) EXPECT_EQ(c, kEntityColor);
        for (const QvGePoint3d& q : p->points) EXPECT_GE(q.x, 100.0 - 1e-9);
        const QvGeVector3d a = p->points[1] - p->points[0], b = p->points[2] - p->points[0];
        area += a.crossProduct(b).length() / 2.0;
        if (p->points.length() == 4) {
            const QvGeVector3d c = p->points[3] - p->points[0];
            area += b.crossProduct(c).length() / 2.0;
        }
    }
    EXPECT_NEAR(area, 600.0, 1e-6);
    EXPECT_EQ(draw.subEntityTraits().selectionMarker(), 0);
}

// The face colour passes the filter's own search (type 5 never matches a machining number);
// the triangle edges compare the machining number with the entries directly.
struct MachCase {
    OvkModeler::Color code;
    bool faceIsMachining;
    bool edgesAreMachining;
};

class BodyDrawMachTest : public BodyDrawTest, public ::testing::WithParamInterface<MachCase> {};

TEST_P(BodyDrawMachTest, MachiningFaceColours) {
    DrawMethodScope method(kBodyShellModeler);
    const MachCase c = GetParam();
    Body body = Box();
    ColourFace(FaceWithNormal(body, Vector3d(0, 0, 1)), c.code);
    ZeFTMachFilterArray filter;
    filter.append(4);
    ZeFTBodyDraw::DrawTriangles(body, &draw, &filter, nullptr);

    int machFaces = 0, machEdges = 0, markedEdges = 0;
    for (const QvGiPrimitive* p : recording.ofKind(QvGiPrimitive::kShell)) {
        machFaces += p->faceColors[0] == kMachColor ? 1 : 0;
        for (std::size_t i = 0; i < p->edgeColors.size(); ++i) {
            machEdges += p->edgeColors[i] == kMachColor ? 1 : 0;
            markedEdges += p->edgeMarkers[i] == static_cast<Qv::GsMarker>(c.code) ? 1 : 0;
        }
    }
    EXPECT_EQ(machFaces > 0, c.faceIsMachining);
    EXPECT_EQ(machEdges > 0, c.edgesAreMachining);
    EXPECT_GE(markedEdges, 4);  // the four sides of the face carry the raw code
}

INSTANTIATE_TEST_SUITE_P(Codes, BodyDrawMachTest,
                         ::testing::Values(MachCase{0x3005, true, true},
                                           MachCase{0x5005, false, true},
                                           MachCase{0x3006, false, false}));

TEST_F(BodyDrawTest, BoundingMethodDrawsOneBoxShell) {
    DrawMethodScope method(kBodyShellBounding);
    ZeFTBodyDraw::DrawTriangles(Box(1.0), &draw, nullptr, nullptr);
    ASSERT_EQ(recording.size(), 1u);
    const QvGiPrimitive& shell = recording[0];
    ASSERT_EQ(shell.kind, QvGiPrimitive::kShell);
    const double e = 10.0 * OvkModeler::gEpsAbs, lo = -e, hi = 1.0 + e;
    const QvGePoint3d expected[8] = {{lo, lo, lo}, {lo, hi, lo}, {lo, hi, hi}, {lo, lo, hi},
                                     {hi, lo, lo}, {hi, hi, lo}, {hi, hi, hi}, {hi, lo, hi}};
    ASSERT_EQ(shell.points.length(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(shell.points[i].isEqualTo(expected[i])) << i;
    const std::vector<Qv::Int32> faces = {4, 0, 1, 2, 3, 4, 0, 4, 7, 3, 4, 0, 4, 5, 1,
                                          4, 1, 5, 6, 2, 4, 2, 3, 7, 6, 4, 4, 5, 6, 7};
    EXPECT_EQ(shell.faceList, faces);
    EXPECT_EQ(shell.edgeColors, std::vector<short>(24, kEntityColor));
    EXPECT_EQ(shell.faceColors, std::vector<short>(6, kEntityColor));
    EXPECT_TRUE(shell.edgeVisibility.empty());
}

TEST_F(BodyDrawTest, ShellsMethodKeepsHolesBehindTheirFace) {
    DrawMethodScope method(kBodyShellShells);
    Body plate = Body::box(Point3d(0, 0, 0), Vector3d(100, 100, 10));
    plate -= Body::cylinder(OvkModeler::Line3d(Point3d(50, 50, -5), Vector3d(0, 0, 20)), 10, 16);
    ASSERT_TRUE(plate.isValid());
    ColourFace(FaceWithNormal(plate, Vector3d(0, 0, 1)), 0x3005);
    ZeFTMachFilterArray filter;
    filter.append(4);
    ZeFTBodyDraw::DrawTriangles(plate, &draw, &filter, nullptr);

    ASSERT_EQ(recording.size(), 1u);
    const QvGiPrimitive& shell = recording[0];
    EXPECT_EQ(shell.points.length(), plate.vertexCount());
    EXPECT_EQ(shell.shellFaceCount(), plate.faceCount());
    ASSERT_EQ(shell.faceColors.size(), static_cast<std::size_t>(plate.faceCount()));
    // Each face's outer loop first, its holes (negative counts) after it.
    ASSERT_FALSE(shell.faceList.empty());
    EXPECT_GT(shell.faceList.front(), 0);
    int holes = 0, outers = 0;
    for (std::size_t i = 0; i < shell.faceList.size();) {
        const int n = shell.faceList[i];
        (n < 0 ? holes : outers) += 1;
        i += static_cast<std::size_t>(std::abs(n)) + 1;
    }
    EXPECT_EQ(outers, plate.faceCount());
    EXPECT_EQ(holes, 2);  // top and bottom faces
    EXPECT_EQ(static_cast<int>(shell.edgeColors.size()), shell.shellEdgeCount());
    int machFaces = 0;
    for (short c : shell.faceColors) machFaces += c == kMachColor ? 1 : 0;
    EXPECT_EQ(machFaces, 1);
    // Facet seams of the hole wall are silhouettes, no bridge is drawn.
    EXPECT_GT(CountVisibility(recording, kQvGiSilhouette), 0);
    EXPECT_EQ(CountVisibility(recording, kQvGiInvisible), 0);
}

TEST_F(BodyDrawTest, UnknownMethodDrawsNothingAndResetsTheMarker) {
    DrawMethodScope method(static_cast<eBodyShellDrawMethod>(3));
    draw.subEntityTraits().setSelectionMarker(5);
    ZeFTBodyDraw::DrawTriangles(Box(), &draw, nullptr, nullptr);
    EXPECT_TRUE(recording.empty());
    EXPECT_EQ(draw.subEntityTraits().selectionMarker(), 0);
}

TEST_F(BodyDrawTest, MachiningColourFromTheJobSettings) {
    const struct {
        int setting;
        short expected;
    } cases[] = {{300, 6}, {257, 6}, {-1, 6}, {0, 0}, {256, 256}, {kMachColor, kMachColor}};
    for (const auto& c : cases) {
        setMachColor(c.setting);
        EXPECT_EQ(ZeFTBodyDraw::MachiningColor(), c.expected) << c.setting;
    }
}

TEST_F(BodyDrawTest, ByLayerColourTakesTheLayerColourOnlyWhenShaded) {
    QvDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(qvdbOpenObject(layer, db()->layerZero(), QvDb::kForWrite), Vstr::eOk);
    QvCmColor five;
    ASSERT_EQ(five.setColorIndex(5), Vstr::eOk);
    layer->setColor(five);
    ASSERT_EQ(layer->close(), Vstr::eOk);
    draw.subEntityTraits().setLayer(db()->layerZero());
    draw.subEntityTraits().setColor(256);

    DrawMethodScope method(kBodyShellBounding);
    ZeFTBodyDraw::DrawTriangles(Box(), &draw, nullptr, nullptr);
    ASSERT_EQ(recording.size(), 1u);
    EXPECT_EQ(recording[0].faceColors[0], 5);

    recording.clear();
    ZeFTBodyDraw::DrawEdges(Box(), &draw, nullptr, nullptr);
    ASSERT_FALSE(recording.empty());
    for (const QvGiPrimitive& p : recording.primitives()) EXPECT_EQ(p.traits.colorIndex(), 256);
}

// ---- wire drawing ----

TEST_F(BodyDrawTest, EdgesOfABoxAreOneClosedRunPerFace) {
    ZeFTBodyDraw::DrawEdges(Box(), &draw, nullptr, nullptr);
    const auto lines = recording.ofKind(QvGiPrimitive::kPolyline);
    ASSERT_EQ(lines.size(), 6u);
    for (const QvGiPrimitive* p : lines) {
        ASSERT_EQ(p->points.length(), 5);
        EXPECT_TRUE(p->points[0].isEqualTo(p->points[4]));
        EXPECT_NEAR(PolylineLength(*p), 40.0, 1e-9);
        EXPECT_EQ(p->traits.colorIndex(), kEntityColor);
    }
    EXPECT_EQ(draw.subEntityTraits().selectionMarker(), 0);
    EXPECT_EQ(draw.subEntityTraits().color(), kEntityColor);
}

TEST_F(BodyDrawTest, ColourChangeSplitsTheRunAtTheSharedPoint) {
    Body body = Box();
    OvkModeler::Face* top = FaceWithNormal(body, Vector3d(0, 0, 1));
    ASSERT_NE(top, nullptr);
    OvkModeler::Edge* e = top->edgeLoop();
    e->next()->next()->setColor(0x3005);
    e->next()->next()->next()->setColor(0x3005);
    ZeFTMachFilterArray filter;
    filter.append(4);
    ZeFTBodyDraw::DrawEdges(body, &draw, &filter, nullptr);

    std::vector<const QvGiPrimitive*> topRuns;
    for (const QvGiPrimitive* p : recording.ofKind(QvGiPrimitive::kPolyline)) {
        bool onTop = true;
        for (const QvGePoint3d& q : p->points) onTop = onTop && std::fabs(q.z - 10.0) < 1e-9;
        if (onTop)
            topRuns.push_back(p);
    }
    ASSERT_EQ(topRuns.size(), 2u);
    const QvGiPrimitive& plain = *topRuns[0];
    const QvGiPrimitive& mach = *topRuns[1];
    ASSERT_EQ(plain.points.length(), 3);
    ASSERT_EQ(mach.points.length(), 3);
    EXPECT_TRUE(plain.points[2].isEqualTo(mach.points[0]));  // where the code changes
    EXPECT_TRUE(mach.points[2].isEqualTo(plain.points[0]));  // closing the loop
    EXPECT_EQ(plain.traits.colorIndex(), kEntityColor);
    EXPECT_EQ(mach.traits.colorIndex(), kMachColor);
    EXPECT_EQ(mach.traits.selectionMarker, 0x3005);
    EXPECT_EQ(draw.subEntityTraits().color(), kEntityColor);
}

// ---- hidden lines ----

OvkModeler::Transf3d CornerView() {
    return OvkModeler::Transf3d(OvkModeler::Transf3d::kParallel, Point3d(100, -100, 100),
                                Point3d(5, 5, 5), Vector3d(0, 0, 1));
}

// Draws a body as an entity would: shaded in the world pass, hidden lines in the viewport pass.
class ShadedAndHidden : public QvGiDrawable {
  public:
    ShadedAndHidden(const Body& body, QvDbObjectId linetype) : m_body(body), m_linetype(linetype) {}
    Qv::UInt32 setAttributes(QvGiDrawableTraits* traits) override {
        traits->setLineType(m_linetype);
        return 0;
    }
    bool worldDraw(QvGiWorldDraw* wd) override {
        ZeFTBodyDraw::DrawTriangles(m_body, wd, nullptr, nullptr);
        return false;
    }
    void viewportDraw(QvGiViewportDraw* vd) override {
        m_hidden = ZeFTBodyDraw::HideDisplay(m_body, vd, CornerView());
    }
    bool hidden() const { return m_hidden; }

  private:
    const Body& m_body;
    QvDbObjectId m_linetype;
    bool m_hidden = false;
};

TEST_F(BodyDrawTest, ShadedAndHiddenLinesThroughTheWorldDraw) {
    DrawMethodScope method(kBodyShellModeler);
    const QvDbObjectId continuous = db()->continuousLinetype();
    const Body box = Box();
    ShadedAndHidden drawable(box, continuous);
    ASSERT_TRUE(draw.draw(&drawable));
    ASSERT_TRUE(drawable.hidden());

    EXPECT_GE(recording.count(QvGiPrimitive::kShell), 6);
    const QvDbObjectId hiddenType = ZeFTBodyDraw::HiddenLinetypeId();
    ASSERT_FALSE(hiddenType.isNull());
    EXPECT_TRUE(continuous != hiddenType);
    double visibleLength = 0.0, hiddenLength = 0.0;
    for (const QvGiPrimitive* p : recording.ofKind(QvGiPrimitive::kPolyline)) {
        EXPECT_TRUE(p->fromViewportDraw);
        if (p->traits.linetypeId == hiddenType) {
            hiddenLength += PolylineLength(*p);
            EXPECT_EQ(p->traits.colorIndex(), 1);
        } else {
            visibleLength += PolylineLength(*p);
            EXPECT_EQ(p->traits.linetypeId, continuous);
            EXPECT_EQ(p->traits.colorIndex(), 256);
            EXPECT_EQ(p->traits.lineWeight, QvDb::kLnWtByLayer);
        }
    }
    // Seen from a corner: 9 edges visible, the 3 meeting at the far corner hidden.
    EXPECT_NEAR(visibleLength, 90.0, 1e-6);
    EXPECT_NEAR(hiddenLength, 30.0, 1e-6);
}

TEST_F(BodyDrawTest, HiddenLinetypeIsKeptInTheDrawing) {
    const QvDbObjectId first = ZeFTBodyDraw::HiddenLinetypeId();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(ZeFTBodyDraw::HiddenLinetypeId(), first);
    QvDbLinetypeTableRecord* record = nullptr;
    ASSERT_EQ(qvdbOpenObject(record, first, QvDb::kForRead), Vstr::eOk);
    EXPECT_GT(record->numDashes(), 1);
    EXPECT_EQ(record->close(), Vstr::eOk);
    // Another drawing gets its own record rather than an id of this one.
    vxtest::FreshDrawing other;
    const QvDbObjectId second = ZeFTBodyDraw::HiddenLinetypeId();
    EXPECT_EQ(second.database(), other.db());
}

class PolylineCallbackTest : public vxtest::DrawingTest {
  protected:
    QvGiRecording recording;
    QvGiRecordingViewportDraw draw{recording};
    Body box = Box();
    OvkModeler::Edge* edges[4] = {};
    Point3d points[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
};

TEST_F(PolylineCallbackTest, ClosedHiddenChainInHiddenStyle) {
    ZeFTMdlrCallbackOutputPolyline cb(&draw);
    const QvDbObjectId hiddenType = ZeFTBodyDraw::HiddenLinetypeId();
    cb.SetHidLineTypeId(hiddenType);
    cb.SetHidLineWeight(QvDb::kLnWt035);
    cb.SetHLColorIndex(0x10004);  // only the low 16 bits count
    EXPECT_EQ(cb.GetHidLineWeight(), QvDb::kLnWt035);
    cb.outputPolyline(edges, points, nullptr, 4, true, false);
    ASSERT_EQ(recording.size(), 1u);
    const QvGiPrimitive& p = recording[0];
    ASSERT_EQ(p.points.length(), 5);
    EXPECT_TRUE(p.points[4].isEqualTo(p.points[0]));
    EXPECT_EQ(p.traits.colorIndex(), 1);
    EXPECT_EQ(p.traits.linetypeId, hiddenType);
    EXPECT_EQ(p.traits.lineWeight, QvDb::kLnWt035);
    EXPECT_EQ(draw.subEntityTraits().color(), 4);
}

TEST_F(PolylineCallbackTest, VisibleChainByLayer) {
    ZeFTMdlrCallbackOutputPolyline cb(&draw);
    cb.SetVisLineTypeId(db()->continuousLinetype());
    draw.subEntityTraits().setColor(3);
    draw.subEntityTraits().setLineWeight(QvDb::kLnWt050);
    cb.outputPolyline(edges, points, nullptr, 3, false, true);
    ASSERT_EQ(recording.size(), 1u);
    EXPECT_EQ(recording[0].points.length(), 3);
    EXPECT_EQ(recording[0].traits.colorIndex(), 256);
    EXPECT_EQ(recording[0].traits.lineWeight, QvDb::kLnWtByLayer);
    EXPECT_EQ(recording[0].traits.linetypeId, db()->continuousLinetype());
    EXPECT_EQ(cb.GetHLColorIndex(), 256u);  // defaults
    EXPECT_TRUE(cb.GetMinPoint().isEqualTo(QvGePoint2d(0, 0)));
}

TEST_F(PolylineCallbackTest, ArcsAreFullCirclesAndSegmentsTheirBulge) {
    ZeFTMdlrCallbackOutputPolyline cb(&draw);
    cb.outputArc(nullptr, Point3d(1, 2, 3), 4.0, 0.0, 1.0, false);
    ASSERT_EQ(recording.count(QvGiPrimitive::kCircle), 1);
    EXPECT_NEAR(recording[0].radius, 4.0, 1e-12);
    EXPECT_NEAR(recording[0].sweepAngle, 2.0 * M_PI, 1e-12);

    recording.clear();
    ZeFTMdlrCallbackOutputPolyline::DrawSegment(draw.geometry(), QvGePoint2d(0, 0),
                                                QvGePoint2d(10, 0), 0.0);
    ASSERT_EQ(recording.size(), 1u);
    EXPECT_EQ(recording[0].kind, QvGiPrimitive::kPolyline);

    recording.clear();  // a half circle counter-clockwise from (0,0) to (10,0): centre (5,0)
    ZeFTMdlrCallbackOutputPolyline::DrawSegment(draw.geometry(), QvGePoint2d(0, 0),
                                                QvGePoint2d(10, 0), 1.0);
    ASSERT_EQ(recording.size(), 2u);
    EXPECT_EQ(recording[0].kind, QvGiPrimitive::kCircularArc);
    EXPECT_TRUE(recording[0].center.isEqualTo(QvGePoint3d(5, 0, 0)));
    EXPECT_NEAR(recording[0].radius, 5.0, 1e-9);
    EXPECT_NEAR(std::fabs(recording[0].sweepAngle), M_PI, 1e-9);
    EXPECT_EQ(recording[1].kind, QvGiPrimitive::kPolyline);
}

// ---- contours ----

void DeleteCurves(QvArray<void*>& curves) {
    for (int i = 0; i < curves.length(); ++i) delete static_cast<QvGeEntity2d*>(curves[i]);
    curves.setLogicalLength(0);
}

TEST(ProjectContours, BoxFromAboveGivesLinesAndATrace) {
    QvCommandLineCapture capture;
    QvArray<void*> curves;
    ASSERT_TRUE(ZeFTBodyDraw::ProjectContours(Box(), OvkModeler::Transf3d::kTopView, curves));
    const std::wstring& text = capture.text();
    EXPECT_EQ(text.rfind(L"\nContouring, x(1.0,0.0,0.0), y(0.0,1.0,0.0), z(0.0,0.0,1.0)", 0), 0u);
    int chains = 0;
    for (std::size_t at = text.find(L"\nPolyline, "); at != std::wstring::npos;
         at = text.find(L"\nPolyline, ", at + 1))
        ++chains;
    EXPECT_EQ(chains, curves.length());  // two-point chains: one segment each
    EXPECT_NE(text.find(L"\nPolyline, 2, not closed, visible"), std::wstring::npos);
    EXPECT_NE(text.find(L"\nPolyline, 2, not closed, invisible"), std::wstring::npos);
    ASSERT_GT(curves.length(), 0);
    double length = 0.0;
    for (int i = 0; i < curves.length(); ++i) {
        auto* e = static_cast<QvGeEntity2d*>(curves[i]);
        ASSERT_EQ(e->type(), QvGe::kLineSeg2d);
        const auto* seg = static_cast<QvGeLineSeg2d*>(e);
        length += seg->startPoint().distanceTo(seg->endPoint());
    }
    // The top face's outline, and the bottom's hidden right behind it.
    EXPECT_NEAR(length, 80.0, 1e-6);
    DeleteCurves(curves);
}

TEST(ProjectContours, BulgesAndArcsBecomeArcs) {
    QvCommandLineCapture capture;
    QvArray<void*> curves;
    ZeFTMdlrCallbackContouring cb(OvkModeler::Transf3d::kTopView, &curves);
    const Point3d pts[2] = {{0, 0, 0}, {10, 0, 0}};
    const double bulges[2] = {1.0, 0.0};
    cb.outputPolyline(nullptr, pts, bulges, 2, false, false);
    cb.outputArc(nullptr, Point3d(1, 1, 0), 2.0, 0.5, 0.5, true);
    cb.outputArc(nullptr, Point3d(1, 1, 0), 2.0, 0.0, 1.0, true);
    EXPECT_NE(capture.text().find(L"\nPolyline, 2, not closed, invisible, bulge at 0"),
              std::wstring::npos);
    EXPECT_NE(capture.text().find(L"\nArc, visible"), std::wstring::npos);
    ASSERT_EQ(curves.length(), 3);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(static_cast<QvGeEntity2d*>(curves[i])->type(), QvGe::kCircArc2d);
    const auto* half = static_cast<QvGeCircArc2d*>(static_cast<QvGeEntity2d*>(curves[0]));
    EXPECT_TRUE(half->center().isEqualTo(QvGePoint2d(5, 0)));
    EXPECT_NEAR(half->radius(), 5.0, 1e-9);
    const auto* full = static_cast<QvGeCircArc2d*>(static_cast<QvGeEntity2d*>(curves[1]));
    EXPECT_TRUE(full->isClosed());
    const auto* part = static_cast<QvGeCircArc2d*>(static_cast<QvGeEntity2d*>(curves[2]));
    EXPECT_FALSE(part->isClosed());
    DeleteCurves(curves);
}

}  // namespace
