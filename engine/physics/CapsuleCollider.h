#pragma once
// A capsule: `height` end to end (caps included) along the object's x, y or z axis, `radius`
// around that axis. A height below twice the radius gives a sphere.
#include "engine/physics/Collider.h"

namespace bt {

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    CapsuleDirection direction() const { return direction_; }
    void setDirection(CapsuleDirection direction);

protected:
    void computeWorldShape(const Transform& transform, WorldShape& out) const override;
    void checkFields() override;

private:
    friend void registerPhysicsTypes();
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleDirection direction_ = CapsuleDirection::Y;
};

} // namespace bt
