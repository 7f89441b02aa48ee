// Kernel data objects: posting parts with their model representors, and saving and opening a
// drawing of them (one keeper holding every part).

#include <qvhost/db.h>
#include <qvhost/dbfile.h>
#include <qvhost/qvut.h>
#include <qvhost/rxdlinkr.h>

#include <benchmark/benchmark.h>

#include <groupkernel/dataobject.h>
#include <groupkernel/representor.h>

#include <unistd.h>

#include <memory>
#include <string>

namespace {

// The kernel and its test module, loaded once for the program.
bool LoadModules() {
    static const bool loaded = qvrxLoadModule(L"groupkernel.qdx", false, false) &&
                               qvrxLoadModule(L"kernelprobe.qdx", false, false);
    return loaded;
}

// A drawing holding n parts, each with its active model representor.
std::unique_ptr<QvDbDatabase> MakeDrawing(int n, benchmark::State& state) {
    auto db = std::make_unique<QvDbDatabase>(true);
    QvRxClass* partClass = qvrxFindClass(L"KProbePart");
    QvRxClass* repClass = qvrxFindClass(L"KProbeMdlPart");
    if (partClass == nullptr || repClass == nullptr) {
        state.SkipWithError("kernelprobe is not loaded");
        return db;
    }
    for (int i = 0; i < n; ++i) {
        ZeFTDataObject* part = ZeFTDataObject::cast(partClass->create());
        if (part == nullptr || !part->PostToDatabase(db.get())) {
            state.SkipWithError("a part was not posted");
            delete part;
            return db;
        }
        part->close();
        if (part->CreateActiveRepresentor(repClass) == nullptr) {
            state.SkipWithError("a part got no representor");
            return db;
        }
    }
    return db;
}

std::wstring BenchFile(const char* name) {
    return qvutFromUtf8("/tmp/bench_groupkernel_" + std::to_string(::getpid()) + "_" + name);
}

void BM_PostDataObjects(benchmark::State& state) {
    if (!LoadModules()) {
        state.SkipWithError("modules not loaded");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<QvDbDatabase> db = MakeDrawing(static_cast<int>(state.range(0)), state);
        benchmark::DoNotOptimize(db.get());
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PostDataObjects)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveKernelDrawing(benchmark::State& state) {
    if (!LoadModules()) {
        state.SkipWithError("modules not loaded");
        return;
    }
    std::unique_ptr<QvDbDatabase> db = MakeDrawing(static_cast<int>(state.range(0)), state);
    const std::wstring path = BenchFile("save.vxd");
    for (auto _ : state) {
        if (qvdbSaveVxd(db.get(), path.c_str()) != Vstr::eOk) {
            state.SkipWithError("save failed");
            break;
        }
    }
    ::unlink(qvutToUtf8(path).c_str());
}
BENCHMARK(BM_SaveKernelDrawing)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenKernelDrawing(benchmark::State& state) {
    if (!LoadModules()) {
        state.SkipWithError("modules not loaded");
        return;
    }
    const std::wstring path = BenchFile("open.vxd");
    {
        std::unique_ptr<QvDbDatabase> db = MakeDrawing(static_cast<int>(state.range(0)), state);
        if (qvdbSaveVxd(db.get(), path.c_str()) != Vstr::eOk) {
            state.SkipWithError("save failed");
            return;
        }
    }
    for (auto _ : state) {
        auto db = std::make_unique<QvDbDatabase>(false);
        if (qvdbReadVxd(db.get(), path.c_str()) != Vstr::eOk) {
            state.SkipWithError("open failed");
            break;
        }
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    ::unlink(qvutToUtf8(path).c_str());
}
BENCHMARK(BM_OpenKernelDrawing)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
