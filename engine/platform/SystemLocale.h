#pragma once
// The language the user's system asks for, from the POSIX locale variables in their order of
// precedence: LC_ALL, then LC_MESSAGES, then LANG (the first one set and not empty decides).
#include <functional>
#include <string>
#include <string_view>

namespace bt {

// The language part of a locale name, lower case: "zh_CN.UTF-8" -> "zh", "en_GB" -> "en",
// "de" -> "de". "C", "POSIX" and "" (no preference) give "".
std::string localeLanguage(std::string_view locale);

// The system's language as localeLanguage() reads it; `getenv` is replaceable for tests.
std::string systemLanguage(const std::function<const char*(const char*)>& getenv = nullptr);

} // namespace bt
