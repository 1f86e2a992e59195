#include "game/ui/SkinItem.h"

#include "engine/scene/SceneObject.h"

void SkinItem::BuyHandler() {
    if (price) price->object().setActive(false);
    if (Lock) Lock->setActive(false);
    if (VideoIcon) VideoIcon->setActive(false);
}
