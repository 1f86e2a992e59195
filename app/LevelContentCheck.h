#pragma once
// What can be seen wrong in a level without playing it: a finish with fewer balls than the blue
// crowd has slots (the level could never be won), a boss crowd whose fighters would not be
// bosses, no body on layer 15 to set off the finish triggers, and template paths that lead
// nowhere. Read from the built level and its template files; nothing is changed.
#include <string>
#include <vector>

class Level;

namespace app {

// One line per fault, naming what is wrong and where; empty when the level is sound.
std::vector<std::string> checkLevelContent(const Level& level, const std::string& templatePath);

} // namespace app
