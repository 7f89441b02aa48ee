// Member solids from a catalogue I section (IPE 200): swept along a straight member and
// extruded round a closed frame with mitred corners.

#include <benchmark/benchmark.h>

#include <cmath>
#include <initializer_list>

#include <qvhost/dbents.h>
#include <sectionshapes/section.h>
#include <sectionshapes/solidbody.h>
#include <sharedmodel/path.h>
#include <sharedmodel/zeftbody.h>

namespace {

// IPE 200: height 200, width 100, web 5.6, flange 8.5, root radius 12; centred on the origin.
ZEFTCrossSection ipe200() {
    const double h = 100.0;
    const double b = 50.0;
    const double w = 2.8;
    const double f = 91.5;
    const double r = 12.0;
    const double fillet = -std::tan(3.14159265358979323846 / 8.0);
    struct V {
        double x, y, bulge;
    };
    const std::initializer_list<V> outline = {
        {-b, -h, 0},    {b, -h, 0},           {b, -f, 0},      {w + r, -f, fillet},
        {w, -f + r, 0}, {w, f - r, fillet},   {w + r, f, 0},   {b, f, 0},
        {b, h, 0},      {-b, h, 0},           {-b, f, 0},      {-w - r, f, fillet},
        {-w, f - r, 0}, {-w, -f + r, fillet}, {-w - r, -f, 0}, {-b, -f, 0},
        {-b, -h, 0},
    };
    QvDbPolyline pl;
    unsigned i = 0;
    for (const V& v : outline) (void)pl.addVertexAt(i++, QvGePoint2d(v.x, v.y), v.bulge);
    ZEFTContour contour;
    (void)contour.setPolyline(&pl);
    ZEFTSection section;
    (void)section.addContour(contour);
    ZEFTCrossSection cs;
    (void)cs.addSection(section);
    return cs;
}

void BM_SweepStraight(benchmark::State& state) {
    const ZEFTCrossSection cs = ipe200();
    ZEFT3DPresenter presenter;
    (void)presenter.attachSection(&cs);
    ZeFTPath path;
    (void)path.appendVertex(QvGePoint3d(0, 0, 0), 0.0, QvGeVector3d(0, 0, 1));
    (void)path.appendVertex(QvGePoint3d(6000, 0, 0), 0.0, QvGeVector3d(0, 0, 1));
    for (auto _ : state) {
        ZeFTBody body;
        if (!presenter.createBody(body, path, QvGeVector3d(0, 0, 1)) || body.isNull()) {
            state.SkipWithError("the sweep failed");
            break;
        }
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_SweepStraight)->Unit(benchmark::kMicrosecond);

void BM_ExtrudeMitredFrame(benchmark::State& state) {
    const ZEFTCrossSection cs = ipe200();
    ZEFT3DPresenter presenter;
    (void)presenter.attachSection(&cs);
    QvArray<QvGePoint3d> pts;
    for (const QvGePoint3d& p :
         {QvGePoint3d(0, 0, 0), QvGePoint3d(3000, 0, 0), QvGePoint3d(3000, 3000, 0),
          QvGePoint3d(0, 3000, 0), QvGePoint3d(0, 0, 0)})
        pts.append(p);
    for (auto _ : state) {
        ZeFTBody body;
        if (!presenter.extrudeBody(body, pts, QvGeVector3d(0, 0, 1)) || body.isNull()) {
            state.SkipWithError("the extrusion failed");
            break;
        }
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_ExtrudeMitredFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
