#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Data.h"
#include "engine/core/JsonCheck.h"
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

// Asks for every cache line of an object a loop will reach shortly (colliders, bodies and their
// objects are scattered over the heap).
template <class T>
void prefetchObject(const T* object) {
    if (!object) return;
    const char* bytes = reinterpret_cast<const char*>(object);
    for (std::size_t offset = 0; offset < sizeof(T); offset += 64) __builtin_prefetch(bytes + offset);
    __builtin_prefetch(bytes + sizeof(T) - 1);
}

} // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), scene_(engine.scene()) {
    engine_.joinPhase(FramePhase::Physics, *this);
    loadSettings();
}

PhysicsWorld::~PhysicsWorld() {
    for (SlotHot& h : hot_)
        if (h.collider) {
            h.collider->world_ = nullptr;
            h.collider->slot_ = Collider::kNoSlot;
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
    for (const auto& [key, value] : physics->members())
        if (key != "comment" && key != "gravity" && key != "ignoreLayerPairs")
            log::warning(std::string(kSettingsName) + ": unknown key physics." + key + " is ignored");
    layers_.load(*physics, kSettingsName);
    if (const Data* g = physics->find("gravity")) {
        auto component = [g](std::size_t i) { return (*g)[i].isNumber() && fitsFloat((*g)[i].asDouble()); };
        if (g->isArray() && g->size() == 3 && component(0) && component(1) && component(2))
            gravity_ = Vec3(static_cast<float>((*g)[0].asDouble()), static_cast<float>((*g)[1].asDouble()),
                            static_cast<float>((*g)[2].asDouble()));
        else
            log::error(std::string(kSettingsName) + ": physics.gravity must be [x, y, z] of finite numbers, got " + g->dump() +
                       "; using (0, -9.81, 0)");
    }
}

// ---- membership ----

void PhysicsWorld::addCollider(Collider& c) {
    if (c.world_ == this && c.slot_ != Collider::kNoSlot) {
        SlotHot& h = hot_[c.slot_];
        if (h.active) return;
        h.active = true;
        slots_[c.slot_].placed = false;
        --inactiveSlots_;
        ++activeColliders_;
        return;
    }
    c.world_ = this;
    c.slot_ = static_cast<std::uint32_t>(slots_.size());
    if (!slots_.empty() && slots_.back().order > c.creationOrder_) slotsOutOfOrder_ = true;
    Slot& s = slots_.emplace_back();
    s.order = c.creationOrder_;
    s.object = &c.object();
    s.transform = &c.object().transform();
    SlotHot& h = hot_.emplace_back();
    h.collider = &c;
    h.active = true;
    ++activeColliders_;
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (c.world_ != this || c.slot_ == Collider::kNoSlot) return;
    SlotHot& h = hot_[c.slot_];
    if (!h.active) return;
    h.active = false;
    ++inactiveSlots_;
    --activeColliders_;
    endContactsOf(c.slot_, true);
    if (!stepping_) deliverPendingExits();
}

void PhysicsWorld::forgetCollider(Collider& c) {
    if (c.slot_ != Collider::kNoSlot) {
        SlotHot& h = hot_[c.slot_];
        if (h.active) {
            // Gone without onDisable: nobody can be told with it any more.
            h.active = false;
            ++inactiveSlots_;
            --activeColliders_;
            endContactsOf(c.slot_, false);
        }
        h.collider = nullptr;
        poolGarbage_ += h.listenerCount;
        h.listenerCount = 0;
        slots_[c.slot_].lastComponent.reset();
        slots_[c.slot_].object = nullptr;
        slots_[c.slot_].transform = nullptr;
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
        findPairs();
        mergeContacts();
        deliverEvents();
    }
    deliverPendingExits();
}

void PhysicsWorld::compactSlots() {
    const bool poolWasteful = poolGarbage_ > 4096 && poolGarbage_ * 2 > listenerPool_.size();
    if (!slotsOutOfOrder_ && !poolWasteful && inactiveSlots_ <= std::max<std::size_t>(32, slots_.size() / 4)) return;
    std::vector<std::uint32_t> order;
    order.reserve(activeColliders_);
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (hot_[i].active && hot_[i].collider) order.push_back(i);
    if (slotsOutOfOrder_)
        std::sort(order.begin(), order.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return slots_[a].order < slots_[b].order; });
    std::vector<std::uint32_t> remap(slots_.size(), kNone);
    std::vector<Slot> kept;
    std::vector<SlotHot> keptHot;
    std::vector<Behaviour*> pool;
    kept.reserve(order.size());
    keptHot.reserve(order.size());
    pool.reserve(listenerPool_.size() - std::min(poolGarbage_, listenerPool_.size()));
    for (std::uint32_t i : order) {
        remap[i] = static_cast<std::uint32_t>(kept.size());
        kept.push_back(std::move(slots_[i]));
        SlotHot h = hot_[i];
        const auto from = listenerPool_.begin() + h.listenerBegin;
        h.listenerBegin = static_cast<std::uint32_t>(pool.size());
        pool.insert(pool.end(), from, from + h.listenerCount);
        h.collider->slot_ = remap[i];
        kept.back().placed = false; // a new id: the broadphase must not take its shape as kept
        keptHot.push_back(h);
    }
    for (SlotHot& h : hot_)
        if (h.collider && !h.active) h.collider->slot_ = Collider::kNoSlot; // disabled, keeps no slot
    slots_ = std::move(kept);
    hot_ = std::move(keptHot);
    listenerPool_ = std::move(pool);
    poolGarbage_ = 0;

    // Surviving slots keep their relative order, so the contacts stay sorted.
    std::size_t n = 0;
    for (const Contact& c : contacts_) {
        if (c.state != ContactState::Touching) continue;
        const std::uint32_t a = remap[pairLow(c.key)];
        const std::uint32_t b = remap[pairHigh(c.key)];
        if (a == kNone || b == kNone) continue;
        contacts_[n++] = {pairKey(a, b), ContactState::Touching, c.told};
    }
    contacts_.resize(n);
    slotsOutOfOrder_ = false;
    inactiveSlots_ = 0;
    indexValid_ = false;
    settledKnown_ = false; // the broadphase's ids are the old slots
}

