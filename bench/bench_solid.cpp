// Solid builders: a triangle soup of a sphere into a body, and a host cylinder converted through
// the face mesher.
#include <benchmark/benchmark.h>

#include <modeler/ovkmodeler.h>
#include <qvhost/db3dsolid.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dbsymtb.h>
#include <testing/drawing.h>

#include <array>
#include <cmath>
#include <vector>

#include "sharedmodel/bodygenerator.h"
#include "sharedmodel/bodysolidcreator.h"

namespace {

// A closed sphere of 2 x segments x (rings - 1) triangles.
std::vector<std::array<QvGePoint3d, 3>> sphere(int rings, int segments, double radius) {
    const double pi = 3.14159265358979323846;
    auto at = [&](int ring, int seg) {
        if (ring == 0)
            return QvGePoint3d(0, 0, radius);
        if (ring == rings)
            return QvGePoint3d(0, 0, -radius);
        const double theta = pi * ring / rings, phi = 2.0 * pi * (seg % segments) / segments;
        return QvGePoint3d(radius * std::sin(theta) * std::cos(phi),
                           radius * std::sin(theta) * std::sin(phi), radius * std::cos(theta));
    };
    std::vector<std::array<QvGePoint3d, 3>> out;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const QvGePoint3d a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1),
                              d = at(r, s + 1);
            if (r != rings - 1)
                out.push_back({a, b, c});
            if (r != 0)
                out.push_back({a, c, d});
        }
    return out;
}

// Zero normals, every other triangle listed the other way round.
void BM_SolidFromTriangles(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    // 2 x segments x bands = triangles, with at least twice as many segments as bands.
    int bands = static_cast<int>(std::sqrt(triangles / 4.0));
    while (bands > 1 && (triangles / 2) % bands != 0) --bands;
    const int rings = bands + 1;
    const int segments = triangles / (2 * bands);
    const auto soup = sphere(rings, segments, 1000.0);
    int faces = 0;
    for (auto _ : state) {
        ZeftSolid::BodySolidCreator creator(1.0, 0.001);
        bool reverse = false;
        for (const auto& t : soup) {
            auto* p = creator.AddPolygon(creator.AddFace(QvGeVector3d()), false);
            for (int i = 0; i < 3; ++i) (void)creator.AddVertex(p, t[reverse ? (3 - i) % 3 : i]);
            reverse = !reverse;
        }
        OvkModeler::Body body;
        if (!creator.MakeBody(body)) {
            state.SkipWithError("no valid body");
            break;
        }
        faces = body.faceCount();
    }
    state.counters["triangles"] = static_cast<double>(soup.size());
    state.counters["body_faces"] = faces;
}
BENCHMARK(BM_SolidFromTriangles)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_HostCylinderToBody(benchmark::State& state) {
    vxtest::FreshDrawing drawing;
    auto* solid = new QvDb3dSolid();
    (void)solid->createFrustum(200.0, 50.0, 50.0, 50.0);
    QvDbBlockTableRecord* space = nullptr;
    QvDbObjectId id;
    if (qvdbOpenObject(space, drawing->currentSpaceId(), QvDb::kForWrite) != Vstr::eOk ||
        space->appendQvDbEntity(id, solid) != Vstr::eOk) {
        state.SkipWithError("cannot post the cylinder");
        return;
    }
    solid->close();
    space->close();
    int faces = 0;
    for (auto _ : state) {
        ZeftSolid::BodyGenerator generator;
        generator.Set(id);
        OvkModeler::Body body;
        if (!generator.MakeBody(body, 1.0)) {
            state.SkipWithError("no valid body");
            break;
        }
        faces = body.faceCount();
    }
    state.counters["body_faces"] = faces;
}
BENCHMARK(BM_HostCylinderToBody)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
