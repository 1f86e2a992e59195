#pragma once
// Scene objects: a name, a layer (0..31), an active flag, ordered children, a transform and
// components. A parent owns its children; the scene owns the roots.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace bt {

class Scene;
class TypeInfo;
struct TemplateOrigin;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    Scene& scene() const { return scene_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void setLayer(int layer);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool isBeingDestroyed() const;

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject* child(std::size_t index) const;
    // The descendant at a relative path of names ("Panel/Start"), or null. A segment "Cell#2"
    // is the second child named "Cell" (see uniquePath).
    SceneObject* find(std::string_view path) const;
    // The path from the root: "Main/UI/Game".
    std::string path() const;
    // The path that names this object alone: a segment gets "#K" when it is the K-th sibling of
    // its name (K of 2 or more), or when the name itself ends in '#' and digits ("#1" then).
    // find() and Scene::find() take it back.
    std::string uniquePath() const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    // Re-parents (null: becomes a root). keepWorld keeps the world placement; otherwise the
    // local placement stays and the world one follows the new parent.
    void setParent(SceneObject* parent, bool keepWorld = true);
    bool isChildOf(const SceneObject& ancestor) const;

    // Components.
    template <class T>
    T* addComponent() {
        auto* c = new T();
        attach(c);
        return c;
    }
    Component* addComponent(const TypeInfo& type);
    Component* getComponent(const TypeInfo& type) const;
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Searches this object, then its descendants depth-first in child order. Inactive objects
    // are skipped unless includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visit(includeInactive, [&](const SceneObject& o) {
            found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visit(includeInactive, [&](const SceneObject& o) {
            for (const auto& c : o.components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            return true;
        });
        return out;
    }
    // Searches this object, then its parents up to the root.
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The template this object and its part of the tree were made from (Template.h): set on the
    // root of each template instance, nested ones included; null elsewhere.
    const std::shared_ptr<const TemplateOrigin>& templateOrigin() const { return origin_; }

private:
    friend class Scene;
    friend class Transform;
    friend class TemplateInstantiator;
    SceneObject(Scene& scene, std::string name);

    void attach(Component* c);
    // Sets the parent here and in the transform, which keeps its own link up for its walks.
    void linkParent(SceneObject* parent) {
        parent_ = parent;
        transform_->parent_ = parent ? parent->transform_.get() : nullptr;
        if (parent) parent->transform_->childLinked();
    }
    std::string uniqueSegment() const;
    // The entry of `list` that one path segment names, or null.
    static SceneObject* pick(const std::vector<std::unique_ptr<SceneObject>>& list, std::string_view segment);
    // Depth-first pre-order walk; fn returns false to stop.
    template <class Fn>
    bool visit(bool includeInactive, Fn&& fn) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!fn(*this)) return false;
        for (const auto& c : children_)
            if (!c->visit(includeInactive, fn)) return false;
        return true;
    }
    void refreshActive(bool parentActive);

    Scene& scene_;
    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // true once placed in the scene under active parents
    bool destroyPending_ = false;
    bool inScene_ = false;           // false while a template instance is being assembled
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<const TemplateOrigin> origin_;
    // In the transform store, not in the object (Transform.h): a pass over poses stays in order.
    const std::unique_ptr<Transform> transform_;
};

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

} // namespace bt
