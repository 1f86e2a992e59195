#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/platform/SystemLocale.h"

namespace bt {
namespace {

TEST(SystemLocale, TheLanguagePartOfALocaleName) {
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {
        {"zh_CN.UTF-8", "zh"}, {"zh_TW", "zh"}, {"en_GB.UTF-8", "en"}, {"de", "de"},
        {"EN_us", "en"},       {"sr@latin", "sr"}, {"C", ""},        {"C.UTF-8", ""},
        {"POSIX", ""},         {"", ""},           {"12_AB", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(localeLanguage(c.locale), c.language) << c.locale;
}

TEST(SystemLocale, LanguageListsThenLcAllThenLcMessagesThenLangDecide) {
    const struct {
        std::map<std::string, std::string> env;
        std::vector<std::string> languages;
    } cases[] = {
        {{{"LC_ALL", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_US"}, {"LANG", "en_US"}}, {"zh"}},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "zh_CN"}, {"LANG", "en_US"}}, {"zh"}}, // empty counts as not set
        {{{"LANG", "zh_SG.UTF-8"}}, {"zh"}},
        {{{"LC_ALL", "C"}, {"LANG", "zh_CN"}}, {}}, // "C" is set: it decides, and asks for nothing
        {{}, {}},
        // LANGUAGE comes first, in its own order, each language once.
        {{{"LANG", "en_US"}, {"LANGUAGE", "zh_CN:en"}}, {"zh", "en"}},
        {{{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "fr:de_DE::en_GB"}}, {"fr", "de", "en", "zh"}},
        {{{"LC_MESSAGES", "en_US"}, {"LANGUAGE", ""}}, {"en"}},
        // A "C" locale (or none) means no translation at all: LANGUAGE is not looked at.
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "zh_CN"}}, {}},
        {{{"LANGUAGE", "zh_CN"}}, {}},
    };
    for (const auto& c : cases) {
        auto get = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(systemLanguages(get), c.languages);
    }
}

} // namespace
} // namespace bt
