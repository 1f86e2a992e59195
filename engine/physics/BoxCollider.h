#pragma once
// An oriented box: `size` along the object's own axes, around `center`.
#include "engine/physics/Collider.h"

namespace bt {

class BoxCollider : public Collider {
public:
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);

protected:
    void computeWorldShape(const Transform& transform, WorldShape& out) const override;

private:
    friend void registerPhysicsTypes();
    Vec3 size_{1, 1, 1};
};

} // namespace bt
