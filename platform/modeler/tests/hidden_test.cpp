// Hidden lines, checked against rays cast towards the viewer through every triangle of the scene.
#include "modeler/ovkmodeler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace OvkModeler;

struct Piece {
    Edge* edge;
    Point3d a, b;
    bool visible;
};

class Recorder : public OutputPolylineCallback {
  public:
    std::vector<Piece> pieces;
    int arcs = 0;
    int badCalls = 0;
    void outputPolyline(Edge* const* edges, const Point3d* points, const double* bulges, int count,
                        bool closed, bool visible) override {
        if (count != 2 || closed || edges == nullptr || edges[0] == nullptr ||
            (bulges != nullptr && (bulges[0] != 0.0 || bulges[1] != 0.0))) {
            ++badCalls;
            return;
        }
        pieces.push_back({edges[0], points[0], points[1], visible});
    }
    void outputArc(Edge*, const Point3d&, double, double, double, bool) override { ++arcs; }
};

struct Tri3 {
    Point3d p[3];
};

class TriCollector : public OutputTriangleCallback {
  public:
    std::vector<Tri3> tris;
    void outputPolygon(Edge* const* edges, int count) override {
        for (int i = 1; i + 1 < count; ++i) {
            tris.push_back({{edges[0]->point(), edges[i]->point(), edges[i + 1]->point()}});
        }
    }
};

// Whether a ray from p along unit dir meets any triangle beyond tMin (edges of triangles count).
bool blocked(const std::vector<Tri3>& tris, const Point3d& p, const Vector3d& dir, double tMin) {
    for (const Tri3& t : tris) {
        const Vector3d e1 = t.p[1] - t.p[0];
        const Vector3d e2 = t.p[2] - t.p[0];
        const Vector3d h = dir.cross(e2);
        const double det = e1.dot(h);
        if (std::fabs(det) <= 1e-12 * e1.length() * e2.length()) {
            continue;  // the ray runs along the triangle's plane
        }
        const Vector3d s = p - t.p[0];
        const double u = s.dot(h) / det;
        const Vector3d q = s.cross(e1);
        const double v = dir.dot(q) / det;
        const double w = e2.dot(q) / det;
        const double tol = 1e-9;
        if (u >= -tol && v >= -tol && u + v <= 1.0 + tol && w > tMin) {
            return true;
        }
    }
    return false;
}

struct Scene {
    std::vector<Body> bodies;  // chained in this order
    Point3d eye, target;
};

struct Totals {
    double visible = 0.0, hidden = 0.0, refVisible = 0.0, refHidden = 0.0;
};

Recorder run(Scene& s) {
    for (std::size_t i = 0; i + 1 < s.bodies.size(); ++i) {
        s.bodies[i].setNext(&s.bodies[i + 1]);
    }
    s.bodies.front().setHiddenLineParams(1, false, false);
    Recorder rec;
    const Transf3d view(Transf3d::kParallel, s.eye, s.target, Vector3d(0, 0, 1));
    s.bodies.front().hideDisplay(view, &rec, true, 0);
    return rec;
}

// Lengths by the modeller and by the rays (samples in the middle of equal steps of each piece).
Totals reference(const Scene& s, const Recorder& rec) {
    TriCollector tc;
    Interval3d box;
    for (const Body& b : s.bodies) {
        b.triangulate(&tc, 0);
        box += b.interval(0.0);
    }
    const Vector3d dir = (s.eye - s.target).normal();
    const double tMin = 1e-7 * box.length();
    Totals t;
    for (const Piece& p : rec.pieces) {
        const double len = p.a.distanceTo(p.b);
        (p.visible ? t.visible : t.hidden) += len;
        const int n = 32;
        for (int i = 0; i < n; ++i) {
            const Point3d q = p.a + (p.b - p.a) * ((i + 0.5) / n);
            (blocked(tc.tris, q, dir, tMin) ? t.refHidden : t.refVisible) += len / n;
        }
    }
    return t;
}

Body iSection(const Point3d& from, const Point3d& to, double h = 200, double b = 100, double tw = 6,
              double tf = 10) {
    const Vector3d axis = to - from;
    const Vector3d dir = axis.normal();
    Vector3d side = Vector3d(0, 0, 1).cross(dir);
    if (!side.normalize()) {
        side = Vector3d(1, 0, 0);
    }
    const Vector3d up = dir.cross(side);
    const double y[12] = {-b / 2, b / 2,  b / 2,  tw / 2,  tw / 2,  b / 2,
                          b / 2,  -b / 2, -b / 2, -tw / 2, -tw / 2, -b / 2};
    const double z[12] = {-h / 2, -h / 2, -h / 2 + tf, -h / 2 + tf, h / 2 - tf,  h / 2 - tf,
                          h / 2,  h / 2,  h / 2 - tf,  h / 2 - tf,  -h / 2 + tf, -h / 2 + tf};
    Point3d pts[12];
    for (int i = 0; i < 12; ++i) {
        pts[i] = from + side * y[i] + up * z[i];
    }
    return Body::extrusion(pts, nullptr, 12, Vector3d::kNull, axis);
}

