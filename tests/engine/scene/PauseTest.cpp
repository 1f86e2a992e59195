#include <gtest/gtest.h>

#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"
#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

class Pause : public test::EngineFixture {};

struct Counter : Behaviour {
    int starts = 0, updates = 0, lateUpdates = 0;
    bool always = false;
    bool runsWhilePaused() const override { return always; }
    void start() override { ++starts; }
    void update() override { ++updates; }
    void lateUpdate() override { ++lateUpdates; }
};

Task<> waitThenMark(bool* done) {
    co_await wait(100);
    *done = true;
}

TEST_F(Pause, GameTimeWaitsAndUpdatesStandStillWhileTheUiKeepsRunning) {
    auto* game = scene().createObject("Game")->addComponent<Counter>();
    auto* menu = scene().createObject("Menu")->addComponent<Counter>();
    menu->always = true;
    bool done = false;
    detach(waitThenMark(&done));
    frames(1);
    const double before = engine->clock().time();

    engine->setPaused(true);
    auto* late = scene().createObject("MadeWhilePaused")->addComponent<Counter>();
    frames(30); // 500 ms: five times the wait
    EXPECT_FALSE(done);
    EXPECT_DOUBLE_EQ(engine->clock().time(), before);
    EXPECT_EQ(engine->clock().deltaTime(), 0.0f);
    EXPECT_EQ(game->updates, 1);
    EXPECT_EQ(game->lateUpdates, 1);
    EXPECT_EQ(menu->updates, 31);
    EXPECT_EQ(menu->lateUpdates, 31);
    EXPECT_EQ(late->starts, 1); // starts still run (a panel first opened in the pause)
    EXPECT_EQ(late->updates, 0);

    engine->setPaused(false);
    // The pause took nothing off the wait: 83.3 ms were left after frame 1, five frames more.
    frames(4);
    EXPECT_FALSE(done);
    frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(game->updates, 6);
}

} // namespace
} // namespace bt
