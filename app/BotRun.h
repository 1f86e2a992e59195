#pragma once
// The bot's part in a run: `--autoplay [N]`, and the level checker's own child runs
// (`--check-run LEVEL:LINE`), which play one stored level with one line and add the report's
// "levelCheck" section (the level's ending and its content faults).
#include <cstdint>

#include "app/CommandLine.h"
#include "engine/scene/Engine.h"

namespace app {

// Before the main scene is loaded. False, with a one-line message, for an unknown line.
bool setUpBot(bt::Engine& engine, const Options& options);
// The frames a headless run may take: --frames when given; else what the bot's runs need (a
// bot that never finished a level must not keep a headless run going for ever).
std::int64_t headlessFrameLimit(const Options& options);
// After a headless run of `ran` frames: when it stopped at the bot's own frame limit (no
// --frames) with levels of --autoplay N still to play, one error says which level never ended.
void endHeadlessBotRun(bt::Engine& engine, const Options& options, std::int64_t ran);

} // namespace app
