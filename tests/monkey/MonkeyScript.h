#pragma once
// The monkey's input: random clicks on every panel's controls, taps, drags and held keys, as an
// input script (docs/command-line.md). The same seed always gives the same script.
#include <cstdint>
#include <filesystem>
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
    std::vector<std::filesystem::path> roots; // the resources folders the game reads, first wins
};

// Every control the monkey clicks by path, whether or not its panel is open at that frame (a
// click on a closed panel is refused input), one list per panel: every button of every panel
// template under `roots` (nested templates included), the items a panel makes from its list of
// skins, and in a window the desktop host's overlays. The buttons that quit the game are left out.
std::vector<std::vector<std::string>> clickTargets(bool window, const std::vector<std::filesystem::path>& roots);

// JSON Lines, in frame order.
std::string makeScript(const ScriptOptions& options);

} // namespace monkey
