// Benchmarks of the solid modeller's own operations.
#include "modeler/ovkmodeler.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace OvkModeler;

class Buffer : public SaveRestoreCallback {
  public:
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
    void saveBytes(const void* data, std::size_t count) override {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + count);
    }
    bool restoreBytes(void* data, std::size_t count) override {
        if (count > bytes.size() - pos) {
            return false;
        }
        std::memcpy(data, bytes.data() + pos, count);
        pos += count;
        return true;
    }
};

// A faceted sphere of 142 x 71 = 10,082 faces, saved and restored.
void BM_SaveRestore(benchmark::State& state) {
    const Body body = Body::sphere({0, 0, 0}, 100.0, 142);
    std::size_t bytes = 0;
    for (auto _ : state) {
        Buffer buf;
        body.save(&buf);
        Body back;
        back.restore(&buf);
        benchmark::DoNotOptimize(back.faceList());
        bytes += buf.bytes.size();
    }
    state.counters["faces"] = body.faceCount();
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_SaveRestore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
