// Hidden lines of a steel frame of I-section members seen in an isometric view.
#include "modeler/ovkmodeler.h"
#include "testing/frame.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace OvkModeler;

// An I-section (200 x 100, web 6, flanges 10) from `from` to `to`.
Body member(const Point3d& from, const Point3d& to) {
    const double h = 200, b = 100, tw = 6, tf = 10;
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

// The shared test frame of n columns, chained for one hidden-line run.
std::vector<Body> frame(int n) {
    std::vector<Body> bodies = vantix::testing::BuildFrame(n);
    for (std::size_t i = 0; i + 1 < bodies.size(); ++i) {
        bodies[i].setNext(&bodies[i + 1]);
    }
    return bodies;
}

class Counter : public OutputPolylineCallback {
  public:
    std::int64_t visible = 0, hidden = 0;
    void outputPolyline(Edge* const*, const Point3d*, const double*, int, bool,
                        bool isVisible) override {
        ++(isVisible ? visible : hidden);
    }
    void outputArc(Edge*, const Point3d&, double, double, double, bool) override {}
};

void BM_HiddenLinesFrame(benchmark::State& state) {
    std::vector<Body> bodies = frame(static_cast<int>(state.range(0)));
    Interval3d box;
    for (const Body& b : bodies) {
        box += b.interval();
    }
    const Point3d target = box.mid();
    const Transf3d view(Transf3d::kParallel, target + Vector3d(1, -1, 1) * 50000.0, target,
                        Vector3d(0, 0, 1));
    bodies.front().setHiddenLineParams(1, false, false);
    Counter count;
    for (auto _ : state) {
        count = Counter();
        bodies.front().hideDisplay(view, &count, true, 0);
        benchmark::DoNotOptimize(count.visible);
    }
    state.counters["visible"] = static_cast<double>(count.visible);
    state.counters["hidden"] = static_cast<double>(count.hidden);
}
BENCHMARK(BM_HiddenLinesFrame)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

// A row of n beams 6 m long side by side, 300 apart, in the same isometric view: each member
// hides part of its neighbour and no more, so the depth of the scene stays the same while the
// members grow and the cost should grow as n log n (the tree's part) or better.
void BM_HiddenLinesRow(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Body> bodies;
    bodies.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        bodies.push_back(member(Point3d(300.0 * i, 0, 0), Point3d(300.0 * i, 6000, 0)));
    }
    for (std::size_t i = 0; i + 1 < bodies.size(); ++i) {
        bodies[i].setNext(&bodies[i + 1]);
    }
    Interval3d box;
    for (const Body& b : bodies) {
        box += b.interval();
    }
    const Point3d target = box.mid();
    const Transf3d view(Transf3d::kParallel, target + Vector3d(1, -1, 1) * 50000.0, target,
                        Vector3d(0, 0, 1));
    bodies.front().setHiddenLineParams(1, false, false);
    Counter count;
    for (auto _ : state) {
        count = Counter();
        bodies.front().hideDisplay(view, &count, true, 0);
        benchmark::DoNotOptimize(count.visible);
    }
    state.counters["visible"] = static_cast<double>(count.visible);
    state.counters["hidden"] = static_cast<double>(count.hidden);
    state.counters["per_member_us"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_HiddenLinesRow)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
