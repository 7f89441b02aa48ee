// The section preview: one paint of an IPE 200 with every layer, hatch included, as each step
// of a drag repaints it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sectioncatalog/cwndpresenter.h>
#include <sectionshapes/pdl.h>
#include <sectionshapes/section.h>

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

ZEFTSectionDimLine dimension(QvGePoint2d b, QvGePoint2d e, double length, const wchar_t* value,
                             const wchar_t* desc) {
    ZEFTSectionDimLine line;
    line.setBeginPoint(b);
    line.setEndPoint(e);
    line.setLength(length);
    line.setValueString(value);
    line.setDescString(desc);
    return line;
}

void BM_PreviewPaint(benchmark::State& state) {
    const std::wstring script = shippedScript("i-parallel.pdl");
    if (script.empty()) {
        state.SkipWithError("data/pdl/i-parallel.pdl not found");
        return;
    }
    ZEFTCrossSection cs;
    ZEFTPDLAnalyser analyser;
    (void)analyser.setConstant(L"db.H", 200);
    (void)analyser.setConstant(L"db.B", 100);
    (void)analyser.setConstant(L"db.EA", 5.6);
    (void)analyser.setConstant(L"db.ES", 8.5);
    (void)analyser.setConstant(L"db.RA", 12);
    (void)analyser.attachSection(&cs);
    if (analyser.setDefinition(script.c_str()) != 0) {
        state.SkipWithError("the script reported messages");
        return;
    }
    (void)cs.addDimLine(dimension({-50, -100}, {50, -100}, -15, L"100", L"B"));
    (void)cs.addDimLine(dimension({-50, 100}, {-50, -100}, 15, L"200", L"H"));

    CWnd window(400, 300);
    ZEFTCWndPresenter preview;
    preview.defineWindow(&window);
    (void)preview.attachSection(&cs);
    (void)preview.setVisible(0xffffffffu, true);
    for (auto _ : state) {
        const bool painted = preview.drawSection();
        benchmark::DoNotOptimize(painted);
        if (!painted) {
            state.SkipWithError("the paint failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    // What one paint drew, so that a paint that silently lost a layer shows.
    int lines = 0, texts = 0;
    for (const mfc::DcCall& call : window.lastPaint()) {
        lines += call.op == mfc::DcOp::kLineTo;
        texts += call.op == mfc::DcOp::kTextOut;
    }
    state.counters["lines"] = lines;
    state.counters["texts"] = texts;
}
BENCHMARK(BM_PreviewPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
