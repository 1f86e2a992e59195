/*
 * Keeps two process-wide lists, payouts and choices, which the record functions append to and the
 * getters expose by reference until clearResultRecords empties both.
 */
#include "game/ui/ResultRecords.h"

#include "engine/core/Report.h"
#include "engine/scene/Engine.h"

namespace {

std::vector<PayoutRecord>& payouts() {
    static std::vector<PayoutRecord> list;
    return list;
}

std::vector<ResultChoiceRecord>& choices() {
    static std::vector<ResultChoiceRecord> list;
    return list;
}

} // namespace

void recordPayout(const PayoutRecord& payout) {
    payouts().push_back(payout);
    bt::report::keepNewest(payouts());
}

void recordResultChoice(const std::string& panel, const std::string& choice, int multiple, bool ignored) {
    choices().push_back(ResultChoiceRecord{bt::time::frameCount(), panel, choice, multiple, ignored});
    bt::report::keepNewest(choices());
}

// The caller gets the live list: a later record or clear changes it and can invalidate iterators
// held on it.
const std::vector<PayoutRecord>& payoutRecords() { return payouts(); }
const std::vector<ResultChoiceRecord>& resultChoiceRecords() { return choices(); }

void clearResultRecords() {
    payouts().clear();
    choices().clear();
}
