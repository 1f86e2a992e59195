/*
 * Decides whether a string is a name that a key event may carry. A name passes by one of three
 * routes: as a single character that isCharacterKey accepts, as an entry in the SDL table, or as
 * an entry in the controller table. Comparison with the tables is exact, so "Left Shift" passes
 * and "left shift" does not. No state is kept, so calls may come in any order.
 */
#include "engine/core/KeyNames.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Utf8.h"

namespace bt {

namespace {

// SDL's names of the keys that are not one character (as SDL_GetScancodeName spells them).
constexpr std::string_view kNamedKeys[] = {
    "Return", "Escape", "Backspace", "Tab", "Space", "CapsLock", "F1", "F2", "F3", "F4", "F5", "F6", "F7",
    "F8", "F9", "F10", "F11", "F12", "PrintScreen", "ScrollLock", "Pause", "Insert", "Home", "PageUp",
    "Delete", "End", "PageDown", "Right", "Left", "Down", "Up", "Numlock", "Keypad /", "Keypad *",
    "Keypad -", "Keypad +", "Keypad Enter", "Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4", "Keypad 5",
    "Keypad 6", "Keypad 7", "Keypad 8", "Keypad 9", "Keypad 0", "Keypad .", "Application", "Power",
    "Keypad =", "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24",
    "Execute", "Help", "Menu", "Select", "Stop", "Again", "Undo", "Cut", "Copy", "Paste", "Find", "Mute",
    "VolumeUp", "VolumeDown", "Keypad ,", "Keypad = (AS400)", "AltErase", "SysReq", "Cancel", "Clear",
    "Prior", "Separator", "Out", "Oper", "Clear / Again", "CrSel", "ExSel", "Keypad 00", "Keypad 000",
    "ThousandsSeparator", "DecimalSeparator", "CurrencyUnit", "CurrencySubUnit", "Keypad (", "Keypad )",
    "Keypad {", "Keypad }", "Keypad Tab", "Keypad Backspace", "Keypad A", "Keypad B", "Keypad C", "Keypad D",
    "Keypad E", "Keypad F", "Keypad XOR", "Keypad ^", "Keypad %", "Keypad <", "Keypad >", "Keypad &",
    "Keypad &&", "Keypad |", "Keypad ||", "Keypad :", "Keypad #", "Keypad Space", "Keypad @", "Keypad !",
    "Keypad MemStore", "Keypad MemRecall", "Keypad MemClear", "Keypad MemAdd", "Keypad MemSubtract",
    "Keypad MemMultiply", "Keypad MemDivide", "Keypad +/-", "Keypad Clear", "Keypad ClearEntry",
    "Keypad Binary", "Keypad Octal", "Keypad Decimal", "Keypad Hexadecimal", "Left Ctrl", "Left Shift",
    "Left Alt", "Left GUI", "Right Ctrl", "Right Shift", "Right Alt", "Right GUI", "ModeSwitch", "AudioNext",
    "AudioPrev", "AudioStop", "AudioPlay", "AudioMute", "MediaSelect", "WWW", "Mail", "Calculator",
    "Computer", "AC Search", "AC Home", "AC Back", "AC Forward", "AC Stop", "AC Refresh", "AC Bookmarks",
    "BrightnessDown", "BrightnessUp", "DisplaySwitch", "KBDIllumToggle", "KBDIllumDown", "KBDIllumUp",
    "Eject", "Sleep", "App1", "App2", "AudioRewind", "AudioFastForward", "SoftLeft", "SoftRight", "Call",
    "EndCall",
};

// A game controller's buttons and stick as the window turns them into keys (WindowInput; its
// test checks that every one it makes is listed here).
constexpr std::string_view kControllerKeys[] = {"PadLeft", "PadRight", "PadUp", "PadDown", "PadA", "PadB", "PadStart"};

// Taking the array by reference keeps its length N, so the search covers the whole table and a new
// entry needs no count updated.
template <std::size_t N>
bool listed(const std::string_view (&names)[N], std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// A key that types a character is named by that character, letters in upper case ("A", "1",
// "/", "Ö").
bool isCharacterKey(std::string_view name) {
    // The length is counted in code points, not bytes: "Ö" takes two bytes in UTF-8 but is one
    // character, while "AB" is two and stops here.
    const std::vector<char32_t> points = decodeUtf8(name);
    if (points.size() != 1) return false;
    const char32_t c = points[0];
    // Control characters and the space fall below the first bound; the space bar goes by its table
    // name "Space" instead. 0x7F is the delete control character, and U+FFFD is Unicode's
    // replacement character, which stands for text that could not be decoded. Refusing 'a' to 'z'
    // leaves "A" as the one spelling of that key.
    return c > U' ' && c != 0x7F && c != 0xFFFD && !(c >= U'a' && c <= U'z');
}

} // namespace

bool isKeyName(std::string_view name) {
    // For example, "/" is settled by the first test, "Keypad /" by the SDL table and "PadA" by the
    // controller table.
    return isCharacterKey(name) || listed(kNamedKeys, name) || listed(kControllerKeys, name);
}

} // namespace bt
