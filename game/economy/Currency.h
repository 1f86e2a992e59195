#pragma once
// A currency is an integer balance in the stored settings under its key, plus an event for the
// displays. Nothing is cached: every read goes to the store, every change is flushed at once.
#include <map>
#include <string>

#include "engine/core/Event.h"
#include "game/foundation/SimpleStorage.h"

// Raised with the balance after the change.
using CurrencyUpdate = bt::Event<int>;

// What a change did: whether it was taken, what it added (less than asked when the balance
// reached its largest value) and whether it reached the disk (false: kept for this run only).
struct CurrencyResult {
    bool taken = false;
    int added = 0;
    bool stored = false;
};

class Currency {
public:
    // The registry by stored key. Start-up registers "gold" and "diamond" once; tests that
    // start the game again clear it first.
    static inline std::map<std::string, Currency> Currencys;

    // Throws std::logic_error for a key already registered.
    static void AddCurrency(const std::string& key);
    // Throws std::out_of_range for a key never registered.
    static Currency& GetCurrency(const std::string& key);

    explicit Currency(std::string key);

    int Get() const;
    // The balance as the displays show it (1500 shows as 1.5K): the stored one, less what coins
    // still on their way bring in (ShowArrived).
    std::string ShowText() const;
    // Changes the balance by `add`; false (nothing stored, nothing raised) when the new balance
    // would be negative. A sum past the largest balance stops there: a payout adds what fits.
    // Taken or not, the change goes in the ledger (CurrencyLedger) with its `reason`.
    bool Set(int add, const std::string& reason = {});
    // The same, stored in one transaction with `alongside` (values that change with the balance
    // or not at all). With `shownLater` the displays go on showing the old balance until
    // ShowArrived brings the amount in, coin by coin.
    CurrencyResult Change(int add, const std::string& reason, const storage::SimpleStorage::Batch& alongside,
                          bool shownLater = false);
    // Coins of a payout already stored arrive: the displays count `amount` more.
    void ShowArrived(int amount);
    // A flight that ends early (its coins destroyed): the displays owe it nothing any more,
    // without an update of their own (the next one shows the whole balance).
    void ForgetUnshown(int amount);

    // A negative stored balance is damage (no rule of the game makes one): it is set to 0 with
    // an error in the log and a ledger entry. Start-up checks each currency once.
    void RepairNegative();

    CurrencyUpdate Update;

private:
    std::string key;
    int unshown = 0; // stored, still on its way to the displays
};
