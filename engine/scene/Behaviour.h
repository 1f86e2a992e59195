#pragma once
// Behaviours: components with an enabled switch and the engine's callbacks.
//
// Order: awake (at once, when an active object is created or instantiated, or when it first
// becomes active), onEnable, then start before the first update (after whatever ran in the frame
// it was created in), update and lateUpdate every frame while active and enabled, onDisable,
// and onDestroy when the object or the component is destroyed (at the end of the frame).
// An exception thrown by any callback is logged as an error and the frame goes on.
#include <string>
#include <string_view>

#include "engine/core/Registry.h"
#include "engine/scene/Component.h"
#include "engine/scene/PointerEvent.h"

namespace bt {

class Collider;

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() { wantsUpdate_ = false; }
    virtual void lateUpdate() { wantsLateUpdate_ = false; }
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Delivered by the physics step to every behaviour on both objects.
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}

    // Pointer routing: the UI sends press, drag and release to the nearest object up the
    // hierarchy from the pressed target that has a behaviour answering true here.
    virtual bool handlesPointer() const { return false; }
    virtual void onPointerDown(const PointerEvent& e) {}
    virtual void onPointerDrag(const PointerEvent& e) {}
    virtual void onPointerUp(const PointerEvent& e) {}

    // While the engine is paused only behaviours answering true here get update and
    // lateUpdate (a pause menu's own key watch); starts and pointer callbacks run for all.
    virtual bool runsWhilePaused() const { return false; }

    // Clip animation sets named properties of components ("color", "alpha", "anchoredPosition"
    // of UI parts...). Answers false when the behaviour has no such property.
    virtual bool setAnimatedProperty(std::string_view property, const Vec4& value) { return false; }

    // Calls this behaviour's operation `op` (by its registered name) after `seconds` of scaled
    // time, unless the behaviour is gone by then.
    void invoke(std::string_view op, float seconds);

    bool hasStarted() const { return started_; }

private:
    friend class Scene;
    friend class SceneObject;
    friend class TemplateInstantiator;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableDelivered_ = false; // onEnable ran and onDisable has not yet
    bool wantsUpdate_ = true;
    bool wantsLateUpdate_ = true;
    bool inStartQueue_ = false;
    std::size_t startSlot_ = 0;
    std::size_t updateSlot_ = 0;
    std::size_t lateUpdateSlot_ = 0;
};

} // namespace bt
