/*
 * Fades a graphic with a value tween whose getter and setter hold a Ref and check it before
 * touching the graphic.
 */
#include "engine/ui/Fade.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"

namespace bt::ui {

Tween fade(Graphic& graphic, float alpha, float seconds) {
    Ref<Graphic> ref(&graphic);
    return tween::value([ref] { return ref ? ref->alpha() : 0.0f; }, alpha, seconds,
                        [ref](float a) {
                            if (ref) ref->setAlpha(a);
                        })
        .linkTo(graphic);
}

} // namespace bt::ui
