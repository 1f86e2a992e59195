/*
 * Reads and changes balances directly in the stored settings. Set is a thin form of Change, which
 * computes the new balance, stores it, records the request in the ledger and then raises Update,
 * so handlers that read the store see the finished change. The amount still in flight is kept
 * apart in unshown, which lowers the displayed text but not the stored balance.
 */
#include "game/economy/Currency.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "game/common/Util.h"
#include "game/economy/CurrencyLedger.h"

using storage::SimpleStorage;

void Currency::AddCurrency(const std::string& key) {
    if (!Currencys.try_emplace(key, key).second)
        throw std::logic_error("Currency: \"" + key + "\" is registered already");
}

Currency& Currency::GetCurrency(const std::string& key) {
    auto it = Currencys.find(key);
    if (it == Currencys.end()) throw std::out_of_range("Currency: no currency \"" + key + "\"");
    // Map entries stay where they are when others are added, so callers may keep this reference
    // until the registry is cleared.
    return it->second;
}

Currency::Currency(std::string key) : key(std::move(key)) {}

int Currency::Get() const { return SimpleStorage::loadInt(key); }

std::string Currency::ShowText() const { return Util::GetNumberText(SimpleStorage::loadInt(key) - unshown); }

bool Currency::Set(int add, const std::string& reason) { return Change(add, reason, {}).taken; }

CurrencyResult Currency::Change(int add, const std::string& reason, const SimpleStorage::Batch& alongside,
                                bool shownLater) {
    // A negative stored value counts as 0 here, so adding 10 to -5 gives 10. The 64-bit type keeps
    // the sum below from overflowing.
    const std::int64_t v = std::max(SimpleStorage::loadInt(key), 0);
    // Balances saturate at the largest 32-bit value instead of wrapping.
    const std::int64_t s = std::min<std::int64_t>(v + add, std::numeric_limits<int>::max());
    CurrencyResult result;
    if (s >= 0) {
        result.taken = true;
        // The real difference, not the request: 2147483600 plus 100 stops at 2147483647, so added
        // is 47.
        result.added = static_cast<int>(s - v);
        SimpleStorage::Batch batch = alongside;
        batch.save(key, static_cast<int>(s));
        result.stored = SimpleStorage::saveAll(batch);
    }
    // Read back instead of taken from s, so a refused change reports the balance that still
    // stands.
    const int balance = SimpleStorage::loadInt(key);
    CurrencyLedger::record({.currency = key,
                            .add = add,
                            .reason = reason,
                            .taken = result.taken,
                            .added = result.added,
                            .stored = result.stored,
                            .balance = balance});
    if (!result.taken) return result;
    // Must come before Update is raised, because displays answer it with ShowText, which subtracts
    // unshown.
    if (shownLater) unshown += result.added;
    if (!Update.empty()) Update.raise(balance);
    return result;
}

void Currency::ShowArrived(int amount) {
    // The floor of 0 keeps the displays from showing more than is stored: 30 owed and 50 arriving
    // leaves 0.
    unshown = std::max(unshown - amount, 0);
    if (!Update.empty()) Update.raise(SimpleStorage::loadInt(key));
}

void Currency::ForgetUnshown(int amount) { unshown = std::max(unshown - amount, 0); }

void Currency::RepairNegative() {
    const int v = SimpleStorage::loadInt(key);
    if (v >= 0) return;
    bt::log::error("the stored balance \"" + key + "\" is " + std::to_string(v) +
                   ", below zero (no rule of the game makes one): it is set to 0");
    const bool stored = SimpleStorage::save(key, 0);
    // Widened before negating, since the positive form of -2147483648 does not fit an int; it is
    // then capped at 2147483647.
    const int raised = static_cast<int>(std::min<std::int64_t>(-static_cast<std::int64_t>(v), std::numeric_limits<int>::max()));
    CurrencyLedger::record({.currency = key,
                            .add = raised,
                            .reason = "negative balance reset",
                            .taken = true,
                            .added = raised,
                            .stored = stored,
                            .balance = 0});
}