namespace {

// A body on a parent moves by the world offset taken into its parent's space. The parent's
// inverse is worked out once for the bodies that share it (the fighters of a crowd), and again
// only when the parent's placement changes; its version tells, also when the body that moved was
// the parent or above it.
struct ParentSpace {
    const Transform* parent = nullptr;
    std::uint32_t version = 0;
    Mat4 toLocal{1.0f};

    // Out of the body loop: its matrix would crowd the registers of the common case, a root.
    [[gnu::noinline]] void move(Transform& t, const Transform& of, const Vec3& offset) {
        if (&of != parent || of.version() != version) {
            toLocal = glm::inverse(of.localToWorld());
            parent = &of;
            version = of.version();
        }
        t.setLocalPosition(t.localPosition() + Vec3(toLocal * Vec4(offset, 0.0f)));
    }
};

} // namespace

void PhysicsWorld::moveBodies(float deltaTime) {
    ParentSpace parentSpace;
    constexpr std::size_t kAhead = 6;
    const std::size_t count = bodies_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 2 * kAhead < count) prefetchObject(bodies_[i + 2 * kAhead]);
        if (i + kAhead < count) prefetchObject(&bodies_[i + kAhead]->object());
        Rigidbody* b = bodies_[i];
        if (b->isKinematic_) continue;
        if (b->useGravity_) b->velocity_ += gravity_ * deltaTime;
        const Vec3 d = b->velocity_ * deltaTime;
        if (d.x == 0 && d.y == 0 && d.z == 0) continue;
        Transform& t = b->object().transform();
        if (const SceneObject* parent = b->object().parent()) parentSpace.move(t, parent->transform(), d);
        else t.setLocalPosition(t.localPosition() + d);
    }
}

// Components are only ever appended, and removed only after a destroy request, when the frame
// ends: so the count and the last one tell of any change, and while the scene has had no destroy
// request since they were last made sure of (in a step, `destroyCount`), the count alone does.
// Outside a step (~0u) the scene may be tearing down, which it does not count.
inline bool PhysicsWorld::componentsChanged(Slot& slot, std::uint32_t destroyCount) {
    const auto& components = slot.object->components();
    if (components.size() != slot.componentCount || components.empty()) return true;
    if (destroyCount != ~0u && slot.componentsSeenAt == destroyCount) return false;
    if (slot.lastComponent.get() != components.back().get()) return true;
    slot.componentsSeenAt = destroyCount;
    return false;
}

