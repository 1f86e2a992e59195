#pragma once
// Components: the parts attached to a scene object. Behaviours (Behaviour.h) are components with
// the engine's callbacks; engine services add their own (colliders, agents, renderers...).
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace bt {

class Data;
class SceneObject;
class Transform;
class TypeInfo;

class Component : public Object {
public:
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const { return *transform_; }
    // The registered type (null for an unregistered C++ type).
    const TypeInfo* typeInfo() const;
    // True once destroy() was called on it or its object; it still exists until the frame ends.
    bool isBeingDestroyed() const;
    // True once destroy() was called on this component itself (its object aside).
    bool destroyRequested() const { return destroyPending_; }

    template <class T>
    T* getComponent() const;

    // What the scene dump (`--dump`) shows of this component beyond its type name: a UI label's
    // text, an image's fill... Nothing by default.
    virtual void describe(Data& out) const {}

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class Scene;
    friend class TemplateInstantiator;
    SceneObject* object_ = nullptr;
    // The object's, which it keeps for its life: the per-frame passes over thousands of
    // components reach their placement without a visit to the object.
    Transform* transform_ = nullptr;
    mutable const TypeInfo* type_ = nullptr;
    bool destroyPending_ = false;
};

// Calls an operation by name on a component through the registry. False (with a warning in the
// log) when its type has no such operation or the argument does not fit.
bool callOperation(Component& component, std::string_view op, const OpArg& arg = {});

} // namespace bt
