#pragma once
// The language of the panels' texts. For a run it is the command line's --lang (handed to
// start-up in GameOptions), else the player's stored choice, else the system's locale, else English. A choice made in the
// settings panel switches every panel at once and is stored under "language" (the language
// code as text, "en" or "zh"). Log and analytics texts are never translated.
#include <string>
#include <vector>

class Language {
public:
    Language() = delete;

    // The languages the game has tables for (assets/strings/<code>.json).
    static inline const std::vector<std::string> Languages{"en", "zh"};
    // Picks the run's language and applies it (start-up calls it once): `commandLine` (--lang;
    // empty when not given) holds for the run and is not stored.
    static void Init(const std::string& commandLine);
    // The player's choice: switches every panel to it and stores it. False (nothing changed
    // or stored) when the game has no such language.
    static bool Set(const std::string& language);
    static std::string Current();

private:
    static inline const char* const languageKey = "language";
    static bool known(const std::string& language);
};
