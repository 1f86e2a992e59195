#pragma once
// Every change asked of a currency, in order, for the run report's "economy" section: what was
// asked, why, whether it was taken and the balance after it. Tests and the monkey test check
// from it that gold moves only by the rules (payouts, purchases, video rewards).
#include <cstdint>
#include <string>
#include <vector>

struct CurrencyChange {
    std::int64_t frame = 0;
    std::string currency;
    int add = 0;
    std::string reason; // "payout", "pending reward", "purchase gold#30", "video reward", "negative balance reset"; empty when unsaid
    bool taken = false; // false when refused (the balance would go negative)
    int added = 0;      // what the balance rose or fell by: less than `add` at the largest balance
    bool stored = false; // false when the change lasts this run only (the write failed)
    int balance = 0;    // after the change
};

namespace CurrencyLedger {

// Adds the report section and forgets the changes of an earlier run.
void addReport();
// Stamps the current frame.
void record(CurrencyChange change);
const std::vector<CurrencyChange>& changes();

} // namespace CurrencyLedger
