/*
 * Checks how the game picks its language and how a change reaches the screen. Language::Init
 * decides at start-up from the command line, the stored choice and the environment; Language::Set
 * switches the panels already opened and stores the choice at once. The last case reads the panel
 * templates and the string tables themselves, without opening a panel. The environment belongs to
 * the whole process, so it is changed only through ScopedEnv.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "engine/core/Resources.h"
#include "engine/ui/StringTable.h"
#include "game/foundation/SimpleStorage.h"
#include "game/ui/Language.h"
#include "game/ui/PanelsRes.h"
#include "tests/game/ui_PanelFixture.h"

namespace {

using game::test::PanelFixture;
using storage::SimpleStorage;

// An environment variable set (or, given nullptr, unset) for one case, the old value put back
// afterwards.
class ScopedEnv {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not survive it. Only the pointer to the name is kept, so the name must outlive the
    // object; the cases pass literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        // No value in old_ means the variable was not set at all, which differs from being set to
        // an empty text, so it is unset again.
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    // A copy would put the old value back twice, the second time perhaps over a newer one.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class LanguageTest : public PanelFixture {
protected:
    // The panel must have been opened before, as the result of find is used unchecked; a hidden
    // one is found too.
    std::string text(const PanelRes& panel, const std::string& path) {
        return textAt(*PanelManager::Instance->find(panel), path);
    }
};

TEST_F(LanguageTest, TheCommandLineThenTheStoredChoiceThenTheSystemThenEnglish) {
    const struct {
        const char* commandLine;
        const char* stored; // "" = never chosen
        const char* locale;
        const char* language; // LANGUAGE, nullptr = unset
        const char* chosen;
    } cases[] = {
        {"zh", "en", "en_US.UTF-8", nullptr, "zh"},
        {"", "zh", "en_US.UTF-8", nullptr, "zh"},
        {"", "en", "zh_CN.UTF-8", nullptr, "en"},
        {"", "", "zh_CN.UTF-8", nullptr, "zh"},
        {"", "", "de_DE.UTF-8", nullptr, "en"}, // a language the game lacks
        {"", "", "C", nullptr, "en"},
        {"", "fr", "zh_TW", nullptr, "zh"}, // a damaged stored value is passed over...
        // LANGUAGE's list comes before the locale, its first language the game has wins.
        {"", "", "en_US.UTF-8", "zh_CN:en", "zh"},
        {"", "", "zh_CN.UTF-8", "fr:en", "en"},
        {"", "", "en_US.UTF-8", "fr:de", "en"},
        {"", "en", "en_US.UTF-8", "zh_CN", "en"},
        {"", "", "C", "zh_CN", "en"}, // no locale, no translation
    };
    for (const auto& c : cases) {
        // Clears what the row before stored, so that a row with no choice really starts without
        // one.
        SimpleStorage::DeleteAll();
        if (*c.stored) SimpleStorage::save("language", std::string(c.stored));
        // LC_ALL outranks LANG and the other LC_ variables, so the machine's own locale has no
        // say. Both variables are put back at the end of each pass.
        const ScopedEnv locale("LC_ALL", c.locale);
        const ScopedEnv languages("LANGUAGE", c.language);
        Language::Init(c.commandLine);
        EXPECT_EQ(Language::Current(), c.chosen) << c.commandLine << " / " << c.stored << " / " << c.locale << " / "
                                                 << (c.language ? c.language : "-");
        // ...and, like the command line's choice, never written over.
        EXPECT_EQ(SimpleStorage::loadString("language"), c.stored);
    }
}

TEST_F(LanguageTest, AChoiceSwitchesEveryPanelAtOnceAndIsStored) {
    PanelManager::Open(PanelsRes::GamePanel, {});
    PanelManager::Open(PanelsRes::SetPanel, {});
    frames(1);
    PanelManager::Close(PanelsRes::SetPanel); // hidden panels switch too
    EXPECT_EQ(text(PanelsRes::GamePanel, "Start/Label"), "Start");

    ASSERT_TRUE(Language::Set("zh"));
    // No frame runs between the switch and these reads, so the labels must change within Set
    // itself.
    EXPECT_EQ(text(PanelsRes::GamePanel, "Start/Label"), "开始");
    EXPECT_EQ(text(PanelsRes::GamePanel, "LevelBadge/Level"), "1"); // written from code: kept
    EXPECT_EQ(text(PanelsRes::SetPanel, "Box/Title"), "设置");
    EXPECT_EQ(SimpleStorage::loadString("language"), "zh");

    EXPECT_FALSE(Language::Set("fr"));
    EXPECT_EQ(Language::Current(), "zh");
    EXPECT_EQ(SimpleStorage::loadString("language"), "zh");

    // The next start keeps the choice.
    Language::Init("");
    EXPECT_EQ(Language::Current(), "zh");
}

TEST_F(LanguageTest, TheSettingsPanelsLanguageButtonsSwitchAndShowTheChoice) {
    auto* panel = PanelManager::Open(PanelsRes::SetPanel, {});
    frames(1);
    bt::SceneObject& root = panel->object();
    auto selected = [&](const char* button) { return root.find(std::string("Box/Language/") + button + "/Selected")->activeSelf(); };
    EXPECT_TRUE(selected("English"));
    EXPECT_FALSE(selected("Chinese"));
    click("UI/Setting/Box/Language/Chinese");
    EXPECT_EQ(Language::Current(), "zh");
    EXPECT_EQ(SimpleStorage::loadString("language"), "zh");
    EXPECT_FALSE(selected("English"));
    EXPECT_TRUE(selected("Chinese"));
    EXPECT_EQ(textAt(root, "Box/Music/Label"), "音乐");
    EXPECT_EQ(textAt(root, "Box/Language/English/Label"), "English"); // each language by its own name
    click("UI/Setting/Box/Language/English");
    EXPECT_EQ(textAt(root, "Box/Music/Label"), "Music");
    EXPECT_TRUE(selected("English"));
}

// Every key a panel template names has a text in both tables, and the two tables have the same
// keys: a missing translation shows up here, not as an English word on a Chinese screen.
TEST_F(LanguageTest, BothTablesHaveEveryKeyThePanelsName) {
    namespace fs = std::filesystem;
    auto keysOf = [](const std::string& language) {
        std::set<std::string> keys;
        // A table that cannot be read counts as empty, so it fails the comparison below or, if
        // both are missing, the check of each named key.
        const nlohmann::json table = nlohmann::json::parse(bt::resources().readText("strings/" + language).value_or("{}"));
        for (auto it = table.begin(); it != table.end(); ++it) keys.insert(it.key());
        return keys;
    };
    const std::set<std::string> en = keysOf("en"), zh = keysOf("zh");
    EXPECT_EQ(en, zh);
    std::set<std::string> named;
    // A std::function, because the lambda calls itself by name. It goes on into every value of an
    // object even after finding a key, since templates nest children to any depth.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.contains("type") && j["type"] == "Text" && j.contains("fields") && j["fields"].contains("key"))
                named.insert(j["fields"]["key"].get<std::string>());
            for (const auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (const auto& v : j) walk(v);
        }
    };
    int panels = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(BLUETIDE_ASSETS_DIR) / "panels")) {
        walk(nlohmann::json::parse(*bt::readFile(entry.path())));
        ++panels;
    }
    // Without these floors, an empty folder or a walk that finds nothing would let the loops below
    // pass without checking a key.
    ASSERT_GT(panels, 5);
    EXPECT_GT(named.size(), 20u);
    for (const auto& key : named) {
        EXPECT_TRUE(en.count(key)) << key << " has no English text";
        EXPECT_TRUE(zh.count(key)) << key << " has no Chinese text";
    }
    // Having the key is not enough: an entry with an empty text passes the counts above and is
    // caught here.
    for (const std::string language : {"en", "zh"}) {
        ASSERT_TRUE(bt::StringTable::current().setLanguage(language));
        for (const auto& key : named) EXPECT_FALSE(bt::StringTable::current().text(key).empty()) << language << " " << key;
    }
}

} // namespace
