#pragma once
// The monkey's input: random clicks on every panel's controls, taps, drags and held keys, as an
// input script (docs/command-line.md). The same seed always gives the same script.
#include <cstdint>
#include <string>
#include <vector>

namespace monkey {

struct ScriptOptions {
    std::uint64_t seed = 1;
    std::int64_t frames = 3000;
    bool window = false;       // adds the desktop host's overlays, which only a window shows
    bool playStretches = true; // false: click all the time (for levels that end by themselves)
    int screenWidth = 720;
    int screenHeight = 1280;
};

// Every control the monkey clicks by path, whether or not its panel is open at that frame (a
// click on a closed panel is refused input).
std::vector<std::string> clickTargets(bool window);

// JSON Lines, in frame order.
std::string makeScript(const ScriptOptions& options);

} // namespace monkey
