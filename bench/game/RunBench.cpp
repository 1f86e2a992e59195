// The run on a headless engine with the game's own fighters: whole engine frames (physics,
// navigation, animation, behaviours, tweens, effects).
//
// BM_Battle/N    a blue crowd of N against a red crowd of N in fight mode on a wide track; one
//                frame per iteration, the battle set up again (untimed) once either crowd is
//                down to 80 % of N. Counters: median_ms and p95_ms of the frames.
// BM_March/N/S   N blue fighters marching and steered: the level's forward step and a sideways
//                drag every frame; S 1 dresses them in the "Royal" skin (five hat parts each).
// BM_BlueSetUp/N/S  the frame in which a blue crowd of N fighters appears (N made from the
//                template, dressed when S is 1), then the crowd is removed (untimed).
// BM_LevelRun    level 1 of the game from its start tap to its outcome on a straight line, whole
//                game (scene/Main, panels and all); the counter x_realtime is game time over
//                wall time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/Pacing.h"
#include "bench/support/ScratchFolder.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/navigation/NavSurface.h"
#include "engine/platform/EngineTypes.h"
#include "engine/platform/HostScripted.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Settings.h"
#include "game/GameTypes.h"
#include "game/crowds/GroupController.h"
#include "game/crowds/GroupView.h"
#include "game/devices/AudioManager.h"
#include "game/economy/Currency.h"
#include "game/economy/SkinStore.h"
#include "game/foundation/ConstVal.h"
#include "game/levels/Level.h"
#include "game/levels/LevelManager.h"
#include "game/ui/PanelManager.h"

namespace {

using Clock = std::chrono::steady_clock;

struct World {
    std::filesystem::path dataDir;
    std::unique_ptr<bt::Engine> engine;

