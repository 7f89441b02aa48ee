// Filing of a stored body through the drawing-file carrier: compress and restore.
#include <benchmark/benchmark.h>

#include <qvhost/dbdefs.h>
#include <qvhost/dbfiler.h>

#include "sharedmodel/zeftbody.h"

namespace {

// A faceted sphere of 142 x 71 = 10,082 faces written as one compressed record to a file filer
// and read back.
void BM_BodyRecord(benchmark::State& state) {
    const ZeFTBody body(OvkModeler::Body::sphere({0, 0, 0}, 100.0, 142));
    std::size_t stored = 0;
    QvDbMemoryFiler plain(QvDb::kUndoFiler);
    const std::size_t raw = body.dwgOutFields(&plain) == Vstr::eOk ? plain.size() : 0;
    for (auto _ : state) {
        QvDbMemoryFiler filer(QvDb::kFileFiler);
        if (body.dwgOutFields(&filer) != Vstr::eOk) {
            state.SkipWithError("write failed");
            break;
        }
        stored = filer.size();
        filer.rewind();
        ZeFTBody back;
        if (back.dwgInFields(&filer) != Vstr::eOk) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(back.GetBody().faceList());
    }
    state.counters["faces"] = body.GetBody().faceCount();
    state.counters["stored_bytes"] = static_cast<double>(stored);
    state.counters["raw_bytes"] = static_cast<double>(raw);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(raw));
}
BENCHMARK(BM_BodyRecord)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
