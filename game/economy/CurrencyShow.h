#pragma once
// Shows the gold and diamond balances and follows their changes.
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Text.h"

class CurrencyShow : public bt::Behaviour {
public:
    bt::Ref<bt::Text> TextGold;
    bt::Ref<bt::Text> TextDiamond;

    void start() override;
    void onDestroy() override;

    // Both ignore `value` and show what the stored settings hold now.
    void updateGold(int value);
    void updateDiamond(int value);

private:
    bool subscribed = false;
};
