/*
 * Checks the pixels the UI pass draws: partial fills, stacking order, sprite tint, label glyphs
 * and the fallback for a broken font. Each test builds elements under the canvas object made in
 * SetUp, calls draw for an image of the whole view, then samples single pixels or counts those in
 * a rectangle. Canvas units equal image pixels and y grows upward, so the numbers given to an
 * element are also the coordinates to look at.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/camera/Camera.h"
#include "engine/core/Resources.h"
#include "engine/render/FontFace.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/RenderFixture.h"

namespace bt {
namespace {

using test::colorNear;

// A canvas of one unit per pixel over a 128 x 128 view.
class UiPassTest : public test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on an engine that may not exist.
        if (HasFatalFailure()) return;
        // The screen has the size every test passes to draw; with another size, canvas units and
        // image pixels would part.
        engine->setScreenSize(128, 128);
        canvasObject = scene().createObject("UI");
        auto* canvas = canvasObject->addComponent<Canvas>();
        canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    }

    // A rectangle with its lower-left corner at `min` (pixels).
    RectTransform& element(const std::string& name, Vec2 min, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = scene().createObject(name, parent ? parent : canvasObject);
        RectTransform& rt = rectTransformOf(*o);
        // Both anchors on the parent's lower-left corner make the size delta the full size, and
        // the zero pivot makes the anchored position that same corner of the element.
        rt.setAnchors({0, 0}, {0, 0});
        rt.setPivot({0, 0});
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(min);
        return rt;
    }
    Image& image(const std::string& name, Vec2 min, Vec2 size, const Color& color) {
        auto* i = element(name, min, size).object().addComponent<Image>();
        i->color = color;
        return *i;
    }
    // Takes a plain function pointer, so only lambdas without captures fit. The bounds are half
    // open: {{14, 44}, {50, 40}} covers columns 14 to 63 and rows 44 to 83, which is 2000 pixels.
    static int count(const PixelImage& img, const Rect& r, bool (*test)(const Color&)) {
        int n = 0;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max().y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max().x); ++x) n += test(img.at(x, y)) ? 1 : 0;
        return n;
    }

    SceneObject* canvasObject = nullptr;
};

TEST_F(UiPassTest, AHalfFilledImageCoversHalfItsRectangle) {
    Image& bar = image("Bar", {14, 44}, {100, 40}, Color(1, 0, 0));
    bar.fillAmount = 0.5f;
    PixelImage shot = draw(128, 128);
    auto red = [](const Color& c) { return c.r > 0.9f && c.g < 0.1f; };
    // Half of 100 columns from x = 14 ends at 64, so the next two rectangles split the bar exactly
    // at the fill's edge.
    EXPECT_EQ(count(shot, {{14, 44}, {50, 40}}, red), 50 * 40);
    EXPECT_EQ(count(shot, {{64, 44}, {50, 40}}, red), 0);
    EXPECT_EQ(count(shot, {{0, 0}, {128, 128}}, red), 50 * 40) << "nothing outside the rectangle";

    bar.fillMethod = FillMethod::Radial360;
    bar.fillAmount = 0.25f;
    bar.fillOrigin = 2; // from the top, clockwise: the upper-right quarter
    shot = draw(128, 128);
    // The sweep turns about the bar's centre (64, 64), so a quarter covers columns 64 to 113 and
    // rows 64 to 83: 50 * 20 pixels.
    EXPECT_EQ(count(shot, {{14, 44}, {50, 40}}, red), 0);
    EXPECT_EQ(count(shot, {{64, 64}, {50, 20}}, red), 50 * 20);
    EXPECT_EQ(count(shot, {{64, 44}, {50, 20}}, red), 0);
}

TEST_F(UiPassTest, LaterSiblingsDrawAboveAndTheUiAboveTheScene) {
    Camera& camera = *scene().createObject("Camera")->addComponent<Camera>();
    camera.transform().setPosition({0, 0, -5});
    auto* cube = scene().createObject("Cube")->addComponent<MeshRenderer>();
    auto m = std::make_shared<Material>();
    m->color = Color(0, 0, 1);
    m->lit = false;
    cube->setMaterial(m);
    image("Under", {30, 30}, {40, 40}, Color(1, 0, 0)); // the cube covers 52 to 76 both ways
    image("Over", {60, 60}, {40, 40}, Color(0, 1, 0));
    const PixelImage shot = draw(128, 128);
    // Under spans 30 to 70 and Over 60 to 100 on both axes, so (65, 65) lies in both, while (72,
    // 55) is right of Under and below Over.
    EXPECT_TRUE(colorNear(shot.at(55, 55), Color(1, 0, 0))); // the image over the cube
    EXPECT_TRUE(colorNear(shot.at(65, 65), Color(0, 1, 0))); // the later sibling over the earlier
    EXPECT_TRUE(colorNear(shot.at(72, 55), Color(0, 0, 1))); // the cube where no image is
}

TEST_F(UiPassTest, SpritesAndAlphaTintTheImage) {
    Image& pic = image("Pic", {0, 0}, {128, 128}, Color(1, 1, 1, 0.5f));
    ASSERT_TRUE(pic.setSprite("render/textures/Quarters"));
    const PixelImage shot = draw(128, 128);
    // Over black at half alpha; the sprite's top row is red | green.
    EXPECT_TRUE(colorNear(shot.at(20, 108), Color(0.5f, 0, 0), 0.05f));
    EXPECT_TRUE(colorNear(shot.at(108, 108), Color(0, 0.5f, 0), 0.05f));
    EXPECT_TRUE(colorNear(shot.at(20, 20), Color(0, 0, 0.5f), 0.05f));
}

TEST_F(UiPassTest, LabelsDrawTheirTextInsideTheirRectangle) {
    RectTransform& rt = element("Label", {10, 60}, {108, 40});
    auto* label = rt.object().addComponent<Text>();
    label->text = "Blue \xE8\x93\x9D"; // with a Chinese character from the fallback font
    label->fontSize = 30;
    label->alignment = Alignment::MiddleCenter;
    label->color = Color(1, 1, 0);
    PixelImage shot = draw(128, 128);
    auto yellow = [](const Color& c) { return c.r > 0.5f && c.g > 0.5f && c.b < 0.2f; };
    const int inside = count(shot, {{10, 60}, {108, 40}}, yellow);
    EXPECT_GT(inside, 150);
    EXPECT_EQ(count(shot, {{0, 0}, {128, 128}}, yellow), inside) << "no glyph outside the label";
    // The Chinese character sits at the right: its part of the label is inked too.
    EXPECT_GT(count(shot, {{88, 60}, {30, 40}}, yellow), 30);

    label->color.a = 0;
    shot = draw(128, 128);
    EXPECT_EQ(count(shot, {{0, 0}, {128, 128}}, yellow), 0);
}

TEST_F(UiPassTest, ALabelWhoseFontIsBrokenIsDrawnWithTheFallbackAndOneError) {
    const auto root = dataDir / "fonts-overlay";
    std::filesystem::create_directories(root / "fonts");
    const auto file = resources().find(kDefaultFont, {".ttf"});
    ASSERT_TRUE(file);
    const std::string whole = readFile(*file).value_or("");
    // Half of the real default font goes into an overlay, so that the lookup finds a file whose
    // data breaks off, not a missing one.
    std::ofstream(root / "fonts" / "Roboto-Bold.ttf", std::ios::binary) << whole.substr(0, whole.size() / 2);
    resources().addOverlay(root);
    // Drops earlier messages, since the count at the end takes in every captured error.
    log::clearCaptured();
    RectTransform& rt = element("Label", {10, 60}, {108, 40});
    auto* label = rt.object().addComponent<Text>();
    label->text = "Blue";
    label->fontSize = 30;
    label->color = Color(1, 1, 0);
    auto yellow = [](const Color& c) { return c.r > 0.5f && c.g > 0.5f && c.b < 0.2f; };
    // Three draws, because an error logged anew on each draw would give three instead of one.
    for (int i = 0; i < 3; ++i) EXPECT_GT(count(draw(128, 128), {{10, 60}, {108, 40}}, yellow), 100) << "drawn with Droid Sans";
    int errors = 0;
    for (const auto& e : log::captured())
        if (e.level == log::Level::Error) {
            ++errors;
            EXPECT_NE(e.message.find("Roboto-Bold.ttf"), std::string::npos) << e.message;
        }
    EXPECT_EQ(errors, 1);
}

} // namespace
} // namespace bt
