/*
 * Checks how keys become shown text: lookup in the current language, the fallbacks behind it, the
 * filling of numbered places, and labels that follow a change of language. The tables come from a
 * fixture folder that the set-up names as resource root. Labels built in code or from a template
 * are compared right after the switch, with no frame between.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneTypes.h"
#include "engine/scene/Template.h"
#include "engine/ui/StringTable.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace bt {
namespace {

// Small tables of their own: en, zh (lacking "only.en"), a broken one and one with a number.
class StringTableTest : public test::UiFixture {
protected:
    // The resource root must be in the options before the base SetUp, which uses them to bring up
    // the engine.
    void SetUp() override {
        options.resourceRoots = {std::string(BLUETIDE_TEST_FIXTURES_DIR) + "/ui/tables"};
        UiFixture::SetUp();
        registerSceneTypes();
    }
    StringTable& table() { return StringTable::current(); }
    // The text is looked up and filled as soon as the key is set, so callers can read it at once.
    Text& label(const std::string& name, const std::string& key, std::vector<std::string> args = {}) {
        auto* t = element(name, nullptr, {0.5f, 0.5f}, {200, 50}).object().addComponent<Text>();
        t->setKey(key, std::move(args));
        return *t;
    }
};

TEST_F(StringTableTest, AKeyMissingFromTheLanguageFallsBackToEnglishThenToTheKey) {
    ASSERT_TRUE(table().setLanguage("zh"));
    const struct {
        const char* key;
        const char* shown;
    } cases[] = {
        {"start", "开始"},
        {"only.en", "Only in English"}, // zh lacks it
        {"nowhere", "nowhere"},         // in no table: the key itself
    };
    for (const auto& c : cases) EXPECT_EQ(table().text(c.key), c.shown) << c.key;
    EXPECT_TRUE(logged(log::Level::Warning, "no text for the key \"nowhere\""));
    // Drops the first warning, so that the lookup below can show that it stays silent.
    log::clearCaptured();
    table().text("nowhere");
    EXPECT_FALSE(logged(log::Level::Warning, "nowhere")); // once per key
    EXPECT_FALSE(logged(log::Level::Warning, "only.en")); // a fallback is no fault of the key
}

TEST_F(StringTableTest, PlacesAreFilledFromTheArguments) {
    const struct {
        const char* text;
        std::vector<std::string> args;
        const char* filled;
    } cases[] = {
        {"Get X{0}!", {"3"}, "Get X3!"},
        {"{0}倍领取！", {"5"}, "5倍领取！"},
        {"{1} of {0}", {"a", "b"}, "b of a"},
        {"{0} and {1}", {"one"}, "one and {1}"}, // no argument for it: left as it is
        {"{x} {} {", {"a"}, "{x} {} {"},
        {"no places", {"a"}, "no places"},
    };
    // Places go by their number, not by their order in the text, so "{1} of {0}" with a and b
    // gives "b of a". Braces without a number are plain text.
    for (const auto& c : cases) EXPECT_EQ(fillPlaces(c.text, c.args), c.filled) << c.text;
}

TEST_F(StringTableTest, AMissingOrBrokenTableIsRefusedAndTheLanguageStays) {
    // Starts from zh, so that a failed change ending up in English would be noticed.
    ASSERT_TRUE(table().setLanguage("zh"));
    const struct {
        const char* language;
        const char* why;
    } cases[] = {
        {"fr", "string table strings/fr: no such asset"},
        {"broken", "string table strings/broken: not valid JSON"},
        {"notext", "string table strings/notext: the value of \"count\" is not a text"},
        {"../en", "not a language name"},
    };
    for (const auto& c : cases) {
        // For "../en" the error is about the name itself, whereas the other three are about the
        // table.
        EXPECT_FALSE(table().setLanguage(c.language)) << c.language;
        EXPECT_TRUE(logged(log::Level::Error, c.why)) << c.language;
        EXPECT_EQ(table().language(), "zh");
        EXPECT_EQ(table().text("start"), "开始");
    }
}

TEST_F(StringTableTest, KeyedLabelsSwitchAtOnceAndLabelsWrittenFromCodeKeepTheirText) {
    Text& start = label("Start", "start");
    Text& mult = label("Mult", "getX", {"4"});
    Text& hidden = label("Hidden", "start");
    // An inactive label must switch as well, or it would show the old language when it is next
    // shown.
    hidden.object().setActive(false);
    Text& number = label("Number", "start");
    number.setText("1200"); // a number written from code drops the key
    // This label's key and its argument 5 come from the template.
    auto* fromTemplate = instantiate("Label", canvasObject);
    ASSERT_TRUE(fromTemplate);
    Text& templated = *fromTemplate->getComponent<Text>();
    EXPECT_EQ(start.text, "Start");
    EXPECT_EQ(mult.text, "Get X4!");
    EXPECT_EQ(templated.text, "Get X5!");

    int heard = 0;
    table().languageChanged.add([&] { ++heard; });
    ASSERT_TRUE(table().setLanguage("zh"));
    // Read straight after setLanguage, so the labels must be rewritten during the call itself.
    // Mult keeps its argument 4 and gets it in the new wording.
    EXPECT_EQ(start.text, "开始");
    EXPECT_EQ(mult.text, "4倍领取！");
    EXPECT_EQ(hidden.text, "开始");
    EXPECT_EQ(templated.text, "5倍领取！");
    EXPECT_EQ(number.text, "1200");
    EXPECT_EQ(heard, 1);
    table().setLanguage("zh");
    EXPECT_EQ(heard, 1); // the same language again is no change
    ASSERT_TRUE(table().setLanguage("en"));
    EXPECT_EQ(hidden.text, "Start");
    EXPECT_EQ(heard, 2);
}

} // namespace
} // namespace bt
