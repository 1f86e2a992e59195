/*
 * Checks how JSON becomes a Material and how a MeshRenderer comes to hold one. Materials come in
 * by three ways, which report trouble differently: parseMaterial() takes text, returns null and
 * fills an error string; resources().load() takes a resource path, returns null and logs; a
 * template names the material in a renderer's fields, and a bad field there throws TemplateError.
 */
#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/ui/Sprite.h"
#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

class Materials : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The template test names MeshRenderer as a string, so its type has to be registered
        // before a test parses one.
        registerRenderTypes();
    }
};

TEST_F(Materials, ReadEveryKeyWithDefaultsForTheRest) {
    std::string error;
    auto m = parseMaterial(R"({"color": [1, 0.5, 0, 0.25], "lit": false, "transparent": true})", "m.json", error);
    ASSERT_NE(m, nullptr) << error;
    // These channel values are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(m->color, Color(1, 0.5f, 0, 0.25f));
    EXPECT_FALSE(m->lit);
    EXPECT_TRUE(m->transparent);
    EXPECT_EQ(m->texture, nullptr);

    // No key is required: an empty object gives a white, lit, opaque material.
    auto plain = parseMaterial("{}", "plain.json", error);
    ASSERT_NE(plain, nullptr) << error;
    EXPECT_EQ(plain->color, Color::white());
    EXPECT_TRUE(plain->lit);
    EXPECT_FALSE(plain->transparent);

    // Loading by resource path also records that path in the material and brings in the sprite its
    // texture key names.
    auto textured = resources().load<Material>("render/materials/Quarters");
    ASSERT_NE(textured, nullptr);
    EXPECT_EQ(textured->path, "render/materials/Quarters");
    ASSERT_NE(textured->texture, nullptr);
    EXPECT_EQ(textured->texture->width, 2);
}

TEST_F(Materials, ABrokenFileSaysWhereAndWhat) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    // 1e39 fits a double but not a float, which ends near 3.4e38, while 1e999 is too large even
    // for a double; hence the two different messages. Columns count from 1: in {"color": [1e999,
    // 0, 0]} the bracket is column 11 and the number starts at 12.
    const Case cases[] = {
        {"{\"color\": ", "not valid JSON"},
        {"[1, 2]", "a material is a JSON object"},
        {R"({"colour": "#FFFFFF"})", "\"colour\": unknown key"},
        {R"({"color": "#12345"})", "\"color\": expected"},
        {R"({"color": [1, 0]})", "\"color\": expected"},
        {R"({"lit": "yes"})", "\"lit\": expected true or false"},
        {R"({"texture": "render/textures/Missing"})", "no PNG sprite \"render/textures/Missing\""},
        {R"({"texture": "../outside"})", "is not a resource path"},
        {R"({"texture": 3})", "\"texture\": expected a resource path"},
        // A channel of 1e39 became infinity; 1e999 was "not valid JSON" without a place.
        {R"({"color": [1e39, 0, 0]})", "\"color\": expected"},
        {R"({"color": [1e999, 0, 0]})", "line 1, column 12: the number 1e999 is too large"},
    };
    for (const Case& c : cases) {
        // A new string for each case, so a message left from the case before can't satisfy the
        // checks.
        std::string error;
        EXPECT_EQ(parseMaterial(c.json, "Bad.json", error), nullptr) << c.json;
        // The message must carry the name passed in, since the JSON text itself doesn't say which
        // file it came from.
        EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << "got: " << error;
    }
    // Through the loader there is no error string to fill, so the path has to appear in the log.
    EXPECT_EQ(resources().load<Material>("render/materials/Broken"), nullptr);
    EXPECT_TRUE(logged(log::Level::Error, "render/materials/Broken"));
}

TEST_F(Materials, TheBundledOnesAllLoad) {
    const auto paths = resources().listTexts("materials");
    // Without a least count, an empty list would let the loop below pass with nothing checked.
    ASSERT_GE(paths.size(), 4u);
    for (const std::string& path : paths) EXPECT_NE(resources().load<Material>(path), nullptr) << path;
    EXPECT_TRUE(resources().load<Material>("materials/Glass")->transparent);
}

TEST_F(Materials, MeshRenderersTakeThemFromTemplates) {
    auto tpl = templates().parse(R"({
        "name": "Fighter",
        "components": [{ "type": "MeshRenderer", "fields": {
            "mesh": "Capsule", "material": "materials/Blue", "color": "#FF0000", "castShadow": true } }],
        "children": [{ "name": "Plain", "components": [{ "type": "MeshRenderer", "fields": { "color": null } }] }]
    })", "Fighter.json");
    SceneObject* o = instantiate(*tpl);
    auto* r = o->getComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh().name, "Capsule");
    EXPECT_EQ(r->material()->path, "materials/Blue");
    // The colour in the template is kept on the renderer as an override, beside the material it
    // names.
    EXPECT_TRUE(r->hasColorOverride());
    EXPECT_EQ(r->color(), Color(1, 0, 0, 1));
    EXPECT_TRUE(r->castShadow());

    // A null colour means no override, and a renderer that names neither mesh nor material gets
    // the cube and the default material.
    auto* plain = o->find("Plain")->getComponent<MeshRenderer>();
    EXPECT_EQ(plain->mesh().name, "Cube");
    EXPECT_EQ(plain->material(), defaultMaterial());
    EXPECT_FALSE(plain->hasColorOverride());

    // The mesh name is checked while the template is parsed, before an object is made from it, so
    // the error can name the file.
    try {
        templates().parse(R"({"name": "X", "components": [{ "type": "MeshRenderer", "fields": { "mesh": "Teapot" } }]})",
                          "Teapot.json");
        // Reached only when parse() doesn't throw.
        FAIL() << "an unknown mesh must be refused";
    } catch (const TemplateError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Teapot.json"), std::string::npos) << what;
        EXPECT_NE(what.find("unknown mesh \"Teapot\""), std::string::npos) << what;
    }
}

} // namespace
} // namespace bt
