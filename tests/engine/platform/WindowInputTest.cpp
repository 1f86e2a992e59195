#include <gtest/gtest.h>

#include "engine/platform/WindowInput.h"

namespace bt {
namespace {

SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = 0;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = 0;
    }
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class WindowInputTest : public ::testing::Test {
protected:
    // A 540 x 960 window on a display of two pixels per point.
    void SetUp() override { input.setSizes(540, 960, 1080, 1920); }
    WindowInput input;
};

TEST_F(WindowInputTest, MousePressesBecomePointerEventsInPixelsFromTheBottom) {
    auto down = input.translate(mouse(SDL_MOUSEBUTTONDOWN, 100, 900));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->type, InputEvent::Type::Down);
    EXPECT_EQ(down->position, Vec2(200, 120));
    auto move = input.translate(mouse(SDL_MOUSEMOTION, 110, 800));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->type, InputEvent::Type::Move);
    EXPECT_EQ(move->position, Vec2(220, 320));
    auto up = input.translate(mouse(SDL_MOUSEBUTTONUP, 110, 800));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->type, InputEvent::Type::Up);

    EXPECT_FALSE(input.translate(mouse(SDL_MOUSEMOTION, 10, 10))) << "moves without a press are not drags";
    EXPECT_FALSE(input.translate(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)));
}

TEST_F(WindowInputTest, OnePointerAtATime) {
    auto down = input.translate(finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->position, Vec2(270, 480));
    EXPECT_FALSE(input.translate(finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f))) << "a second finger";
    EXPECT_FALSE(input.translate(finger(SDL_FINGERMOTION, 8, 0.6f, 0.5f)));
    EXPECT_FALSE(input.translate(finger(SDL_FINGERUP, 8, 0.6f, 0.5f)));
    EXPECT_FALSE(input.translate(mouse(SDL_MOUSEBUTTONDOWN, 5, 5))) << "the mouse during a touch";
    auto move = input.translate(finger(SDL_FINGERMOTION, 7, 0.5f, 0.75f));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->position, Vec2(540, 480));
    ASSERT_TRUE(input.translate(finger(SDL_FINGERUP, 7, 0.5f, 0.75f)));
    // The next touch, by any finger, is followed again.
    ASSERT_TRUE(input.translate(finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f)));
    // Losing the focus ends it where it last was.
    auto cancelled = input.cancel();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->type, InputEvent::Type::Up);
    EXPECT_EQ(cancelled->position, Vec2(540, 960));
    EXPECT_FALSE(input.cancel());
}

// In a window of another shape the game is the centred 9:16 column: pointer positions are
// points of the column, bars fall outside it.
TEST(WindowInputColumn, PointsAreMappedIntoTheColumnOfAnyWindow) {
    struct Case {
        int windowW, windowH, drawableW, drawableH; // the window and its pixels
        float x, y;                                 // the press, in window coordinates (y down)
        Vec2 expected;                              // in column pixels, from its bottom-left
    };
    const Case cases[] = {
        {1280, 720, 1280, 720, 640, 360, {203, 360}},      // landscape: a 405 x 720 column from x 437
        {1280, 720, 1280, 720, 438, 719, {1, 1}},          // near its lower-left corner
        {1280, 720, 1280, 720, 100, 360, {-337, 360}},     // in the left bar: outside the column
        {1280, 720, 2560, 1440, 640, 0, {405, 1440}},      // the same on a display of two pixels per point
        {540, 1200, 540, 1200, 270, 600, {270, 480}},      // a tall phone: a 540 x 960 column, bars above and below
        {540, 1200, 540, 1200, 0, 1080, {0, 0}},           // the column's bottom edge, 120 above the window's
        {540, 960, 1080, 1920, 100, 900, {200, 120}},      // 9:16 already: the whole window
    };
    for (const Case& c : cases) {
        WindowInput input;
        input.setSizes(c.windowW, c.windowH, c.drawableW, c.drawableH);
        auto down = input.translate(mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(c.x), static_cast<int>(c.y)));
        ASSERT_TRUE(down);
        EXPECT_EQ(down->position, c.expected) << c.windowW << "x" << c.windowH << " at " << c.x << "," << c.y;
        // A touch at the same place lands on the same column point.
        WindowInput touch;
        touch.setSizes(c.windowW, c.windowH, c.drawableW, c.drawableH);
        auto finger = touch.translate(bt::finger(SDL_FINGERDOWN, 1, c.x / static_cast<float>(c.windowW), c.y / static_cast<float>(c.windowH)));
        ASSERT_TRUE(finger);
        EXPECT_NEAR(finger->position.x, c.expected.x, 0.01f);
        EXPECT_NEAR(finger->position.y, c.expected.y, 0.01f);
    }
}

TEST(PlayColumn, IsTheLargestCentred9By16RectangleThatFits) {
    struct Case {
        int w, h, x, y, cw, ch;
    };
    const Case cases[] = {
        {720, 1280, 0, 0, 720, 1280}, {1280, 720, 437, 0, 405, 720}, {1920, 1080, 656, 0, 608, 1080},
        {1080, 2400, 0, 240, 1080, 1920}, {1, 1, 0, 0, 1, 1}, {0, -5, 0, 0, 1, 1}, {3841, 2160, 1313, 0, 1215, 2160},
    };
    for (const Case& c : cases) {
        const PlayColumn col(c.w, c.h);
        EXPECT_EQ(col.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(col.y, c.y) << c.w << "x" << c.h;
        EXPECT_EQ(col.width, c.cw) << c.w << "x" << c.h;
        EXPECT_EQ(col.height, c.ch) << c.w << "x" << c.h;
    }
}

TEST_F(WindowInputTest, KeysKeepTheirNamesAndIgnoreRepeats) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LEFT;
    auto left = input.translate(e);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->type, InputEvent::Type::Key);
    EXPECT_EQ(left->key, "Left");
    EXPECT_TRUE(left->down);
    e.key.repeat = 1;
    EXPECT_FALSE(input.translate(e));
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    e.key.keysym.sym = SDLK_SPACE;
    auto space = input.translate(e);
    ASSERT_TRUE(space);
    EXPECT_EQ(space->key, "Space");
    EXPECT_FALSE(space->down);
}

TEST_F(WindowInputTest, AControllersPadAndStickBecomeSteeringKeys) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    auto pad = input.translate(e);
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->key, "PadLeft");
    EXPECT_TRUE(pad->down);

    // The stick: past half way presses, back under a quarter lets go, and a swing from one side
    // to the other lets go before the other side is pressed.
    struct Step {
        int value;
        const char* key; // nullptr: no event
        bool down;
    } steps[] = {
        {10000, nullptr, false}, {20000, "PadRight", true}, {12000, nullptr, false}, {4000, "PadRight", false},
        {-30000, "PadLeft", true}, {30000, "PadLeft", false}, {30000, "PadRight", true},
    };
    e = SDL_Event{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    for (const Step& s : steps) {
        e.caxis.value = static_cast<Sint16>(s.value);
        auto k = input.translate(e);
        if (!s.key) {
            EXPECT_FALSE(k) << s.value;
            continue;
        }
        ASSERT_TRUE(k) << s.value;
        EXPECT_EQ(k->key, s.key) << s.value;
        EXPECT_EQ(k->down, s.down) << s.value;
    }
}

} // namespace
} // namespace bt
