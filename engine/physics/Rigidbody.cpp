/*
 * Joins the body to the PhysicsWorld service when enabled, and takes it out on disable or
 * destruction if world_ is set.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Engine.h"

namespace bt {

Rigidbody::~Rigidbody() {
    if (world_) world_->removeBody(*this);
}

void Rigidbody::onEnable() {
    if (!Engine::exists()) return;
    Engine::current().service<PhysicsWorld>().addBody(*this);
}

void Rigidbody::onDisable() {
    if (world_) world_->removeBody(*this);
}

} // namespace bt
