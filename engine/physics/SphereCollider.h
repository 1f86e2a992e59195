#pragma once
// A sphere of `radius` around `center`; the object's largest scale axis scales the radius.
#include "engine/physics/Collider.h"

namespace bt {

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);

protected:
    void computeWorldShape(const Transform& transform, WorldShape& out) const override;

private:
    friend void registerPhysicsTypes();
    float radius_ = 0.5f;
};

} // namespace bt
