// Rumbles through the host's vibration on the moments of play: a fight's first contact, a boss
// hit, a win and a loss, and none at all with the vibration switched off.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/devices/Vibrate.h"
#include "game/fighters/ManView.h"
#include "tests/game/levels_RunFixture.h"

namespace {

// One vibration request: its length in milliseconds, which tells the kinds of rumble apart, and
// the frame it was made in, which is matched against the level's timeline.
struct Rumble {
    std::int64_t ms;
    std::int64_t frame;
};

class Haptics : public game::test::RunFixture {
protected:
    // Filters the host's recorded calls and keeps their order, so back() is the latest rumble. A
    // Play call without an integer as its first argument throws here and fails the test.
    std::vector<Rumble> rumbles() const {
        std::vector<Rumble> out;
        for (const auto& c : host->calls())
            if (c.shortClassName() == "Vibrate.Vibrate" && c.method == "Play")
                out.push_back({std::get<std::int64_t>(c.args.at(0)), c.frame});
        return out;
    }
    static int count(const std::vector<Rumble>& rs, std::int64_t ms) {
        return static_cast<int>(std::count_if(rs.begin(), rs.end(), [&](const Rumble& r) { return r.ms == ms; }));
    }
    // The frames of the timeline's `event`s, those of `details` only when given.
    static std::vector<std::int64_t> eventFrames(const std::string& event, const std::string& details = {}) {
        std::vector<std::int64_t> out;
        const bt::Data events = levelTimeline();
        for (const bt::Data& e : events.items()) {
            if (e.find("event")->asString() != event) continue;
            const bt::Data* d = e.find("details");
            // With a filter, an event whose details are absent, not text or different is dropped.
            // Without one, the name alone decides.
            if (!details.empty() && (!d || !d->isString() || d->asString() != details)) continue;
            out.push_back(e.find("frame")->asInt());
        }
        return out;
    }
    void play(int n) {
        ::Level& lv = build(n);
        // Waits for the blue crowd, which takes about a second to set up, before starting the
        // level directly instead of by a click. The run then has 3600 frames, a minute of play, to
        // finish. A failed ASSERT leaves just this helper, so the calling test still goes on.
        ASSERT_TRUE(runUntil([&] { return blue().isSetUp(); }, 70));
        lv.IsStart = true;
        ASSERT_TRUE(runUntil([&] { return lv.IsOver; }, 60 * 60));
    }
};

TEST_F(Haptics, AFightRumblesAtItsFirstContactAndTheLevelAtItsWin) {
    play(1);
    const auto rs = rumbles();
    const auto blueFights = eventFrames("fightStart", blueController().Data.ID);
    ASSERT_FALSE(blueFights.empty());
    // Must stay an ASSERT before the loop: equal counts keep blueFights[k] within its range.
    ASSERT_EQ(count(rs, 60), static_cast<int>(blueFights.size())); // not one per enemy crowd entering
    std::size_t k = 0;
    for (const Rumble& r : rs) {
        if (r.ms == 60) {
            EXPECT_EQ(r.frame, blueFights[k]);
            ++k;
        }
    }
    ASSERT_FALSE(rs.empty());
    EXPECT_EQ(rs.back().ms, 120);
    EXPECT_EQ(rs.back().frame, eventFrames("win").at(0));
    EXPECT_EQ(count(rs, 160), 0);
}

TEST_F(Haptics, BossHitsRumbleButNotFasterThanTheGap) {
    play(2);
    const auto rs = rumbles();
    // Hits may outnumber rumbles, since a hit inside the gap stays silent, but a rumble without a
    // hit would be wrong.
    const int hits = static_cast<int>(eventFrames("bossHit").size());
    const int hitRumbles = count(rs, 30);
    ASSERT_GE(hits, 2);
    EXPECT_GE(hitRumbles, 1);
    EXPECT_LE(hitRumbles, hits);
    // Far enough back for the first rumble to pass: even at frame 0 the distance is 1000. After
    // that, 0.15 s at 60 frames a second gives the minimum of 9.
    std::int64_t last = -1000;
    for (const Rumble& r : rs) {
        if (r.ms != 30) continue;
        EXPECT_GE(r.frame - last, 9) << "0.15 s between boss-hit rumbles";
        last = r.frame;
    }
    EXPECT_EQ(rs.back().ms, 120); // the win is never swallowed by the gap
}

TEST_F(Haptics, ALossRumblesOnce) {
    ::Level& lv = build(1);
    // Enough for both crowds to be set up, at about a second apiece.
    frames(130);
    // Walks a copy, so Dead() can change the crowd's own list without upsetting the loop.
    for (const auto& m : std::vector(blue().mans)) m->Dead();
    ASSERT_TRUE(runUntil([&] { return lv.IsOver; }, 30));
    lv.Lose(); // a second outcome call changes nothing
    const auto rs = rumbles();
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_EQ(rs[0].ms, 160);
}

TEST_F(Haptics, NothingAtAllWhenTheSwitchIsOff) {
    Vibrate::OnVibrate(false);
    play(2);
    // Proves that there were boss hits to rumble for, so the empty list below comes from the
    // switch.
    EXPECT_GE(eventFrames("bossHit").size(), 1u);
    EXPECT_TRUE(rumbles().empty());
    EXPECT_FALSE(Vibrate::handle.has_value());
}

} // namespace
