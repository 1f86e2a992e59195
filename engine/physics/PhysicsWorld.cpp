#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Data.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

namespace bt {

namespace {

constexpr std::uint32_t kNone = 0xffffffffu;
constexpr const char* kSettingsName = "project settings (project.json)";

const char* callbackName(int kind) {
    static const char* names[] = {"onTriggerEnter", "onTriggerStay", "onTriggerExit"};
    return names[kind];
}

void logCallbackError(int kind, const Behaviour& b, const char* message) {
    const TypeInfo* t = b.typeInfo();
    log::error(std::string("exception in ") + callbackName(kind) + " of " + (t ? t->name() : std::string("behaviour")) +
               " on " + b.object().path() + ": " + message);
}

} // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    engine_.joinPhase(FramePhase::Physics, *this);
    loadSettings();
}

PhysicsWorld::~PhysicsWorld() {
    for (Slot& s : slots_)
        if (s.collider) {
            s.collider->world_ = nullptr;
            s.collider->slot_ = Collider::kNoSlot;
        }
    for (Rigidbody* b : bodies_) {
        b->world_ = nullptr;
        b->index_ = Rigidbody::kNoIndex;
    }
}

void PhysicsWorld::loadSettings() {
    const auto text = engine_.resources().readText("project");
    if (!text) return; // no settings: every layer meets every layer
    std::string error;
    const auto data = Data::parse(*text, &error);
    if (!data) {
        log::error(std::string(kSettingsName) + ": " + error + "; physics uses its defaults");
        return;
    }
    const Data* physics = data->find("physics");
    if (!physics) return;
    if (!physics->isObject()) {
        log::error(std::string(kSettingsName) + ": \"physics\" must be an object; physics uses its defaults");
        return;
    }
    layers_.load(*physics, kSettingsName);
    if (const Data* g = physics->find("gravity")) {
        if (g->isArray() && g->size() == 3 && (*g)[0].isNumber() && (*g)[1].isNumber() && (*g)[2].isNumber())
            gravity_ = Vec3(static_cast<float>((*g)[0].asDouble()), static_cast<float>((*g)[1].asDouble()),
                            static_cast<float>((*g)[2].asDouble()));
        else
            log::error(std::string(kSettingsName) + ": physics.gravity must be [x, y, z], got " + g->dump() +
                       "; using (0, -9.81, 0)");
    }
}

// ---- membership ----

void PhysicsWorld::addCollider(Collider& c) {
    if (c.world_ == this && c.slot_ != Collider::kNoSlot) {
        Slot& s = slots_[c.slot_];
        if (s.active) return;
        s.active = true;
        s.placed = false;
        --inactiveSlots_;
        ++activeColliders_;
        return;
    }
    c.world_ = this;
    c.slot_ = static_cast<std::uint32_t>(slots_.size());
    if (!slots_.empty() && slots_.back().order > c.creationOrder_) slotsOutOfOrder_ = true;
    Slot& s = slots_.emplace_back();
    s.collider = &c;
    s.order = c.creationOrder_;
    s.active = true;
    ++activeColliders_;
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (c.world_ != this || c.slot_ == Collider::kNoSlot) return;
    Slot& s = slots_[c.slot_];
    if (!s.active) return;
    s.active = false;
    ++inactiveSlots_;
    --activeColliders_;
    endContactsOf(c.slot_, true);
    if (!stepping_) deliverPendingExits();
}

void PhysicsWorld::forgetCollider(Collider& c) {
    if (c.slot_ != Collider::kNoSlot) {
        Slot& s = slots_[c.slot_];
        if (s.active) {
            // Gone without onDisable: nobody can be told with it any more.
            s.active = false;
            ++inactiveSlots_;
            --activeColliders_;
            endContactsOf(c.slot_, false);
        }
        s.collider = nullptr;
        s.lastComponent.reset();
        s.listeners.clear();
    }
    c.world_ = nullptr;
    c.slot_ = Collider::kNoSlot;
}

