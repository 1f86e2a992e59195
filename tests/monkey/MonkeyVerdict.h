#pragma once
// What the monkey checks after a run: no crash, no error but refused input, and balances that
// move only by the rules.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace monkey {

// An error the game logs for input it refuses (a click on a control that is not on screen).
bool isRefusedInput(const std::string& error);

// The error lines of the game's log file ("[...] [error] text" -> "text").
std::vector<std::string> logErrors(const std::string& logText);

// Each fault in the ledger of a run started from an empty data folder: a balance below zero, a
// balance that does not follow from the changes, a change taken without a rule behind it (a
// payout of the win panel, a purchase at its price, a video reward), payouts whose coins do not
// add up to what the report says they paid, or a stored balance the ledger does not explain.
std::vector<std::string> ledgerFaults(const nlohmann::json& report);

} // namespace monkey
