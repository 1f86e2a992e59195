/*
 * Enters the economy behaviours in the engine's registry under text names, with the member fields
 * listed for each.
 */
#include "game/economy/EconomyTypes.h"

#include "engine/core/Registry.h"

#include "game/economy/CurrencyFlyAni.h"
#include "game/economy/CurrencyShow.h"
#include "game/economy/SkinLook.h"

void registerEconomyTypes() {
    bt::registry()
        .add<CurrencyShow, bt::Behaviour>("CurrencyShow")
        .field("TextGold", &CurrencyShow::TextGold)
        .field("TextDiamond", &CurrencyShow::TextDiamond);
    // No fields are listed: a flight gets its values as arguments of Play or PlayPaid.
    bt::registry().add<CurrencyFlyAni, bt::Behaviour>("CurrencyFlyAni");
    bt::registry()
        .add<SkinLook, bt::Behaviour>("SkinLook")
        .field("attachTo", &SkinLook::attachTo)
        .field("paints", &SkinLook::paints);
}