void PhysicsWorld::addBody(Rigidbody& b) {
    if (b.world_ == this && b.index_ != Rigidbody::kNoIndex) return;
    b.world_ = this;
    b.index_ = static_cast<std::uint32_t>(bodies_.size());
    bodies_.push_back(&b);
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    if (b.world_ != this || b.index_ == Rigidbody::kNoIndex) return;
    const std::uint32_t i = b.index_;
    bodies_[i] = bodies_.back();
    bodies_[i]->index_ = i;
    bodies_.pop_back();
    b.index_ = Rigidbody::kNoIndex;
}

// ---- the step ----

void PhysicsWorld::step(FramePhase phase) {
    if (phase == FramePhase::Physics) simulate(engine_.clock().deltaTime());
}

void PhysicsWorld::simulate(float deltaTime) {
    struct SteppingScope {
        bool& flag;
        explicit SteppingScope(bool& f) : flag(f) { flag = true; }
        ~SteppingScope() { flag = false; }
    };
    {
        SteppingScope scope(stepping_);
        compactSlots();
        moveBodies(deltaTime);
        placeColliders();
        broadphase_.findPairs(proxies_, found_);
        mergeContacts();
        deliverEvents();
    }
    deliverPendingExits();
}

void PhysicsWorld::compactSlots() {
    if (!slotsOutOfOrder_ && inactiveSlots_ <= std::max<std::size_t>(32, slots_.size() / 4)) return;
    std::vector<std::uint32_t> order;
    order.reserve(activeColliders_);
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].active && slots_[i].collider) order.push_back(i);
    if (slotsOutOfOrder_)
        std::sort(order.begin(), order.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return slots_[a].order < slots_[b].order; });
    std::vector<std::uint32_t> remap(slots_.size(), kNone);
    std::vector<Slot> kept;
    kept.reserve(order.size());
    for (std::uint32_t i : order) {
        remap[i] = static_cast<std::uint32_t>(kept.size());
        kept.push_back(std::move(slots_[i]));
        kept.back().collider->slot_ = remap[i];
    }
    for (Slot& s : slots_)
        if (s.collider && !s.active) s.collider->slot_ = Collider::kNoSlot; // disabled, keeps no slot
    slots_ = std::move(kept);

    std::size_t n = 0;
    for (std::size_t p = 0; p < contacts_.size(); ++p) {
        if (states_[p] != ContactState::Touching) continue;
        const std::uint32_t a = remap[pairLow(contacts_[p])];
        const std::uint32_t b = remap[pairHigh(contacts_[p])];
        if (a == kNone || b == kNone) continue;
        contacts_[n++] = pairKey(a, b);
    }
    contacts_.resize(n);
    if (!std::is_sorted(contacts_.begin(), contacts_.end())) std::sort(contacts_.begin(), contacts_.end());
    states_.assign(n, ContactState::Touching);
    slotsOutOfOrder_ = false;
    inactiveSlots_ = 0;
    indexValid_ = false;
}

void PhysicsWorld::moveBodies(float deltaTime) {
    for (Rigidbody* b : bodies_) {
        if (b->isKinematic_) continue;
        if (b->useGravity_) b->velocity_ += gravity_ * deltaTime;
        const Vec3 d = b->velocity_ * deltaTime;
        if (d.x == 0 && d.y == 0 && d.z == 0) continue;
        Transform& t = b->transform();
        if (t.parent()) t.setPosition(t.position() + d);
        else t.setLocalPosition(t.localPosition() + d);
    }
}

void PhysicsWorld::placeColliders() {
    proxies_.clear();
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.active || !s.collider) continue;
        Collider& c = *s.collider;
        if (c.isBeingDestroyed()) continue; // gone from this step on: its overlaps end here
        const Transform& t = c.transform();
        if (!s.placed || t.version() != s.transformVersion || c.shapeVersion_ != s.shapeVersion) {
            s.shape = c.computeWorldShape(t.localToWorld());
            s.bounds = s.shape.bounds();
            s.transformVersion = t.version();
            s.shapeVersion = c.shapeVersion_;
            s.placed = true;
        }
        const int layer = c.object().layer();
        BroadProxy& p = proxies_.emplace_back();
        p.bounds = s.bounds;
        p.shape = &s.shape;
        p.owner = &c.object();
        p.id = i;
        p.layerBit = 1u << layer;
        p.meetMask = layers_.meetMask(layer);
        p.trigger = c.isTrigger_;
    }
}

