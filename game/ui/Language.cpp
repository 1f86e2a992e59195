/*
 * Chooses the language of a run and applies it to the string table. Init tries the sources in
 * order of priority and stores nothing; Set is the only place that stores, and only after the
 * table has accepted the language. Both accept just the codes in `Languages`, compared exactly.
 */
#include "game/ui/Language.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/SystemLocale.h"
#include "engine/ui/StringTable.h"
#include "game/foundation/SimpleStorage.h"

bool Language::known(const std::string& language) {
    return std::find(Languages.begin(), Languages.end(), language) != Languages.end();
}

void Language::Init(const std::string& commandLine) {
    bt::StringTable& table = bt::StringTable::current();
    std::string chosen;
    if (known(commandLine)) {
        chosen = commandLine;
    } else {
        const std::string stored = storage::SimpleStorage::loadString(languageKey);
        if (known(stored)) chosen = stored;
        else {
            // A damaged value is left as it is: a later choice in the panel replaces it.
            if (!stored.empty()) bt::log::warning("stored language \"" + stored + "\" is not one the game has; using the system's");
            // The fallback stands unless a system language matches; the first match wins, so a
            // system list of fr, zh, en gives zh.
            chosen = bt::StringTable::kFallbackLanguage;
            for (const std::string& system : bt::systemLanguages())
                if (known(system)) {
                    chosen = system;
                    break;
                }
        }
    }
    // If the chosen table is refused, the fallback is tried once; when the fallback itself was
    // refused, there is nothing further to try.
    if (!table.setLanguage(chosen) && chosen != bt::StringTable::kFallbackLanguage)
        table.setLanguage(bt::StringTable::kFallbackLanguage);
}

bool Language::Set(const std::string& language) {
    if (!known(language)) {
        bt::log::error("there is no language \"" + language + "\" (the game has en and zh)");
        return false;
    }
    // Applied before it is saved, so a language whose table is refused never becomes the stored
    // choice.
    if (!bt::StringTable::current().setLanguage(language)) return false;
    storage::SimpleStorage::save(languageKey, language);
    return true;
}

std::string Language::Current() { return bt::StringTable::current().language(); }
