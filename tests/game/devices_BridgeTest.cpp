/*
 * Checks the calls that the game makes to its platform host for adverts, toasts, analytics and
 * vibration, and the answers that come back. Most tests use the fixture's scripted host, which
 * records each call and answers videos with a chosen outcome. An answer is not delivered inside
 * the call: it waits for a later frame and reaches the listener on the main thread, so the tests
 * run frames before they look. Switches are checked through their stored values, and analytics
 * through both the file and the report.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/core/Report.h"
#include "engine/storage/Folders.h"
#include "game/devices/AndroidHandle.h"
#include "game/devices/TalkingHandle.h"
#include "game/devices/Vibrate.h"
#include "game/foundation/SimpleStorage.h"
#include "tests/game/foundation_GameFixture.h"

namespace {

using game::test::GameFixture;
using bt::log::Level;

class Bridge : public GameFixture {};

// Records what a listener heard and in which frame.
struct Recorder : AndroidHandle::ICallBackListener {
    // Keeps each answer as text, so one comparison covers the kind of answer, its code and how
    // many came.
    std::vector<std::string> heard;
    std::int64_t frame = -1;
    void SucceedCb() override {
        heard.push_back("success");
        frame = bt::time::frameCount();
    }
    void FailCb(int code) override {
        heard.push_back("fail " + std::to_string(code));
        frame = bt::time::frameCount();
    }
};

// A host whose videos fail with a code of its own.
struct FailingHost : bt::ScriptedHost {
    int code;
    explicit FailingHost(int c) : bt::ScriptedHost(bt::VideoOutcome::Fail), code(c) {}
    // Answers right from the call, with the listener taken from the first argument. The code is
    // free to choose, while the scripted host's own failures arrive as 1, so a code lost on the
    // way would show.
    void showAdvert(const bt::HostCall& call) override {
        if (call.method == "ShowVideoAD") answer(std::get<std::shared_ptr<bt::HostListener>>(call.args[0]), false, code);
    }
};

TEST_F(Bridge, EachOperationCallsItsHostMethodByNameInOrder) {
    AndroidHandle::ShowBannerAd();
    AndroidHandle::HideBannerAd();
    AndroidHandle::ShowMrecAd();
    AndroidHandle::HideMrecAd();
    AndroidHandle::ShowInterstitialAd();
    AndroidHandle::ShowFullInterstitialAd();
    AndroidHandle::ShowSplashAd();
    AndroidHandle::ShowToast("你好");
    TalkingHandle::OnEvent("开始第1关");
    Vibrate::Play(300);

    const std::vector<std::string> expected{
        "AD.AdHandle.ShowBannerAd",       "AD.AdHandle.HideBannerAd",  "AD.AdHandle.ShowMrecAd",
        "AD.AdHandle.HideMrecAd",         "AD.AdHandle.ShowInterstitialAd", "AD.AdHandle.ShowFullInterstitialAd",
        "AD.AdHandle.ShowSplashAd",       "AD.AdHandle.ShowToast",     "Talking.TalkingHandle.OnEvent",
        "Vibrate.Vibrate.Play",
    };
    // hostCalls() gives shortened names, without the "com.bluetide.player." that the recorded
    // class name starts with.
    EXPECT_EQ(hostCalls(), expected);
    const auto& calls = host->calls();
    EXPECT_EQ(calls[0].className, "com.bluetide.player.AD.AdHandle");
    EXPECT_TRUE(calls[0].args.empty());
    // The indexes follow the order of the calls above: 7 is the toast, 8 the analytics event and 9
    // the vibration.
    EXPECT_EQ(std::get<std::string>(calls[7].args.at(0)), "你好");
    EXPECT_EQ(std::get<std::string>(calls[8].args.at(0)), "开始第1关");
    EXPECT_EQ(std::get<std::int64_t>(calls[9].args.at(0)), 300);
    EXPECT_TRUE(logged(Level::Info, "ShowToast++++++你好"));
    EXPECT_FALSE(logged(Level::Warning, "host:"));
}

TEST_F(Bridge, VibrationSwitchAndItsStoredEncoding) {
    // A missing value counts as on, so a new player has vibration without anything being saved.
    EXPECT_TRUE(Vibrate::OnVibrate()); // never stored
    Vibrate::OnVibrate(false);
    EXPECT_EQ(storage::SimpleStorage::loadInt("vibrateKey"), 2);
    EXPECT_FALSE(Vibrate::OnVibrate());

    Vibrate::Play(500);
    Vibrate::Play();
    EXPECT_TRUE(host->calls().empty());
    // The handle is made on the first timed vibration that is let through, so it stays empty while
    // the switch is off.
    EXPECT_FALSE(Vibrate::handle.has_value());
    EXPECT_FALSE(logged(Level::Info, "vibration:"));

    Vibrate::OnVibrate(true);
    EXPECT_EQ(storage::SimpleStorage::loadInt("vibrateKey"), 1);
    storage::SimpleStorage::save("vibrateKey", 5); // anything but 2 is on
    EXPECT_TRUE(Vibrate::OnVibrate());
    // Without a length the vibration goes to the platform directly and is seen only in the log, as
    // 400 ms; with a length it goes through the host.
    Vibrate::Play();
    EXPECT_TRUE(host->calls().empty()); // the platform's own vibration is no host call
    EXPECT_TRUE(logged(Level::Info, "vibration: 400 ms"));
    Vibrate::Play(500);
    EXPECT_TRUE(Vibrate::handle.has_value());
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"Vibrate.Vibrate.Play"});
}

TEST_F(Bridge, RewardedVideoOutcomesArriveOnceInALaterFrame) {
    struct Case {
        bt::VideoOutcome outcome;
        const char* heard;
        const char* line;
    };
    for (const Case& c : {Case{bt::VideoOutcome::Success, "success", "视频播放完成，发放奖励"},
                          Case{bt::VideoOutcome::Fail, "fail 1", "视频播放失败，不发放奖励"}}) {
        bt::log::clearCaptured();
        host->setVideoOutcome(c.outcome);
        Recorder listener;
        frames(1);
        const std::int64_t asked = bt::time::frameCount();
        AndroidHandle::ShowVideoAD(&listener);
        EXPECT_TRUE(listener.heard.empty()); // never inside the call
        // Two frames more than the answer needs, so a second delivery would show up as another
        // entry in the list.
        frames(3);
        EXPECT_EQ(listener.heard, std::vector<std::string>{c.heard});
        // The answer belongs to the very next frame: asked in frame n, heard in frame n + 1.
        EXPECT_EQ(listener.frame, asked + 1);
        EXPECT_TRUE(logged(Level::Info, c.line));
    }
}

TEST_F(Bridge, AHostFailureCodeReachesTheListener) {
    bt::installHost(std::make_unique<FailingHost>(3));
    Recorder listener;
    AndroidHandle::ShowVideoAD(&listener);
    frames(2);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"fail 3"});
    EXPECT_TRUE(logged(Level::Info, "视频播放失败，不发放奖励"));
}

// The outcome is fixed when a video is asked for, not when it is delivered. The three requests are
// made under success, failure and success before any frame runs, and each listener still gets its
// own result.
TEST_F(Bridge, TwoVideosEachAnswerOnlyTheirOwnListener) {
    Recorder first, second;
    int pairSucceeded = 0;
    AndroidHandle::ShowVideoAD(&first);
    host->setVideoOutcome(bt::VideoOutcome::Fail);
    AndroidHandle::ShowVideoAD(&second);
    host->setVideoOutcome(bt::VideoOutcome::Success);
    AndroidHandle::ShowVideoAD([&] { ++pairSucceeded; }, [](int) { FAIL() << "the pair failed"; });
    frames(3);
    EXPECT_EQ(first.heard, std::vector<std::string>{"success"});
    EXPECT_EQ(second.heard, std::vector<std::string>{"fail 1"});
    EXPECT_EQ(pairSucceeded, 1);
}

// A panel can be gone by the time the host answers: the outcome is logged and goes nowhere.
struct ListeningBehaviour : bt::Behaviour, AndroidHandle::ICallBackListener {
    // Static, because the count has to be read after the object that received the calls is gone.
    static inline int calls = 0;
    void SucceedCb() override { ++calls; }
    void FailCb(int) override { ++calls; }
};

TEST_F(Bridge, AListenerDestroyedBeforeTheAnswerIsNotCalled) {
    bt::SceneObject* panel = scene().createObject("Panel");
    auto* listener = panel->addComponent<ListeningBehaviour>();
    // A static count outlives a test, so it is set back before use.
    ListeningBehaviour::calls = 0;
    AndroidHandle::ShowVideoAD(listener);
    // Destroyed before any frame has run, so the answer is still on its way when its listener
    // goes.
    scene().destroyImmediate(panel);
    frames(2);
    EXPECT_EQ(ListeningBehaviour::calls, 0);
    EXPECT_TRUE(logged(Level::Info, "视频播放完成，发放奖励"));
    EXPECT_TRUE(logged(Level::Warning, "its listener is gone"));
}

TEST_F(Bridge, AnswersFromAnotherThreadAreDeliveredOnTheMainThread) {
    struct ThreadRecorder : bt::HostListener {
        std::thread::id thread;
        int calls = 0;
        void succeedCb() override {
            thread = std::this_thread::get_id();
            ++calls;
        }
        void failCb(int) override { ++calls; }
    };
    frames(1);
    AndroidHandle::ShowBannerAd(); // the bridge is in use in this engine
    auto listener = std::make_shared<ThreadRecorder>();
    // Joining first means the answer has been handed over completely, and the count can be read
    // without a race. It is still 0 because the answer waits for the main thread's next frame.
    std::thread([listener] { bt::Host::answer(listener, true, 0); }).join();
    EXPECT_EQ(listener->calls, 0);
    frames(1);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->thread, std::this_thread::get_id());
}

TEST_F(Bridge, AnalyticsAreAppendedAsJsonLinesAndReported) {
    TalkingHandle::OnEvent("第1关成功");
    TalkingHandle::OnEvent("第2关失败");
    AndroidHandle::ShowBannerAd();

    std::ifstream in(bt::persistentDataFolder() / "analytics.jsonl");
    std::vector<bt::Data> lines;
    // Each line has to parse as JSON by itself, which is what lets events be appended without
    // rewriting the file.
    for (std::string line; std::getline(in, line);) lines.push_back(*bt::Data::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["text"].asString(), "第1关成功");
    EXPECT_EQ(lines[1]["text"].asString(), "第2关失败");
    EXPECT_FALSE(lines[0]["time"].asString().empty());
    EXPECT_TRUE(logged(Level::Info, "analytics: 第1关成功"));

    bt::Data analytics, calls;
    // The report has named sections; the two of interest are picked by name, so their order and
    // any others don't matter.
    for (const auto& [name, value] : bt::report::collect()) {
        if (name == "analytics") analytics = value;
        if (name == "host") calls = value;
    }
    EXPECT_EQ(analytics, bt::Data(bt::Data::Array{"第1关成功", "第2关失败"}));
    // Analytics events are host calls as well: two events and one banner make three, with the
    // banner last.
    ASSERT_EQ(calls.size(), 3u);
    const bt::Data& first = calls.items()[0];
    EXPECT_EQ(calls.items()[2].find("method")->asString(), "ShowBannerAd");
    EXPECT_EQ(first.find("class")->asString(), "com.bluetide.player.Talking.TalkingHandle");
    EXPECT_EQ(first.find("args")->items().at(0).asString(), "第1关成功");
}

// Boss hits come in bursts; the rumbles keep a gap between them, and no other moment waits.
TEST_F(Bridge, BossHitRumblesKeepTheirGapAndOtherMomentsDoNot) {
    // Reads the first argument of each recorded call as a length in milliseconds, so a test using
    // it may make only vibration calls.
    auto lengths = [&] {
        std::vector<std::int64_t> out;
        for (const auto& c : host->calls()) out.push_back(std::get<std::int64_t>(c.args.at(0)));
        return out;
    };
    using M = Vibrate::Moment;
    frames(1);
    Vibrate::Rumble(M::BossHit);
    Vibrate::Rumble(M::BossHit); // the same frame
    frames(8);                   // 0.133 s later
    Vibrate::Rumble(M::BossHit);
    Vibrate::Rumble(M::Win);
    Vibrate::Rumble(M::FightContact);
    frames(2); // 0.167 s after the first
    Vibrate::Rumble(M::BossHit);
    Vibrate::Rumble(M::Lose);
    // Boss hits give 30, a win 120, fight contact 60 and a loss 160. The boss hits in the same
    // frame and after 8 frames are dropped, the one after 10 frames passes, so the gap lies
    // between 0.133 and 0.167 seconds.
    EXPECT_EQ(lengths(), (std::vector<std::int64_t>{30, 120, 60, 30, 160}));

    Vibrate::OnVibrate(false);
    for (M m : {M::FightContact, M::BossHit, M::Win, M::Lose}) {
        // Twenty frames are 0.333 seconds, well past the gap, so only the switch can be what keeps
        // these moments quiet.
        frames(20);
        Vibrate::Rumble(m);
    }
    EXPECT_EQ(lengths().size(), 5u);
}

} // namespace
