// An independent check of the generator's hidden lines. Each scene is described here a second
// time: its edges and a triangulation of its faces made by this test. Every edge is sampled each
// millimetre, the samples are carried into the output plane with the generator's own matrices,
// and a ray towards the viewer against all triangles decides each sample's visibility. The
// visible and hidden lengths per item, and the visibility of points on the output pieces, must
// agree with what the generator delivered.

#include <gtest/gtest.h>

#include <modeler/ovkmodeler.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sharedmodel/gebody.h"
#include "sharedmodel/projgenerator.h"

namespace {

using namespace ZeftGe;

struct Triangle {
    QvGePoint3d a;
    QvGePoint3d b;
    QvGePoint3d c;
};

struct Edge {
    QvGePoint3d a;
    QvGePoint3d b;
};

// One item: the body handed to the generator and the test's own description of it.
struct Solid {
    OvkModeler::Body body;
    std::vector<Triangle> triangles;
    std::vector<Edge> edges;
};

double Cross(const QvGePoint2d& o, const QvGePoint2d& a, const QvGePoint2d& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Ear clipping of a simple polygon; answers index triples.
std::vector<std::array<int, 3>> Triangulate(std::vector<QvGePoint2d> pts) {
    std::vector<int> index(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) index[i] = static_cast<int>(i);
    double area = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const QvGePoint2d& p = pts[i];
        const QvGePoint2d& q = pts[(i + 1) % pts.size()];
        area += p.x * q.y - q.x * p.y;
    }
    if (area < 0.0)
        std::reverse(index.begin(), index.end());
    std::vector<std::array<int, 3>> result;
    while (index.size() > 3) {
        bool clipped = false;
        const std::size_t n = index.size();
        for (std::size_t i = 0; i < n && !clipped; ++i) {
            const int ia = index[(i + n - 1) % n];
            const int ib = index[i];
            const int ic = index[(i + 1) % n];
            const QvGePoint2d& a = pts[static_cast<std::size_t>(ia)];
            const QvGePoint2d& b = pts[static_cast<std::size_t>(ib)];
            const QvGePoint2d& c = pts[static_cast<std::size_t>(ic)];
            if (Cross(a, b, c) <= 0.0)
                continue;
            bool empty = true;
            for (int k : index) {
                if (k == ia || k == ib || k == ic)
                    continue;
                const QvGePoint2d& p = pts[static_cast<std::size_t>(k)];
                if (Cross(a, b, p) >= 0.0 && Cross(b, c, p) >= 0.0 && Cross(c, a, p) >= 0.0) {
                    empty = false;
                    break;
                }
            }
            if (!empty)
                continue;
            result.push_back({ia, ib, ic});
            index.erase(index.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped)
            break;
    }
    if (index.size() == 3)
        result.push_back({index[0], index[1], index[2]});
    return result;
}

// The faces and edges of a prism over `base` (in the XY plane) from z0 to z1.
void AddPrismDescription(Solid& solid, const std::vector<QvGePoint2d>& base, double z0, double z1) {
    const std::size_t n = base.size();
    for (const auto& t : Triangulate(base)) {
        for (double z : {z0, z1}) {
            const auto at = [&](int k) {
                return QvGePoint3d(base[static_cast<std::size_t>(k)].x,
                                   base[static_cast<std::size_t>(k)].y, z);
            };
            solid.triangles.push_back({at(t[0]), at(t[1]), at(t[2])});
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const QvGePoint2d& p = base[i];
        const QvGePoint2d& q = base[(i + 1) % n];
        const QvGePoint3d p0(p.x, p.y, z0);
        const QvGePoint3d q0(q.x, q.y, z0);
        const QvGePoint3d p1(p.x, p.y, z1);
        const QvGePoint3d q1(q.x, q.y, z1);
        solid.triangles.push_back({p0, q0, q1});
        solid.triangles.push_back({p0, q1, p1});
    }
}

void AddPrismEdges(Solid& solid, const std::vector<QvGePoint2d>& base, double z0, double z1) {
    const std::size_t n = base.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QvGePoint2d& p = base[i];
        const QvGePoint2d& q = base[(i + 1) % n];
        solid.edges.push_back({QvGePoint3d(p.x, p.y, z0), QvGePoint3d(q.x, q.y, z0)});
        solid.edges.push_back({QvGePoint3d(p.x, p.y, z1), QvGePoint3d(q.x, q.y, z1)});
        solid.edges.push_back({QvGePoint3d(p.x, p.y, z0), QvGePoint3d(p.x, p.y, z1)});
    }
}

Solid Prism(const std::vector<QvGePoint2d>& base, double z0, double z1) {
    Solid solid;
    std::vector<OvkModeler::Point3d> corners;
    for (const QvGePoint2d& p : base) corners.emplace_back(p.x, p.y, z0);
    solid.body = OvkModeler::Body::extrusion(
        corners.data(), nullptr, static_cast<int>(corners.size()), OvkModeler::Vector3d(0, 0, 1),
        OvkModeler::Vector3d(0, 0, z1 - z0));
    AddPrismDescription(solid, base, z0, z1);
    AddPrismEdges(solid, base, z0, z1);
    return solid;
}

std::vector<QvGePoint2d> Rect(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

Solid Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    Solid solid;
    solid.body = OvkModeler::Body::box(OvkModeler::Point3d(x0, y0, z0),
                                       OvkModeler::Vector3d(x1 - x0, y1 - y0, z1 - z0));
    AddPrismDescription(solid, Rect(x0, y0, x1, y1), z0, z1);
    AddPrismEdges(solid, Rect(x0, y0, x1, y1), z0, z1);
    return solid;
}

// A square plate with a square hole through it; its faces are described as the four boxes of
// the ring (their inner faces lie inside the material and never decide a ray).
Solid PlateWithHole() {
    Solid solid;
    solid.body =
        OvkModeler::Body::box(OvkModeler::Point3d(0, 0, 0), OvkModeler::Vector3d(100, 100, 10));
    const OvkModeler::Body hole =
        OvkModeler::Body::box(OvkModeler::Point3d(40, 40, -5), OvkModeler::Vector3d(20, 20, 20));
    solid.body.boolOper(hole, OvkModeler::kSubtract);
    AddPrismDescription(solid, Rect(0, 0, 100, 40), 0, 10);
    AddPrismDescription(solid, Rect(0, 60, 100, 100), 0, 10);
    AddPrismDescription(solid, Rect(0, 40, 40, 60), 0, 10);
    AddPrismDescription(solid, Rect(60, 40, 100, 60), 0, 10);
    AddPrismEdges(solid, Rect(0, 0, 100, 100), 0, 10);
    AddPrismEdges(solid, Rect(40, 40, 60, 60), 0, 10);
    return solid;
}

std::vector<Solid> Frame(int n) {
    const std::vector<QvGePoint2d> section = {{0, -50},     {0, 50},       {8.5, 50},   {8.5, 2.8},
                                              {191.5, 2.8}, {191.5, 50},   {200, 50},   {200, -50},
                                              {191.5, -50}, {191.5, -2.8}, {8.5, -2.8}, {8.5, -50}};
    int k = 1;
    while (k * k < n) ++k;
    std::vector<Solid> solids;
    for (int i = 0; i < n; ++i) {
        std::vector<QvGePoint2d> base = section;
        for (QvGePoint2d& p : base) p += QvGeVector2d((i % k) * 1500.0, (i / k) * 1500.0);
        solids.push_back(Prism(base, 0, 6000));
    }
    return solids;
}

std::vector<Solid> RandomBoxes(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> pos(0.0, 800.0);
    std::uniform_real_distribution<double> size(20.0, 200.0);
    std::vector<Solid> solids;
    for (int i = 0; i < n; ++i) {
        const double x = pos(random);
        const double y = pos(random);
        const double z = pos(random);
        solids.push_back(Box(x, y, z, x + size(random), y + size(random), z + size(random)));
    }
    return solids;
}

// ---- the generator's side ----

class Receiver : public IBodyProjection {
  public:
    std::vector<ProjectionPolyline> polylines;
    void AddPolyline(const ProjectionPolyline& polyline) override { polylines.push_back(polyline); }
};

class SolidItem : public IBodyAccessor {
  public:
    SolidItem(long id, const OvkModeler::Body& body) : m_id(id), m_body(&body) {}
    long GetId() const override { return m_id; }
    bool GetConnections(std::vector<BodyConnection>&) const override { return false; }
    bool GetConnectionFeatures(unsigned long, BodyConnectionFeatures&) const override {
        return false;
    }
    std::vector<long> GetSlavesIds() const override { return {}; }
    bool GetBody(MultiBody& bodies) const override {
        bodies.AppendBody(new Body(*m_body));
        return true;
    }
    IBodyProjection* GetBodyProjection() override { return &receiver; }

    Receiver receiver;

  private:
    long m_id;
    const OvkModeler::Body* m_body;
};

class ViewRequest : public IProjection {
  public:
    explicit ViewRequest(const QvGeVector3d& view) : m_view(view) {}
    void SetLimits(ILimits*) const override {}
    EType GetType() const override { return eStandard; }
    ProjectionView GetProjectionDir() const override { return ProjectionView(m_view, 0.0); }

  private:
    QvGeVector3d m_view;
};

// ---- ray casting in the output frame (z towards the viewer) ----

class RayCaster {
  public:
    explicit RayCaster(const std::vector<Triangle>& triangles) : m_triangles(triangles) {
        m_min = QvGePoint2d(1e300, 1e300);
        QvGePoint2d max(-1e300, -1e300);
        for (const Triangle& t : triangles)
            for (const QvGePoint3d* p : {&t.a, &t.b, &t.c}) {
                m_min.set(std::min(m_min.x, p->x), std::min(m_min.y, p->y));
                max.set(std::max(max.x, p->x), std::max(max.y, p->y));
            }
        m_cell = std::max({(max.x - m_min.x) / kCells, (max.y - m_min.y) / kCells, 1e-6});
        m_grid.resize(kCells * kCells);
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            const Triangle& t = triangles[i];
            const int x0 = Cell(std::min({t.a.x, t.b.x, t.c.x}) - m_min.x);
            const int x1 = Cell(std::max({t.a.x, t.b.x, t.c.x}) - m_min.x);
            const int y0 = Cell(std::min({t.a.y, t.b.y, t.c.y}) - m_min.y);
            const int y1 = Cell(std::max({t.a.y, t.b.y, t.c.y}) - m_min.y);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    m_grid[static_cast<std::size_t>(y * kCells + x)].push_back(i);
        }
    }

    // Whether nothing lies between the point and the viewer.
    bool Visible(const QvGePoint3d& p) const {
        const auto& cell =
            m_grid[static_cast<std::size_t>(Cell(p.y - m_min.y) * kCells + Cell(p.x - m_min.x))];
        for (std::size_t i : cell) {
            const Triangle& t = m_triangles[i];
            const double d = (t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.c.x - t.a.x) * (t.b.y - t.a.y);
            if (std::fabs(d) < 1e-12)
                continue;  // seen edge-on
            const double u =
                ((p.x - t.a.x) * (t.c.y - t.a.y) - (t.c.x - t.a.x) * (p.y - t.a.y)) / d;
            const double v =
                ((t.b.x - t.a.x) * (p.y - t.a.y) - (p.x - t.a.x) * (t.b.y - t.a.y)) / d;
            // A point exactly behind a nearer edge counts as hidden.
            const double sign = d > 0.0 ? 1.0 : -1.0;
            const auto inside = [&](const QvGePoint3d& e0, const QvGePoint3d& e1) {
                const double ex = e1.x - e0.x;
                const double ey = e1.y - e0.y;
                const double len = std::sqrt(ex * ex + ey * ey);
                return len > 0.0 && sign * (ex * (p.y - e0.y) - ey * (p.x - e0.x)) / len >= -kGraze;
            };
            if (!inside(t.a, t.b) || !inside(t.b, t.c) || !inside(t.c, t.a))
                continue;
            const double z = t.a.z + u * (t.b.z - t.a.z) + v * (t.c.z - t.a.z);
            if (z > p.z + kDepthTolerance)
                return false;
        }
        return true;
    }

  private:
    static constexpr int kCells = 128;
    // The sample's own faces pass through it; only what lies clearly nearer hides it.
    static constexpr double kDepthTolerance = 1e-4;
    static constexpr double kGraze = 1e-6;

    int Cell(double offset) const {
        const int c = static_cast<int>(std::floor(offset / m_cell));
        return std::clamp(c, 0, kCells - 1);
    }

    const std::vector<Triangle>& m_triangles;
    QvGePoint2d m_min;
    double m_cell = 1.0;
    std::vector<std::vector<std::size_t>> m_grid;
};

struct Scene {
    std::string name;
    std::vector<Solid> solids;
    QvGeVector3d view;
};

QvGePoint3d Map(const std::vector<QvGeMatrix3d>& matrices, QvGePoint3d p) {
    for (const QvGeMatrix3d& m : matrices) p = m * p;
    return p;
}

bool Counted(short flags) {
    return (flags & 0x0080) == 0;
}

void CheckScene(const Scene& scene) {
    SCOPED_TRACE(scene.name);
    std::vector<std::unique_ptr<SolidItem>> items;
    Generator generator;
    generator.SetRemoveDoubleLines(Generator::eRemoveNone);
    generator.SetRemoveBackground(1, 0);
    generator.SetProcessHiddenLines(true);
    generator.SetSortPolylinesIntoContinuous(true);
    for (std::size_t i = 0; i < scene.solids.size(); ++i) {
        items.push_back(
            std::make_unique<SolidItem>(static_cast<long>(i + 1), scene.solids[i].body));
        ASSERT_TRUE(generator.AddBody(items.back().get()));
    }
    ViewRequest request(scene.view);
    ASSERT_TRUE(generator.MakeProjection(&request));
    const std::vector<QvGeMatrix3d> matrices = generator.GetProjectionTransform(&request, true);

    // Everything in the output frame.
    std::vector<Triangle> triangles;
    std::vector<std::vector<Edge>> edges(scene.solids.size());
    for (std::size_t s = 0; s < scene.solids.size(); ++s) {
        for (const Triangle& t : scene.solids[s].triangles)
            triangles.push_back({Map(matrices, t.a), Map(matrices, t.b), Map(matrices, t.c)});
        for (const Edge& e : scene.solids[s].edges)
            edges[s].push_back({Map(matrices, e.a), Map(matrices, e.b)});
    }
    const RayCaster rays(triangles);

    double sceneVisible = 0.0;
    double sceneHidden = 0.0;
    for (std::size_t s = 0; s < scene.solids.size(); ++s) {
        SCOPED_TRACE("item " + std::to_string(s + 1));
        // (a) Lengths: every edge sampled each millimetre of its true length.
        double visibleRef = 0.0;
        double hiddenRef = 0.0;
        for (std::size_t e = 0; e < scene.solids[s].edges.size(); ++e) {
            const Edge& model = scene.solids[s].edges[e];
            const Edge& out = edges[s][e];
            const int n = std::max(1, static_cast<int>(std::ceil(model.a.distanceTo(model.b))));
            const double projected =
                QvGePoint2d(out.a.x, out.a.y).distanceTo(QvGePoint2d(out.b.x, out.b.y)) / n;
            for (int k = 0; k < n; ++k) {
                const double t = (k + 0.5) / n;
                const QvGePoint3d p = out.a + (out.b - out.a) * t;
                (rays.Visible(p) ? visibleRef : hiddenRef) += projected;
            }
        }
        double visibleOut = 0.0;
        double hiddenOut = 0.0;
        const std::vector<ProjectionPolyline>& lines = items[s]->receiver.polylines;
        for (const ProjectionPolyline& line : lines) {
            if (!Counted(line.GetFlags()))
                continue;
            for (int i = 0; i + 1 < line.GetPointsNum(); ++i) {
                const double length = line.Points()[i].distanceTo(line.Points()[i + 1]);
                ((line.GetFlags() & 0x0001) != 0 ? visibleOut : hiddenOut) += length;
            }
        }
        sceneVisible += visibleRef;
        sceneHidden += hiddenRef;
        const double total = visibleRef + hiddenRef;
        EXPECT_NEAR(visibleOut, visibleRef, 0.005 * total + 1e-6);
        EXPECT_NEAR(hiddenOut, hiddenRef, 0.005 * total + 1e-6);

        // (b) Points on the output pieces: the flag agrees with the ray there.
        int disagreements = 0;
        for (const ProjectionPolyline& line : lines) {
            if (!Counted(line.GetFlags()))
                continue;
            const bool visible = (line.GetFlags() & 0x0001) != 0;
            for (int i = 0; i + 1 < line.GetPointsNum(); ++i) {
                const QvGePoint2d a = line.Points()[i];
                const QvGePoint2d b = line.Points()[i + 1];
                if (a.distanceTo(b) <= 1.0)
                    continue;
                for (double f : {0.25, 0.5, 0.75}) {
                    const QvGePoint2d q = a + (b - a) * f;
                    bool onEdge = false;
                    bool agrees = false;
                    for (const Edge& e : edges[s]) {
                        const QvGePoint2d ea(e.a.x, e.a.y);
                        const QvGeVector2d d = QvGePoint2d(e.b.x, e.b.y) - ea;
                        const double len2 = d.lengthSqrd();
                        if (len2 < 1e-12)
                            continue;
                        const double t = std::clamp((q - ea).dotProduct(d) / len2, 0.0, 1.0);
                        if ((ea + d * t).distanceTo(q) > 0.01)
                            continue;
                        onEdge = true;
                        if (rays.Visible(e.a + (e.b - e.a) * t) == visible)
                            agrees = true;
                    }
                    if (!onEdge || !agrees)
                        ++disagreements;
                    EXPECT_TRUE(onEdge)
                        << "output point " << q.x << "," << q.y << " lies on no edge";
                    EXPECT_TRUE(!onEdge || agrees)
                        << "output point " << q.x << "," << q.y << " flagged "
                        << (visible ? "visible" : "hidden");
                }
            }
            if (disagreements > 10)
                return;  // enough said
        }
    }
    // Each scene has both: marking everything visible or dropping hidden pieces cannot pass.
    EXPECT_GT(sceneVisible, 0.0);
    EXPECT_GT(sceneHidden, 0.0);
}

// Needs the generator's hidden-line pipeline (projection core, capture and output) to deliver
// pieces per item; it is the reference that pipeline is checked against.
TEST(ProjectionVisibility, AgreesWithRayCastingReference) {
    std::vector<Scene> scenes;
    scenes.push_back({"two boxes, one partly behind the other",
                      {Box(0, 0, 0, 10, 10, 10), Box(30, 30, 30, 50, 50, 40)},
                      QvGeVector3d(1, 1, 1)});
    scenes.push_back({"plate with a square hole seen obliquely", {}, QvGeVector3d(0.45, 0.3, -1)});
    scenes.back().solids.push_back(PlateWithHole());
    scenes.push_back({"two beams crossing at a distance",
                      {Box(0, -50, 0, 1000, 50, 100), Box(450, -500, 300, 550, 500, 400)},
                      QvGeVector3d(0.2, 0.3, -1)});
    scenes.push_back({"frame of 20 from (1, 0.6, 0.35)", Frame(20), QvGeVector3d(1, 0.6, 0.35)});
    scenes.push_back(
        {"frame of 20 from (-0.8, 0.45, -0.5)", Frame(20), QvGeVector3d(-0.8, 0.45, -0.5)});
    scenes.push_back({"50 random boxes", RandomBoxes(50, 20261218u), QvGeVector3d(1, 0.6, 0.35)});
    for (const Scene& scene : scenes) CheckScene(scene);
}

// The reference itself: a box in front of another hides the expected share of its edges.
TEST(ProjectionVisibility, RayCasterHidesWhatLiesBehind) {
    const Solid front = Box(0, 0, 10, 10, 10, 20);
    const RayCaster rays(front.triangles);
    EXPECT_FALSE(rays.Visible(QvGePoint3d(5, 5, 0)));
    EXPECT_TRUE(rays.Visible(QvGePoint3d(15, 5, 0)));
    // On its own top face and edges: visible.
    EXPECT_TRUE(rays.Visible(QvGePoint3d(5, 5, 20)));
    EXPECT_TRUE(rays.Visible(QvGePoint3d(0, 5, 20)));
    // Its bottom face lies behind its top.
    EXPECT_FALSE(rays.Visible(QvGePoint3d(5, 5, 10)));

    const auto triangles = Triangulate({{0, -50},
                                        {0, 50},
                                        {8.5, 50},
                                        {8.5, 2.8},
                                        {191.5, 2.8},
                                        {191.5, 50},
                                        {200, 50},
                                        {200, -50},
                                        {191.5, -50},
                                        {191.5, -2.8},
                                        {8.5, -2.8},
                                        {8.5, -50}});
    EXPECT_EQ(triangles.size(), 10u);
    const std::vector<QvGePoint2d> section = {{0, -50},     {0, 50},       {8.5, 50},   {8.5, 2.8},
                                              {191.5, 2.8}, {191.5, 50},   {200, 50},   {200, -50},
                                              {191.5, -50}, {191.5, -2.8}, {8.5, -2.8}, {8.5, -50}};
    double area = 0.0;
    for (const auto& t : triangles)
        area += std::fabs(Cross(section[static_cast<std::size_t>(t[0])],
                                section[static_cast<std::size_t>(t[1])],
                                section[static_cast<std::size_t>(t[2])])) /
                2.0;
    EXPECT_NEAR(area, 2.0 * 100.0 * 8.5 + 183.0 * 5.6, 1e-9);
}

}  // namespace
