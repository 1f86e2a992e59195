/*
 * Drives MainCircle, a hub component that once a frame ticks registered IUpdate objects and then
 * runs a limited number of queued callbacks. Tests register Tickers or queue lambdas through its
 * static functions, step frames and compare one shared log, so the order of entries is what gets
 * checked. The hub handle and the On switch are static and outlive a test, which is why the
 * fixture sets and resets them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/Scene.h"
#include "game/common/MainCircle.h"
#include "tests/game/foundation_GameFixture.h"

namespace {

// Records its ticks in a shared list; may run a hook during its update.
struct Ticker : IUpdate {
    Ticker(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    std::string name;
    std::vector<std::string>& log;
    bool on = true;
    std::function<void()> during;
    void update() override {
        log.push_back(name);
        if (during) during();
    }
    bool active() override { return on; }
};

class MainCircleTest : public game::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        MainCircle::On = true;
        hub = MainCircle::Create(scene().createObject("Hub"));
    }
    void TearDown() override {
        MainCircle::circle.reset();
        MainCircle::On = true;
        GameFixture::TearDown();
    }
    MainCircle* hub = nullptr;
    std::vector<std::string> log;
};

TEST_F(MainCircleTest, QueuedCallbacksRunCountPerFrameInQueueOrder) {
    // No count has been set yet, so one callback runs per frame: "a" in the first, "b" in the
    // second.
    for (const char* name : {"a", "b", "c"}) MainCircle::AddQueus([this, name] { log.push_back(name); });
    frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    MainCircle::AddQueus([this] { log.push_back("d"); });
    // With "c" and "d" left, a count of 5 empties the queue in one frame; a count above the queue
    // length is fine.
    MainCircle::SetCount(5);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(hub->queues.empty());
}

TEST_F(MainCircleTest, ACallbackThatThrowsIsLoggedAndDoesNotComeBack) {
    MainCircle::SetCount(2);
    MainCircle::AddQueus([] { throw std::runtime_error("boom"); });
    MainCircle::AddQueus([this] { log.push_back("after"); });
    // More frames than the queue needs, so a failed callback that was put back would log or block
    // again.
    frames(3);
    EXPECT_EQ(log, std::vector<std::string>{"after"});
    EXPECT_TRUE(logged(bt::log::Level::Error, "MainCircle: a queued callback failed: boom"));
}

TEST_F(MainCircleTest, OnlyActiveObjectsTickAndTheSwitchStopsEverything) {
    Ticker a("a", log), b("b", log);
    b.on = false;
    MainCircle::Add(&a);
    MainCircle::Add(&b);
    MainCircle::AddQueus([this] { log.push_back("queued"); });
    MainCircle::On = false;
    // While the switch is off the queued callback is kept, not dropped; it runs in the first frame
    // after the switch is on.
    frames(2);
    EXPECT_TRUE(log.empty());
    MainCircle::On = true;
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "queued"}));
    MainCircle::Remove(&a);
    // An inactive object stays registered, so b ticks as soon as it turns active, with no second
    // Add.
    b.on = true;
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "queued", "b"}));
}

TEST_F(MainCircleTest, AnUpdateMayAddAndRemoveEntriesDuringTheWalk) {
    Ticker a("a", log), b("b", log), c("c", log), late("late", log);
    // a removes b (not ticked this frame) and adds late (ticked from the next frame).
    a.during = [&] {
        MainCircle::Remove(&b);
        MainCircle::Add(&late);
        a.during = nullptr;
    };
    MainCircle::Add(&a);
    MainCircle::Add(&b);
    MainCircle::Add(&c);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "a", "c", "late"}));
}

TEST_F(MainCircleTest, WithoutAHubTheCallsAreLoggedAndIgnored) {
    scene().destroy(&hub->object());
    // Lets the destruction finish before the static calls look for a hub.
    frames(1);
    Ticker a("a", log);
    MainCircle::Add(&a);
    MainCircle::AddQueus([this] { log.push_back("queued"); });
    frames(1);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(logged(bt::log::Level::Error, "MainCircle.AddQueus: there is no hub"));
}

} // namespace
