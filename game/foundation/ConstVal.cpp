/*
 * Derives the per-frame march step from MoveSpeed: 0.05 by default, 0.1 after ScaleSpeed, however
 * often that is called.
 */
#include "game/foundation/ConstVal.h"

void ConstVal::awake() {
    Instance = this;
    speed = bt::Vec3(0, 0, MoveSpeed * 0.05f);
}

void ConstVal::ScaleSpeed() { speed = bt::Vec3(0, 0, MoveSpeed * SpeedDouble * 0.05f); }
