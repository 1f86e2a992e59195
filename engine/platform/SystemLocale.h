#pragma once
// The languages the user's system asks for. The locale comes from the POSIX variables in their
// order of precedence: LC_ALL, then LC_MESSAGES, then LANG (the first one set and not empty
// decides). LANGUAGE, a list like "zh_CN:en" read as gettext reads it, comes before the
// locale's own language, unless the locale is "C" or "POSIX" (or none is set): then it is not
// looked at, as in every other program.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bt {

// The language part of a locale name, lower case: "zh_CN.UTF-8" -> "zh", "en_GB" -> "en",
// "de" -> "de". "C", "POSIX" and "" (no preference) give "".
std::string localeLanguage(std::string_view locale);

// The system's languages in the order it prefers them, each once ("zh", "en"); empty when it
// asks for none. `getenv` is replaceable for tests.
std::vector<std::string> systemLanguages(const std::function<const char*(const char*)>& getenv = nullptr);

} // namespace bt
