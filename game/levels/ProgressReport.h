#pragma once
// The run report's "progress" section: the stored level counters and balances as the game
// reads them (absent keys as 0), and the name of the level being played.
void addProgressReport();
