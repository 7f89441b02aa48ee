// One projection of the test frame through the projection generator: fetching copies of the
// bodies, one hidden-line run, capture, double lines and output. The bodies are built once.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "sharedmodel/gebody.h"
#include "sharedmodel/projgenerator.h"
#include "testing/frame.h"

namespace {

using namespace ZeftGe;

class Count : public IBodyProjection {
  public:
    std::size_t lines = 0;
    void AddPolyline(const ProjectionPolyline&) override { ++lines; }
};

class Member : public IBodyAccessor {
  public:
    Member(long id, const OvkModeler::Body& body, Count& count)
        : m_id(id), m_body(body), m_count(count) {}
    long GetId() const override { return m_id; }
    bool GetConnections(std::vector<BodyConnection>&) const override { return false; }
    bool GetConnectionFeatures(unsigned long, BodyConnectionFeatures&) const override {
        return false;
    }
    std::vector<long> GetSlavesIds() const override { return {}; }
    bool GetBody(MultiBody& bodies) const override {
        bodies.AppendBody(new Body(m_body));
        return true;
    }
    IBodyProjection* GetBodyProjection() override { return &m_count; }

  private:
    long m_id;
    const OvkModeler::Body& m_body;
    Count& m_count;
};

class View : public IProjection {
  public:
    std::optional<OvkModeler::Plane> front;
    void SetLimits(ILimits* limits) const override {
        if (front)
            limits->SetFrontPlane(*front, 0.0);
    }
    EType GetType() const override { return eStandard; }
    ProjectionView GetProjectionDir() const override {
        return ProjectionView(QvGeVector3d(1, 1, 1), 0.0);
    }
};

void run(benchmark::State& state, bool cut, bool hatched) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<OvkModeler::Body> frame = vantix::testing::BuildFrame(n);
    View view;
    if (cut)
        view.front =
            OvkModeler::Plane(OvkModeler::Point3d(0, 0, 3000), OvkModeler::Vector3d(0, 0, 1));
    Count count;
    std::vector<std::unique_ptr<Member>> members;
    for (int i = 0; i < n; ++i)
        members.push_back(
            std::make_unique<Member>(i + 1, frame[static_cast<std::size_t>(i)], count));
    for (auto _ : state) {
        count.lines = 0;
        Generator generator;
        generator.SetRemoveDoubleLines(Generator::eRemoveBetweenItems);
        generator.SetRemoveBackground(1, 0);
        generator.SetProcessHiddenLines(true);
        generator.SetSortPolylinesIntoContinuous(true);
        generator.SetConvertShortenings(true, 15.0);
        generator.SetGenerateHatches(hatched, hatched, hatched);
        for (auto& m : members) {
            if (!generator.AddBody(m.get()))
                state.SkipWithError("item refused");
        }
        if (!generator.MakeProjection(&view))
            state.SkipWithError("projection failed");
        benchmark::DoNotOptimize(count.lines);
    }
    state.counters["polylines"] = static_cast<double>(count.lines);
}

void BM_ProjectFrame(benchmark::State& state) {
    run(state, false, false);
}
BENCHMARK(BM_ProjectFrame)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

// The front cut alone, to tell its cost from that of the hatches.
void BM_ProjectFrameCut(benchmark::State& state) {
    run(state, true, false);
}
BENCHMARK(BM_ProjectFrameCut)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ProjectFrameHatched(benchmark::State& state) {
    run(state, true, true);
}
BENCHMARK(BM_ProjectFrameHatched)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
