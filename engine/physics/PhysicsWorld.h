#pragma once
// The physics step (engine.service<PhysicsWorld>(), in the Physics phase of every frame).
//
// Each step:
//   1. bodies move: a Rigidbody's object by velocity * deltaTime (gravity first, if it asks);
//   2. every collider taking part (enabled, object active) is placed from its transform as it is
//      now, so moves made by code, tweens or navigation since the last step are seen here;
//   3. overlapping pairs are found: at least one of the two is a trigger, their layers meet in
//      the layer matrix (project settings, "physics" section) and they are on two objects;
//   4. every behaviour on both objects hears about each pair, with the other collider:
//      onTriggerEnter in the first step of an overlap, onTriggerStay in every later one,
//      onTriggerExit in the step they part.
// A collider that stops taking part (disabled, object deactivated, destroyed) ends its overlaps
// at once: onTriggerExit goes to both sides while it still exists (during the step, right after
// the callback that caused it). Behaviours hear trigger messages whether enabled or not; ones
// being destroyed hear nothing more.
//
// Order: pairs are delivered in the creation order of their colliders (older collider first,
// then the other), the older collider's object first within a pair. So two bodies entering one
// gate in the same step reach it one after the other, always in the same order. Before every
// single callback both colliders are checked again: one destroyed, disabled or deactivated by an
// earlier callback is not reported again.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/ScratchVector.h"
#include "engine/physics/WorldShape.h"
#include "engine/scene/Engine.h"

namespace bt {

class Behaviour;
class Collider;
class Component;
class Rigidbody;
class SceneObject;

class PhysicsWorld : public Service {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    void step(FramePhase phase) override;
    // One step of `deltaTime` seconds (the Physics phase runs it with the frame's scaled time).
    void simulate(float deltaTime);

    LayerMatrix& layers() { return layers_; }
    const LayerMatrix& layers() const { return layers_; }
    const Vec3& gravity() const { return gravity_; }
    void setGravity(const Vec3& gravity) { gravity_ = gravity; }

    // Colliders taking part now, bodies moved each step, pairs overlapping after the last step.
    std::size_t colliderCount() const { return activeColliders_; }
    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t contactCount() const;
    // Whether the two were overlapping (entered and not yet exited).
    bool touching(const Collider& a, const Collider& b) const;
    const Broadphase& broadphase() const { return broadphase_; }

private:
    friend class Collider;
    friend class Rigidbody;

    enum class ContactState : std::uint8_t { Entering, Touching, Dropped };
    enum class EventKind : std::uint8_t { Enter, Stay, Exit };
    // Which sides of a pair heard its enter: only they hear its exit.
    static constexpr std::uint8_t kLowTold = 1, kHighTold = 2, kBothTold = 3;
    struct Contact {
        std::uint64_t key; // pairKey of the two slots
        ContactState state;
        std::uint8_t told; // the sides that heard the enter
    };
    struct Event {
        std::uint64_t key;
        std::uint32_t contact; // index in contacts_ (enter, stay)
        EventKind kind;
        std::uint8_t told;     // exit: the sides that heard the enter
    };
    // What the delivery loop reads for every pair, kept small and together.
    struct SlotHot {
        Collider* collider = nullptr; // null once destroyed
        std::uint32_t listenerBegin = 0; // range in listenerPool_
        std::uint32_t listenerCount = 0;
        // Within a step: the scene's destroy count at which the collider and its listeners were
        // last seen not being destroyed.
        std::uint32_t aliveAt = ~0u;
        std::uint32_t listenersAliveAt = ~0u;
        // The scene's count of components asked to go on their own when the listeners were last
        // seen not being destroyed.
        std::uint32_t listenersSeenAt = ~0u;
        bool active = false; // taking part
    };
    struct Slot {
        // What a step looks at for a settled collider comes first.
        SceneObject* object = nullptr; // the collider's, for good: read ahead of the collider
        const Transform* transform = nullptr; // the object's, for good
        std::uint32_t transformVersion = 0;
        std::uint32_t shapeVersion = 0;
        std::uint32_t shapeChangedAt = 0; // the step its shape last came out different
        // A settled one's filters when it was settled (the layer matrix: see layersSeen_).
        std::int32_t layer = 0;
        bool trigger = false;
        bool placed = false; // shape is up to date with the versions above
        bool boundsStale = false;
        bool settled = false; // among the broadphase's settled ones (while settledKnown_)
        // What tells that the object's components changed since the listeners were gathered; and
        // the scene's destroy count when that was last made sure of (~0u: not in a step).
        std::uint32_t componentsSeenAt = ~0u;
        std::size_t componentCount = 0;
        Ref<Component> lastComponent;
        std::uint64_t order = 0;
        WorldShape shape;
        Aabb bounds;
    };

