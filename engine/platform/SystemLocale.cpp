#include "engine/platform/SystemLocale.h"

#include <cstdlib>

namespace bt {

std::string localeLanguage(std::string_view locale) {
    const std::size_t end = locale.find_first_of("_.@");
    const std::string_view part = locale.substr(0, end);
    if (part.empty() || part == "C" || part == "POSIX") return {};
    std::string out;
    for (char c : part) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return {}; // not a language code
        out += c;
    }
    return out;
}

std::string systemLanguage(const std::function<const char*(const char*)>& getenv) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv ? getenv(name) : std::getenv(name);
        if (value && *value) return localeLanguage(value);
    }
    return {};
}

} // namespace bt
