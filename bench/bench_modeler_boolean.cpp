// Boolean speed of the solid modeller: a long plate cut by hole prisms one tool at a time, as
// steel parts are cut by their machinings.
#include "modeler/ovkmodeler.h"

#include <benchmark/benchmark.h>

namespace {

using namespace OvkModeler;

void BM_PlateMinusHoles(benchmark::State& state) {
    const Body plate = Body::box(Point3d(0, 0, 0), Vector3d(3000, 150, 10));
    std::vector<Body> holes;
    for (int i = 0; i < 40; ++i) {
        const Point3d centre(40.0 + 73.0 * i, i % 2 == 0 ? 45.0 : 105.0, -5.0);
        holes.push_back(Body::cylinder(Line3d(centre, Vector3d(0, 0, 20)), 11.0, 32));
    }
    int faces = 0;
    for (auto _ : state) {
        Body part = plate;
        for (const Body& hole : holes) {
            part -= hole;
        }
        faces = part.faceCount();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = faces;
}
BENCHMARK(BM_PlateMinusHoles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