Scene plateWithHoles() {
    Scene s;
    Body plate = Body::box({0, 0, 0}, {300, 120, 10});
    for (int i = 0; i < 5; ++i) {
        plate -= Body::cylinder(Line3d({30.0 + 60.0 * i, 60, -5}, {0, 0, 20}), 8.0 + 3.0 * i, 16);
    }
    s.bodies.push_back(std::move(plate));
    s.target = {150, 60, 5};
    s.eye = s.target + Vector3d(-300, -700, 900);
    return s;
}

Scene iSectionEnd(const Vector3d& look) {
    Scene s;
    s.bodies.push_back(iSection({0, 0, 0}, {1000, 0, 0}));
    s.target = {500, 0, 0};
    s.eye = s.target + look;
    return s;
}

Scene crossingBeams() {
    Scene s;
    s.bodies.push_back(iSection({0, 0, 0}, {2000, 0, 0}));
    s.bodies.push_back(iSection({1000, -800, 210}, {1000, 800, 210}, 200, 120));
    s.target = {1000, 0, 100};
    s.eye = s.target + Vector3d(1500, -1200, 1700);
    return s;
}

Scene cylinderScene() {
    Scene s;
    s.bodies.push_back(Body::cylinder(Line3d({0, 0, 0}, {0, 0, 200}), 50, 32));
    s.target = {0, 0, 100};
    s.eye = s.target + Vector3d(700, 400, 300);
    return s;
}

TEST(HiddenLines, AgreeWithRayCasting) {
    struct Case {
        const char* name;
        Scene scene;
    } cases[] = {
        {"plate with holes", plateWithHoles()},
        {"I-section end view", iSectionEnd(Vector3d(3000, 0, 0))},
        {"I-section nearly end on", iSectionEnd(Vector3d(3000, 250, 180))},
        {"two crossing beams", crossingBeams()},
        {"cylinder", cylinderScene()},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Recorder rec = run(c.scene);
        EXPECT_EQ(rec.arcs, 0);
        EXPECT_EQ(rec.badCalls, 0);
        const Totals t = reference(c.scene, rec);
        const double total = t.visible + t.hidden;
        ASSERT_GT(t.visible, 0.0);
        ASSERT_GT(t.hidden, 0.0);
        EXPECT_NEAR(t.visible, t.refVisible, 0.005 * total);
        EXPECT_NEAR(t.hidden, t.refHidden, 0.005 * total);
    }
}

// Each piece lies on its edge in the bodies' own coordinates, an edge's pieces cover it once,
// bridges and partners never come, and facet seams come only on the outline.
TEST(HiddenLines, PiecesFollowTheContract) {
    Scene scenes[] = {plateWithHoles(), crossingBeams(), cylinderScene()};
    for (Scene& s : scenes) {
        const Recorder rec = run(s);
        const Vector3d w = (s.eye - s.target).normal();
        std::map<const Edge*, double> covered;
        for (const Piece& p : rec.pieces) {
            const Edge* e = p.edge;
            EXPECT_FALSE(e->isBridge());
            const Vector3d d = e->vector();
            for (const Point3d& q : {p.a, p.b}) {
                const double t = (q - e->point()).dot(d) / d.lengthSqrd();
                EXPECT_GE(t, -1e-9);
                EXPECT_LE(t, 1.0 + 1e-9);
                EXPECT_LT(q.distanceTo(e->point() + d * t), 1e-9 * (1.0 + d.length()));
            }
            covered[e] += p.a.distanceTo(p.b);
            if (e->isApprox()) {
                const double a = e->face()->plane().normal().dot(w);
                const double b = e->partner()->face()->plane().normal().dot(w);
                EXPECT_LE(a * b, 1e-9) << "facet seam that is not on the outline";
            }
        }
        for (const auto& [e, len] : covered) {
            EXPECT_TRUE(e->partner() == e || covered.count(e->partner()) == 0);
            EXPECT_NEAR(len, e->vector().length(), 1e-6 * (1.0 + len));
        }
    }
}

TEST(HiddenLines, CylinderShowsItsOutlineAndNoSeams) {
    Scene s = cylinderScene();
    const Recorder rec = run(s);
    const Vector3d w = (s.eye - s.target).normal();
    std::set<const Edge*> outline;  // seams between a facet facing the viewer and one that doesn't
    for (const Face* f = s.bodies[0].faceList(); f != nullptr; f = f->next()) {
        const Edge* e = f->edgeLoop();
        for (int i = 0; i < f->edgeCount(); ++i, e = e->next()) {
            const bool front = f->plane().normal().dot(w) > 0.0;
            const bool other = e->partner()->face()->plane().normal().dot(w) > 0.0;
            if (e->isApprox() && front != other && e < e->partner()) {
                outline.insert(e);
            }
        }
    }
    ASSERT_EQ(outline.size(), 2u);
    std::set<const Edge*> seams;
    int circleEdges = 0;
    for (const Piece& p : rec.pieces) {
        if (p.edge->isApprox()) {
            seams.insert(p.edge);
            EXPECT_TRUE(p.visible);
        }
        circleEdges += p.edge->isOnCircle() ? 1 : 0;
    }
    EXPECT_EQ(seams, outline);
    EXPECT_GE(circleEdges, 64);  // both end circles, each facet edge at least once
}

