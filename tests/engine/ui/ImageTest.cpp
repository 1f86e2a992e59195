/*
 * Checks which part of an image a fill leaves visible, how sprites load and fail, and how colour
 * and alpha are set by templates, fades and animation. The fill tests take the generated triangles
 * and reduce them to an area and a bounding box, which together pin down the visible shape. Most
 * tests share one bar of 200 x 100 pixels, so the expected numbers can be worked out by hand.
 * Sprite failures are judged by the captured log as well as by the returned value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Template.h"
#include "engine/ui/Fade.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace bt {
namespace {

using test::expectRect;

class Images : public test::UiFixture {
protected:
    // 200 x 100 with its lower-left corner at (100, 100).
    Image& bar() {
        RectTransform& rt = element("Bar", nullptr, {0, 0}, {200, 100}, {100, 100}, {0, 0});
        return *rt.object().addComponent<Image>();
    }
};

// Neither value is enough alone: different radial fills can share their bounds, and different cuts
// can share their area.
struct Shape {
    float area = 0;
    Rect bounds;
};

// Reads the vertices as a plain triangle list, three per triangle with no sharing. Half the cross
// product of two edges is a triangle's area, positive when it is counter-clockwise, so the check
// also rejects triangles of no area. Overlapping triangles would count twice and show up as too
// large a sum. No vertices give an area of 0.
Shape shapeOf(const std::vector<ImageVertex>& v) {
    Shape s;
    if (v.empty()) return s;
    // Seeded from a real vertex; starting at zero would stretch the bounds to the screen's origin.
    Vec2 lo = v[0].position, hi = v[0].position;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vec2 a = v[i + 1].position - v[i].position, b = v[i + 2].position - v[i].position;
        const float cross = a.x * b.y - a.y * b.x;
        EXPECT_GT(cross, 0) << "triangle " << i / 3 << " is not counter-clockwise";
        s.area += cross * 0.5f;
    }
    for (const ImageVertex& x : v) {
        lo = glm::min(lo, x.position);
        hi = glm::max(hi, x.position);
    }
    s.bounds = {lo, hi - lo};
    return s;
}

TEST_F(Images, FillShowsTheRightPart) {
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Vec2 min, size; // bounds of what shows, in pixels
    };
    // Radial origins run 0 bottom, 1 right, 2 top, 3 left, and the sweep is stretched to the
    // rectangle. An eighth clockwise from the bottom reaches the lower-left corner: the triangle
    // (200, 150), (200, 100), (100, 100) has area 100 * 50 / 2 = 2500, an eighth of 20000. Its
    // bounds equal those of the quarter, so only the area tells the two apart.
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, true, 0.25f, {100, 100}, {50, 100}},
        {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.25f, {250, 100}, {50, 100}},
        {"vertical from the bottom", FillMethod::Vertical, 0, true, 0.5f, {100, 100}, {200, 50}},
        {"vertical from the top", FillMethod::Vertical, 1, true, 0.3f, {100, 170}, {200, 30}},
        {"full amount", FillMethod::Horizontal, 0, true, 1.0f, {100, 100}, {200, 100}},
        {"amount above one is full", FillMethod::Vertical, 0, true, 1.5f, {100, 100}, {200, 100}},
        {"radial from the bottom, clockwise, a quarter", FillMethod::Radial360, 0, true, 0.25f, {100, 100}, {100, 50}},
        {"radial from the bottom, clockwise, an eighth", FillMethod::Radial360, 0, true, 0.125f, {100, 100}, {100, 50}},
        {"radial from the top, counter-clockwise", FillMethod::Radial360, 2, false, 0.25f, {100, 150}, {100, 50}},
        {"radial from the right, clockwise, half", FillMethod::Radial360, 1, true, 0.5f, {100, 100}, {200, 50}},
        {"radial from the left, clockwise, three quarters", FillMethod::Radial360, 3, true, 0.75f, {100, 100}, {200, 100}},
        {"radial, full turn", FillMethod::Radial360, 0, true, 1.0f, {100, 100}, {200, 100}},
    };
    Image& img = bar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillClockwise = c.clockwise;
        img.fillAmount = c.amount;
        const Shape s = shapeOf(img.fillGeometry());
        // The visible share of the 20000 square pixels must equal the amount, with anything above
        // 1 counting as full.
        EXPECT_NEAR(s.area / (200 * 100), std::min(c.amount, 1.0f), 1e-4f);
        expectRect(s.bounds, c.min, c.size);
    }
    // Zero and negative amounts give no triangles at all, rather than flat ones.
    img.fillAmount = 0;
    EXPECT_TRUE(img.fillGeometry().empty());
    img.fillAmount = -1;
    EXPECT_TRUE(img.fillGeometry().empty());
}

TEST_F(Images, FillCutsTheSpriteCoordinatesToo) {
    Image& img = bar();
    img.fillOrigin = 1;
    img.fillAmount = 0.25f;
    for (const ImageVertex& v : img.fillGeometry()) {
        EXPECT_GE(v.uv.x, 0.75f - 1e-6f);
        // Texture coordinates stay tied to position, so the sprite is cut and not squeezed: the
        // left edge of the visible quarter is at 100 + 200 * 0.75 = 250.
        EXPECT_NEAR(v.position.x, 100 + 200 * v.uv.x, 1e-3f);
    }
}

TEST_F(Images, SpritesLoadFromPngAndBadFilesSayWhichFile) {
    auto dot = resources().load<Sprite>("ui/Dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->width, 2);
    EXPECT_EQ(dot->height, 1);
    // Four bytes per pixel, red, green, blue, alpha: an opaque red pixel, then a green one with
    // alpha 128.
    EXPECT_EQ(dot->pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 128}));

    // A broken file is one error however often it is asked for.
    log::clearCaptured();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(resources().load<Sprite>("ui/Broken"));
    EXPECT_EQ(log::captured().size(), 1u);
    EXPECT_TRUE(logged(log::Level::Error, "Broken.png"));
    // 12000 x 12000 in 18 KB of PNG: refused from its header, before 576 MB of pixels are taken.
    EXPECT_FALSE(resources().load<Sprite>("ui/Huge"));
    EXPECT_TRUE(logged(log::Level::Error, "Huge.png is 12000 x 12000 pixels; a sprite or texture has at most 4096 a side"));

    Image& img = bar();
    ASSERT_TRUE(img.setSprite("ui/Dot"));
    EXPECT_FALSE(img.setSprite("ui/Missing"));
    EXPECT_TRUE(logged(log::Level::Warning, "ui/Missing"));
    EXPECT_EQ(img.sprite.path, "ui/Dot"); // the old sprite stays
    // Takes the size from the 2 x 1 sprite still in place; the lower-left corner stays at (100,
    // 100).
    img.setNativeSize();
    expectRect(img.rectTransform().screenRect(), {100, 100}, {2, 1});
}

TEST_F(Images, TemplateNamesSpriteColourAndFill) {
    SceneObject* o = instantiate(*templates().parse(R"({"name": "Icon", "components": [
        {"type": "Image", "fields": {"sprite": "ui/Dot", "color": "#FF000080", "fillAmount": 0.5,
                                     "fillMethod": "Radial360", "fillOrigin": 2, "raycastTarget": false}}]})",
                                                    "Icon.json"),
                                 canvasObject);
    auto* img = o->getComponent<Image>();
    ASSERT_TRUE(img->sprite);
    EXPECT_EQ(img->sprite->width, 2);
    // The last two hex digits of the colour are its alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(img->alpha(), 128.0f / 255.0f, 1e-3f);
    EXPECT_EQ(img->fillMethod, FillMethod::Radial360);
    EXPECT_FALSE(img->raycastTarget);
    EXPECT_NE(o->getComponent<RectTransform>(), nullptr); // a graphic brings its rectangle
}

TEST_F(Images, FadeTweensAlphaAndStopsWithTheImage) {
    Image& img = bar();
    ui::fade(img, 0.2f, 0.5f);
    frames(15);
    EXPECT_LT(img.alpha(), 1.0f);
    EXPECT_GT(img.alpha(), 0.2f);
    // 31 frames in all, one more than the 0.5 s fade needs.
    frames(16);
    EXPECT_NEAR(img.alpha(), 0.2f, 1e-5f);

    // Labels fade the same way; a fade whose label is destroyed stops quietly.
    auto* label = img.object().addComponent<Text>();
    ui::fade(*label, 0, 1);
    frames(5);
    // Only 5 of the fade's 60 frames have run, so it is still under way when its label goes; the
    // frames after this would bring out any late write.
    scene().destroy(&img.object());
    frames(60);
    for (const auto& entry : log::captured()) EXPECT_NE(entry.level, log::Level::Error) << entry.message;
}

TEST_F(Images, AnimatedColourAndAlpha) {
    Image& img = bar();
    EXPECT_TRUE(img.setAnimatedProperty("color", {0.5f, 0.25f, 1, 0.75f}));
    EXPECT_EQ(img.color, Color(0.5f, 0.25f, 1, 0.75f));
    // Alpha is a single number and comes from the first component; the other three are ignored.
    EXPECT_TRUE(img.setAnimatedProperty("alpha", {0.1f, 0, 0, 0}));
    EXPECT_FLOAT_EQ(img.color.a, 0.1f);
    // fillAmount is a real field but not an animated property here, and the refusal comes back as
    // false.
    EXPECT_FALSE(img.setAnimatedProperty("fillAmount", {}));
}

} // namespace
} // namespace bt
