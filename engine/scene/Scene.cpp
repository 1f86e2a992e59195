/*
 * Owns the object tree and turns changes of its state into behaviour callbacks. Placing or
 * activating a tree leads through onActivated() to deliverEnableState(), which queues a behaviour
 * for its start; runStarts() then moves it into the two per-frame call lists. Destroy requests
 * wait in their own lists until flushDestroyed() runs the last callbacks and frees the targets.
 * The start queue and call lists hold raw pointers, so forget() must clear a behaviour's entries
 * before it is freed.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"

namespace bt {

// With no component the text stops at the callback's name, as in "exception in a frame service: "
// plus the message. The text and the count are static, so they outlast any one scene.
void Scene::logCallbackException(const char* what, const Component* where, const char* message) {
    std::string place = std::string("exception in ") + what;
    if (where) {
        const TypeInfo* t = where->typeInfo();
        place += " of " + (t ? t->name() : std::string("a component")) + " on " + where->object().path();
    }
    lastFault_ = place + ": " + message;
    ++faults_;
    log::error(lastFault_);
}


Scene::Scene() = default;

Scene::~Scene() {
    tearingDown_ = true;
    // Every object goes, with its callbacks, roots last to first.
    while (!roots_.empty()) {
        SceneObject* r = roots_.back().get();
        tearDown(*r);
        roots_.pop_back();
    }
}

std::unique_ptr<SceneObject> Scene::makeDetached(std::string name) {
    return std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
}

SceneObject* Scene::createObject(std::string name, SceneObject* parent) {
    auto obj = makeDetached(std::move(name));
    SceneObject* raw = obj.get();
    adopt(std::move(obj), parent);
    return raw;
}

// Links the tree and marks it placed before any callback runs, so awake() already sees its parent
// and its place in the scene. Under an inactive parent nothing is called yet; that waits for a
// later activation.
void Scene::adopt(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    SceneObject* raw = object.get();
    raw->linkParent(parent);
    auto& list = parent ? parent->children_ : roots_;
    list.push_back(std::move(object));
    // Mark the tree as placed; awake/onEnable follow for its active part.
    auto place = [](auto& fn, SceneObject& o) -> void {
        o.inScene_ = true;
        for (auto& c : o.children_) fn(fn, *c);
    };
    place(place, *raw);
    raw->transform_->markDirty();
    if (raw->activeSelf_ && (!parent || parent->activeInHierarchy_)) onActivated(*raw);
}

// The caller makes sure the parent is active, as only the object's own switch is checked here. An
// object's behaviours are handled before its children.
void Scene::onActivated(SceneObject& object) {
    if (!object.activeSelf_) return;
    object.activeInHierarchy_ = true;
    // Callbacks may add components or children: walk by index and re-check.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(object.components_[i].get());
        if (!b) continue;
        if (!b->awoken_) {
            // Set before the call, so that awake() switching its own object off and on again does
            // not run it a second time.
            b->awoken_ = true;
            guarded("awake", b, [&] { b->awake(); });
            if (!object.activeInHierarchy_) return; // awake deactivated its own object
        }
        deliverEnableState(*b);
        if (!object.activeInHierarchy_) return;
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        SceneObject& c = *object.children_[i];
        // A callback may have activated this child already, or deactivated the parent; both are
        // checked again for each child.
        if (c.activeSelf_ && !c.activeInHierarchy_ && object.activeInHierarchy_) onActivated(c);
    }
}

void Scene::onDeactivated(SceneObject& object) {
    if (!object.activeInHierarchy_) return;
    // Cleared before the callbacks, because deliverEnableState() reads it to decide that onDisable
    // is due.
    object.activeInHierarchy_ = false;
    for (std::size_t i = 0; i < object.components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(object.components_[i].get())) deliverEnableState(*b);
    for (std::size_t i = 0; i < object.children_.size(); ++i) onDeactivated(*object.children_[i]);
}

void Scene::behaviourAttached(Behaviour& b) {
    SceneObject& o = b.object();
    // Nothing is lost by returning here: onActivated() wakes the behaviour when its object becomes
    // active in the scene.
    if (!o.inScene_ || !o.activeInHierarchy_) return;
    b.awoken_ = true;
    guarded("awake", &b, [&] { b.awake(); });
    deliverEnableState(b);
}

void Scene::behaviourStateChanged(Behaviour& b) {
    // Before awake the switch is merely stored, and onActivated() takes it into account right
    // after awake().
    if (b.awoken_) deliverEnableState(b);
}

// Compares the wanted state with the last one delivered, so onEnable and onDisable strictly
// alternate however often the switches change. The new state is recorded before the callback: if
// onEnable() disables its own behaviour, the nested call sees true against false and delivers
// onDisable.
void Scene::deliverEnableState(Behaviour& b) {
    const bool should = b.enabled_ && b.object().activeInHierarchy_ && !b.destroyPending_;
    if (should == b.enableDelivered_) return;
    b.enableDelivered_ = should;
    if (should) {
        // A behaviour disabled before its start keeps its queue entry, so enabling it again must
        // not add another.
        if (!b.started_ && !b.inStartQueue_) {
            b.inStartQueue_ = true;
            b.startSlot_ = startQueue_.size();
            startQueue_.push_back(&b);
        }
        guarded("onEnable", &b, [&] { b.onEnable(); });
    } else {
        guarded("onDisable", &b, [&] { b.onDisable(); });
    }
}

void Scene::runStarts() {
    // Behaviours made during a start are started in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        // A disabled behaviour stays in the queue and is looked at again next frame.
        if (!b || b->started_ || !b->enableDelivered_) continue;
        b->started_ = true;
        b->inStartQueue_ = false;
        startQueue_[i] = nullptr;
        // Joins the lists before start() runs: once started_ is set, forget() looks for the
        // behaviour there, even if start() itself gets it destroyed.
        updates_.add(*b);
        lateUpdates_.add(*b);
        guarded("start", b, [&] { b->start(); });
    }
    // Keep the ones waiting to be enabled, with their new slots.
    std::size_t kept = 0;
    // For example, a queue of null, A, null, B becomes A, B with slots 0 and 1.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        if (!b) continue;
        b->startSlot_ = kept;
        startQueue_[kept++] = b;
    }
    startQueue_.resize(kept);
}

void Scene::CallList::add(Behaviour& b) {
    b.*slot = items.size();
    items.push_back(&b);
}

void Scene::CallList::remove(Behaviour& b) {
    const std::size_t i = b.*slot;
    // The slot still holds its number after a removal, so the entry itself is compared; a second
    // removal then changes nothing and is not counted.
    if (i < items.size() && items[i] == &b) {
        items[i] = nullptr;
        ++removed;
    }
}

void Scene::CallList::compact() {
    // Compacts only with more than 64 holes that make up over a quarter of the list: 65 holes
    // among 260 entries stay (65 * 4 = 260), among 259 they go.
    if (removed <= 64 || removed * 4 <= items.size()) return;
    std::size_t kept = 0;
    for (Behaviour* b : items) {
        if (!b) continue;
        b->*slot = kept;
        items[kept++] = b;
    }
    items.resize(kept);
    removed = 0;
}

void Scene::runCallList(CallList& list, bool Behaviour::*wants, void (Behaviour::*call)(), const char* what, bool paused) {
    // The length is fixed up front, so entries added during the pass wait for the next one.
    // Removal leaves a null instead of shifting, which keeps the index valid while callbacks run.
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = list.items[i];
        if (!b) continue;
        // The base update() and lateUpdate() clear this flag, so a behaviour without an override
        // is called once and dropped when the list next reaches it.
        if (!(b->*wants)) {
            list.remove(*b);
            continue;
        }
        if (!b->enableDelivered_) continue;
        if (paused && !b->runsWhilePaused()) continue;
        guarded(what, b, [&] { (b->*call)(); });
    }
}

void Scene::runUpdates(bool paused) { runCallList(updates_, &Behaviour::wantsUpdate_, &Behaviour::update, "update", paused); }

void Scene::runLateUpdates(bool paused) {
    runCallList(lateUpdates_, &Behaviour::wantsLateUpdate_, &Behaviour::lateUpdate, "lateUpdate", paused);
}

void Scene::forget(Behaviour& b) {
    if (b.inStartQueue_ && b.startSlot_ < startQueue_.size() && startQueue_[b.startSlot_] == &b) {
        startQueue_[b.startSlot_] = nullptr;
        b.inStartQueue_ = false;
    }
    if (b.started_) {
        updates_.remove(b);
        lateUpdates_.remove(b);
    }
}

void Scene::destroy(SceneObject* object) {
    // A repeated request is ignored, so the target is queued and counted once.
    if (!object || object->destroyPending_) return;
    object->destroyPending_ = true;
    ++destroyRequests_;
    destroyObjects_.emplace_back(object);
}

void Scene::destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    ++destroyRequests_;
    ++componentDestroyRequests_;
    destroyComponents_.emplace_back(component);
}

// Runs the final callbacks for a subtree, parent before children, but frees nothing; the caller
// erases the object afterwards. onDisable goes only to behaviours whose onEnable ran, and
// onDestroy only to those that were awoken.
void Scene::tearDown(SceneObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(object.components_[i].get());
        if (!b) continue;
        b->destroyPending_ = true;
        if (b->enableDelivered_) {
            b->enableDelivered_ = false;
            guarded("onDisable", b, [&] { b->onDisable(); });
        }
        if (b->awoken_) guarded("onDestroy", b, [&] { b->onDestroy(); });
        forget(*b);
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) tearDown(*object.children_[i]);
}

// Does not return early on destroyPending_, because flushDestroyed() passes in objects that
// destroy() has already marked.
void Scene::destroyImmediate(SceneObject* object) {
    if (!object) return;
    object->destroyPending_ = true;
    ++destroyRequests_;
    tearDown(*object);
    auto& list = object->parent_ ? object->parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [object](const auto& p) { return p.get() == object; });
    // Erasing the owning pointer frees the object with its whole subtree, so `object` must not be
    // used after this.
    if (it != list.end()) list.erase(it);
}

void Scene::flushDestroyed() {
    // Callbacks may request more destruction, which lands in the emptied member lists and is
    // handled by another round in the same frame.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : components) {
            Component* c = ref.get();
            // The target may have been freed since the request, for instance by destroyImmediate()
            // on its object.
            if (!c) continue;
            SceneObject& owner = c->object();
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                if (b->enableDelivered_) {
                    b->enableDelivered_ = false;
                    guarded("onDisable", b, [&] { b->onDisable(); });
                }
                if (b->awoken_) guarded("onDestroy", b, [&] { b->onDestroy(); });
                forget(*b);
            }
            auto& list = owner.components_;
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& ref : objects)
            if (SceneObject* o = ref.get()) destroyImmediate(o);
    }
    // Compact the call lists now and then, keeping their order.
    updates_.compact();
    lateUpdates_.compact();
}

// Splits at the first slash: "Main/UI/Game" gives the root "Main" and the rest "UI/Game". Without
// a slash the picked root is the answer.
SceneObject* Scene::find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    SceneObject* picked = SceneObject::pick(roots_, rootName);
    if (!picked) return nullptr;
    if (slash == std::string_view::npos) return picked;
    if (SceneObject* found = picked->find(rest)) return found;
    // Roots that share a name are searched in turn when the path does not say which.
    if (picked->name_ != rootName) return nullptr;
    for (const auto& r : roots_) {
        if (r.get() == picked || r->name_ != rootName) continue;
        if (SceneObject* found = r->find(rest)) return found;
    }
    return nullptr;
}

void Scene::forEachObject(const std::function<void(SceneObject&)>& fn, bool includeInactive) const {
    auto walk = [&](auto& self, SceneObject& o) -> void {
        // Skipping an inactive object skips its subtree too, since nothing below it can be active
        // in the hierarchy.
        if (!includeInactive && !o.activeInHierarchy_) return;
        fn(o);
        for (std::size_t i = 0; i < o.children_.size(); ++i) self(self, *o.children_[i]);
    };
    for (std::size_t i = 0; i < roots_.size(); ++i) walk(walk, *roots_[i]);
}

} // namespace bt
