// Frame-loop costs of the engine core: instantiating a large template, the per-frame overhead of
// many idle behaviours, and many pending waits.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Task.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneTypes.h"
#include "engine/scene/Template.h"

namespace {

struct BenchMarker : bt::Behaviour {
    int Count = 0;
    float Speed = 0;
    bt::Vec3 Offset{0, 0, 0};
    bt::Ref<bt::SceneObject> Target;
};

// Overrides update so that every behaviour really is called each frame.
struct BenchTicker : bt::Behaviour {
    int ticks = 0;
    void update() override { ++ticks; }
};

void registerBenchTypes() {
    bt::log::setConsoleLevel(bt::log::Level::Error);
    bt::registerSceneTypes();
    bt::registry()
        .add<BenchMarker, bt::Behaviour>("BenchMarker")
        .field("Count", &BenchMarker::Count)
        .field("Speed", &BenchMarker::Speed)
        .field("Offset", &BenchMarker::Offset)
        .field("Target", &BenchMarker::Target);
}

// A root with 40 groups of 49 fighters-like objects: 2,000 objects, each with a component whose
// fields are set, one in four referring to another object.
std::string bigTemplate() {
    std::string children;
    for (int g = 0; g < 40; ++g) {
        std::string members;
        for (int m = 0; m < 49; ++m) {
            const std::string id = "o" + std::to_string(g) + "_" + std::to_string(m);
            std::string fields = R"("Count": )" + std::to_string(m) + R"(, "Speed": 1.5, "Offset": [1, 2, 3])";
            if (m % 4 == 0 && m > 0)
                fields += R"(, "Target": {"ref": "o)" + std::to_string(g) + "_" + std::to_string(m - 1) + "\"}";
            members += std::string(members.empty() ? "" : ",") + R"({"name": "Man", "id": ")" + id +
                       R"(", "position": [0, 0, )" + std::to_string(m) + R"(], "components": [{"type": "BenchMarker", "fields": {)" +
                       fields + "}}]}";
        }
        children += std::string(children.empty() ? "" : ",") + R"({"name": "Group", "children": [)" + members + "]}";
    }
    return R"({"name": "Level", "children": [)" + children + "]}";
}

void BM_Instantiate(benchmark::State& state) {
    registerBenchTypes();
    bt::Engine engine;
    auto tpl = bt::templates().parse(bigTemplate(), "bench-level");
    for (auto _ : state) {
        bt::SceneObject* level = bt::instantiate(*tpl);
        benchmark::DoNotOptimize(level);
        state.PauseTiming();
        engine.scene().destroyImmediate(level);
        state.ResumeTiming();
    }
    state.counters["objects"] = 1 + 40 * 50;
}
BENCHMARK(BM_Instantiate)->Unit(benchmark::kMillisecond);

void BM_UpdateIdle(benchmark::State& state) {
    registerBenchTypes();
    bt::Engine engine;
    const int n = static_cast<int>(state.range(0));
    bt::SceneObject* root = engine.scene().createObject("root");
    for (int i = 0; i < n; ++i) engine.scene().createObject("b", root)->addComponent<BenchTicker>();
    engine.runFrame();
    for (auto _ : state) engine.runFrame();
    state.counters["behaviours"] = n;
}
BENCHMARK(BM_UpdateIdle)->Arg(10000)->Unit(benchmark::kMillisecond);

bt::Task<> longWait(double ms) { co_await bt::wait(ms); }

void BM_Waits(benchmark::State& state) {
    registerBenchTypes();
    bt::Engine engine;
    const int n = static_cast<int>(state.range(0));
    // Due far in the future, so each frame only looks at what is due.
    for (int i = 0; i < n; ++i) bt::detach(longWait(1e9 + i));
    for (auto _ : state) engine.runFrame();
    state.counters["pending"] = static_cast<double>(engine.scheduler().pending());
}
BENCHMARK(BM_Waits)->Arg(10000)->Unit(benchmark::kMillisecond);

// Waits that come due all the time: 10,000 sequences each waiting one frame, over and over.
bt::Task<> pulse(int* beats) {
    for (;;) {
        co_await bt::wait(0);
        ++*beats;
    }
}

void BM_WaitsResuming(benchmark::State& state) {
    registerBenchTypes();
    bt::Engine engine;
    const int n = static_cast<int>(state.range(0));
    int beats = 0;
    for (int i = 0; i < n; ++i) bt::detach(pulse(&beats));
    for (auto _ : state) engine.runFrame();
    state.counters["resumed_per_frame"] = benchmark::Counter(beats, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WaitsResuming)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
