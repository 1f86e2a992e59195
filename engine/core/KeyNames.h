#pragma once
// The names a key event may carry: what the window makes of a key (SDL's key names: "Left",
// "Space", "A", "Keypad 1", "Left Shift", a layout's own character such as "Ö") and of a game
// controller ("PadLeft", "PadRight", "PadUp", "PadDown", "PadA", "PadB", "PadStart"). Input scripts are checked against them, so a misspelt key
// in a script is refused instead of being held down for nothing.
#include <string_view>

namespace bt {

bool isKeyName(std::string_view name);

} // namespace bt
