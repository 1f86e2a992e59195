#include "game/fighters/Blood.h"

#include "engine/ui/Image.h"

void Blood::Set(float rate) {
    if (!(rate >= 0 && rate <= 1)) return;
    if (bt::Image* image = blood.get()) image->fillAmount = rate;
}
