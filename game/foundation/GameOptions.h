#pragma once
// What the command line tells the game itself for one run. The app builds the value from its
// options and hands it to start-up before the main scene loads (useGameOptions); start-up
// (Login) and what it sets up read it from there. One value for every such option, held by the
// running engine, instead of one static per option; the level checker gives its child runs the
// same value (app/CommandLine.h: gameOptionArguments).
#include <string>

namespace bt {
class Engine;
}

struct GameOptions {
    // --lang: the panels' language for this run, not stored; empty for the stored choice (or
    // the system's).
    std::string language;

    bool operator==(const GameOptions&) const = default;
};

// Hands `options` to the start-up of the game that runs on `engine`.
void useGameOptions(bt::Engine& engine, GameOptions options);
// The options handed to the running engine's game; the defaults when none were (or no engine runs).
const GameOptions& gameOptions();
