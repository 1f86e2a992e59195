#pragma once

namespace bt {
// Registers Collider, BoxCollider, SphereCollider, CapsuleCollider and Rigidbody.
void registerPhysicsTypes();
} // namespace bt
