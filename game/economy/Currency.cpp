#include "game/economy/Currency.h"

#include <cstdint>
#include <stdexcept>

#include "game/common/Util.h"
#include "game/economy/CurrencyLedger.h"
#include "game/foundation/SimpleStorage.h"

using storage::SimpleStorage;

void Currency::AddCurrency(const std::string& key) {
    if (!Currencys.try_emplace(key, key).second)
        throw std::logic_error("Currency: \"" + key + "\" is registered already");
}

Currency& Currency::GetCurrency(const std::string& key) {
    auto it = Currencys.find(key);
    if (it == Currencys.end()) throw std::out_of_range("Currency: no currency \"" + key + "\"");
    return it->second;
}

Currency::Currency(std::string key) : key(std::move(key)) {}

int Currency::Get() const { return SimpleStorage::loadInt(key); }

std::string Currency::ShowText() const { return Util::GetNumberText(SimpleStorage::loadInt(key)); }

bool Currency::Set(int add, const std::string& reason) {
    const bool taken = set(add);
    CurrencyLedger::record(key, add, reason, taken, SimpleStorage::loadInt(key));
    if (!taken) return false;
    if (!Update.empty()) Update.raise(SimpleStorage::loadInt(key));
    return true;
}

bool Currency::set(int add) {
    const int v = SimpleStorage::loadInt(key);
    // 32-bit arithmetic: a sum past the largest balance wraps negative and is refused.
    const int s = static_cast<int>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(add));
    if (s < 0) return false;
    SimpleStorage::save(key, s);
    return true;
}