void PhysicsWorld::mergeContacts() {
    nextContacts_.clear();
    nextStates_.clear();
    events_.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    const std::size_t oldCount = contacts_.size();
    const std::size_t newCount = found_.size();
    while (i < oldCount || j < newCount) {
        if (i < oldCount && states_[i] != ContactState::Touching) {
            ++i;
            continue;
        }
        if (j == newCount || (i < oldCount && contacts_[i] < found_[j])) {
            events_.push_back({contacts_[i], 0, EventKind::Exit});
            ++i;
        } else if (i == oldCount || found_[j] < contacts_[i]) {
            events_.push_back({found_[j], static_cast<std::uint32_t>(nextContacts_.size()), EventKind::Enter});
            nextContacts_.push_back(found_[j]);
            nextStates_.push_back(ContactState::Entering);
            ++j;
        } else {
            events_.push_back({found_[j], static_cast<std::uint32_t>(nextContacts_.size()), EventKind::Stay});
            nextContacts_.push_back(found_[j]);
            nextStates_.push_back(ContactState::Touching);
            ++i;
            ++j;
        }
    }
    contacts_.swap(nextContacts_);
    states_.swap(nextStates_);
    indexValid_ = false;
}

bool PhysicsWorld::takesPart(std::uint32_t slot) const {
    const Slot& s = slots_[slot];
    return s.active && s.collider && !s.collider->isBeingDestroyed();
}

bool PhysicsWorld::stillDeliverable(std::uint32_t a, std::uint32_t b, EventKind kind, std::uint32_t contact) const {
    if (!slots_[a].collider || !slots_[b].collider) return false;
    if (kind == EventKind::Exit) return true;
    return states_[contact] == ContactState::Touching && takesPart(a) && takesPart(b);
}

void PhysicsWorld::deliverEvents() {
    for (std::size_t e = 0; e < events_.size(); ++e) {
        const Event ev = events_[e];
        const std::uint32_t a = pairLow(ev.key);
        const std::uint32_t b = pairHigh(ev.key);
        switch (ev.kind) {
        case EventKind::Enter:
            if (states_[ev.contact] != ContactState::Entering) break;
            if (!takesPart(a) || !takesPart(b)) {
                states_[ev.contact] = ContactState::Dropped;
                break;
            }
            states_[ev.contact] = ContactState::Touching;
            deliver(a, b, ev.kind, ev.contact);
            deliver(b, a, ev.kind, ev.contact);
            break;
        case EventKind::Stay:
            if (states_[ev.contact] != ContactState::Touching || !takesPart(a) || !takesPart(b)) break;
            deliver(a, b, ev.kind, ev.contact);
            deliver(b, a, ev.kind, ev.contact);
            break;
        case EventKind::Exit:
            deliver(a, b, ev.kind, 0);
            deliver(b, a, ev.kind, 0);
            break;
        }
        if (!pendingExits_.empty()) deliverPendingExits();
    }
}

void PhysicsWorld::refreshListeners(Slot& slot) {
    const auto& components = slot.collider->object().components();
    Component* last = components.empty() ? nullptr : components.back().get();
    // Components are only ever appended, so the count and the last one tell of any change.
    if (components.size() == slot.componentCount && last && slot.lastComponent.get() == last) return;
    slot.listeners.clear();
    for (const auto& c : components) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && !dynamic_cast<Collider*>(b) && !dynamic_cast<Rigidbody*>(b)) slot.listeners.push_back(b);
    }
    slot.componentCount = components.size();
    slot.lastComponent = Ref<Component>(last);
}

