#include "engine/scene/Engine.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Task.h"

namespace bt {

namespace {

constexpr std::size_t kManyObjects = 1000;

void releaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

namespace {
Engine* currentEngine = nullptr;
}

Engine::Engine(EngineOptions options)
    : options_(std::move(options)), screenWidth_(options_.screenWidth), screenHeight_(options_.screenHeight) {
    previous_ = currentEngine;
    currentEngine = this;
    scene_ = std::make_unique<Scene>();
    activeTimeline() = Timeline{&clock_, &scheduler_};
    scheduler_.guard = [](const std::function<void()>& fn) { Scene::guarded("a wait or delayed call", nullptr, fn); };
    if (!options_.resourceRoots.empty()) bt::resources().setRoots(options_.resourceRoots);
    bt::random().reseed(options_.seed);
}

Engine::~Engine() {
    // Objects first (their onDestroy may still use services), then pending waits, then services.
    scene_.reset();
    scheduler_ = Scheduler();
    destroyPendingTasks();
    // Services go last made, first destroyed: a later service may use an earlier one. Each is
    // unlisted first, so findService() never hands out one being destroyed.
    while (!ownedServices_.empty()) {
        Service* going = ownedServices_.back().get();
        std::erase_if(services_, [going](const auto& entry) { return entry.second == going; });
        ownedServices_.pop_back();
    }
    currentEngine = previous_;
    if (currentEngine) activeTimeline() = Timeline{&currentEngine->clock_, &currentEngine->scheduler_};
    else activeTimeline() = Timeline{};
}

Engine& Engine::current() {
    if (!currentEngine) throw std::logic_error("no engine is running");
    return *currentEngine;
}

bool Engine::exists() { return currentEngine != nullptr; }

void Engine::setScreenSize(int width, int height) {
    screenWidth_ = width > 0 ? width : 1;
    screenHeight_ = height > 0 ? height : 1;
}

void Engine::joinPhase(FramePhase phase, Service& service) {
    phaseServices_[static_cast<int>(phase)].push_back(&service);
}

void Engine::runFrame(float seconds) {
    activeTimeline() = Timeline{&clock_, &scheduler_};
    clock_.beginFrame(seconds);
    // Taken once: pausing during the frame counts from the next one.
    const bool paused = clock_.paused();
    auto services = [this](FramePhase p) {
        phase_ = p;
        auto& list = phaseServices_[static_cast<int>(p)];
        for (std::size_t i = 0; i < list.size(); ++i) {
            Service* s = list[i];
            Scene::guarded("a frame service", nullptr, [s, p] { s->step(p); });
        }
    };
    services(FramePhase::Input);
    // Input nobody took this frame (no UI in the scene) is dropped, and still recorded.
    input_.take(clock_.frameCount());
    phase_ = FramePhase::Start;
    scene_->runStarts();
    services(FramePhase::Start);
    if (!paused) services(FramePhase::Physics);
    phase_ = FramePhase::Update;
    scene_->runUpdates(paused);
    if (!paused) {
        services(FramePhase::Update);
        phase_ = FramePhase::Waits;
        scheduler_.runDue(clock_.time(), clock_.frameCount());
        services(FramePhase::Waits);
        services(FramePhase::Tweens);
        services(FramePhase::Navigation);
        services(FramePhase::Animation);
    }
    phase_ = FramePhase::LateUpdate;
    scene_->runLateUpdates(paused);
    if (!paused) services(FramePhase::LateUpdate);
    services(FramePhase::Render);
    phase_ = FramePhase::Destroy;
    const std::size_t before = scene_->objectCount();
    scene_->flushDestroyed();
    // A frame that took a whole level away hands the freed memory back to the system, so a game
    // played for hours keeps the size of its largest level, not of its history of allocations.
    if (before > scene_->objectCount() + kManyObjects) releaseFreedMemory();
    services(FramePhase::Destroy);
}

namespace time {
float deltaTime() { return Engine::current().clock().deltaTime(); }
double now() { return Engine::current().clock().time(); }
std::int64_t frameCount() { return Engine::current().clock().frameCount(); }
} // namespace time

} // namespace bt
