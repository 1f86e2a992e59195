// The trigger step for a crowd of moving fighters: ours against the broadphases of Bullet
// (dynamic AABB tree) and Box2D (dynamic tree), on the same positions.
//
// N sphere triggers of radius 0.3 run along a 20 x 200 strip as one packed crowd, dense enough
// that each overlaps about ten others (as fighters in a crowd do). Every body runs forward at
// 3 m/s plus its own drift of up to 1 m/s; every 60 steps all velocities turn round, so the
// crowd keeps its density for as long as the benchmark runs. A step is 1/60 s.
//
// Ours: the whole step through PhysicsWorld with real components (SphereCollider, Rigidbody) on a
// headless engine: bodies moved by their Rigidbody, colliders placed, pairs found, enter/stay/exit
// worked out and delivered. BM_TriggersHeard/ours adds a behaviour on every fighter that hears
// each message (about 50,000 calls a step at 5000), to show what game code listening costs on top;
// BM_TriggersParented/ours puts the fighters under one crowd object, as a scene may, to show what
// moving and placing bodies through a parent's transform costs.
// Peers: their broadphase update and pair finding, then the exact sphere test on every pair they
// report; no enter/stay/exit bookkeeping.
// BLUETIDE_BENCH_ITERATIONS fixes the number of steps, for instruction counts (scripts/bench-count).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/Pacing.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneTypes.h"

namespace {

constexpr float kRadius = 0.3f;
constexpr float kStripWidth = 20;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kTurnSteps = 60;
constexpr float kNeighbours = 10;

// Starting places and velocities, the same for every contender.
struct Crowd {
    std::vector<bt::Vec3> position;
    std::vector<bt::Vec3> velocity;
    int steps = 0;

    explicit Crowd(int n) {
        // n bodies at density d overlap d * pi * (2r)^2 others each.
        const float density = kNeighbours / (3.14159265f * 4 * kRadius * kRadius);
        const float length = static_cast<float>(n) / (density * kStripWidth);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-kStripWidth / 2, kStripWidth / 2);
        std::uniform_real_distribution<float> z(10, 10 + length);
        std::uniform_real_distribution<float> drift(-1, 1);
        for (int i = 0; i < n; ++i) {
            position.emplace_back(x(rng), 0, z(rng));
            velocity.emplace_back(drift(rng), 0, 3 + drift(rng));
        }
    }
    // Moves everyone one step; true when the velocities have just turned round.
    bool advance() {
        for (std::size_t i = 0; i < position.size(); ++i) position[i] += velocity[i] * kStep;
        return turnIfDue();
    }
    bool turnIfDue() {
        if (++steps % kTurnSteps != 0) return false;
        for (bt::Vec3& v : velocity) v = -v;
        return true;
    }
    bool overlap(std::size_t a, std::size_t b) const {
        const bt::Vec3 d = position[a] - position[b];
        return glm::dot(d, d) <= 4 * kRadius * kRadius;
    }
};

class Counter : public bt::Behaviour {
public:
    std::int64_t heard = 0;
    void onTriggerEnter(bt::Collider&) override { ++heard; }
    void onTriggerStay(bt::Collider&) override { ++heard; }
    void onTriggerExit(bt::Collider&) override { ++heard; }
};

void reportPairs(benchmark::State& state, double pairSum, std::int64_t steps) {
    const double pairs = steps ? pairSum / static_cast<double>(steps) : 0;
    state.counters["pairs"] = pairs;
    state.counters["neighbours"] = 2 * pairs / static_cast<double>(state.range(0));
}

void ours(benchmark::State& state, bool heard, bool parented) {
    const int n = static_cast<int>(state.range(0));
    bt::log::setConsoleLevel(bt::log::Level::Error);
    bt::registerSceneTypes();
    bt::registerPhysicsTypes();
    bt::EngineOptions options;
    options.resourceRoots = {BLUETIDE_ASSETS_DIR};
    bt::Engine engine(options);
    bt::PhysicsWorld& world = engine.service<bt::PhysicsWorld>();
    Crowd crowd(n);
    std::vector<bt::Rigidbody*> bodies;
    bt::SceneObject* parent = nullptr;
    if (parented) {
        parent = engine.scene().createObject("Crowd");
        parent->transform().setPosition({0, 0, -5}); // the fighters' places are given in the world
    }
    for (int i = 0; i < n; ++i) {
        bt::SceneObject* o = engine.scene().createObject("Fighter", parent);
        o->transform().setPosition(crowd.position[static_cast<std::size_t>(i)]);
        auto* c = o->addComponent<bt::SphereCollider>();
        c->setRadius(kRadius);
        c->setTrigger(true);
        auto* body = o->addComponent<bt::Rigidbody>();
        body->setVelocity(crowd.velocity[static_cast<std::size_t>(i)]);
        bodies.push_back(body);
        if (heard) o->addComponent<Counter>();
    }
    double pairSum = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        world.simulate(kStep);
        state.PauseTiming();
        pairSum += static_cast<double>(world.contactCount());
        ++steps;
        if (crowd.turnIfDue())
            for (bt::Rigidbody* b : bodies) b->setVelocity(-b->velocity());
        state.ResumeTiming();
    }
    reportPairs(state, pairSum, steps);
    state.counters["rebuilds"] = static_cast<double>(world.broadphase().rebuilds()) / static_cast<double>(steps + 1);
}