TEST(HiddenLines, BoxFromACorner) {
    Scene s;
    s.bodies.push_back(Body::box({0, 0, 0}, {10, 10, 10}));
    s.target = {5, 5, 5};
    s.eye = {40, 30, 50};
    const Recorder rec = run(s);
    std::map<const Edge*, std::set<bool>> edges;
    for (const Piece& p : rec.pieces) {
        edges[p.edge].insert(p.visible);
        EXPECT_NEAR(p.a.distanceTo(p.b), 10.0, 1e-9);  // each edge is one piece
    }
    int visible = 0, hidden = 0;
    for (const auto& [e, flags] : edges) {
        ASSERT_EQ(flags.size(), 1u);
        (*flags.begin() ? visible : hidden) += 1;
        if (!*flags.begin()) {  // the hidden edges meet at the corner away from the viewer
            EXPECT_TRUE(e->point() == Point3d(0, 0, 0) || e->endPoint() == Point3d(0, 0, 0));
        }
    }
    EXPECT_EQ(visible, 9);
    EXPECT_EQ(hidden, 3);
}

TEST(HiddenLines, ChainsAndBadArguments) {
    Body a = Body::box({0, 0, 0}, {10, 10, 10});
    Body b = Body::box({20, 0, 0}, {10, 10, 10});
    a.setNext(&b);
    b.setNext(&a);  // a chain that runs back into itself is walked once
    Recorder rec;
    const Transf3d view(Transf3d::kParallel, {60, 50, 70}, {15, 5, 5}, {0, 0, 1});
    a.hideDisplay(view, &rec, false, 2);
    std::set<const Body*> seen;
    std::set<const Edge*> edges;
    for (const Piece& p : rec.pieces) {
        seen.insert(p.edge->face()->body());
        edges.insert(p.edge);
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(edges.size(), 24u);

    a.hideDisplay(view, nullptr, false, 0);  // no callback: nothing to do
    Body().hideDisplay(view, &rec, false, 0);

    Transf3d flat;  // no direction of view at all
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            flat(r, c) = 0.0;
        }
    }
    b.setNext(nullptr);
    try {
        a.hideDisplay(flat, &rec, false, 0);
        ADD_FAILURE() << "no error for a view without direction";
    } catch (const ErrorCode& e) {
        EXPECT_EQ(e.value(), ErrorCode::kInvalidArgument);
    }
}

// The top view looks down -z: the lower box lies wholly under the upper one, and each box's
// bottom square lies under its own top face.
TEST(HiddenLines, TopViewHidesWhatLiesBelow) {
    Body top = Body::box({0, 0, 10}, {20, 20, 5});
    Body below = Body::box({5, 5, 0}, {10, 10, 5});
    top.setNext(&below);
    Recorder rec;
    top.hideDisplay(Transf3d::kTopView, &rec, true, 0);
    std::map<std::pair<const Body*, bool>, double> length;
    for (const Piece& p : rec.pieces) {
        length[{p.edge->face()->body(), p.visible}] += p.a.distanceTo(p.b);
    }
    const auto at = [&length](const Body& b, bool visible) { return length[{&b, visible}]; };
    EXPECT_NEAR(at(top, true), 80.0, 1e-9);  // the upright edges are seen end-on
    EXPECT_NEAR(at(top, false), 80.0, 1e-9);
    EXPECT_DOUBLE_EQ(at(below, true), 0.0);
    EXPECT_NEAR(at(below, false), 80.0, 1e-9);
}

// A sheet is no closed solid: its faces hide what lies behind them whichever way they face.
TEST(HiddenLines, OpenSheetHidesWhicheverWayItFaces) {
    for (const bool up : {true, false}) {
        SCOPED_TRACE(up ? "facing the viewer" : "facing away");
        Body sheet;
        Point3d pts[4] = {{-5, -5, 20}, {15, -5, 20}, {15, 15, 20}, {-5, 15, 20}};
        if (!up) {
            std::swap(pts[1], pts[3]);
        }
        (void)new Face(pts, 4, nullptr, true, &sheet, nullptr);
        Body box = Body::box({0, 0, 0}, {10, 10, 10});
        sheet.setNext(&box);
        Recorder rec;
        sheet.hideDisplay(Transf3d::kTopView, &rec, true, 0);
        double visibleBox = 0.0, hiddenBox = 0.0, visibleSheet = 0.0;
        for (const Piece& p : rec.pieces) {
            const double len = p.a.distanceTo(p.b);
            if (p.edge->face()->body() == &box) {
                (p.visible ? visibleBox : hiddenBox) += len;
            } else if (p.visible) {
                visibleSheet += len;
            }
        }
        EXPECT_NEAR(visibleSheet, 80.0, 1e-9);
        EXPECT_DOUBLE_EQ(visibleBox, 0.0);
        EXPECT_NEAR(hiddenBox, 80.0, 1e-9);
    }
}

}  // namespace
