#pragma once
// Colliders: the volumes the physics step tests for overlap. A collider takes part while it is
// enabled and its object is active; enabling, disabling, activation and destruction reach the
// physics world through onEnable and onDisable.
//
// A trigger collider reports overlaps: every behaviour on both objects hears onTriggerEnter,
// onTriggerStay and onTriggerExit with the other collider (see PhysicsWorld.h for the rules).
// The world shape follows the object's transform: position, rotation and lossy scale.
#include <cstdint>

#include "engine/physics/WorldShape.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace bt {

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger) { isTrigger_ = trigger; }
    // Centre of the shape in the object's own space.
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);

    // The rigidbody on this object or the nearest parent that has one; null when there is none.
    Rigidbody* attachedRigidbody() const;
    // The shape in world space from the object's placement now.
    WorldShape worldShape() const;
    // Creation order; pairs are reported in this order (see PhysicsWorld.h).
    std::uint64_t creationOrder() const { return creationOrder_; }

    void onEnable() override;
    void onDisable() override;
    // A collider is not told about its own contacts; the behaviours beside it are.
    void onTriggerEnter(Collider&) final {}
    void onTriggerStay(Collider&) final {}
    void onTriggerExit(Collider&) final {}

protected:
    Collider();
    // The shape placed by the object's transform. (Written into `out`: the world keeps its shapes
    // in place, and copying one back out of a returned value would stall on the fresh stores.)
    virtual void computeWorldShape(const Transform& transform, WorldShape& out) const = 0;
    // Subclasses call this when a size changes, so the world recomputes the shape.
    void shapeChanged() { ++shapeVersion_; }
    // Fixes (and logs) field values a template may have set out of range, before taking part.
    virtual void checkFields() {}

private:
    friend class PhysicsWorld;
    friend void registerPhysicsTypes();
    static constexpr std::uint32_t kNoSlot = 0xffffffffu;

    bool isTrigger_ = false;
    Vec3 center_{0, 0, 0};
    std::uint64_t creationOrder_;
    std::uint32_t shapeVersion_ = 0;
    PhysicsWorld* world_ = nullptr;
    std::uint32_t slot_ = kNoSlot;
};

// Shared by the shapes: how the object's world matrix scales and turns a local shape.
struct ShapePlacement {
    Vec3 origin;  // the collider's centre in the world
    Vec3 axis[3]; // unit world directions of the object's x, y and z
    Vec3 scale;   // length of each axis (the lossy scale)
};
ShapePlacement placeShape(const Mat4& localToWorld, const Vec3& localCenter);

} // namespace bt
