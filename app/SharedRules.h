#pragma once
// The game's rules that its tools share, for tools outside the executable (tools/make-levels):
// `bluetide --print-rules` writes them as JSON (the layers, the gate kinds, the steering step and
// the finish rule), and `bluetide --gate-counts` answers a gate's arithmetic line by line, so a
// Python tool computes what the game computes without a copy of the rule.
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/Data.h"

namespace app {

// The rules as `--print-rules` writes them; `resourceRoots` give the main scene whose tuning
// constants (the re-queue's spacing) the finish rule uses.
bt::Data sharedRules(const std::vector<std::string>& resourceRoots);
int printRules(const std::vector<std::string>& resourceRoots);

// Reads JSON Lines {"addType": "Add", "amount": 10, "crowd": 7, "slots": 30} from `in` and writes
// {"count": N} for each, flushed at once (a tool may keep the process and ask one at a time).
// A bad line ends it with a message naming the line on `err` and exit code 2.
int answerGateCounts(std::istream& in, std::ostream& out, std::ostream& err);

} // namespace app
