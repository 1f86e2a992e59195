#pragma once
// The texts players read, by key, in the chosen language.
//
// A language's table is the text asset "strings/<language>" (strings/en.json, strings/zh.json):
// one JSON object of key to text. A key the chosen table lacks falls back to English, then to
// the key itself with one warning per key, so a gap in a translation shows something readable
// instead of an empty label. "{0}", "{1}"... in a text are filled from the arguments.
//
// Labels that name a key (Text::key) take their text from here when they awake and again at
// every change of language, so a switch shows at once on every panel, hidden ones included.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Engine.h"

namespace bt {

class StringTable : public Service {
public:
    static constexpr const char* kFallbackLanguage = "en";

    explicit StringTable(Engine& engine);

    // The service of the running engine (made on first use, in English).
    static StringTable& current();

    const std::string& language() const { return language_; }
    // Whether "strings/<language>" exists and reads as a table (an error in the log if broken).
    bool hasLanguage(std::string_view language);
    // Switches every keyed label to `language`. False, with an error in the log saying why,
    // when there is no usable table for it; the language in use then stays.
    bool setLanguage(std::string_view language);

    // The text of `key` in the language in use, with its "{n}" places filled from `args`.
    std::string text(std::string_view key, const std::vector<std::string>& args = {});

    // Raised after the language has changed and the keyed labels have their new texts.
    Event<> languageChanged;

    // Drops the loaded tables, so the next look-up reads the assets again.
    void reload() { tables_.clear(); }

private:
    using Table = std::map<std::string, std::string, std::less<>>;
    // The table of a language, read on first use; null when missing or broken.
    const Table* table(std::string_view language);
    void refreshLabels();

    Engine& engine_;
    std::string language_ = kFallbackLanguage;
    std::map<std::string, Table, std::less<>> tables_;
    std::map<std::string, bool, std::less<>> broken_; // languages whose table could not be read
    std::map<std::string, bool, std::less<>> warned_; // keys found in no table
};

// "Get X{0}!" with {"3"} -> "Get X3!". Places without an argument stay as they are.
std::string fillPlaces(std::string_view text, const std::vector<std::string>& args);

} // namespace bt
