#pragma once
// The run report's "progress" section: the stored level counters, balances and the reward a won
// level still owes ("pendingGold") as the game reads them (absent keys as 0), the name of the level being played, every payout of the win
// panel and every choice made on the result panels, each with its frame (ui/ResultRecords).
#include "game/ui/ResultRecords.h"

// Adds the section and forgets the records of an earlier run.
void addProgressReport();
