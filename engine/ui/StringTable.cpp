/*
 * Finds texts by key in JSON tables that are loaded when first needed. table() keeps good tables
 * in tables_ and remembers failures in broken_, so a failing language is logged once instead of at
 * every look-up. text() tries the current language and then the fallback, while setLanguage()
 * makes sure of a table before it switches, refreshes the labels and only then notifies listeners.
 */
#include "engine/ui/StringTable.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"

namespace bt {

namespace {

std::string tablePath(std::string_view language) { return "strings/" + std::string(language); }

} // namespace

// Works in a single pass and does not scan inserted arguments again: an argument that itself
// contains "{1}" shows up literally.
std::string fillPlaces(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i + 1);
            // Accepts one to three characters between the braces, so places run up to "{999}" and
            // n cannot overflow.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
                std::size_t n = 0;
                bool digits = true;
                for (std::size_t j = i + 1; j < close; ++j) {
                    if (text[j] < '0' || text[j] > '9') digits = false;
                    else n = n * 10 + static_cast<std::size_t>(text[j] - '0');
                }
                if (digits && n < args.size()) {
                    out += args[n];
                    i = close;
                    continue;
                }
            }
        }
        // A brace that opens no valid place is copied alone and scanning goes on right after it,
        // so "{x{0}" still has its "{0}" filled.
        out += text[i];
    }
    return out;
}

StringTable::StringTable(Engine& engine) : engine_(engine) {}

StringTable& StringTable::current() { return Engine::current().service<StringTable>(); }

// The pointer refers to an entry of tables_. Loading further languages leaves it valid, but
// reload() does not.
const StringTable::Table* StringTable::table(std::string_view language) {
    if (auto it = tables_.find(language); it != tables_.end()) return &it->second;
    if (broken_.count(language)) return nullptr;
    const std::string path = tablePath(language);
    auto fail = [&](const std::string& why) -> const Table* {
        log::error("string table " + path + ": " + why);
        broken_.emplace(std::string(language), true);
        return nullptr;
    };
    // The language name becomes part of an asset path, so the path is checked before anything is
    // read.
    if (!Resources::isSafePath(path)) return fail("not a language name");
    const auto text = resources().readText(path);
    if (!text) return fail("no such asset");
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        return fail(std::string("not valid JSON (") + e.what() + ")");
    }
    if (!j.is_object()) return fail("must be one JSON object of key to text");
    Table t;
    for (const auto& [key, value] : j.items()) {
        // One value that is not a string rejects the whole table. Entries gather in a local table
        // first, so a half-read one does not reach tables_.
        if (!value.is_string()) return fail("the value of \"" + key + "\" is not a text");
        t.emplace(key, value.get<std::string>());
    }
    return &tables_.emplace(std::string(language), std::move(t)).first->second;
}

bool StringTable::hasLanguage(std::string_view language) { return table(language) != nullptr; }

bool StringTable::setLanguage(std::string_view language) {
    // Loading comes first, so a failure leaves both the language and the labels untouched.
    if (!table(language)) {
        log::error("cannot switch the language to \"" + std::string(language) + "\": it has no usable string table; staying with \"" +
                   language_ + "\"");
        return false;
    }
    const bool changed = language != language_;
    language_ = std::string(language);
    // Runs even when the language stays the same, so setting the current language after reload()
    // brings re-read texts to the labels; the event is raised only on a real change.
    refreshLabels();
    if (changed) languageChanged.raise();
    return true;
}

std::string StringTable::text(std::string_view key, const std::vector<std::string>& args) {
    for (std::string_view language : {std::string_view(language_), std::string_view(kFallbackLanguage)}) {
        if (const Table* t = table(language))
            if (auto it = t->find(key); it != t->end()) return fillPlaces(it->second, args);
    }
    if (!warned_.count(key)) {
        warned_.emplace(std::string(key), true);
        log::warning("no text for the key \"" + std::string(key) + "\" in \"" + language_ + "\" nor in English");
    }
    // The key comes back as it is, without filling places from args.
    return std::string(key);
}

// Labels without a key are skipped and keep the text they were given.
void StringTable::refreshLabels() {
    engine_.scene().forEachObject([](SceneObject& o) {
        for (const auto& c : o.components())
            if (auto* t = dynamic_cast<Text*>(c.get()); t && !t->key.empty()) t->refreshKey();
    });
}

} // namespace bt
