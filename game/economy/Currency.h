#pragma once
// A currency is an integer balance in the stored settings under its key, plus an event for the
// displays. Nothing is cached: every read goes to the store, every change is flushed at once.
#include <map>
#include <string>

#include "engine/core/Event.h"

// Raised with the balance after the change.
using CurrencyUpdate = bt::Event<int>;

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
    // The balance as display text (1500 shows as 1.5K).
    std::string ShowText() const;
    // Changes the balance by `add`; false (nothing stored, nothing raised) when the new balance
    // would be negative, including a sum that wraps past the largest 32-bit value. Taken or not,
    // the change goes in the ledger (CurrencyLedger) with its `reason`.
    bool Set(int add, const std::string& reason = {});

    CurrencyUpdate Update;

private:
    bool set(int add);
    std::string key;
};
