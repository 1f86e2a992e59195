// The floor under BM_March: the same run clip over the same figures, done the plain
// data-oriented way, in flat arrays with nothing else around it.
//
// BM_MarchReference/N  N blue fighters (the parts of prefab/BlueMan, the curves of
//                      animation/man/Run, each fighter at its own point of the clip): every frame
//                      each fighter's root steps forward and sideways as the march moves it, its
//                      pose is sampled from keys turned into quaternions once, and the world
//                      matrix of every part is worked out from its root. BM_March's time over
//                      this one, taken in the same run, is how far the engine is from the floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/Pacing.h"
#include "engine/animation/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/EngineTypes.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

namespace {

using bt::Mat4;
using bt::Quat;
using bt::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

// One figure's parts in parent-before-child order; part 0 is the root.
struct Figure {
    std::vector<int> parent;
    std::vector<Vec3> position;
    std::vector<Quat> rotation;
    std::vector<Vec3> scale;
    std::vector<std::string> path; // relative to the root ("" for the root)
};

void collect(const bt::SceneObject& o, int parent, const std::string& path, Figure& f) {
    const int self = static_cast<int>(f.parent.size());
    f.parent.push_back(parent);
    f.position.push_back(o.transform().localPosition());
    f.rotation.push_back(o.transform().localRotation());
    f.scale.push_back(o.transform().localScale());
    f.path.push_back(path);
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        const bt::SceneObject& c = *o.child(i);
        collect(c, self, path.empty() ? c.name() : path + "/" + c.name(), f);
    }
}

// A curve over one part: key times and values, rotations as quaternions.
struct Track {
    int part = 0;
    bool rotation = false;
    std::vector<float> times;
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
};

struct Reference {
    Figure figure;
    std::vector<Track> tracks;
    float length = 1;
    int parts = 0;
    int count = 0;
    // Per fighter.
    std::vector<Vec3> root;
    std::vector<float> time;
    // Per fighter and part, fighter-major.
    std::vector<Vec3> position;
    std::vector<Quat> rotation;
    std::vector<Vec3> scale;
    std::vector<Mat4> world;
};

std::unique_ptr<Reference> makeReference(int n) {
    bt::log::setConsoleLevel(bt::log::Level::Error);
    bt::templates().clear();
    bt::resources().clearCache();
    bt::registerEngineTypes();
    bt::EngineOptions options;
    options.resourceRoots = {BLUETIDE_ASSETS_DIR};
    bt::Engine engine(options);
    auto ref = std::make_unique<Reference>();
    bt::SceneObject* man = bt::instantiate("prefab/BlueMan");
    auto clip = bt::resources().load<bt::AnimationClip>("animation/man/Run");
    if (!man || !clip) return nullptr;
    collect(*man, -1, "", ref->figure);
    engine.scene().destroyImmediate(man);
    ref->length = clip->length();
    for (const bt::ClipCurve& c : clip->curves()) {
        if (c.property != bt::ClipProperty::Position && c.property != bt::ClipProperty::Rotation) continue;
        const auto at = std::find(ref->figure.path.begin(), ref->figure.path.end(), c.path);
        if (at == ref->figure.path.end()) continue;
        Track t;
        t.part = static_cast<int>(at - ref->figure.path.begin());
        t.rotation = c.property == bt::ClipProperty::Rotation;
        t.times = c.times;
        for (const bt::Vec4& v : c.values) {
            if (t.rotation) t.rotations.push_back(bt::quatFromEuler(Vec3(v)));
            else t.positions.emplace_back(v);
        }
        ref->tracks.push_back(std::move(t));
    }
    ref->parts = static_cast<int>(ref->figure.parent.size());
    ref->count = n;
    const auto total = static_cast<std::size_t>(n) * static_cast<std::size_t>(ref->parts);
    ref->position.resize(total);
    ref->rotation.resize(total);
    ref->scale.resize(total);
    ref->world.resize(total);
    const int perRow = 40;
    for (int i = 0; i < n; ++i) {
        ref->root.emplace_back(0.5f * static_cast<float>(i % perRow) - 10.0f, 0.0f, 0.5f * static_cast<float>(i / perRow));
        ref->time.push_back(std::fmod(0.013f * static_cast<float>(i), ref->length));
        for (int p = 0; p < ref->parts; ++p) {
            const auto k = static_cast<std::size_t>(i * ref->parts + p);
            ref->position[k] = ref->figure.position[static_cast<std::size_t>(p)];
            ref->rotation[k] = ref->figure.rotation[static_cast<std::size_t>(p)];
            ref->scale[k] = ref->figure.scale[static_cast<std::size_t>(p)];
        }
    }
    return ref;
}

// The segment of `times` that holds `t`, and how far along it.
inline std::size_t segment(const std::vector<float>& times, float t, float& f) {
    std::size_t i = 1;
    while (i + 1 < times.size() && times[i] <= t) ++i;
    const float span = times[i] - times[i - 1];
    f = span > 0 ? std::clamp((t - times[i - 1]) / span, 0.0f, 1.0f) : 1.0f;
    return i;
}

void frame(Reference& r, const Vec3& step) {
    const auto parts = static_cast<std::size_t>(r.parts);
    for (int i = 0; i < r.count; ++i) {
        const auto fighter = static_cast<std::size_t>(i);
        r.root[fighter] += step;
        float t = r.time[fighter] + kFrame;
        if (t >= r.length) t -= r.length;
        r.time[fighter] = t;
        const std::size_t base = fighter * parts;
        for (const Track& track : r.tracks) {
            const std::size_t k = base + static_cast<std::size_t>(track.part);
            if (track.times.size() < 2) continue;
            float f = 0;
            const std::size_t s = segment(track.times, t, f);
            if (track.rotation) {
                Quat b = track.rotations[s];
                if (glm::dot(track.rotations[s - 1], b) < 0) b = -b;
                r.rotation[k] = glm::normalize(track.rotations[s - 1] * (1 - f) + b * f);
            } else {
                r.position[k] = glm::mix(track.positions[s - 1], track.positions[s], f);
            }
        }
        r.world[base] = bt::composeTrs(r.root[fighter], r.rotation[base], r.scale[base]);
        for (std::size_t p = 1; p < parts; ++p) {
            const std::size_t k = base + p;
            r.world[k] = r.world[base + static_cast<std::size_t>(r.figure.parent[p])] *
                         bt::composeTrs(r.position[k], r.rotation[k], r.scale[k]);
        }
    }
}

void BM_MarchReference(benchmark::State& state) {
    auto ref = makeReference(static_cast<int>(state.range(0)));
    if (!ref) {
        state.SkipWithError("prefab/BlueMan or animation/man/Run did not load");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        const float side = (n++ / 60) % 2 ? 0.02f : -0.02f;
        frame(*ref, Vec3(side, 0, 0.05f));
        benchmark::DoNotOptimize(ref->world.data());
        benchmark::ClobberMemory();
    }
    state.counters["parts"] = ref->parts;
    state.counters["curves"] = static_cast<double>(ref->tracks.size());
}
BENCHMARK(BM_MarchReference)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Apply(bench::paced<3>);

} // namespace