void PhysicsWorld::deliver(std::uint32_t listener, std::uint32_t other, EventKind kind, std::uint32_t contact) {
    if (!stillDeliverable(listener, other, kind, contact)) return;
    refreshListeners(slots_[listener]);
    const std::size_t count = slots_[listener].listeners.size();
    for (std::size_t k = 0; k < count; ++k) {
        // Callbacks may destroy, disable or add anything: look again before each one.
        if (!stillDeliverable(listener, other, kind, contact)) return;
        Behaviour* b = slots_[listener].listeners[k];
        if (b->isBeingDestroyed()) continue;
        Collider& o = *slots_[other].collider;
        try {
            switch (kind) {
            case EventKind::Enter: b->onTriggerEnter(o); break;
            case EventKind::Stay: b->onTriggerStay(o); break;
            case EventKind::Exit: b->onTriggerExit(o); break;
            }
        } catch (const std::exception& ex) {
            logCallbackError(static_cast<int>(kind), *b, ex.what());
        } catch (...) {
            logCallbackError(static_cast<int>(kind), *b, "unknown exception");
        }
    }
}

// ---- overlaps that end because a collider leaves ----

void PhysicsWorld::buildContactIndex() {
    const std::size_t n = slots_.size();
    indexStart_.assign(n, 0);
    std::size_t total = 0;
    for (std::size_t p = 0; p < contacts_.size(); ++p) {
        if (states_[p] == ContactState::Dropped) continue;
        ++indexStart_[pairLow(contacts_[p])];
        ++indexStart_[pairHigh(contacts_[p])];
        total += 2;
    }
    std::uint32_t sum = 0;
    for (std::uint32_t& start : indexStart_) {
        const std::uint32_t count = start;
        start = sum;
        sum += count;
    }
    indexEntries_.resize(total);
    for (std::uint32_t p = 0; p < contacts_.size(); ++p) {
        if (states_[p] == ContactState::Dropped) continue;
        indexEntries_[indexStart_[pairLow(contacts_[p])]++] = p;
        indexEntries_[indexStart_[pairHigh(contacts_[p])]++] = p;
    }
    // Now slot s owns [s ? start[s - 1] : 0, start[s]).
    indexValid_ = true;
}

void PhysicsWorld::endContactsOf(std::uint32_t slot, bool tellBehaviours) {
    if (contacts_.empty()) return;
    if (!indexValid_) buildContactIndex();
    if (slot >= indexStart_.size()) return; // joined after the last step: no contacts yet
    const std::uint32_t begin = slot ? indexStart_[slot - 1] : 0;
    for (std::uint32_t k = begin; k < indexStart_[slot]; ++k) {
        const std::uint32_t p = indexEntries_[k];
        if (states_[p] == ContactState::Touching && tellBehaviours)
            pendingExits_.push_back({pairLow(contacts_[p]), pairHigh(contacts_[p])});
        states_[p] = ContactState::Dropped;
    }
}

void PhysicsWorld::deliverPendingExits() {
    if (deliveringExits_ || pendingExits_.empty()) return;
    deliveringExits_ = true;
    // Exits may cause more exits; they join the end of the list.
    for (std::size_t i = 0; i < pendingExits_.size(); ++i) {
        const PendingExit e = pendingExits_[i];
        deliver(e.a, e.b, EventKind::Exit, 0);
        deliver(e.b, e.a, EventKind::Exit, 0);
    }
    pendingExits_.clear();
    deliveringExits_ = false;
}

// ---- queries ----

std::size_t PhysicsWorld::contactCount() const {
    return static_cast<std::size_t>(std::count(states_.begin(), states_.end(), ContactState::Touching));
}

bool PhysicsWorld::touching(const Collider& a, const Collider& b) const {
    if (a.world_ != this || b.world_ != this || a.slot_ == Collider::kNoSlot || b.slot_ == Collider::kNoSlot)
        return false;
    const std::uint64_t key = pairKey(a.slot_, b.slot_);
    const auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key);
    return it != contacts_.end() && *it == key && states_[static_cast<std::size_t>(it - contacts_.begin())] ==
                                                      ContactState::Touching;
}

} // namespace bt
