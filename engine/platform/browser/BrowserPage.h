#pragma once
// The page around the browser build (web/index.html): what the engine asks of it. Only built
// for the browser.
#include <cstdint>

namespace bt::browser {

// Copies the data folder (an IndexedDB-backed folder) to IndexedDB. Called after every durable
// write; a copy still running when the next write comes is followed by one more, so the last
// write always reaches IndexedDB.
void syncDataFolder();
// navigator.vibrate where the device has it; false where it has none.
bool vibrate(std::int64_t milliseconds);
// Tells the page the game has ended (the player quit): it stops drawing and says so.
void gameStopped(int exitCode);

} // namespace bt::browser
