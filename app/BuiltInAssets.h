#pragma once
// Where the game's own assets are: an installed game keeps them beside its executable, a build
// uses the source tree's.
#include <filesystem>

namespace app {

// $BLUETIDE_ASSETS when set; else the installed folder relative to the executable
// (../share/games/bluetide/assets) when it holds a scene; else the build-time assets folder.
std::filesystem::path builtInAssets();

} // namespace app