// While the broadphase's settled ones (mostly the whole track) are as they were, a step places
// and hands over only the others; when one of them is not, or settling is due, every collider.
void PhysicsWorld::placeColliders() {
    ++steps_;
    // Nothing placement does can destroy anything, so one count holds for the whole pass.
    const auto destroyCount = static_cast<std::uint32_t>(scene_.destroyRequests());
    besideSettled_ = settledKnown_ && broadphase_.settledCount() > 0 && layers_.version() == layersSeen_ &&
                     placeSlots<true>(destroyCount) && !broadphase_.settlingDue(proxies_);
    layersSeen_ = layers_.version();
    if (!besideSettled_) placeSlots<false>(destroyCount);
    // Bounds in a pass of their own: reading a shape right after the collider wrote it would
    // wait for the stores to land.
    for (BroadProxy& p : proxies_) {
        Slot& s = slots_[p.id];
        if (s.boundsStale) {
            s.bounds = s.shape.bounds();
            s.boundsStale = false;
        }
        p.bounds = s.bounds;
    }
}

// One that came out different in the step before most likely does again (a body on the move):
// its new shape goes in place, and only once in 32 steps is it compared with the last, to find
// one that stands still though it is set anew every frame.
inline void PhysicsWorld::replace(std::uint32_t i, Collider& c, const Transform& t) {
    Slot& s = slots_[i];
    const std::uint32_t version = t.version(); // placing the shape leaves it as it is
    if (s.placed && version == s.transformVersion && c.shapeVersion_ == s.shapeVersion) return;
    s.transformVersion = version;
    s.shapeVersion = c.shapeVersion_;
    if (s.placed && (s.shapeChangedAt + 1 != steps_ || steps_ % 32 == 0)) {
        WorldShape shape;
        c.computeWorldShape(t, shape);
        if (shape.identical(s.shape)) return;
        s.shape = shape;
    } else {
        c.computeWorldShape(t, s.shape);
    }
    s.placed = true;
    s.boundsStale = true;
    s.shapeChangedAt = steps_;
}

// Whether the collider in slot `i` takes part in this step: not once it is being destroyed.
// The listeners are looked at first, in slot order rather than in the scattered order of pairs,
// also for a collider being destroyed, whose object may still hear its exits.
[[gnu::always_inline]] inline bool PhysicsWorld::takesPart(std::uint32_t i, std::uint32_t destroyCount) {
    SlotHot& h = hot_[i];
    if (componentsChanged(slots_[i], destroyCount)) gatherListeners(i);
    listenedSlots_ += h.listenerCount != 0;
    if (h.aliveAt != destroyCount) {
        if (h.collider->isBeingDestroyed()) return false;
        h.aliveAt = destroyCount;
    }
    return true;
}

// What placement and the broadphase look at, as briefly as can be: most of a track is settled.
// (The layer matrix is looked at once for all, before the pass.)
[[gnu::always_inline]] inline bool PhysicsWorld::settledAsItWas(std::uint32_t i, std::uint32_t destroyCount,
                                                                ParentVersion& memo) {
    SlotHot& h = hot_[i];
    Slot& s = slots_[i];
    if (!h.active || !h.collider) return false; // it left
    Collider& c = *h.collider;
    if (!takesPart(i, destroyCount)) return false;
    if (s.object->layer() != s.layer || c.isTrigger_ != s.trigger) return false;
    const Transform& t = *s.transform;
    if (t.parent() != memo.parent) {
        memo.parent = t.parent();
        memo.version = memo.parent ? memo.parent->version() : 0;
    }
    if (t.ownVersion() + memo.version == s.transformVersion && c.shapeVersion_ == s.shapeVersion) return true;
    replace(i, c, t); // placed again, it may come out the same (a marker set where it was)
    return s.shapeChangedAt != steps_;
}

