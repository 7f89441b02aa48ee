// The profile definition language: a catalogue I section built from its script, and the time
// an endless loop in a catalogue row takes before the step budget stops it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sectionshapes/pdl.h>
#include <sectionshapes/section.h>
#include <sharedmodel/catalogrecords.h>

namespace {

std::wstring shippedScript(const char* name) {
    const char* root = std::getenv("VANTIX_SOURCE_DIR");
    const std::filesystem::path base =
        root != nullptr ? std::filesystem::path(root)
                        : std::filesystem::path(__FILE__).parent_path().parent_path();
    std::ifstream in(base / "data" / "pdl" / name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::wstring(bytes.begin(), bytes.end());
}

// IPE 200 through the catalogue road: constants published, prescan, main wrapper, build.
void BM_PdlISection(benchmark::State& state) {
    ZEFTDBProfileData record;
    record.sectionValues[2] = 200;  // H
    record.sectionValues[3] = 100;  // B
    record.sectionValues[4] = 5.6;  // EA
    record.sectionValues[5] = 8.5;  // ES
    record.sectionValues[6] = 12;   // RA
    record.script = shippedScript("i-parallel.pdl").c_str();
    if (record.script.IsEmpty()) {
        state.SkipWithError("data/pdl/i-parallel.pdl not found");
        return;
    }
    ZEFTCrossSection cs;
    ZEFTPDLAnalyser analyser;
    (void)analyser.attachSection(&cs);
    for (auto _ : state) {
        const int messages = analyser.setDefinitionByData(record, 1.0);
        benchmark::DoNotOptimize(messages);
        if (messages != 0) {
            state.SkipWithError("the script reported messages");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PdlISection)->Unit(benchmark::kMicrosecond);

void BM_PdlEndlessLoop(benchmark::State& state) {
    ZEFTCrossSection cs;
    ZEFTPDLAnalyser analyser;
    (void)analyser.attachSection(&cs);
    for (auto _ : state) {
        const int messages = analyser.setDefinition(L"while (1) { }");
        benchmark::DoNotOptimize(messages);
        if (messages == 0) {
            state.SkipWithError("the loop was not stopped");
            break;
        }
    }
}
BENCHMARK(BM_PdlEndlessLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
