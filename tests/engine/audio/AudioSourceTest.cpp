/*
 * Plays clips through AudioSource components and steps the engine frame by frame, checking when
 * each sound ends, pauses, restarts or falls silent. The sources play through the current
 * AudioService, and the tests look at the same voices from the other side, in the backend's
 * timeline. No sound data is needed, because a voice's end follows from its clip's length and the
 * game time that has passed. Most expectations are therefore frame counts at 60 frames a second,
 * checked one frame before the end and again at it.
 */
#include <gtest/gtest.h>
#include <memory>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Task.h"
#include "engine/scene/Template.h"
#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

// A clip of `seconds` at 1 kHz with no sound data: the silent backend needs only its length.
std::shared_ptr<AudioClip> clipOf(double seconds) {
    // At 1000 samples a second the sample count is the length in milliseconds. Adding 0.5 before
    // the cast rounds to the nearest, so a product that falls just under a whole number doesn't
    // lose a sample: 0.01 s gives 10.
    return std::make_shared<AudioClip>("test/clip", AudioFormat::Wav, 1000, 1,
                                       static_cast<std::int64_t>(seconds * 1000 + 0.5), std::string());
}

class AudioSourceTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerAudioTypes();
    }
    // Nothing plays until the test calls play(). Without a clip the source can still play
    // one-shots.
    AudioSource* makeSource(std::shared_ptr<AudioClip> clip = nullptr, bool loop = false) {
        auto* source = scene().createObject("Speaker")->addComponent<AudioSource>();
        source->setClip(std::move(clip));
        source->loop = loop;
        return source;
    }
    const VoiceTimeline& voices() { return AudioService::current().backend().timeline(); }
};

TEST_F(AudioSourceTest, HeadlessEnginesPlaySilently) {
    EXPECT_EQ(AudioService::current().backend().name(), "silent");
}

// Frames are 1/60 s: a clip plays through the frames its length covers and ends in the frame
// its length is reached.
TEST_F(AudioSourceTest, ASoundPlaysForItsClipsLengthInGameTime) {
    struct Case {
        double seconds;
        bool loop;
        int framesPlaying; // frames after which it still plays; one more and it has ended
    };
    // 0.5 s is 30 frames, so the clip still plays after 29. 0.01 s is less than one frame and ends
    // in the first. The loop runs 600 frames, 10 s, which is four passes of its 2.5 s.
    const Case cases[] = {{0.5, false, 29}, {1.0, false, 59}, {0.01, false, 0}, {2.5, true, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << (c.loop ? " s looping" : " s"));
        AudioSource* source = makeSource(clipOf(c.seconds), c.loop);
        source->play();
        EXPECT_TRUE(source->isPlaying());
        frames(c.framesPlaying);
        EXPECT_TRUE(source->isPlaying());
        frames(1);
        EXPECT_EQ(source->isPlaying(), c.loop);
        // Destruction takes effect as a frame runs, so one more frame clears this source away
        // before the next case.
        scene().destroy(&source->object());
        frames(1);
    }
}