// Placing again what was placed already this step changes nothing, so a pass that gives up
// half-way leaves all as the full pass after it needs.
template <bool kBesideSettled>
bool PhysicsWorld::placeSlots(std::uint32_t destroyCount) {
    proxies_.clear();
    listenedSlots_ = 0;
    constexpr std::uint32_t kAhead = 6;
    const auto count = static_cast<std::uint32_t>(slots_.size());
    [[maybe_unused]] ParentVersion memo;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The colliders are of several sizes: the first two lines hold what placement reads.
        if (i + kAhead < count && hot_[i + kAhead].collider) {
            __builtin_prefetch(hot_[i + kAhead].collider);
            __builtin_prefetch(reinterpret_cast<const char*>(hot_[i + kAhead].collider) + 64);
        }
        if (i + kAhead < count) prefetchObject(slots_[i + kAhead].object);
        SlotHot& h = hot_[i];
        Slot& s = slots_[i];
        if constexpr (kBesideSettled) {
            if (s.settled) {
                if (!settledAsItWas(i, destroyCount, memo)) return false;
                continue;
            }
        }
        if (!h.active || !h.collider) continue;
        Collider& c = *h.collider;
        SceneObject& object = *s.object;
        if (!takesPart(i, destroyCount)) continue; // gone from this step on, its overlaps end here
        replace(i, c, *s.transform);
        if (h.listenerCount && h.listenersAliveAt != destroyCount) listenersAlive(h); // ahead of delivery
        const int layer = object.layer();
        BroadProxy& p = proxies_.emplace_back(); // filled in place: a copy would reread fresh stores
        p.shape = &s.shape;
        p.owner = &object;
        p.id = i;
        p.layerBit = 1u << layer;
        p.meetMask = layers_.meetMask(layer);
        p.trigger = c.isTrigger_;
        p.keptSteps = steps_ - s.shapeChangedAt; // wraps after years: one change more
    }
    return true;
}

void PhysicsWorld::findPairs() {
    if (besideSettled_) {
        found_ = broadphase_.findPairsBesideSettled(proxies_);
        return;
    }
    found_ = broadphase_.findPairs(proxies_);
    if (settledKnown_ && broadphase_.settlings() == settlingsSeen_) return;
    for (Slot& s : slots_) s.settled = false;
    // With the filters they were settled with: the proxies were made from them this step.
    for (const std::uint32_t id : broadphase_.settledIds()) {
        Slot& s = slots_[id];
        s.settled = true;
        s.layer = s.object->layer();
        s.trigger = hot_[id].collider->isTrigger_;
    }
    settlingsSeen_ = broadphase_.settlings();
    settledKnown_ = true;
}

void PhysicsWorld::mergeContacts() {
    events_.clear();
    // When nobody listens there is nobody to tell: enters are settled here and no events are made.
    if (listenedSlots_ == 0) mergeContacts<true>();
    else mergeContacts<false>();
    contacts_.swap(nextContacts_);
    indexValid_ = false;
}

template <bool kQuiet>
void PhysicsWorld::mergeContacts() {
    const Contact* old = contacts_.data();
    const std::size_t oldCount = contacts_.size();
    const std::uint64_t* found = found_.data();
    const std::size_t newCount = found_.size();
    nextContacts_.resize(newCount);
    Contact* next = nextContacts_.data();
    if constexpr (kQuiet) {
        // Every old contact touching and heard by both sides: whether a pair stays or enters,
        // it comes out the same, so there is nothing to merge.
        if (contactsPlain_) {
            for (std::size_t k = 0; k < newCount; ++k) next[k] = {found[k], ContactState::Touching, kBothTold};
            return;
        }
    }
    bool plain = kQuiet; // quiet enters are plain; stays keep who heard their enter
    std::uint32_t n = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    auto exit = [&](const Contact& c) {
        if constexpr (!kQuiet) events_.push_back({c.key, 0, EventKind::Exit, c.told});
    };
    auto enter = [&](std::uint64_t key) {
        if constexpr (kQuiet) {
            next[n++] = {key, ContactState::Touching, kBothTold};
        } else {
            events_.push_back({key, n, EventKind::Enter, 0});
            next[n++] = {key, ContactState::Entering, 0};
        }
    };
    while (i < oldCount && j < newCount) {
        const Contact& c = old[i];
        if (c.key == found[j] && c.state == ContactState::Touching) { // most pairs: a stay
            if constexpr (!kQuiet) events_.push_back({c.key, n, EventKind::Stay, 0});
            plain &= c.told == kBothTold;
            next[n++] = c;
            ++i;
            ++j;
        } else if (c.state != ContactState::Touching) {
            ++i;
        } else if (c.key < found[j]) {
            exit(c);
            ++i;
        } else {
            enter(found[j++]);
        }
    }
    for (; i < oldCount; ++i)
        if (old[i].state == ContactState::Touching) exit(old[i]);
    for (; j < newCount; ++j) enter(found[j]);
    contactsPlain_ = plain;
}

// During the step the scene's count of destroy requests tells whether anything may have begun
// being destroyed since an object was last asked. (Outside it the scene may be tearing down,
// which it does not count, so there every question is asked in full.)
bool PhysicsWorld::takesPart(std::uint32_t slot) {
    SlotHot& h = hot_[slot];
    if (!h.active || !h.collider) return false;
    if (stepping_ && h.aliveAt == static_cast<std::uint32_t>(scene_.destroyRequests())) return true;
    if (h.collider->isBeingDestroyed()) return false;
    if (stepping_) h.aliveAt = static_cast<std::uint32_t>(scene_.destroyRequests());
    return true;
}

