/*
 * Teleports whatever enters the trigger: its position is replaced, its rotation kept, and a door
 * without a target does nothing.
 */
#include "game/track/Door.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void Door::onTriggerEnter(bt::Collider& other) {
    if (!target) return;
    other.object().transform().setPosition(target->transform().position());
    if (bt::Rigidbody* body = other.object().getComponent<bt::Rigidbody>()) body->setVelocity(Speed);
}
