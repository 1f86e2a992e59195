/*
 * Runs the game through runWindowed() with a screenshot file set, then checks its return code, the
 * log and the PNG. The fixture fills the shared options and path first, so a test only chooses the
 * frame and adds what it needs to the scene. A run that succeeds returns 0, and its PNG is loaded
 * back into a Picture whose pixels are counted by colour in rectangles. A game that quits too soon
 * or a file that can't be written gives 1, a bad frame number gives 2.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/EngineTypes.h"
#include "tests/engine/render/GlDriverLeaks.h"
#include "engine/platform/Window.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/ui/Sprite.h"
#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

// Slides its object along x so that it is at x = 0 exactly at frame `centreFrame`.
class Slider : public Behaviour {
public:
    std::int64_t centreFrame = 0;
    void update() override {
        // With centreFrame 30, frame 29 gives x = -1 and frame 31 gives x = 1, so a picture taken
        // one frame off has the object a whole unit away from the centre.
        transform().setPosition({static_cast<float>(time::frameCount() - centreFrame), 0, 0});
    }
};

// Asks the game to quit at frame `at`.
class Quitter : public Behaviour {
public:
    std::int64_t at = 0;
    void update() override {
        // With >= a frame count that is already past `at` still quits.
        if (time::frameCount() >= at) Engine::current().requestQuit();
    }
};

class Screenshots : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerEngineTypes();
        file = dataDir / "shot.png";
        // 270 x 480 is 9:16, the shape of the play column, so there are no bars and positions can
        // be counted from the picture's own corners.
        options.width = 270;
        options.height = 480;
        options.screenshot = file;
    }

    WindowOptions options;
    std::filesystem::path file;
};

struct Picture {
    std::shared_ptr<Sprite> png;
    // Pixel (x, y) with y from the bottom.
    Color at(int x, int y) const {
        // Rows are stored from the top, four bytes a pixel, so y is flipped: in a picture 480
        // high, y = 0 reads row 479. The range isn't checked; x and y must lie inside the picture.
        const std::uint8_t* p = &png->pixels[(static_cast<std::size_t>(png->height - 1 - y) * png->width + x) * 4];
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    }
    // x1 and y1 are left out: count(35, 40, 135, 100, ...) looks at 100 * 60 = 6000 pixels, and
    // rectangles that share an edge share no pixel.
    int count(int x0, int y0, int x1, int y1, bool (*test)(const Color&)) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
};

// The red limit is low because lighting darkens the cube; the green of the bar is expected close
// to its full value.
bool isRed(const Color& c) { return c.r > 0.45f && c.g < 0.3f && c.b < 0.3f; }
bool isGreen(const Color& c) { return c.g > 0.9f && c.r < 0.1f && c.b < 0.1f; }
bool isWhite(const Color& c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }

TEST_F(Screenshots, WriteTheKnownSceneAtTheChosenFrame) {
    SceneObject* root = instantiate("render/ScreenshotScene");
    ASSERT_NE(root, nullptr);
    root->find("Cube")->addComponent<Slider>()->centreFrame = 30;
    options.screenshotFrame = 30;

    ASSERT_EQ(runWindowed(*engine, options), 0) << "the log says: " << (log::firstErrors().empty() ? "" : log::firstErrors().back());
    // The run ends with the pictured frame instead of playing on.
    EXPECT_EQ(engine->clock().frameCount(), 30);
    Picture shot{loadSpriteFile(file, "shot")};
    ASSERT_NE(shot.png, nullptr) << "no readable PNG at " << file;
    // ASSERT, because the fixed positions below would read outside the pixels of a smaller
    // picture.
    ASSERT_EQ(shot.png->width, 270);
    ASSERT_EQ(shot.png->height, 480);

    // The cube fills the centre in its colour, lit; the corners show the gradient.
    EXPECT_TRUE(isRed(shot.at(135, 240)));
    // The square holds 60 * 60 = 3600 pixels, so a few may miss the red limits.
    EXPECT_GT(shot.count(105, 210, 165, 270, isRed), 3000);
    const Color top = shot.at(5, 470), bottom = shot.at(5, 5);
    EXPECT_GT(bottom.r, top.r);
    EXPECT_GT(top.b, top.r);

    // The bar at half fill: its left half green, its right half not.
    EXPECT_EQ(shot.count(35, 40, 135, 100, isGreen), 100 * 60);
    EXPECT_EQ(shot.count(135, 40, 235, 100, isGreen), 0);

    // The label is drawn, inside its rectangle, Chinese characters included.
    EXPECT_GT(shot.count(10, 380, 260, 440, isWhite), 400);
    EXPECT_EQ(shot.count(0, 0, 270, 370, isWhite), 0);
    // The count of 400 above covers this part too, but the Latin letters alone might reach it.
    EXPECT_GT(shot.count(170, 380, 260, 440, isWhite), 100) << "the Chinese part at the right";
    EXPECT_TRUE(logged(log::Level::Info, "screenshot of frame 30 written to"));
}

TEST_F(Screenshots, FailClearlyWhenTheFrameIsNeverReached) {
    scene().createObject("Quitter")->addComponent<Quitter>()->at = 5;
    options.screenshotFrame = 60;
    EXPECT_EQ(runWindowed(*engine, options), 1);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(logged(log::Level::Error, "the game quit at frame 5, before frame 60"));
}

TEST_F(Screenshots, RefuseABadFrameOrFile) {
    options.screenshotFrame = 0;
    EXPECT_EQ(runWindowed(*engine, options), 2);
    EXPECT_TRUE(logged(log::Level::Error, "must be 1 or later"));

    // Frame 2 is valid, so here it is the missing folder that makes the run fail.
    options.screenshotFrame = 2;
    options.screenshot = dataDir / "no-such-folder" / "shot.png";
    EXPECT_EQ(runWindowed(*engine, options), 1);
    EXPECT_TRUE(logged(log::Level::Error, "no-such-folder"));
}

} // namespace
} // namespace bt
