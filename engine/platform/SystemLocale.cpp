/*
 * Derives language codes from the environment: the locale variables decide whether there is a
 * preference at all, and LANGUAGE then adds entries ahead of the locale's own.
 */
#include "engine/platform/SystemLocale.h"

#include <algorithm>
#include <cstdlib>

namespace bt {

std::string localeLanguage(std::string_view locale) {
    const std::size_t end = locale.find_first_of("_.@");
    // Without a separator, end is npos and the whole name is taken.
    const std::string_view part = locale.substr(0, end);
    if (part.empty() || part == "C" || part == "POSIX") return {};
    std::string out;
    for (char c : part) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // One foreign character rejects the whole name, so "en-GB" gives nothing.
        if (c < 'a' || c > 'z') return {}; // not a language code
        out += c;
    }
    return out;
}

std::vector<std::string> systemLanguages(const std::function<const char*(const char*)>& getenv) {
    auto get = [&](const char* name) -> std::string_view {
        const char* value = getenv ? getenv(name) : std::getenv(name);
        return value ? value : "";
    };
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (!(locale = get(name)).empty()) break;
    const std::string localeOwn = localeLanguage(locale);
    if (localeOwn.empty()) return {};

    std::vector<std::string> out;
    auto add = [&](std::string language) {
        if (!language.empty() && std::find(out.begin(), out.end(), language) == out.end()) out.push_back(std::move(language));
    };
    const std::string_view list = get("LANGUAGE");
    // For "zh_CN:en" start goes 0, 6, 9 and stops past the size of 8. An empty list or a trailing
    // colon yields an empty piece, which add drops.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        add(localeLanguage(list.substr(start, end - start)));
        start = end + 1;
    }
    add(localeOwn);
    return out;
}

} // namespace bt
