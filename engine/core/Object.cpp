/*
 * Makes an object's life block when first asked, and at destruction leaves it to any remaining
 * handles to free.
 */
#include "engine/core/Object.h"

namespace bt {

Object::~Object() {
    if (!life_) return;
    life_->target = nullptr;
    if (life_->handles == 0) delete life_;
}

detail::LifeBlock* Object::lifeBlock() {
    if (!life_) life_ = new detail::LifeBlock{this, 0};
    return life_;
}

} // namespace bt
