/*
 * Judges a finished run from its log text and its JSON report. The log side strips error lines
 * down to their message, so a prefix test can tell refused input from other errors. The ledger
 * side replays the recorded changes in order with one running balance per currency, and looks for
 * a payout, purchase or video reward behind those that were taken. The totals gathered on the way
 * are then compared with the payouts and the stored balances. Faults are collected as text, so one
 * pass can report several.
 */
#include "tests/monkey/MonkeyVerdict.h"

#include <map>
#include <sstream>

namespace monkey {

using nlohmann::json;

// rfind from position 0 can match only at the very start, so the message must come without its log
// header, as logErrors returns it.
bool isRefusedInput(const std::string& error) { return error.rfind("input click: ", 0) == 0; }

std::vector<std::string> logErrors(const std::string& logText) {
    std::vector<std::string> errors;
    std::istringstream in(logText);
    std::string line;
    // The text after the first tag is kept: "[a] [error] x" gives "x". Lines without the tag, such
    // as the later lines of a longer message, are dropped.
    const std::string tag = "] [error] ";
    while (std::getline(in, line))
        if (const auto at = line.find(tag); at != std::string::npos) errors.push_back(line.substr(at + tag.size()));
    return errors;
}

namespace {

std::string at(const json& change) {
    return "frame " + std::to_string(change.value("frame", -1)) + " (" + change.value("currency", "?") + " " +
           std::to_string(change.value("add", 0)) + ", \"" + change.value("reason", "") + "\")";
}

// "purchase gold#30" -> the currency and amount it spends; false when it is not a purchase.
bool purchase(const std::string& reason, std::string& currency, long long& price) {
    const std::string prefix = "purchase ";
    if (reason.rfind(prefix, 0) != 0) return false;
    // For "purchase gold#30" this is "gold#30" with the hash at 4, which gives "gold" and 30.
    const std::string param = reason.substr(prefix.size());
    const auto hash = param.find('#');
    if (hash == std::string::npos) return false;
    currency = param.substr(0, hash);
    try {
        // stoll throws when there is no number or it is out of range; either way the reason then
        // counts as no purchase.
        price = std::stoll(param.substr(hash + 1));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace

std::vector<std::string> ledgerFaults(const json& report) {
    std::vector<std::string> faults;
    const json& economy = report.value("economy", json::object());
    if (!economy.contains("changes")) return {"the report has no economy.changes"};
    if (economy.value("notKept", 0) != 0) faults.push_back("the ledger overflowed; changes went unchecked");
    const json& payouts = report["progress"].value("payouts", json::array());

    std::map<std::string, long long> balance; // from an empty data folder
    std::vector<long long> paidByPayout(payouts.size(), 0);
    std::vector<const json*> unplaced;          // payout coins after the last landed payout
    for (const json& c : economy["changes"]) {
        const std::string currency = c.value("currency", "");
        const std::string reason = c.value("reason", "");
        const long long add = c.value("add", 0);
        const bool taken = c.value("taken", false);
        // A refused change must leave the balance alone: from 100, an add of -30 must record 70
        // when taken and 100 when not.
        const long long expected = balance[currency] + (taken ? add : 0);
        if (c.value("balance", 0LL) != expected)
            faults.push_back(at(c) + ": balance " + std::to_string(c.value("balance", 0LL)) + ", but the changes make " +
                             std::to_string(expected));
        // Carries on from the recorded balance, not the expected one, so one wrong entry does not
        // turn the later ones into faults too.
        balance[currency] = c.value("balance", 0LL);
        if (balance[currency] < 0) faults.push_back(at(c) + ": the balance is below zero");
        if (!taken) continue; // refused: nothing moved
        std::string spent;
        long long price = 0;
        if (reason == "payout" && currency == "gold" && add > 0) {
            bool placed = false;
            for (std::size_t i = 0; i < payouts.size() && !placed; ++i) {
                const json& p = payouts[i];
                // Both end frames count, and the first matching payout takes the coin, so no coin
                // is added twice.
                if (c["frame"] >= p["frame"] && c["frame"] <= p["landedFrame"]) {
                    paidByPayout[i] += add;
                    placed = true;
                }
            }
            if (!placed) unplaced.push_back(&c);
        } else if (purchase(reason, spent, price)) {
            // The reason gives the price and add is the signed change, so "purchase gold#30" needs
            // a gold change of -30.
            if (spent != currency || add != -price)
                faults.push_back(at(c) + ": a purchase that does not spend its price");
        } else if (reason == "video reward" && add > 0) {
            // The skin panel's rewarded video pays the amount it shows.
        } else {
            faults.push_back(at(c) + ": a change no rule explains");
        }
    }
    for (std::size_t i = 0; i < payouts.size(); ++i) {
        const json& p = payouts[i];
        const long long paid = p.value("paid", 0LL);
        if (paidByPayout[i] != paid)
            faults.push_back("the payout at frame " + std::to_string(p.value("frame", 0LL)) + " says it paid " +
                             std::to_string(paid) + ", its coins paid " + std::to_string(paidByPayout[i]));
        // Integer division drops what 20 equal coins cannot share: an amount of 50 pays 40, and
        // one of 19 pays 0.
        if (p.value("amount", 0LL) / 20 * 20 != paid)
            faults.push_back("the payout at frame " + std::to_string(p.value("frame", 0LL)) + " paid " +
                             std::to_string(paid) + " for an amount of " + std::to_string(p.value("amount", 0LL)));
    }
    // A flight still under way when the run stopped: fewer than its 20 coins, all of one size.
    const long long lastLanded = payouts.empty() ? -1 : payouts.back().value("landedFrame", 0LL);
    if (unplaced.size() >= 20) faults.push_back(std::to_string(unplaced.size()) + " payout coins outside any payout");
    for (const json* c : unplaced)
        if ((*c)["frame"].get<long long>() <= lastLanded || (*c)["add"] != (*unplaced.front())["add"])
            faults.push_back(at(*c) + ": a payout coin outside any payout");

    const json& stored = report.value("stored", json::object());
    for (const auto& [currency, value] : balance) {
        const long long kept = stored.contains(currency) ? stored[currency].get<long long>() : 0;
        if (kept != value)
            faults.push_back("the stored " + currency + " is " + std::to_string(kept) + ", the ledger ends at " +
                             std::to_string(value));
    }
    // The loop above covers only currencies with a ledger entry, refused ones included; without an
    // entry these two must still be at zero.
    for (const char* currency : {"gold", "diamond"})
        if (!balance.count(currency) && stored.contains(currency) && stored[currency].get<long long>() != 0)
            faults.push_back(std::string("the stored ") + currency + " changed without a change in the ledger");
    return faults;
}

} // namespace monkey
