/*
 * Collects currency changes in memory and turns them into data for the run report. record fills
 * the list up to a fixed size and then only counts, and section reads both the list and that
 * count.
 */
#include "game/economy/CurrencyLedger.h"

#include "engine/core/Data.h"
#include "engine/core/Report.h"
#include "engine/scene/Engine.h"

namespace CurrencyLedger {

namespace {

// A long run stays bounded: the report keeps the first changes and counts the rest.
constexpr std::size_t kKept = 1500;

// A function-local static is built at first use, so no start-up order between source files
// matters.
std::vector<CurrencyChange>& list() {
    static std::vector<CurrencyChange> changes;
    return changes;
}

std::int64_t& dropped() {
    static std::int64_t count = 0;
    return count;
}

bt::Data section() {
    bt::Data changes = bt::Data::array();
    for (const CurrencyChange& c : list()) {
        bt::Data d = bt::Data::object();
        d["frame"] = c.frame;
        d["currency"] = c.currency;
        d["add"] = c.add;
        d["reason"] = c.reason;
        d["taken"] = c.taken;
        d["added"] = c.added;
        d["stored"] = c.stored;
        d["balance"] = c.balance;
        changes.push(std::move(d));
    }
    bt::Data d = bt::Data::object();
    d["changes"] = changes;
    d["notKept"] = dropped();
    return d;
}

} // namespace

void addReport() {
    list().clear();
    dropped() = 0;
    // The function itself is handed over, not its result, so the section can be built from later
    // changes.
    bt::report::addSection("economy", section);
}

void record(CurrencyChange change) {
    // The 1501st change and those after it raise only the counter; the first 1500 stay untouched.
    if (list().size() >= kKept) {
        ++dropped();
        return;
    }
    // Overwrites whatever frame the caller filled in.
    change.frame = bt::time::frameCount();
    list().push_back(std::move(change));
}

const std::vector<CurrencyChange>& changes() { return list(); }

} // namespace CurrencyLedger