    void loadSettings();
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void forgetCollider(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);

    void compactSlots();
    void moveBodies(float deltaTime);
    void placeColliders();
    // Places the colliders into proxies_: all of them, or (kBesideSettled) only those the
    // broadphase has not settled, checking that those it has are as they were; false, with
    // proxies_ unfinished, when one is not.
    template <bool kBesideSettled>
    bool placeSlots(std::uint32_t destroyCount);
    // Whether a settled slot is as it was when settled; the transform's parent and its version
    // are kept between calls of one pass (neighbours in the slots mostly share a parent).
    struct ParentVersion {
        const Transform* parent = nullptr;
        std::uint32_t version = 0;
    };
    bool takesPart(std::uint32_t i, std::uint32_t destroyCount);
    bool settledAsItWas(std::uint32_t i, std::uint32_t destroyCount, ParentVersion& memo);
    // Places slot `i` again if its transform or shape changed (shapeChangedAt: if it came out
    // different).
    void replace(std::uint32_t i, Collider& c, const Transform& t);
    void findPairs();
    void mergeContacts();
    template <bool kQuiet>
    void mergeContacts(); // into nextContacts_; quiet: nobody listens this step
    void deliverEvents();
    // Tells the behaviours of `listener` about `other`; false once the pair may not be told more.
    bool deliver(std::uint32_t listener, std::uint32_t other, EventKind kind, std::uint32_t contact,
                 std::uint64_t& checkedAt, std::uint8_t side);
    void deliverPair(std::uint32_t a, std::uint32_t b, EventKind kind, std::uint32_t contact, std::uint8_t told);
    bool stillDeliverable(std::uint32_t a, std::uint32_t b, EventKind kind, std::uint32_t contact);
    bool takesPart(std::uint32_t slot);
    bool listenersAlive(SlotHot& slot);
    bool componentsChanged(Slot& slot, std::uint32_t destroyCount);
    void gatherListeners(std::uint32_t slot);
    void endContactsOf(std::uint32_t slot, bool tellBehaviours);
    void buildContactIndex();
    void deliverPendingExits();

    Engine& engine_;
    LayerMatrix layers_;
    Vec3 gravity_{0, -9.81f, 0};
    Broadphase broadphase_;

    Scene& scene_;
    std::vector<SlotHot> hot_; // by slot, in collider creation order once compacted
    std::vector<Slot> slots_;
    std::vector<Behaviour*> listenerPool_;
    std::size_t poolGarbage_ = 0;
    std::uint64_t callbacks_ = 0; // trigger callbacks run so far
    std::size_t listenedSlots_ = 0; // colliders placed this step whose objects have listeners
    std::size_t activeColliders_ = 0;
    std::size_t inactiveSlots_ = 0;
    bool slotsOutOfOrder_ = false;
    std::vector<Rigidbody*> bodies_;

    std::vector<BroadProxy> proxies_;
    std::uint32_t steps_ = 0; // steps placed so far
    bool besideSettled_ = false; // this step's proxies_ leave the settled ones out
    // Whether the slots' settled marks are the broadphase's settled set of settlings_.
    bool settledKnown_ = false;
    std::uint32_t layersSeen_ = 0; // the layer matrix's version the settled ones were checked with
    std::uint64_t settlingsSeen_ = 0;
    std::span<const std::uint64_t> found_; // this step's pairs, held by the broadphase
    ScratchVector<Contact> contacts_; // sorted by key
    bool contactsPlain_ = true;       // every one of them touching, and told to both sides
    ScratchVector<Contact> nextContacts_;
    std::vector<Event> events_;

    // Contacts by slot, built on demand when a collider leaves between two steps.
    bool indexValid_ = false;
    std::vector<std::uint32_t> indexStart_;
    std::vector<std::uint32_t> indexEntries_;

    struct PendingExit {
        std::uint32_t a, b;
        std::uint8_t told;
    };
    std::vector<PendingExit> pendingExits_;
    bool stepping_ = false;
    bool deliveringExits_ = false;
};

} // namespace bt