TEST_F(AudioSourceTest, AWaitOfTheClipsLengthResumesAsTheClipEnds) {
    AudioSource* source = makeSource(clipOf(2.0));
    bool playingAtResume = true;
    std::int64_t resumedAt = 0;
    // The coroutine gets its pointers as parameters, which are copied into its own frame, and the
    // locals they point to outlive the wait.
    auto listen = [](AudioSource* s, bool* playing, std::int64_t* frame) -> Task<> {
        s->play();
        co_await wait(2000);
        *playing = s->isPlaying();
        *frame = time::frameCount();
    };
    detach(listen(source, &playingAtResume, &resumedAt));
    frames(119);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(resumedAt, 0);
    // 2000 ms is 120 frames, so this frame both ends the clip and resumes the wait. The resumed
    // code must already see the sound as over; otherwise code that waits for a clip would find it
    // still playing.
    frames(1);
    EXPECT_EQ(resumedAt, 120);
    EXPECT_FALSE(playingAtResume);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndPlayStartsOver) {
    AudioSource* source = makeSource(clipOf(1.0));
    source->play();
    frames(30);
    source->pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    // Five times the clip's length: if paused time counted, nothing would be left to resume.
    frames(300);
    source->resume();
    frames(29);
    EXPECT_TRUE(source->isPlaying());
    frames(1);
    EXPECT_FALSE(source->isPlaying()); // 30 + 30 frames of playing time

    source->play();
    frames(40);
    source->play(); // restarts, replacing the first playback
    EXPECT_EQ(voices().size(), 1u);
    // Counted from the restart. Had the 40 frames before it counted, the clip would have ended
    // after 20 more.
    frames(59);
    EXPECT_TRUE(source->isPlaying());
    frames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAtTheirVolumeScaleAndStopWithTheSource) {
    AudioSource* source = makeSource(clipOf(3.0), true);
    source->setVolume(0.8f);
    source->play();
    source->playOneShot(clipOf(0.5), 0.5f);
    source->playOneShot(clipOf(0.5), 2.0f);
    ASSERT_EQ(voices().size(), 3u);
    auto volumes = [&] {
        std::vector<float> out;
        for (const auto& [id, v] : voices().voices()) out.push_back(v.volume);
        return out;
    };
    // The source's volume times the one-shot's scale: 0.8 * 0.5 = 0.4, and 0.8 * 2 = 1.6 becomes
    // 1. The list is compared in the order the sounds were started.
    EXPECT_EQ(volumes(), (std::vector<float>{0.8f, 0.4f, 1.0f})); // clamped to full
    source->setVolume(0.5f);
    // A new source volume reaches one-shots already playing. The last stays at 0.5 * 2 = 1, so its
    // scale of 2 was kept and only the product is limited.
    EXPECT_EQ(volumes(), (std::vector<float>{0.5f, 0.25f, 1.0f}));
    frames(30);
    EXPECT_EQ(voices().size(), 1u); // the one-shots ended, the loop goes on
    EXPECT_TRUE(source->isPlaying());

    source->playOneShot(clipOf(0.5));
    source->stop();
    EXPECT_EQ(voices().size(), 0u);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, AOneShotAloneCountsAsPlayingAndWaitsWhilePaused) {
    AudioSource* source = makeSource();
    source->play(); // no clip: plays nothing
    EXPECT_FALSE(source->isPlaying());
    source->playOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    source->playOneShot(clipOf(0.5));
    EXPECT_TRUE(source->isPlaying());
    source->pause();
    // A one-shot started during a pause is held as well. The 60 frames are twice its length, yet
    // both are still there and need their full 30 frames after resume().
    source->playOneShot(clipOf(0.5));
    frames(60);
    EXPECT_EQ(voices().size(), 2u); // both held by the pause
    source->resume();
    frames(30);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheSourceSilencesIt) {
    AudioSource* a = makeSource(clipOf(5.0), true);
    AudioSource* b = makeSource(clipOf(5.0), true);
    a->play();
    b->play();
    a->object().setActive(false);
    EXPECT_FALSE(a->isPlaying());
    b->setEnabled(false);
    EXPECT_FALSE(b->isPlaying());
    // Played again so that the destroy below meets a live voice, not one already silenced by
    // disabling.
    b->setEnabled(true);
    b->play();
    scene().destroy(&b->object());
    frames(1);
    // Asked of the timeline, since b must not be used once its object is gone.
    EXPECT_EQ(voices().size(), 0u);
}

TEST_F(AudioSourceTest, TemplatesSetTheFieldsAndPlayOnAwakeStartsWhenActive) {
    SceneObject* speaker = instantiate("audio/Speaker");
    ASSERT_TRUE(speaker);
    auto* main = speaker->getComponent<AudioSource>();
    ASSERT_TRUE(main && main->clip);
    EXPECT_EQ(main->clip.path, "audio/tone");
    EXPECT_TRUE(main->loop);
    EXPECT_FLOAT_EQ(main->volume(), 0.5f);
    EXPECT_TRUE(main->isPlaying());
    // Voice 1 is the first one started in this test, which is the main source's.
    EXPECT_FLOAT_EQ(voices().find(1)->volume, 0.5f);

    auto* idle = speaker->find("Idle")->getComponent<AudioSource>();
    auto* quiet = speaker->find("Quiet")->getComponent<AudioSource>();
    EXPECT_FALSE(idle->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());
    speaker->find("Idle")->setActive(true);
    EXPECT_TRUE(idle->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());

    frames(90); // 1.5 s: the looping tone goes on, the 0.25 s click is over
    EXPECT_TRUE(main->isPlaying());
    EXPECT_FALSE(idle->isPlaying());
}

TEST_F(AudioSourceTest, OperationsAreCallableByName) {
    AudioSource* source = makeSource(clipOf(1.0));
    // No frame runs in this test, so the clip can't end by itself and the last check depends on
    // stop alone.
    EXPECT_TRUE(callOperation(*source, "play"));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(callOperation(*source, "pause"));
    EXPECT_TRUE(source->isPaused());
    EXPECT_TRUE(callOperation(*source, "resume"));
    EXPECT_TRUE(callOperation(*source, "stop"));
    EXPECT_FALSE(source->isPlaying());
}

} // namespace
} // namespace bt
