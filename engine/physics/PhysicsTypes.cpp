/*
 * Enters the colliders, the rigidbody and the capsule's direction enum in the registry, each with
 * its base type and named fields. Fields are given as pointers to the members rather than as
 * setters, which is why Collider and CapsuleCollider befriend this function.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace bt {

void registerPhysicsTypes() {
    Registry& r = registry();
    // These numbers have to match CapsuleDirection, whose value computeWorldShape uses as the
    // matrix column.
    r.addEnum<CapsuleDirection>({{"X", 0}, {"Y", 1}, {"Z", 2}});
    r.add<Collider, Behaviour>("Collider").field("isTrigger", &Collider::isTrigger_).field("center", &Collider::center_);
    r.add<BoxCollider, Collider>("BoxCollider").field("size", &BoxCollider::size_);
    r.add<SphereCollider, Collider>("SphereCollider").field("radius", &SphereCollider::radius_);
    r.add<CapsuleCollider, Collider>("CapsuleCollider")
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
    r.add<Rigidbody, Behaviour>("Rigidbody")
        .field("velocity", &Rigidbody::velocity_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_);
}

} // namespace bt
