#pragma once
// The engine: one scene, the clock, the scheduler of waits and delayed calls, the input queue,
// and the services (physics, navigation, tweens, ...) that take part in each frame.
//
// One frame: input, start, physics, update, waits and delayed calls, tweens, navigation,
// animation, late update, render, destruction.
//
// Paused (setPaused), a frame runs only input, start, render and destruction, and the update
// and late update of behaviours that run while paused: game time, waits, delayed calls, tweens,
// physics, navigation, animation and particles all stand still, while the UI still answers.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/scene/Scene.h"

namespace bt {

enum class FramePhase { Input, Start, Physics, Update, Waits, Tweens, Navigation, Animation, LateUpdate, Render, Destroy };
inline constexpr int kFramePhaseCount = 11;

class Engine;

// A service lives as long as the engine and takes part in the phases it asks for. Each step is
// one frame boundary: an exception ends that service's step for the frame, so a service that
// calls game code per object (callbacks, setters) guards each call itself (Scene::guarded).
class Service {
public:
    virtual ~Service() = default;
    virtual void step(FramePhase phase) {}
};

struct EngineOptions {
    bool headless = true;
    std::uint64_t seed = 1;
    std::vector<std::filesystem::path> resourceRoots; // searched in order
    std::filesystem::path dataDir;                    // persistent data folder
    int screenWidth = 720;
    int screenHeight = 1280;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine (the most recently created one still alive).
    static Engine& current();
    static bool exists();

    const EngineOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }
    Scene& scene() { return *scene_; }
    Clock& clock() { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    InputQueue& input() { return input_; }
    Resources& resources() { return bt::resources(); }
    Random& random() { return bt::random(); }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height);

    // The service of type S, created on first use as S(Engine&).
    template <class S>
    S& service() {
        auto it = services_.find(typeid(S));
        if (it != services_.end()) return static_cast<S&>(*it->second);
        auto s = std::make_unique<S>(*this);
        S& ref = *s;
        services_.emplace(typeid(S), &ref);
        ownedServices_.push_back(std::move(s));
        return ref;
    }
    template <class S>
    S* findService() const {
        auto it = services_.find(typeid(S));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second);
    }
    // A service's step(phase) runs in `phase` of every frame, in the order services asked.
    void joinPhase(FramePhase phase, Service& service);

    // Runs one frame of `seconds` (headless runs use exactly 1 / target frame rate).
    void runFrame(float seconds);
    void runFrame() { runFrame(clock_.fixedFrameTime()); }
    FramePhase phase() const { return phase_; }

    // Game time stops (or goes on) from the next frame; see the top of this file.
    void setPaused(bool paused) { clock_.setPaused(paused); }
    bool paused() const { return clock_.paused(); }

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

private:
    EngineOptions options_;
    Clock clock_;
    Scheduler scheduler_;
    InputQueue input_;
    std::unique_ptr<Scene> scene_;
    std::unordered_map<std::type_index, Service*> services_;
    std::vector<std::unique_ptr<Service>> ownedServices_; // in creation order

    std::vector<Service*> phaseServices_[kFramePhaseCount];
    FramePhase phase_ = FramePhase::Input;
    int screenWidth_;
    int screenHeight_;
    bool quit_ = false;
    Engine* previous_ = nullptr;
};

// Shortcuts for game code.
namespace time {
float deltaTime();
double now();
std::int64_t frameCount();
} // namespace time

} // namespace bt
