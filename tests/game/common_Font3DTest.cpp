/*
 * Checks how Font3D turns a text into a row of glyph objects. Each test instantiates a label from
 * template text, which lays it out, and then reads the children back as names with their x
 * positions. The rows in "numbers" map a character to the template of its glyph. The last tests
 * use the gate label's own template and a glyph whose template is missing.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/common/Font3D.h"
#include "tests/game/foundation_GameFixture.h"

namespace {

using bt::SceneObject;

class Font3DTest : public game::test::GameFixture {
protected:
    // A Font3D made from template text, laid out when it is created.
    SceneObject* label(const std::string& text, const std::string& layout, float spaceX = 1,
                       const std::string& rows = R"([{"key":"1","Number":"font3d/One"},{"key":"2","Number":"font3d/Two"},
                                                   {"key":"+","Number":"font3d/Plus"},{"key":"x","Number":"font3d/Times"}])") {
        // The text is put between quotes, but the layout goes in as raw JSON: callers pass
        // "\"Left\"" with its own quotes, or a bare 7 for a value outside the known layouts.
        const std::string json = R"({"name":"Label","components":[{"type":"Font3D","fields":{"text":")" + text +
                                 R"(","layout":)" + layout + R"(,"spaceX":)" + std::to_string(spaceX) +
                                 R"(,"numbers":)" + rows + "}}]}";
        return bt::instantiate(*bt::templates().parse(json, "label.json"));
    }
    // Each glyph child as "Name@x".
    static std::vector<std::string> row(const SceneObject& o) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < o.childCount(); ++i) {
            const SceneObject* g = o.child(i);
            const bt::Vec3 p = g->transform().localPosition();
            EXPECT_FLOAT_EQ(p.y, 0);
            EXPECT_FLOAT_EQ(p.z, 0);
            char x[32];
            // %g rounds to six digits, so a float such as -0.4f reads "-0.4" and the names can be
            // compared as text.
            std::snprintf(x, sizeof x, "%g", p.x);
            out.push_back(g->name() + "@" + x);
        }
        return out;
    }
};

TEST_F(Font3DTest, EachLayoutPlacesTheGlyphsAlongX) {
    using Row = std::vector<std::string>;
    // For glyph i of n, Left puts it at i * spaceX, Middle at (i - n / 2) * spaceX and Right at (n
    // - i) * spaceX. "+12" in Middle at 0.8 starts at -1.5 * 0.8 = -1.2; "x2" in Right at 0.5
    // starts at 2 * 0.5 = 1 and runs towards 0.
    const struct {
        const char* text;
        const char* layout;
        float spaceX;
        Row expected;
    } cases[] = {
        {"12", "\"Middle\"", 1, Row{"One@-1", "Two@0"}},
        {"12", "\"Left\"", 1, Row{"One@0", "Two@1"}},
        {"12", "\"Right\"", 1, Row{"One@2", "Two@1"}},
        {"+12", "\"Middle\"", 0.8f, Row{"Plus@-1.2", "One@-0.4", "Two@0.4"}},
        {"x2", "\"Right\"", 0.5f, Row{"Times@1", "Two@0.5"}},
        {"", "\"Middle\"", 1, Row{}},
        {"12", "7", 1, Row{}}, // a layout outside the three makes nothing
    };
    for (const auto& c : cases) {
        SceneObject* o = label(c.text, c.layout, c.spaceX);
        EXPECT_EQ(row(*o), c.expected) << c.text << " " << c.layout;
    }
}

TEST_F(Font3DTest, ACharacterWithoutARowLeavesItsPlaceEmptyAndTheFirstRowWins) {
    SceneObject* o = label("1?2", "\"Left\"", 1,
                           R"([{"key":"1","Number":"font3d/One"},{"key":"2","Number":"font3d/Two"},
                               {"key":"1","Number":"font3d/Plus"}])");
    // "?" has no row but still takes a step, so Two is at 2 and not at 1. The second row for "1"
    // is ignored.
    EXPECT_EQ(row(*o), (std::vector<std::string>{"One@0", "Two@2"}));
}

TEST_F(Font3DTest, EveryLayoutAddsANewRow) {
    SceneObject* o = label("1", "\"Left\"");
    // Creating again does not clear the earlier glyphs, so a second One stands at the same place
    // as the first.
    ASSERT_TRUE(bt::callOperation(*o->getComponent<Font3D>(), "Create"));
    EXPECT_EQ(row(*o), (std::vector<std::string>{"One@0", "One@0"}));
}

TEST_F(Font3DTest, TheGateLabelLaysOutItsOverriddenTextCentred) {
    auto tpl = bt::templates().parse(R"({"name":"Gate","children":[
        {"template":"font3d/GateLabel","name":"Label","position":[0,2.6,0],
         "overrides":[{"type":"Font3D","fields":{"text":"+10"}}]},
        {"template":"font3d/GateLabel","name":"Times","overrides":[{"type":"Font3D","fields":{"text":"x2"}}]},
        {"template":"font3d/GateLabel","name":"Shrink","overrides":[{"type":"Font3D","fields":{"text":"-5÷3/4"}}]}]})",
                                     "gate.json");
    SceneObject* gate = bt::instantiate(*tpl);
    // The spacing of 0.8 comes from the template, as the overrides give only the text. Label's own
    // height of 2.6 does not show, because row() reads positions relative to the label.
    EXPECT_EQ(row(*gate->find("Label")), (std::vector<std::string>{"Plus@-1.2", "One@-0.4", "Zero@0.4"}));
    EXPECT_EQ(row(*gate->find("Times")), (std::vector<std::string>{"Times@-0.8", "Two@0"}));
    // The shrinking gates' labels: "÷" and "/" both draw the divide glyph.
    EXPECT_EQ(row(*gate->find("Shrink")), (std::vector<std::string>{"Minus@-2.4", "Five@-1.6", "Divide@-0.8", "Three@0",
                                                                    "Divide@0.8", "Four@1.6"}));
    // Glyphs are drawn from x 0.1 to 0.7 of their own origin, so the row sits centred.
    SceneObject* plus = gate->find("Label")->child(0);
    // The bar of the plus is in the middle of its glyph, at 0.4, so it stands at -1.2 + 0.4 =
    // -0.8. The drawn row then runs from -1.2 + 0.1 = -1.1 to 0.4 + 0.7 = 1.1.
    EXPECT_NEAR(plus->find("Across")->transform().position().x, -0.8f, 1e-5f);
    EXPECT_NEAR(plus->transform().position().y, 2.6f, 1e-5f);
}

TEST_F(Font3DTest, AMissingGlyphTemplateIsAClearErrorAndTheOtherGlyphsStay) {
    SceneObject* o = label("21", "\"Left\"", 1, R"([{"key":"2","Number":"font3d/Two"},{"key":"1","Number":"font3d/Nowhere"}])");
    // The message names the object, the template and the character, enough to find the faulty row.
    EXPECT_TRUE(logged(bt::log::Level::Error, "Font3D on Label: no template \"font3d/Nowhere\" for the glyph \"1\""));
    // Only the glyph "1" is left out; the label itself is still made.
    EXPECT_EQ(row(*o), std::vector<std::string>{"Two@0"});
}

} // namespace
