#pragma once
// A physics body: each physics step moves its object by velocity * deltaTime (scaled time).
// Bodies never push one another; gravity changes the velocity only when useGravity is set, and
// a kinematic body is left to code alone (neither velocity nor gravity moves it).
#include <cstdint>

#include "engine/scene/Behaviour.h"

namespace bt {

class PhysicsWorld;

class Rigidbody : public Behaviour {
public:
    ~Rigidbody() override;

    const Vec3& velocity() const { return velocity_; }
    void setVelocity(const Vec3& velocity) { velocity_ = velocity; }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use) { useGravity_ = use; }
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic) { isKinematic_ = kinematic; }

    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(Collider&) final {}
    void onTriggerStay(Collider&) final {}
    void onTriggerExit(Collider&) final {}

private:
    friend class PhysicsWorld;
    friend void registerPhysicsTypes();
    static constexpr std::uint32_t kNoIndex = 0xffffffffu;

    Vec3 velocity_{0, 0, 0};
    bool useGravity_ = false;
    bool isKinematic_ = false;
    PhysicsWorld* world_ = nullptr;
    std::uint32_t index_ = kNoIndex;
};

} // namespace bt