    World() {
        bt::log::setConsoleLevel(bt::log::Level::Error);
        dataDir = bench::scratchFolder("game");
        bt::closeSettings();
        bt::setPersistentDataFolder(dataDir);
        // Parsed templates point into the registry: forget them before registering again.
        bt::templates().clear();
        bt::resources().clearCache();
        bt::registerEngineTypes();
        registerGameTypes();
        bt::installHost(std::make_unique<bt::ScriptedHost>());
        Currency::Currencys.clear();
        PanelManager::Instance.reset();
        bt::EngineOptions options;
        options.resourceRoots = {BLUETIDE_ASSETS_DIR};
        options.dataDir = dataDir;
        engine = std::make_unique<bt::Engine>(options);
    }
    ~World() {
        engine.reset();
        PanelManager::Instance.reset();
        bt::closeSettings();
    }
    bt::Scene& scene() { return engine->scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame();
    }
};

// Rings 0.5 m apart, each as full as a 0.55 m spacing allows, until `n` slots.
std::vector<int> ringsFor(int n) {
    std::vector<int> counts;
    for (int k = 0, total = 0; total < n; ++k) {
        const float r = 0.1f + 0.5f * static_cast<float>(k);
        const int ring = std::max(4, static_cast<int>(2 * 3.1415927f * r / 0.55f));
        counts.push_back(ring);
        total += ring;
    }
    return counts;
}

GroupView* addCrowd(World& w, const char* name, const char* avatar, int n, float z) {
    bt::SceneObject* o = w.scene().createObject(name);
    o->transform().setPosition({0, 0, z});
    auto* view = o->addComponent<GroupView>();
    view->avatar.path = avatar;
    view->counts = ringsFor(n);
    view->RadiusDis = 0.5f;
    view->createCount = n;
    bt::detach(view->Init());
    return view;
}

// The camera, the tuning constants and a 40 x 200 m floor.
void addStage(World& w) {
    auto* camera = w.scene().createObject("Main Camera")->addComponent<bt::Camera>();
    camera->main = true;
    AudioManager::Init(camera);
    w.scene().createObject("ConstVal")->addComponent<ConstVal>();
    bt::SceneObject* floor = w.scene().createObject("Floor");
    floor->transform().setPosition({0, 0, 80});
    auto* surface = floor->addComponent<bt::NavSurface>();
    surface->setShape(bt::NavSurfaceShape::Plane);
    surface->setSize({40, 0, 200});
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_Battle(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<World> w;
    GroupView* blue = nullptr;
    GroupView* red = nullptr;
    auto setUp = [&] {
        w.reset();
        w = std::make_unique<World>();
        addStage(*w);
        blue = addCrowd(*w, "Blue", "prefab/BlueMan", n, 0);
        const float gap = 2 * (0.1f + 0.5f * static_cast<float>(ringsFor(n).size())) + 2;
        red = addCrowd(*w, "Red", "prefab/RedMan", n, gap);
        w->frames(62);
        blue->controller->FightCommond(red);
        red->controller->FightCommond(blue);
    };
    std::vector<double> ms;
    setUp();
    int battles = 1;
    for (auto _ : state) {
        if (blue->controller->Data.count < n * 4 / 5 || red->controller->Data.count < n * 4 / 5) {
            state.PauseTiming();
            setUp();
            ++battles;
            state.ResumeTiming();
        }
        const auto t0 = Clock::now();
        w->engine->runFrame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p95_ms"] = percentile(ms, 0.95);
    state.counters["battles"] = battles;
}
BENCHMARK(BM_Battle)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Apply(bench::paced<3>);

// The skin the blue fighters of a bench world wear.
void wearSkin(benchmark::State& state) { SkinStore::Use(state.range(1) ? "Royal" : SkinStore::Default); }

void BM_March(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World w;
    wearSkin(state);
    addStage(w);
    GroupView* blue = addCrowd(w, "Blue", "prefab/BlueMan", n, 0);
    w.frames(62);
    int frame = 0;
    for (auto _ : state) {
        blue->Move();
        blue->Move(bt::Vec3((frame++ / 60) % 2 ? 0.02f : -0.02f, 0, 0));
        w.engine->runFrame();
        if (blue->GetCenter().z > 150) {
            state.PauseTiming();
            for (const auto& o : blue->manObjects)
                o->transform().setPosition(o->transform().position() - bt::Vec3(0, 0, 150));
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_March)->Args({2000, 0})->Args({2000, 1})->Args({4000, 0})->Unit(benchmark::kMillisecond)->Apply(bench::paced<3>);

void BM_BlueSetUp(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World w;
    wearSkin(state);
    addStage(w);
    for (auto _ : state) {
        state.PauseTiming();
        GroupView* blue = addCrowd(w, "Blue", "prefab/BlueMan", n, 0);
        w.frames(59); // the set-up's 1000 ms wait, all but its end
        state.ResumeTiming();
        for (int i = 0; i < 10 && blue->mans.empty(); ++i) w.engine->runFrame();
        state.PauseTiming();
        if (static_cast<int>(blue->mans.size()) != n) state.SkipWithError("the crowd was not made");
        if ((blue->manObjects.front()->find("Rig/Skin") != nullptr) != (state.range(1) != 0))
            state.SkipWithError("the fighters do not wear the skin asked for");
        w.scene().destroy(&blue->object());
        w.frames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BlueSetUp)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond)->Iterations(5);

// The played frames of a level, from the start tap to its outcome (or three minutes). A function
// of its own so that callgrind can count them apart from the set-up:
//   valgrind --tool=callgrind --toggle-collect='*playLevel*' bluetide_bench --benchmark_filter=BM_LevelRun
[[gnu::noinline]] int playLevel(World& w, const Level& level) {
    int frames = 0;
    while (!level.IsOver && frames < 60 * 180) {
        w.engine->runFrame();
        ++frames;
    }
    return frames;
}

void BM_LevelRun(benchmark::State& state) {
    double gameSeconds = 0;
    double wallSeconds = 0;
    int outcomes = 0;
    for (auto _ : state) {
        World w;
        bt::instantiate("scene/Main");
        w.frames(130); // start-up, the level's set-up and the game panel's controls
        Level* level = LevelManager::Instance->Level.get();
        level->IsStart = true;
        const auto t0 = Clock::now();
        const int frames = playLevel(w, *level);
        wallSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        gameSeconds += frames / 60.0;
        outcomes += level->IsOver ? 1 : 0;
    }
    state.counters["x_realtime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["ended"] = outcomes;
}
BENCHMARK(BM_LevelRun)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
