// The recording graphics device: primitives, refusals, traits, model transforms, nesting, the
// viewport pass, aborts, text metrics and SVG pictures.

#include "gitestsupport.h"

#include <qvhost/qvut.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <utility>

using gitest::near;
using Kind = QvGiPrimitive::Kind;

namespace {

constexpr double kPi = QvGe::kPi;
const QvGeVector3d kZ = QvGeVector3d::kZAxis;

// A drawable made of a function, for drawing through the recorder.
class FnDrawable : public QvGiDrawable {
  public:
    explicit FnDrawable(std::function<bool(QvGiWorldDraw*)> world,
                        std::function<void(QvGiViewportDraw*)> viewport = nullptr,
                        std::function<void(QvGiDrawableTraits*)> attributes = nullptr)
        : m_world(std::move(world)),
          m_viewport(std::move(viewport)),
          m_attributes(std::move(attributes)) {}
    Qv::UInt32 setAttributes(QvGiDrawableTraits* traits) override {
        if (m_attributes)
            m_attributes(traits);
        return 0;
    }
    bool worldDraw(QvGiWorldDraw* wd) override { return m_world(wd); }
    void viewportDraw(QvGiViewportDraw* vd) override {
        if (m_viewport)
            m_viewport(vd);
    }

  private:
    std::function<bool(QvGiWorldDraw*)> m_world;
    std::function<void(QvGiViewportDraw*)> m_viewport;
    std::function<void(QvGiDrawableTraits*)> m_attributes;
};

QvGiRecording drawWith(const std::function<void(QvGiWorldGeometry&, QvGiSubEntityTraits&)>& fn) {
    QvGiRecording recording;
    QvGiRecordingWorldDraw draw(recording);
    FnDrawable d([&](QvGiWorldDraw* wd) {
        fn(wd->geometry(), wd->subEntityTraits());
        return true;
    });
    EXPECT_TRUE(draw.draw(&d));
    return recording;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Primitives as recorded

struct PrimitiveCase {
    const char* name;
    std::function<void(QvGiWorldGeometry&)> draw;
    Kind kind;
    std::function<void(const QvGiPrimitive&)> check;
};

class RecordedPrimitive : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(RecordedPrimitive, KeepsItsGeometry) {
    const PrimitiveCase& c = GetParam();
    const QvGiRecording r =
        drawWith([&](QvGiWorldGeometry& g, QvGiSubEntityTraits&) { c.draw(g); });
    ASSERT_EQ(r.size(), 1u) << c.name;
    EXPECT_EQ(r.refusedCount(), 0);
    EXPECT_EQ(r[0].kind, c.kind);
    EXPECT_EQ(r[0].depth, 0);
    EXPECT_FALSE(r[0].fromViewportDraw);
    c.check(r[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Geometry, RecordedPrimitive,
    ::testing::Values(
        PrimitiveCase{"polyline",
                      [](QvGiWorldGeometry& g) {
                          const QvGePoint3d p[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
                          g.polyline(3, p, &kZ, 7);
                      },
                      QvGiPrimitive::kPolyline,
                      [](const QvGiPrimitive& p) {
                          ASSERT_EQ(p.points.length(), 3);
                          EXPECT_TRUE(near(p.points[2], {1, 1, 0}));
                          EXPECT_TRUE(p.hasNormal);
                          EXPECT_EQ(p.baseSubEntMarker, 7);
                      }},
        PrimitiveCase{"polygon",
                      [](QvGiWorldGeometry& g) {
                          const QvGePoint3d p[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
                          g.polygon(3, p);
                      },
                      QvGiPrimitive::kPolygon,
                      [](const QvGiPrimitive& p) { EXPECT_EQ(p.points.length(), 3); }},
        PrimitiveCase{"circle by centre",
                      [](QvGiWorldGeometry& g) {
                          g.circle({1, 2, 3}, 4.0, kZ);
                      },
                      QvGiPrimitive::kCircle,
                      [](const QvGiPrimitive& p) {
                          EXPECT_TRUE(near(p.center, {1, 2, 3}));
                          EXPECT_DOUBLE_EQ(p.radius, 4.0);
                          EXPECT_TRUE(near(p.normal, kZ));
                          EXPECT_NEAR(p.sweepAngle, 2 * kPi, 1e-12);
                      }},
        PrimitiveCase{"circle by three points",
                      [](QvGiWorldGeometry& g) {
                          g.circle({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
                      },
                      QvGiPrimitive::kCircle,
                      [](const QvGiPrimitive& p) {
                          EXPECT_TRUE(near(p.center, {0, 0, 0}));
                          EXPECT_NEAR(p.radius, 1.0, 1e-12);
                          EXPECT_EQ(p.points.length(), 3);
                      }},
        PrimitiveCase{"arc by centre, clockwise sector",
                      [](QvGiWorldGeometry& g) {
                          g.circularArc({0, 0, 0}, 2.0, kZ, {0, 1, 0}, -kPi / 2, kQvGiArcSector);
                      },
                      QvGiPrimitive::kCircularArc,
                      [](const QvGiPrimitive& p) {
                          EXPECT_DOUBLE_EQ(p.sweepAngle, -kPi / 2);
                          EXPECT_EQ(p.arcType, kQvGiArcSector);
                          ASSERT_EQ(p.points.length(), 2);
                          EXPECT_TRUE(near(p.points[0], {0, 2, 0}));
                          EXPECT_TRUE(near(p.points[1], {2, 0, 0}));
                      }},
        PrimitiveCase{"arc by three points",
                      [](QvGiWorldGeometry& g) {
                          g.circularArc({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
                      },
                      QvGiPrimitive::kCircularArc,
                      [](const QvGiPrimitive& p) {
                          EXPECT_TRUE(near(p.center, {0, 0, 0}));
                          EXPECT_NEAR(p.sweepAngle, kPi, 1e-12);
                          EXPECT_TRUE(near(p.normal, kZ));
                      }},
        PrimitiveCase{"shell with a hole and edge data",
                      [](QvGiWorldGeometry& g) {
                          const QvGePoint3d v[7] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                                                    {1, 1, 0}, {2, 1, 0}, {1, 2, 0}};
                          const Qv::Int32 faces[9] = {4, 0, 1, 2, 3, -3, 4, 5, 6};
                          const Qv::UInt8 vis[7] = {1, 0, 1, 1, 1, 1, 1};
                          const short colors[1] = {5};
                          QvGiEdgeData edges;
                          edges.setVisibility(vis);
                          QvGiFaceData faceData;
                          faceData.setColors(colors);
                          g.shell(7, v, 9, faces, &edges, &faceData);
                      },
                      QvGiPrimitive::kShell,
                      [](const QvGiPrimitive& p) {
                          EXPECT_EQ(p.shellEdgeCount(), 7);
                          EXPECT_EQ(p.shellFaceCount(), 1);
                          ASSERT_EQ(p.edgeVisibility.size(), 7u);
                          EXPECT_EQ(p.edgeVisibility[1], 0);
                          ASSERT_EQ(p.faceColors.size(), 1u);
                          EXPECT_EQ(p.faceColors[0], 5);
                      }},
        PrimitiveCase{"text with height and width",
                      [](QvGiWorldGeometry& g) {
                          g.text({1, 1, 0}, kZ, {0, 1, 0}, 2.5, 0.8, 0.1, L"A<B>");
                      },
                      QvGiPrimitive::kText,
                      [](const QvGiPrimitive& p) {
                          EXPECT_EQ(p.text, L"A<B>");
                          EXPECT_TRUE(near(p.direction, {0, 1, 0}));
                          EXPECT_DOUBLE_EQ(p.height, 2.5);
                          EXPECT_DOUBLE_EQ(p.widthFactor, 0.8);
                          EXPECT_DOUBLE_EQ(p.oblique, 0.1);
                          EXPECT_FALSE(p.hasStyle);
                      }},
        PrimitiveCase{"text in a style, cut to its length",
                      [](QvGiWorldGeometry& g) {
                          QvGiTextStyle style(L"iso", L"", 3.5, 0.7, 0.0);
                          g.text({0, 0, 0}, kZ, {1, 0, 0}, L"HELLO", 4, true, style);
                      },
                      QvGiPrimitive::kText,
                      [](const QvGiPrimitive& p) {
                          EXPECT_EQ(p.text, L"HELL");
                          EXPECT_TRUE(p.raw);
                          EXPECT_TRUE(p.hasStyle);
                          EXPECT_EQ(p.style.fileName(), L"iso");
                          EXPECT_DOUBLE_EQ(p.height, 3.5);
                          EXPECT_DOUBLE_EQ(p.widthFactor, 0.7);
                      }},
        PrimitiveCase{"xline",
                      [](QvGiWorldGeometry& g) {
                          g.xline({0, 0, 0}, {1, 1, 0});
                      },
                      QvGiPrimitive::kXline,
                      [](const QvGiPrimitive& p) { EXPECT_EQ(p.points.length(), 2); }},
        PrimitiveCase{"ray",
                      [](QvGiWorldGeometry& g) {
                          g.ray({0, 0, 0}, {1, 0, 0});
                      },
                      QvGiPrimitive::kRay,
                      [](const QvGiPrimitive& p) { EXPECT_EQ(p.points.length(), 2); }}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

struct RefusedCase {
    const char* name;
    std::function<void(QvGiWorldGeometry&)> draw;
};

class RefusedPrimitive : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPrimitive, RecordsNothingAndCountsTheRefusal) {
    const QvGiRecording r =
        drawWith([&](QvGiWorldGeometry& g, QvGiSubEntityTraits&) { GetParam().draw(g); });
    EXPECT_TRUE(r.empty()) << GetParam().name;
    EXPECT_EQ(r.refusedCount(), 1) << GetParam().name;
}

namespace {
const QvGePoint3d kSquare[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, RefusedPrimitive,
    ::testing::Values(
        RefusedCase{"polyline of one point", [](QvGiWorldGeometry& g) { g.polyline(1, kSquare); }},
        RefusedCase{"polyline without points",
                    [](QvGiWorldGeometry& g) { g.polyline(3, nullptr); }},
        RefusedCase{"polygon of two points", [](QvGiWorldGeometry& g) { g.polygon(2, kSquare); }},
        RefusedCase{"circle of zero radius",
                    [](QvGiWorldGeometry& g) {
                        g.circle({0, 0, 0}, 0.0, kZ);
                    }},
        RefusedCase{"circle with a zero normal",
                    [](QvGiWorldGeometry& g) {
                        g.circle({0, 0, 0}, 1.0, {0, 0, 0});
                    }},
        RefusedCase{"circle through collinear points",
                    [](QvGiWorldGeometry& g) {
                        g.circle({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
                    }},
        RefusedCase{"arc without sweep",
                    [](QvGiWorldGeometry& g) {
                        g.circularArc({0, 0, 0}, 1.0, kZ, {1, 0, 0}, 0.0);
                    }},
        RefusedCase{"arc whose start runs along the normal",
                    [](QvGiWorldGeometry& g) {
                        g.circularArc({0, 0, 0}, 1.0, kZ, kZ, 1.0);
                    }},
        RefusedCase{"shell index beyond the vertices",
                    [](QvGiWorldGeometry& g) {
                        const Qv::Int32 f[4] = {3, 0, 1, 9};
                        g.shell(4, kSquare, 4, f);
                    }},
        RefusedCase{"shell count beyond the list",
                    [](QvGiWorldGeometry& g) {
                        const Qv::Int32 f[4] = {5, 0, 1, 2};
                        g.shell(4, kSquare, 4, f);
                    }},
        RefusedCase{"shell starting with a hole",
                    [](QvGiWorldGeometry& g) {
                        const Qv::Int32 f[4] = {-3, 0, 1, 2};
                        g.shell(4, kSquare, 4, f);
                    }},
        RefusedCase{"text without a direction",
                    [](QvGiWorldGeometry& g) {
                        g.text({0, 0, 0}, kZ, kZ, 1.0, 1.0, 0.0, L"x");
                    }},
        RefusedCase{"xline through one point",
                    [](QvGiWorldGeometry& g) {
                        g.xline({1, 1, 1}, {1, 1, 1});
                    }},
        RefusedCase{"null drawable",
                    [](QvGiWorldGeometry& g) { g.draw(static_cast<QvGiDrawable*>(nullptr)); }}));

// ---------------------------------------------------------------------------------------------
// Traits, transforms, nesting

TEST(GiRecorder, EachPrimitiveKeepsTheTraitsInForceWhenItWasDrawn) {
    const QvGiRecording r = drawWith([](QvGiWorldGeometry& g, QvGiSubEntityTraits& t) {
        t.setColor(1);
        t.setLineWeight(QvDb::kLnWt050);
        t.setLineTypeScale(2.0);
        t.setThickness(3.0);
        t.setFillType(kQvGiFillAlways);
        t.setPlotStyleName(L"Heavy");
        t.setSelectionMarker(42);
        g.polygon(4, kSquare);
        t.setTrueColor(QvCmEntityColor(10, 20, 30));
        t.setSelectionMarker(0);
        t.setColor(999);  // not an index: ignored
        g.polyline(2, kSquare);
    });
    ASSERT_EQ(r.size(), 2u);
    const QvGiTraitValues& a = r[0].traits;
    EXPECT_EQ(a.colorIndex(), 1);
    EXPECT_EQ(a.lineWeight, QvDb::kLnWt050);
    EXPECT_DOUBLE_EQ(a.linetypeScale, 2.0);
    EXPECT_DOUBLE_EQ(a.thickness, 3.0);
    EXPECT_EQ(a.fillType, kQvGiFillAlways);
    EXPECT_EQ(a.plotStyleName, L"Heavy");
    EXPECT_EQ(a.selectionMarker, 42);
    const QvGiTraitValues& b = r[1].traits;
    EXPECT_TRUE(b.color.isByColor());
    EXPECT_EQ(b.color.red(), 10);
    EXPECT_EQ(b.selectionMarker, 0);
}

TEST(GiRecorder, ModelTransformsNestAndAreRecordedInWorldCoordinates) {
    QvGiRecording r;
    QvGiRecordingWorldDraw draw(r);
    QvGiWorldGeometry& g = draw.geometry();
    EXPECT_FALSE(g.popModelTransform());
    EXPECT_FALSE(g.pushModelTransform(QvGeMatrix3d::scaling(QvGeScale3d(1, 0, 1))));
    ASSERT_TRUE(g.pushModelTransform(QvGeMatrix3d::translation({10, 0, 0})));
    ASSERT_TRUE(g.pushModelTransform(QvGeMatrix3d::scaling(2.0)));
    g.circle({1, 0, 0}, 1.0, kZ);
    EXPECT_TRUE(g.popModelTransform());
    g.circle({1, 0, 0}, 1.0, kZ);
    EXPECT_TRUE(g.popModelTransform());
    EXPECT_FALSE(g.popModelTransform());
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(near(r[0].center, {12, 0, 0}));
    EXPECT_DOUBLE_EQ(r[0].radius, 2.0);
    EXPECT_TRUE(near(r[1].center, {11, 0, 0}));
    EXPECT_DOUBLE_EQ(r[1].radius, 1.0);
}

TEST(GiRecorder, ClipBoundariesNestAcrossBothPassesAndAreKeptWithEachPrimitive) {
    QvGiRecording r;
    QvGiRecordingWorldDraw draw(r);
    QvGiWorldGeometry& g = draw.geometry();
    const double big = 3.4028234663852886e+38;
    QvGiClipBoundary slab;
    slab.m_aptPoints.append(QvGePoint2d(-big, -big));
    slab.m_aptPoints.append(QvGePoint2d(big, big));
    slab.m_xToClipSpace = QvGeMatrix3d::translation({0, 0, 5});
    slab.m_bClippingFront = slab.m_bClippingBack = true;
    slab.m_dFrontClipZ = 100.0;
    slab.m_dBackClipZ = -50.0;

    EXPECT_FALSE(g.popClipBoundary());
    ASSERT_TRUE(g.pushClipBoundary(&slab));
    g.polyline(2, kSquare);
    // The viewport pass of the same regeneration sees the boundary the world pass pushed.
    draw.viewportDraw().geometry().polyline(2, kSquare);
    EXPECT_TRUE(draw.viewportDraw().geometry().popClipBoundary());
    g.polyline(2, kSquare);
    EXPECT_FALSE(g.popClipBoundary());

    ASSERT_EQ(r.size(), 3u);
    for (std::size_t i : {0u, 1u}) {
        EXPECT_EQ(r[i].clipDepth, 1) << i;
        EXPECT_TRUE(r[i].clip.m_bClippingFront && r[i].clip.m_bClippingBack) << i;
        EXPECT_DOUBLE_EQ(r[i].clip.m_dFrontClipZ, 100.0) << i;
        EXPECT_DOUBLE_EQ(r[i].clip.m_dBackClipZ, -50.0) << i;
        EXPECT_TRUE(r[i].clip.m_xToClipSpace.isEqualTo(slab.m_xToClipSpace)) << i;
    }
    EXPECT_TRUE(r[1].fromViewportDraw);
    EXPECT_EQ(r[2].clipDepth, 0);
    ASSERT_EQ(r.clipBoundariesPushed().size(), 1u);
    EXPECT_EQ(r.clipBoundariesPopped(), 1);

    // Boundaries that cannot clip are refused and push nothing.
    QvGiClipBoundary onePoint = slab;
    onePoint.m_aptPoints.setLogicalLength(1);
    QvGiClipBoundary noNormal = slab;
    noNormal.m_vNormal = QvGeVector3d(0, 0, 0);
    QvGiClipBoundary singular = slab;
    singular.m_xToClipSpace = QvGeMatrix3d::scaling(0.0);
    for (QvGiClipBoundary* bad :
         {static_cast<QvGiClipBoundary*>(nullptr), &onePoint, &noNormal, &singular})
        EXPECT_FALSE(g.pushClipBoundary(bad));
    EXPECT_EQ(r.clipBoundariesPushed().size(), 1u);
    EXPECT_FALSE(g.popClipBoundary());
}

TEST(GiRecorder, ACircleUnderANonUniformScaleIsRecordedAsChordsOfTheEllipse) {
    QvGiRecording r;
    QvGiRecordingWorldDraw draw(r);
    draw.settings().deviation = 0.001;
    ASSERT_TRUE(draw.geometry().pushModelTransform(QvGeMatrix3d::scaling(QvGeScale3d(2, 1, 1))));
    draw.geometry().circle({0, 0, 0}, 1.0, kZ);
    ASSERT_EQ(r.size(), 1u);
    const QvGiPrimitive& p = r[0];
    ASSERT_EQ(p.kind, QvGiPrimitive::kPolyline);
    ASSERT_GT(p.points.length(), 16);
    EXPECT_TRUE(near(p.points[0], p.points[p.points.length() - 1]));
    for (const QvGePoint3d& q : p.points) EXPECT_NEAR(q.x * q.x / 4 + q.y * q.y, 1.0, 1e-9);
}

TEST(GiRecorder, AMirroringTurnsAnArcsNormalAndKeepsItsEnds) {
    QvGiRecording r;
    QvGiRecordingWorldDraw draw(r);
    ASSERT_TRUE(draw.geometry().pushModelTransform(QvGeMatrix3d::scaling(QvGeScale3d(-1, 1, 1))));
    draw.geometry().circularArc({0, 0, 0}, 1.0, kZ, {1, 0, 0}, kPi / 2);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(near(r[0].normal, -kZ));
    EXPECT_TRUE(near(r[0].points[0], {-1, 0, 0}));
    EXPECT_TRUE(near(r[0].points[1], {0, 1, 0}));
}

TEST(GiRecorder, ANestedDrawableHasItsOwnTraitsAndLeavesTheOuterOnesAsTheyWere) {
    FnDrawable inner(
        [](QvGiWorldDraw* wd) {
            wd->subEntityTraits().setSelectionMarker(5);
            // A transform left pushed must not move what the outer drawable draws next.
            wd->geometry().pushModelTransform(QvGeMatrix3d::translation({100, 0, 0}));
            wd->geometry().polyline(2, kSquare);
            return true;
        },
        nullptr,
        [](QvGiDrawableTraits* t) {
            ASSERT_NE(t->byBlockValues(), nullptr);
            EXPECT_EQ(t->byBlockValues()->colorIndex(), 3);
            t->setColor(4);
        });
    const QvGiRecording r = drawWith([&](QvGiWorldGeometry& g, QvGiSubEntityTraits& t) {
        t.setColor(3);
        g.draw(&inner);
        g.polyline(2, kSquare);
    });
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].depth, 1);
    EXPECT_EQ(r[0].traits.colorIndex(), 4);
    EXPECT_EQ(r[0].traits.selectionMarker, 5);
    EXPECT_TRUE(near(r[0].points[0], {100, 0, 0}));
    EXPECT_EQ(r[1].depth, 0);
    EXPECT_EQ(r[1].traits.colorIndex(), 3);
    EXPECT_EQ(r[1].traits.selectionMarker, 0);
    EXPECT_TRUE(near(r[1].points[0], {0, 0, 0}));
}

TEST(GiRecorder, AWorldDrawAnsweringFalseIsFollowedByTheViewportDraw) {
    QvGiRecording r;
    QvGiRecordingWorldDraw draw(r);
    draw.viewportDraw().viewport().setViewportId(7);
    Qv::Int32 seenId = 0;
    QvGeVector3d seenDir;
    FnDrawable d(
        [](QvGiWorldDraw* wd) {
            wd->geometry().polyline(2, kSquare);
            return false;
        },
        [&](QvGiViewportDraw* vd) {
            seenId = vd->viewportId();
            seenDir = vd->viewport().viewDir();
            vd->geometry().polyline(2, kSquare + 2);
        });
    EXPECT_TRUE(draw.draw(&d));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FALSE(r[0].fromViewportDraw);
    EXPECT_TRUE(r[1].fromViewportDraw);
    EXPECT_EQ(seenId, 7);
    EXPECT_TRUE(near(seenDir, kZ));
}

TEST(GiRecorder, EyePointsComeBackToTheWorldThroughTheViewsCamera) {
    QvGiRecording r;
    QvGiRecordingViewportDraw draw(r);
    // Looking from the front (from -y towards the origin), z up.
    ASSERT_TRUE(draw.viewport().setCamera({0, -10, 0}, {0, 0, 0}, {0, 0, 1}));
    EXPECT_FALSE(draw.viewport().setCamera({1, 1, 1}, {1, 1, 1}, kZ));
    EXPECT_TRUE(near(draw.viewport().viewDir(), {0, -1, 0}));
    const QvGePoint3d eye[2] = {{0, 0, 0}, {1, 2, 0}};
    draw.geometry().polylineEye(2, eye);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(near(r[0].points[1], {1, 0, 2}));
    EXPECT_TRUE(r[0].fromViewportDraw);
}

TEST(GiRecorder, TheViewportKeepsItsDeviceCornersAndRefusesAnEmptyOne) {
    QvGiRecording r;
    QvGiRecordingViewportDraw draw(r);
    QvGePoint2d lowerLeft, upperRight;
    draw.viewport().getViewportDcCorners(lowerLeft, upperRight);
    EXPECT_GT(upperRight.x, lowerLeft.x);
    EXPECT_GT(upperRight.y, lowerLeft.y);
    ASSERT_TRUE(draw.viewport().setViewportDcCorners({10, 20}, {410, 320}));
    for (const auto& [ll, ur] : {std::pair<QvGePoint2d, QvGePoint2d>{{0, 0}, {0, 100}},
                                 {{0, 0}, {100, -5}},
                                 {{5, 5}, {5, 5}},
                                 {{0, 0}, {std::numeric_limits<double>::infinity(), 1}}})
        EXPECT_FALSE(draw.viewport().setViewportDcCorners(ll, ur));
    draw.viewport().getViewportDcCorners(lowerLeft, upperRight);
    EXPECT_EQ(lowerLeft, QvGePoint2d(10, 20));
    EXPECT_EQ(upperRight, QvGePoint2d(410, 320));
}

TEST(GiRecorder, RegenAbortTurnsOnAfterTheSetNumberOfPrimitives) {
    QvGiRecording r;
    QvGiRecordingWorldDraw draw(r);
    draw.settings().abortAfter = 2;
    int drawn = 0;
    FnDrawable d([&](QvGiWorldDraw* wd) {
        while (!wd->regenAbort() && drawn < 10) {
            wd->geometry().polyline(2, kSquare);
            ++drawn;
        }
        return true;
    });
    EXPECT_FALSE(draw.draw(&d));
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(r.size(), 2u);
}

TEST(GiRecorder, DrawablesNestedTooDeepAreRefusedInsteadOfOverflowingTheStack) {
    QvGiRecording r;
    QvGiRecordingWorldDraw draw(r);
    int levels = 0;
    std::function<bool(QvGiWorldDraw*)> self;
    FnDrawable d([&](QvGiWorldDraw* wd) { return self(wd); });
    self = [&](QvGiWorldDraw* wd) {
        ++levels;
        wd->geometry().draw(&d);
        return true;
    };
    EXPECT_TRUE(draw.draw(&d));
    EXPECT_EQ(levels, 65);
    EXPECT_EQ(r.refusedCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// Text metrics

struct MetricCase {
    const wchar_t* text;
    bool raw;
    double size, xScale, tracking;
    double width;
};

class TextMetrics : public ::testing::TestWithParam<MetricCase> {};

TEST_P(TextMetrics, WidthsFollowTheDocumentedAdvances) {
    const MetricCase& c = GetParam();
    QvGiTextStyle style;
    style.setTextSize(c.size);
    style.setXScale(c.xScale);
    style.setTrackingPercent(c.tracking);
    const QvGePoint2d e = style.extents(c.text, false, -1, c.raw);
    EXPECT_NEAR(e.x, c.width, 1e-12) << qvutToUtf8(c.text);
    EXPECT_DOUBLE_EQ(e.y, *c.text ? c.size : 0.0);
}

INSTANTIATE_TEST_SUITE_P(Fixed, TextMetrics,
                         ::testing::Values(MetricCase{L"ABC", false, 1.0, 1.0, 1.0, 2.4},
                                           MetricCase{L"il.", false, 2.0, 1.0, 1.0, 2.4},
                                           MetricCase{L"M W", false, 1.0, 1.0, 1.0, 2.6},
                                           MetricCase{L"AB", false, 2.5, 0.8, 1.0, 3.2},
                                           MetricCase{L"AB", false, 1.0, 1.0, 1.5, 2.4},
                                           MetricCase{L"10%%d", false, 1.0, 1.0, 1.0,
                                                      2.0},  // 1, 0, degree
                                           MetricCase{L"10%%d", true, 1.0, 1.0, 1.0, 4.0},
                                           MetricCase{L"%%uA%%u", false, 1.0, 1.0, 1.0, 0.8},
                                           MetricCase{L"", false, 1.0, 1.0, 1.0, 0.0}));

TEST(GiTextStyle, VerticalTextStacksItsCharacters) {
    QvGiTextStyle style;
    style.setTextSize(2.0);
    style.setVertical(true);
    const QvGePoint2d e = style.extents(L"AMi", false, -1, false);
    EXPECT_DOUBLE_EQ(e.x, 2.0);
    EXPECT_DOUBLE_EQ(e.y, 6.0);
    EXPECT_DOUBLE_EQ(style.extents(L"AMi", false, 1, false).y, 2.0);
}

TEST_F(GiTest, LoadStyleRecTakesTheRecordOfTheStylesName) {
    QvDbTextStyleTable* styles = nullptr;
    ASSERT_EQ(db->getTextStyleTable(styles, QvDb::kForWrite), Vstr::eOk);
    auto* record = new QvDbTextStyleTableRecord();
    ASSERT_EQ(record->setName(L"Narrow"), Vstr::eOk);
    ASSERT_EQ(record->setFileName(L"romans.shx"), Vstr::eOk);
    ASSERT_EQ(record->setBigFontFileName(L"big.shx"), Vstr::eOk);
    ASSERT_EQ(record->setXScale(0.75), Vstr::eOk);
    ASSERT_EQ(record->setTextSize(5.0), Vstr::eOk);
    record->setFlagBits(2);
    ASSERT_EQ(styles->add(record), Vstr::eOk);
    ASSERT_EQ(record->close(), Vstr::eOk);
    ASSERT_EQ(styles->close(), Vstr::eOk);

    QvGiTextStyle style;
    style.setStyleName(L"Narrow");
    EXPECT_EQ(style.loadStyleRec(db.get()), 3);
    EXPECT_EQ(style.fileName(), L"romans.shx");
    EXPECT_DOUBLE_EQ(style.xScale(), 0.75);
    EXPECT_DOUBLE_EQ(style.textSize(), 5.0);
    EXPECT_TRUE(style.isBackward());
    EXPECT_DOUBLE_EQ(style.extents(L"AB", false, -1, false).x, 5.0 * 0.75 * 1.6);

    QvGiTextStyle missing;
    missing.setStyleName(L"Nowhere");
    missing.setTextSize(9.0);
    EXPECT_EQ(missing.loadStyleRec(db.get()), 0);
    EXPECT_DOUBLE_EQ(missing.textSize(), 9.0);
    EXPECT_EQ(fromQvDbTextStyle(missing, db->layerZero()), Vstr::eKeyNotFound);
}

// ---------------------------------------------------------------------------------------------
// Recording extents and SVG

TEST(GiRecording, ExtentsCoverCirclesExactlyAndLeaveInfiniteLinesOut) {
    const QvGiRecording r = drawWith([](QvGiWorldGeometry& g, QvGiSubEntityTraits&) {
        g.circle({0, 0, 0}, 2.0, kZ);
        g.xline({0, 0, 0}, {1, 1, 0});
        g.text({10, 0, 0}, kZ, {1, 0, 0}, 1.0, 1.0, 0.0, L"AB");
    });
    const QvDbExtents e = r.extents();
    ASSERT_FALSE(e.isEmpty());
    EXPECT_TRUE(near(e.minPoint(), {-2, -2, 0}));
    EXPECT_TRUE(near(e.maxPoint(), {11.6, 2, 0}));
    EXPECT_TRUE(QvGiRecording().extents().isEmpty());
}

namespace {
std::string wellFormed(const std::string& path) {
    return gitest::run(
        "/usr/bin/python3 -c \"import sys, xml.etree.ElementTree as E; "
        "r = E.parse(sys.argv[1]).getroot(); print(r.tag, len(list(r.iter())))\" " +
        path);
}
}  // namespace

TEST(GiSvg, APictureOfEveryKindOfPrimitiveIsWellFormedXml) {
    const QvGiRecording r = drawWith([](QvGiWorldGeometry& g, QvGiSubEntityTraits& t) {
        g.polyline(4, kSquare);
        t.setFillType(kQvGiFillAlways);
        t.setColor(1);
        g.polygon(4, kSquare);
        g.circle({3, 3, 0}, 1.0, kZ);
        g.circle({3, 3, 0}, 1.0, {1, 0, 0});
        g.circularArc({0, 0, 0}, 2.0, kZ, {1, 0, 0}, 3.0, kQvGiArcChord);
        g.circularArc({0, 0, 0}, 2.0, -kZ, {1, 0, 0}, -1.0);
        const Qv::Int32 f[5] = {4, 0, 1, 2, 3};
        g.shell(4, kSquare, 5, f);
        t.setTrueColor(QvCmEntityColor(1, 2, 3));
        g.text({0, 5, 0}, kZ, {1, 1, 0}, 1.0, 1.0, 0.0, L"a<b & \"c\" \x1 '\xD800'");
        g.xline({0, 0, 0}, {1, 1, 0});
        g.ray({0, 0, 0}, {0, -1, 0});
        g.xline({0, 0, 0}, {0, 0, 1});
    });
    gitest::TempFolder folder;
    const std::string path = folder.file("picture.svg");
    QvGiSvgOptions options;
    options.title = L"Kinds & <more>";
    ASSERT_EQ(qvgiWriteSvg(r, qvutFromUtf8(path).c_str(), options), Vstr::eOk);
    const std::string out = wellFormed(path);
    EXPECT_EQ(out.rfind("{http://www.w3.org/2000/svg}svg", 0), 0u) << out;

    const std::string text = qvgiSvgText(r, options);
    EXPECT_NE(text.find("a&lt;b &amp; &quot;c&quot;"), std::string::npos);
    EXPECT_NE(text.find("<circle"), std::string::npos);
    EXPECT_NE(text.find("fill=\"#ff0000\""), std::string::npos);  // index 1 filled
    EXPECT_NE(text.find("#010203"), std::string::npos);
}

TEST(GiSvg, AnEmptyRecordingGivesAnEmptyPictureAndABadFileNameIsRefused) {
    gitest::TempFolder folder;
    const std::string path = folder.file("empty.svg");
    ASSERT_EQ(qvgiWriteSvg(QvGiRecording(), qvutFromUtf8(path).c_str()), Vstr::eOk);
    EXPECT_EQ(wellFormed(path).rfind("{http://www.w3.org/2000/svg}svg", 0), 0u);
    EXPECT_EQ(qvgiWriteSvg(QvGiRecording(), L""), Vstr::eInvalidInput);
    EXPECT_NE(qvgiWriteSvg(QvGiRecording(), qvutFromUtf8(folder.file("missing/dir/x.svg")).c_str()),
              Vstr::eOk);
}
