// Navigation on a headless engine with real components: building a level's mesh, moving a
// crowd of agents, and fighters switching between agents and carving obstacles.
//
// BM_NavBuild/L      builds the mesh of a 20 x L track (one plane and a row of box steps).
// BM_NavCrowd/N      one navigation step of N agents packed on a 20 x 200 track, homing in on an
//                    enemy crowd of N / 4 starting 8 m ahead that keeps moving: each agent heads
//                    for the enemy nearest to it, found again every 2 s, staggered, as fighters
//                    do once within reach of the enemy. Time per step (manual timing of the step
//                    alone); counters give the median and the 95th percentile. One iteration is
//                    one step, so `make bench-count` gives its instructions.
// BM_NavCarve/N      one second (60 frames) of N fighters, each switching once a second between
//                    agent and carving obstacle at its own frame, among 4 N walking agents. The
//                    counter worst_carve_ms is the carving work (tile-cache update and tile
//                    rebuilds) of the worst frame, p99_carve_ms that of the 99th percentile (on a
//                    shared machine the single worst frame is often one the scheduler stalled).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/Pacing.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/navigation/NavSurface.h"
#include "engine/navigation/NavWorld.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/SceneTypes.h"

namespace {

using bt::Vec3;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kTrackWidth = 20;

std::unique_ptr<bt::Engine> makeEngine() {
    bt::log::setConsoleLevel(bt::log::Level::Error);
    bt::registerSceneTypes();
    bt::registerNavigationTypes();
    bt::EngineOptions options;
    options.resourceRoots = {BLUETIDE_ASSETS_DIR};
    return std::make_unique<bt::Engine>(options);
}

bt::NavSurface* addFloor(bt::Engine& engine, float length) {
    bt::SceneObject* o = engine.scene().createObject("Floor");
    o->transform().setPosition({0, 0, length * 0.5f});
    auto* s = o->addComponent<bt::NavSurface>();
    s->setShape(bt::NavSurfaceShape::Plane);
    s->setSize({kTrackWidth, 0, length});
    return s;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void BM_NavBuild(benchmark::State& state) {
    auto engine = makeEngine();
    const float length = static_cast<float>(state.range(0));
    addFloor(*engine, length);
    // Steps an agent can climb, every 30 m, so that the build sees more than one plane.
    for (float z = 15; z < length; z += 30) {
        bt::SceneObject* o = engine->scene().createObject("Step");
        o->transform().setPosition({0, 0.1f, z});
        o->addComponent<bt::NavSurface>()->setSize({kTrackWidth, 0.2f, 4});
    }
    auto& world = engine->service<bt::NavWorld>();
    for (auto _ : state) {
        if (!world.build()) state.SkipWithError("build failed");
    }
    state.counters["tiles"] = world.stats().tiles;
}
BENCHMARK(BM_NavBuild)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_NavCrowd(benchmark::State& state) {
    auto engine = makeEngine();
    const int n = static_cast<int>(state.range(0));
    addFloor(*engine, 200);
    auto& world = engine->service<bt::NavWorld>();
    world.build();

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-kTrackWidth / 2 + 0.5f, kTrackWidth / 2 - 0.5f);
    // Agents: a crowd packed as a formation is (1.5 per square metre), from the track's start.
    const float crowdLength = std::max(5.0f, static_cast<float>(n) / (kTrackWidth * 1.5f));
    std::uniform_real_distribution<float> zNear(5, 5 + crowdLength);
    std::vector<bt::NavAgent*> agents;
    for (int i = 0; i < n; ++i) {
        bt::SceneObject* o = engine->scene().createObject("Agent");
        o->transform().setPosition({x(rng), 0, zNear(rng)});
        auto* a = o->addComponent<bt::NavAgent>();
        a->setSpeed(3);
        agents.push_back(a);
    }
    // Targets: an enemy crowd a quarter the size, 8 m ahead, as when two crowds meet. It sways
    // from side to side and drifts back and forth along the track while its members mill
    // about, so the agents keep homing in.
    const int targetCount = std::max(5, n / 4);
    std::vector<Vec3> targetBase, target(static_cast<std::size_t>(targetCount));
    const float enemyStart = 5 + crowdLength + 8;
    std::uniform_real_distribution<float> zFar(enemyStart, enemyStart + std::max(4.0f, crowdLength / 4));
    for (int t = 0; t < targetCount; ++t) targetBase.emplace_back(x(rng), 0, zFar(rng));
    auto moveTargets = [&](double time) {
        const float t0 = static_cast<float>(time);
        const Vec3 sway(3 * std::sin(t0 * 0.3f), 0, 10 * std::sin(t0 * 0.15f));
        for (int t = 0; t < targetCount; ++t) {
            const float phase = t0 + static_cast<float>(t);
            Vec3 p = targetBase[static_cast<std::size_t>(t)] + sway + Vec3(std::sin(phase), 0, std::cos(phase * 0.7f));
            p.x = std::clamp(p.x, -kTrackWidth / 2 + 0.5f, kTrackWidth / 2 - 0.5f);
            target[static_cast<std::size_t>(t)] = p;
        }
    };

    double time = 0;
    int frame = 0;
    const int retargetFrames = 120; // 2 s
    // Each agent heads for the enemy nearest to it, found again every 2 s.
    auto homeIn = [&](bt::NavAgent& a) {
        const Vec3 p = a.transform().position();
        std::size_t best = 0;
        float bestDistance = 1e30f;
        for (std::size_t t = 0; t < target.size(); ++t) {
            const float d = glm::distance(p, target[t]);
            if (d < bestDistance) bestDistance = d, best = t;
        }
        a.setDestination(target[best]);
    };
    auto retarget = [&] {
        for (int i = frame % retargetFrames; i < n; i += retargetFrames) homeIn(*agents[static_cast<std::size_t>(i)]);
    };
    moveTargets(0);
    for (bt::NavAgent* a : agents) homeIn(*a);
    std::vector<double> samples;
    auto stepOnce = [&](bool measure) {
        time += kFrame;
        ++frame;
        moveTargets(time);
        retarget();
        engine->clock().beginFrame(kFrame);
        const auto start = std::chrono::steady_clock::now();
        world.step(bt::FramePhase::Navigation);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (measure) samples.push_back(seconds * 1000);
        return seconds;
    };
    for (int i = 0; i < 120; ++i) stepOnce(false); // paths found, crowd under way
    for (auto _ : state) state.SetIterationTime(stepOnce(true));
    state.counters["median_ms"] = median(samples);
    state.counters["p95_ms"] = percentile(samples, 0.95);
    state.counters["on_mesh"] = world.stats().agentsOnMesh;
}
BENCHMARK(BM_NavCrowd)->Arg(100)->Arg(1000)->Arg(4000)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(bench::countable);

void BM_NavCarve(benchmark::State& state) {
    auto engine = makeEngine();
    const int n = static_cast<int>(state.range(0));
    addFloor(*engine, 200);
    auto& world = engine->service<bt::NavWorld>();
    world.build();

    std::mt19937 rng(5);
    std::uniform_real_distribution<float> x(-kTrackWidth / 2 + 0.5f, kTrackWidth / 2 - 0.5f);
    std::uniform_real_distribution<float> zFight(80, 120);
    std::uniform_int_distribution<int> when(0, 59);
    struct Fighter {
        bt::NavAgent* agent;
        bt::NavObstacle* obstacle;
        int switchFrame;
        void openAgent() {
            obstacle->setEnabled(false);
            obstacle->setCarving(false);
            agent->setEnabled(true);
        }
        void openObstacle() {
            agent->setEnabled(false);
            obstacle->setEnabled(true);
            obstacle->setCarving(true);
        }
    };
    std::vector<Fighter> fighters;
    for (int i = 0; i < n; ++i) {
        bt::SceneObject* o = engine->scene().createObject("Fighter");
        o->transform().setPosition({x(rng), 0, zFight(rng)});
        Fighter f{o->addComponent<bt::NavAgent>(), o->addComponent<bt::NavObstacle>(), when(rng)};
        f.obstacle->setRadius(0.3f);
        if (i % 2) f.openObstacle();
        else f.openAgent();
        fighters.push_back(f);
    }
    // Walkers crossing the fight, re-routing around whatever stands.
    std::uniform_real_distribution<float> zStart(40, 70);
    std::vector<bt::NavAgent*> walkers;
    for (int i = 0; i < 4 * n; ++i) {
        bt::SceneObject* o = engine->scene().createObject("Walker");
        o->transform().setPosition({x(rng), 0, zStart(rng)});
        auto* a = o->addComponent<bt::NavAgent>();
        a->setSpeed(3);
        a->setDestination({x(rng), 0, 160});
        walkers.push_back(a);
    }
    for (int i = 0; i < 60; ++i) engine->runFrame(kFrame); // every fighter cutting or walking

    double worst = 0, total = 0;
    int frames = 0, mostTiles = 0;
    std::vector<double> carveSamples;
    for (auto _ : state) {
        for (int f = 0; f < 60; ++f) {
            for (Fighter& fighter : fighters) {
                if (fighter.switchFrame != f) continue;
                if (fighter.agent->enabled()) fighter.openObstacle();
                else fighter.openAgent();
            }
            engine->runFrame(kFrame);
            const double ms = world.stats().carveMs;
            worst = std::max(worst, ms);
            total += ms;
            carveSamples.push_back(ms);
            mostTiles = std::max(mostTiles, world.stats().tileRebuilds);
            ++frames;
        }
    }
    state.counters["worst_carve_ms"] = worst;
    state.counters["mean_carve_ms"] = frames ? total / frames : 0;
    state.counters["p99_carve_ms"] = percentile(carveSamples, 0.99);
    state.counters["most_tiles_per_frame"] = mostTiles;
    state.counters["carving_settled"] = world.carvingSettled() ? 1 : 0;
}
BENCHMARK(BM_NavCarve)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
