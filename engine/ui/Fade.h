#pragma once
// Fades of UI graphics (images, labels) built on value tweens.
#include "engine/tween/Tween.h"

namespace bt {

class Graphic;

namespace ui {
// Tweens the graphic's alpha from what it is when the tween starts to `alpha` over `seconds`;
// stops quietly when the graphic is gone.
Tween fade(Graphic& graphic, float alpha, float seconds);
} // namespace ui

} // namespace bt