bool PhysicsWorld::listenersAlive(SlotHot& h) {
    if (!stepping_) return false;
    const auto now = static_cast<std::uint32_t>(scene_.destroyRequests());
    if (h.listenersAliveAt == now) return true;
    // They are on the collider's object: once that was seen not being destroyed at this count,
    // only their own destroy requests are left to look at, and there are none when no component
    // was asked to go on its own since they were last seen (the listeners' memory stays unread).
    const bool objectAlive = h.aliveAt == now;
    const auto componentsNow = static_cast<std::uint32_t>(scene_.componentDestroyRequests());
    if (!objectAlive || h.listenersSeenAt != componentsNow) {
        for (std::uint32_t k = 0; k < h.listenerCount; ++k) {
            const Behaviour* b = listenerPool_[h.listenerBegin + k];
            if (objectAlive ? b->destroyRequested() : b->isBeingDestroyed()) return false;
        }
    }
    h.listenersAliveAt = now;
    h.listenersSeenAt = componentsNow;
    return true;
}

bool PhysicsWorld::stillDeliverable(std::uint32_t a, std::uint32_t b, EventKind kind, std::uint32_t contact) {
    if (!hot_[a].collider || !hot_[b].collider) return false;
    if (kind == EventKind::Exit) return true;
    return contacts_[contact].state == ContactState::Touching && takesPart(a) && takesPart(b);
}

void PhysicsWorld::deliverEvents() {
    // Listeners of pairs a little ahead are fetched early: they are scattered in memory.
    constexpr std::size_t kAhead = 8;
    const std::size_t count = events_.size(); // none when nobody listens
    // Until the first callback runs, every collider placed this step still takes part.
    const std::uint64_t callbacksAtStart = callbacks_;
    for (std::size_t e = 0; e < count; ++e) {
        if (e + kAhead < count) {
            const std::uint64_t key = events_[e + kAhead].key;
            for (const std::uint32_t s : {pairLow(key), pairHigh(key)}) {
                const SlotHot& h = hot_[s];
                if (h.listenerCount) __builtin_prefetch(listenerPool_[h.listenerBegin]);
            }
        }
        const Event ev = events_[e];
        const std::uint32_t a = pairLow(ev.key);
        const std::uint32_t b = pairHigh(ev.key);
        if (callbacks_ == callbacksAtStart) {
            // Nothing can have changed: only the bookkeeping, and the calls if anyone listens.
            if (ev.kind == EventKind::Enter) contacts_[ev.contact].state = ContactState::Touching;
            if (hot_[a].listenerCount || hot_[b].listenerCount) deliverPair(a, b, ev.kind, ev.contact, ev.told);
            else if (ev.kind == EventKind::Enter) contacts_[ev.contact].told = kBothTold;
            if (!pendingExits_.empty()) deliverPendingExits();
            continue;
        }
        switch (ev.kind) {
        case EventKind::Enter:
            if (contacts_[ev.contact].state != ContactState::Entering) break;
            if (!takesPart(a) || !takesPart(b)) {
                contacts_[ev.contact].state = ContactState::Dropped;
                break;
            }
            contacts_[ev.contact].state = ContactState::Touching;
            deliverPair(a, b, ev.kind, ev.contact, 0);
            break;
        case EventKind::Stay:
            if (contacts_[ev.contact].state != ContactState::Touching || !takesPart(a) || !takesPart(b)) break;
            deliverPair(a, b, ev.kind, ev.contact, 0);
            break;
        case EventKind::Exit:
            if (hot_[a].collider && hot_[b].collider) deliverPair(a, b, ev.kind, 0, ev.told);
            break;
        }
        if (!pendingExits_.empty()) deliverPendingExits();
    }
}

void PhysicsWorld::gatherListeners(std::uint32_t index) {
    SlotHot& h = hot_[index];
    Slot& slot = slots_[index];
    const auto& components = h.collider->object().components();
    poolGarbage_ += h.listenerCount;
    h.listenerBegin = static_cast<std::uint32_t>(listenerPool_.size());
    h.listenerCount = 0;
    for (const auto& c : components) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && !dynamic_cast<Collider*>(b) && !dynamic_cast<Rigidbody*>(b)) {
            listenerPool_.push_back(b);
            ++h.listenerCount;
        }
    }
    slot.componentCount = components.size();
    slot.lastComponent = Ref<Component>(components.empty() ? nullptr : components.back().get());
    slot.componentsSeenAt = stepping_ ? static_cast<std::uint32_t>(scene_.destroyRequests()) : ~0u;
    h.listenersAliveAt = ~0u;
    h.listenersSeenAt = ~0u;
}