void bullet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Crowd crowd(n);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    const btVector3 reach(kRadius, kRadius, kRadius);
    auto toBullet = [](const bt::Vec3& v) { return btVector3(v.x, v.y, v.z); };
    std::vector<btBroadphaseProxy*> proxies;
    for (int i = 0; i < n; ++i) {
        const btVector3 p = toBullet(crowd.position[static_cast<std::size_t>(i)]);
        proxies.push_back(broadphase.createProxy(p - reach, p + reach, SPHERE_SHAPE_PROXYTYPE,
                                                 reinterpret_cast<void*>(static_cast<std::intptr_t>(i)), 1, -1,
                                                 &dispatcher));
    }
    broadphase.calculateOverlappingPairs(&dispatcher);
    double pairSum = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        crowd.advance();
        for (int i = 0; i < n; ++i) {
            const btVector3 p = toBullet(crowd.position[static_cast<std::size_t>(i)]);
            broadphase.setAabb(proxies[static_cast<std::size_t>(i)], p - reach, p + reach, &dispatcher);
        }
        broadphase.calculateOverlappingPairs(&dispatcher);
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        std::int64_t overlapping = 0;
        for (int k = 0; k < pairs.size(); ++k) {
            const auto a = static_cast<std::size_t>(reinterpret_cast<std::intptr_t>(pairs[k].m_pProxy0->m_clientObject));
            const auto b = static_cast<std::size_t>(reinterpret_cast<std::intptr_t>(pairs[k].m_pProxy1->m_clientObject));
            overlapping += crowd.overlap(a, b);
        }
        benchmark::DoNotOptimize(overlapping);
        pairSum += static_cast<double>(overlapping);
        ++steps;
    }
    reportPairs(state, pairSum, steps);
}

// Box2D's own pipeline: moved proxies report new pairs, which are kept until their fat boxes
// part (as its contact manager does), and each kept pair gets the exact test.
class Box2dPairs {
public:
    explicit Box2dPairs(std::size_t n) : partners_(n) {}
    void AddPair(void* a, void* b) {
        auto i = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(a));
        auto j = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(b));
        if (i > j) std::swap(i, j);
        for (std::int32_t p : partners_[static_cast<std::size_t>(i)])
            if (p == j) return;
        partners_[static_cast<std::size_t>(i)].push_back(j);
        pairs_.push_back({i, j});
    }
    // Drops pairs whose fat boxes no longer overlap; counts exact overlaps of the others.
    std::int64_t collide(const b2BroadPhase& broadphase, const std::vector<std::int32_t>& ids, const Crowd& crowd) {
        std::int64_t overlapping = 0;
        for (std::size_t k = 0; k < pairs_.size();) {
            const auto [i, j] = pairs_[k];
            if (!broadphase.TestOverlap(ids[static_cast<std::size_t>(i)], ids[static_cast<std::size_t>(j)])) {
                auto& list = partners_[static_cast<std::size_t>(i)];
                for (std::size_t q = 0; q < list.size(); ++q)
                    if (list[q] == j) {
                        list[q] = list.back();
                        list.pop_back();
                        break;
                    }
                pairs_[k] = pairs_.back();
                pairs_.pop_back();
                continue;
            }
            overlapping += crowd.overlap(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
            ++k;
        }
        return overlapping;
    }

private:
    std::vector<std::vector<std::int32_t>> partners_;
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs_;
};

void box2d(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Crowd crowd(n);
    b2BroadPhase broadphase;
    auto boxOf = [](const bt::Vec3& p) {
        b2AABB box;
        box.lowerBound.Set(p.x - kRadius, p.z - kRadius);
        box.upperBound.Set(p.x + kRadius, p.z + kRadius);
        return box;
    };
    std::vector<std::int32_t> ids;
    for (int i = 0; i < n; ++i)
        ids.push_back(broadphase.CreateProxy(boxOf(crowd.position[static_cast<std::size_t>(i)]),
                                             reinterpret_cast<void*>(static_cast<std::intptr_t>(i))));
    Box2dPairs pairs(static_cast<std::size_t>(n));
    broadphase.UpdatePairs(&pairs);
    double pairSum = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        crowd.advance();
        for (int i = 0; i < n; ++i) {
            const bt::Vec3& v = crowd.velocity[static_cast<std::size_t>(i)];
            broadphase.MoveProxy(ids[static_cast<std::size_t>(i)], boxOf(crowd.position[static_cast<std::size_t>(i)]),
                                 b2Vec2(v.x * kStep, v.z * kStep));
        }
        broadphase.UpdatePairs(&pairs);
        const std::int64_t overlapping = pairs.collide(broadphase, ids, crowd);
        benchmark::DoNotOptimize(overlapping);
        pairSum += static_cast<double>(overlapping);
        ++steps;
    }
    reportPairs(state, pairSum, steps);
}

void oursQuiet(benchmark::State& state) { ours(state, false, false); }
void oursHeard(benchmark::State& state) { ours(state, true, false); }
void oursParented(benchmark::State& state) { ours(state, false, true); }

const bool registered = [] {
    for (auto [name, fn] : {std::pair{"BM_Triggers/ours", &oursQuiet}, std::pair{"BM_Triggers/bullet", &bullet},
                            std::pair{"BM_Triggers/box2d", &box2d}, std::pair{"BM_TriggersHeard/ours", &oursHeard},
                            std::pair{"BM_TriggersParented/ours", &oursParented}})
        benchmark::RegisterBenchmark(name, fn)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond)->Apply([](auto* b) {
            if (const long n = bench::fixedIterations()) b->Iterations(n); // counted under callgrind
        });
    return true;
}();

} // namespace
