/*
 * Fills both texts at start, then refreshes each one when its currency raises Update.
 */
#include "game/economy/CurrencyShow.h"

#include "game/economy/Currency.h"
#include "game/foundation/StorageKey.h"

// Both currencies must be registered before this runs, since GetCurrency throws otherwise.
void CurrencyShow::start() {
    Currency& gold = Currency::GetCurrency(StorageKey::gold);
    Currency& diamond = Currency::GetCurrency(StorageKey::diamond);
    if (TextGold) TextGold->setText(gold.ShowText());
    if (TextDiamond) TextDiamond->setText(diamond.ShowText());
    gold.Update.add(this, &CurrencyShow::updateGold);
    diamond.Update.add(this, &CurrencyShow::updateDiamond);
    // Set last, so onDestroy skips its work when start never ran or threw at a lookup.
    subscribed = true;
}

// A display that goes away takes its handlers with it, so the lists do not grow.
void CurrencyShow::onDestroy() {
    if (!subscribed) return;
    for (const std::string* key : {&StorageKey::gold, &StorageKey::diamond}) {
        // The registry may have been cleared by now; find lets such a currency be skipped without
        // an exception.
        auto it = Currency::Currencys.find(*key);
        if (it == Currency::Currencys.end()) continue;
        it->second.Update.remove(this, &CurrencyShow::updateGold);
        it->second.Update.remove(this, &CurrencyShow::updateDiamond);
    }
}

void CurrencyShow::updateGold(int value) {
    // ShowText is used because value is the full balance, including gold whose coins are still
    // flying.
    if (TextGold) TextGold->setText(Currency::GetCurrency(StorageKey::gold).ShowText());
}

void CurrencyShow::updateDiamond(int value) {
    if (TextDiamond) TextDiamond->setText(Currency::GetCurrency(StorageKey::diamond).ShowText());
}