void PhysicsWorld::deliverPair(std::uint32_t a, std::uint32_t b, EventKind kind, std::uint32_t contact,
                               std::uint8_t told) {
    std::uint64_t checkedAt = callbacks_; // the pair was checked just now
    if (kind == EventKind::Exit) {
        if ((told & kLowTold) && !deliver(a, b, kind, contact, checkedAt, 0)) return;
        if (told & kHighTold) deliver(b, a, kind, contact, checkedAt, 0);
        return;
    }
    if (deliver(a, b, kind, contact, checkedAt, kLowTold)) deliver(b, a, kind, contact, checkedAt, kHighTold);
}

bool PhysicsWorld::deliver(std::uint32_t listener, std::uint32_t other, EventKind kind, std::uint32_t contact,
                           std::uint64_t& checkedAt, std::uint8_t side) {
    // In the step placement looked already (once: a behaviour added meanwhile hears from the
    // next step on).
    if (!stepping_ && componentsChanged(slots_[listener], ~0u)) gatherListeners(listener);
    const std::uint32_t count = hot_[listener].listenerCount;
    for (std::uint32_t k = 0; k <= count; ++k) {
        // A callback may destroy, disable or add anything: after one ran, look again.
        if (checkedAt != callbacks_) {
            if (!stillDeliverable(listener, other, kind, contact)) return false;
            checkedAt = callbacks_;
        }
        if (k == 0 && kind == EventKind::Enter) contacts_[contact].told |= side; // this side is being told
        if (k == count) break;
        SlotHot& h = hot_[listener];
        Behaviour* b = listenerPool_[h.listenerBegin + k];
        if (!listenersAlive(h) && b->isBeingDestroyed()) continue;
        Collider& o = *hot_[other].collider;
        ++callbacks_;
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
    return true;
}

// ---- overlaps that end because a collider leaves ----

void PhysicsWorld::buildContactIndex() {
    const std::size_t n = hot_.size();
    indexStart_.assign(n, 0);
    std::size_t total = 0;
    for (const Contact& c : contacts_) {
        if (c.state == ContactState::Dropped) continue;
        ++indexStart_[pairLow(c.key)];
        ++indexStart_[pairHigh(c.key)];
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
        const Contact& c = contacts_[p];
        if (c.state == ContactState::Dropped) continue;
        indexEntries_[indexStart_[pairLow(c.key)]++] = p;
        indexEntries_[indexStart_[pairHigh(c.key)]++] = p;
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
        Contact& c = contacts_[indexEntries_[k]];
        if (c.state == ContactState::Touching && tellBehaviours && c.told)
            pendingExits_.push_back({pairLow(c.key), pairHigh(c.key), c.told});
        c.state = ContactState::Dropped;
        contactsPlain_ = false;
    }
}

void PhysicsWorld::deliverPendingExits() {
    if (deliveringExits_ || pendingExits_.empty()) return;
    deliveringExits_ = true;
    // Exits may cause more exits; they join the end of the list.
    for (std::size_t i = 0; i < pendingExits_.size(); ++i) {
        const PendingExit e = pendingExits_[i];
        if (hot_[e.a].collider && hot_[e.b].collider) deliverPair(e.a, e.b, EventKind::Exit, 0, e.told);
    }
    pendingExits_.clear();
    deliveringExits_ = false;
}

// ---- queries ----

std::size_t PhysicsWorld::contactCount() const {
    return static_cast<std::size_t>(std::count_if(contacts_.begin(), contacts_.end(), [](const Contact& c) {
        return c.state == ContactState::Touching;
    }));
}

bool PhysicsWorld::touching(const Collider& a, const Collider& b) const {
    if (a.world_ != this || b.world_ != this || a.slot_ == Collider::kNoSlot || b.slot_ == Collider::kNoSlot)
        return false;
    const std::uint64_t key = pairKey(a.slot_, b.slot_);
    const auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key,
                                     [](const Contact& c, std::uint64_t k) { return c.key < k; });
    return it != contacts_.end() && it->key == key && it->state == ContactState::Touching;
}

} // namespace bt
