// The stored body's drawing members draw exactly what the body drawing draws.

#include <gtest/gtest.h>

#include <qvhost/gelinear2d.h>
#include <qvhost/girecord.h>
#include <qvhost/qvut.h>
#include <testing/drawing.h>

#include <functional>
#include <vector>

#include "sharedmodel/bodydraw.h"
#include "sharedmodel/zeftbody.h"

namespace {

using OvkModeler::Point3d;
using OvkModeler::Vector3d;

// What a drawing recorded: the kind and the points of every primitive.
struct Picture {
    std::vector<int> kinds;
    std::vector<QvGePoint3d> points;
    bool operator==(const Picture& other) const {
        if (kinds != other.kinds || points.size() != other.points.size()) {
            return false;
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!points[i].isEqualTo(other.points[i])) {
                return false;
            }
        }
        return true;
    }
};

class ZeFTBodyDrawingTest : public vxtest::DrawingTest {
  protected:
    ZeFTBodyDrawingTest() {
        body.CreateBox(QvGePoint3d(0, 0, 0), QvGeVector3d(10, 4, 2));
        placement = QvGeMatrix3d::translation(QvGeVector3d(5, 0, 0));
    }

    static Picture Record(const std::function<void(QvGiWorldDraw*)>& draw) {
        QvGiRecording recording;
        QvGiRecordingWorldDraw worldDraw(recording);
        worldDraw.subEntityTraits().setColor(2);
        draw(&worldDraw);
        Picture picture;
        for (const QvGiPrimitive& p : recording.primitives()) {
            picture.kinds.push_back(static_cast<int>(p.kind));
            for (int i = 0; i < p.points.length(); ++i) {
                picture.points.push_back(p.points[i]);
            }
        }
        return picture;
    }

    QvCommandLineCapture quiet;  // no job settings: machining colour 6, reported nowhere
    ZeFTBody body;
    QvGeMatrix3d placement;
};

TEST_F(ZeFTBodyDrawingTest, ShadedAndWireDrawingAsTheBodyDrawingDoesIt) {
    const auto edges = [&](QvGiWorldDraw* wd) {
        ZeFTBody::DrawEdges(body, wd, nullptr, &placement);
    };
    const auto edgesDirect = [&](QvGiWorldDraw* wd) {
        ZeFTBodyDraw::DrawEdges(body, wd, nullptr, &placement);
    };
    const auto shaded = [&](QvGiWorldDraw* wd) {
        ZeFTBody::DrawTriangles(body, wd, nullptr, &placement);
    };
    const auto shadedDirect = [&](QvGiWorldDraw* wd) {
        ZeFTBodyDraw::DrawTriangles(body, wd, nullptr, &placement);
    };
    EXPECT_EQ(Record(edges).kinds.size(), 6u);  // one closed run per face
    EXPECT_TRUE(Record(edges) == Record(edgesDirect));
    EXPECT_FALSE(Record(shaded).kinds.empty());
    EXPECT_TRUE(Record(shaded) == Record(shadedDirect));
}

// Counts the chains of a hidden-line run.
class ChainCounter : public OvkModeler::OutputPolylineCallback {
  public:
    void outputPolyline(OvkModeler::Edge* const*, const Point3d*, const double*, int, bool,
                        bool visible) override {
        ++(visible ? visibleChains : hiddenChains);
    }
    void outputArc(OvkModeler::Edge*, const Point3d&, double, double, double, bool) override {}
    int visibleChains = 0;
    int hiddenChains = 0;
};

// Draws the body's hidden-line view in the viewport pass, as an entity would.
class HiddenLines : public QvGiDrawable {
  public:
    HiddenLines(const ZeFTBody& body, const OvkModeler::Transf3d& view)
        : m_body(body), m_view(view) {}
    Qv::UInt32 setAttributes(QvGiDrawableTraits*) override { return 0; }
    bool worldDraw(QvGiWorldDraw*) override { return false; }
    void viewportDraw(QvGiViewportDraw* vd) override {
        drawn = ZeFTBody::HideDisplay(m_body, vd, m_view);
    }
    bool drawn = false;

  private:
    const ZeFTBody& m_body;
    OvkModeler::Transf3d m_view;
};

TEST_F(ZeFTBodyDrawingTest, HiddenLinesAndContoursOfTheBody) {
    const OvkModeler::Transf3d view(OvkModeler::Transf3d::kParallel, Point3d(100, -100, 100),
                                    Point3d(5, 2, 1), Vector3d(0, 0, 1));
    ChainCounter chains;
    ASSERT_TRUE(body.HideDisplay(view, &chains, true, 2));
    // A box seen across a corner: the near outline visible, the three far edges hidden.
    EXPECT_GT(chains.visibleChains, 0);
    EXPECT_GT(chains.hiddenChains, 0);

    // The static form draws those chains into a viewport, the hidden ones in colour 1.
    HiddenLines drawable(body, view);
    QvGiRecording recording;
    QvGiRecordingWorldDraw worldDraw(recording);
    ASSERT_TRUE(worldDraw.draw(&drawable));
    ASSERT_TRUE(drawable.drawn);
    const auto lines = recording.ofKind(QvGiPrimitive::kPolyline);
    EXPECT_EQ(static_cast<int>(lines.size()), chains.visibleChains + chains.hiddenChains);
    int red = 0;
    for (const QvGiPrimitive* p : lines) {
        red += p->traits.colorIndex() == 1 ? 1 : 0;
    }
    EXPECT_EQ(red, chains.hiddenChains);

    QvArray<void*> ours;
    QvArray<void*> theirs;
    ASSERT_TRUE(ZeFTBody::ProjectContours(body, OvkModeler::Transf3d::kTopView, ours));
    ASSERT_TRUE(ZeFTBodyDraw::ProjectContours(body, OvkModeler::Transf3d::kTopView, theirs));
    EXPECT_GT(ours.length(), 0);
    EXPECT_EQ(ours.length(), theirs.length());
    for (QvArray<void*>* curves : {&ours, &theirs}) {
        for (int i = 0; i < curves->length(); ++i) {
            delete static_cast<QvGeEntity2d*>((*curves)[i]);
        }
    }
    EXPECT_FALSE(ZeFTBody::HideDisplay(body, nullptr, view));  // no viewport to draw into
}

}  // namespace
