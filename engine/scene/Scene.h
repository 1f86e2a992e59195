#pragma once
// The scene: owns every object, runs the behaviour callbacks of the frame, and destroys what was
// destroyed at the end of the frame.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

namespace bt {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new active object (a root, or a child of `parent`).
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);

    // Destruction takes effect at the end of the frame; until then the object still exists.
    void destroy(SceneObject* object);
    void destroy(Component* component);
    // Destroys now, with the callbacks (tests and shutdown).
    void destroyImmediate(SceneObject* object);
    // Counts the requests above: while it stays the same, nothing has begun being destroyed, so
    // hot loops (the physics step) need not ask every object again.
    std::uint64_t destroyRequests() const { return destroyRequests_; }
    // Of those, the requests to destroy one component without its object: while it stays the
    // same, no component has begun being destroyed on its own.
    std::uint64_t componentDestroyRequests() const { return componentDestroyRequests_; }

    std::size_t rootCount() const { return roots_.size(); }
    SceneObject* root(std::size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
    // The object at a path from a root: "Main/UI/Game". Null when there is none.
    SceneObject* find(std::string_view path) const;
    // Every object, depth-first, roots in order.
    void forEachObject(const std::function<void(SceneObject&)>& fn, bool includeInactive = true) const;
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        for (const auto& r : roots_)
            if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    std::size_t objectCount() const { return objectCount_; }

    // Frame phases (the engine calls these in order).
    void runStarts();
    // While `paused`, only behaviours that run while paused are updated.
    void runUpdates(bool paused = false);
    void runLateUpdates(bool paused = false);
    void flushDestroyed();

    // Runs a callback as a frame boundary: an exception becomes an error in the log (naming
    // `what` and the component it ran for, when there is one) and the caller goes on.
    // While it runs, `where` is the running component (runningComponent()).
    template <class Fn>
    static void guarded(const char* what, const Component* where, Fn&& fn) {
        const Component* outer = running_;
        if (where) running_ = where;
        try {
            fn();
        } catch (const std::exception& e) {
            logCallbackException(what, where, e.what());
        } catch (...) {
            logCallbackException(what, where, "unknown exception");
        }
        running_ = outer;
    }
    // The component whose callback is running (innermost guarded() call that named one), or null
    // (waits, delayed calls and host answers name none). Templates use it to refuse cycles.
    static const Component* runningComponent() { return running_; }
    static void logCallbackException(const char* what, const Component* where, const char* message);
    // Exceptions that reached a callback boundary since start-up, and the log text of the
    // latest: part of the game stopped there (a level or panel that could not be built), which
    // the player is shown.
    static std::uint64_t faultCount() { return faults_; }
    static const std::string& lastFault() { return lastFault_; }

private:
    friend class SceneObject;
    friend class Behaviour;
    friend class TemplateInstantiator;

    // Places an assembled tree in the scene and runs awake/onEnable for its active part.
    void adopt(std::unique_ptr<SceneObject> object, SceneObject* parent);
    std::unique_ptr<SceneObject> makeDetached(std::string name);
    void onActivated(SceneObject& object);   // awake/onEnable for a newly active subtree
    void onDeactivated(SceneObject& object); // onDisable for a newly inactive subtree
    void behaviourAttached(Behaviour& b);
    void behaviourStateChanged(Behaviour& b);
    void deliverEnableState(Behaviour& b);
    void forget(Behaviour& b);
    void tearDown(SceneObject& object);

    static inline const Component* running_ = nullptr;
    static inline std::uint64_t faults_ = 0;
    static inline std::string lastFault_;

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Behaviour*> startQueue_;
    // Started behaviours in start order, one list per frame callback; null where one was removed.
    // A behaviour that does not override the callback leaves that list at its first call, so
    // the frame walks only the behaviours with something to do.
    struct CallList {
        std::vector<Behaviour*> items;
        std::size_t removed = 0;
        std::size_t Behaviour::*slot;
        void add(Behaviour& b);
        void remove(Behaviour& b);
        void compact();
    };
    // Calls `call` on each started, enabled behaviour of `list` that still `wants` it (one that
    // stopped wanting it leaves the list).
    void runCallList(CallList& list, bool Behaviour::*wants, void (Behaviour::*call)(), const char* what, bool paused);
    CallList updates_{{}, 0, &Behaviour::updateSlot_};
    CallList lateUpdates_{{}, 0, &Behaviour::lateUpdateSlot_};
    std::vector<Ref<SceneObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::size_t objectCount_ = 0;
    std::uint64_t destroyRequests_ = 0;
    std::uint64_t componentDestroyRequests_ = 0;
    bool tearingDown_ = false;
};

} // namespace bt
