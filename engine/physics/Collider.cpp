/*
 * Ties a collider to the physics world: enabling checks its fields and then adds it, disabling
 * removes it, and destruction makes the world forget it. Leaving goes through world_, which the
 * world sets to null if it is destroyed first.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace bt {

namespace {
std::uint64_t nextCreationOrder = 0;
}

Collider::Collider() : creationOrder_(nextCreationOrder++) {}

Collider::~Collider() {
    if (world_) world_->forgetCollider(*this);
}

void Collider::setCenter(const Vec3& center) {
    center_ = center;
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return object().getComponentInParent<Rigidbody>(); }

WorldShape Collider::worldShape() const {
    WorldShape shape;
    computeWorldShape(object().transform(), shape);
    return shape;
}

void Collider::onEnable() {
    if (!Engine::exists()) return; // a scene without an engine has no physics
    checkFields();
    Engine::current().service<PhysicsWorld>().addCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

ShapePlacement placeShape(const Mat4& m, const Vec3& localCenter) {
    ShapePlacement p;
    p.origin = Vec3(m * Vec4(localCenter, 1.0f));
    for (int i = 0; i < 3; ++i) {
        const Vec3 column(m[i]);
        const float length = glm::length(column);
        p.scale[i] = length;
        // A column scaled to zero has no direction and dividing by its length would give NaN, so
        // the object's own unit axis stands in.
        p.axis[i] = length > 0 ? column / length : Vec3(i == 0, i == 1, i == 2);
    }
    return p;
}

} // namespace bt
