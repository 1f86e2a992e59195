/*
 * Exercises AudioManager's static music and effect calls with small sound files. The fixture
 * writes WAV clips, mounts them as a resource overlay and puts a camera in the scene, but leaves
 * initialisation to the tests, because one of them checks the calls made before it. Tests then
 * advance time with frames(), 60 to the second, so callbacks and music positions can be checked by
 * counting frames. Results are read from the two audio sources, the backend's voices, the captured
 * log and the stored switches.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/Camera.h"
#include "engine/core/Resources.h"
#include "game/devices/AudioManager.h"
#include "game/foundation/SimpleStorage.h"
#include "tests/game/foundation_GameFixture.h"

namespace {

using bt::log::Level;

// A silent 16-bit mono WAV file of the given length.
void writeWav(const std::filesystem::path& file, double seconds) {
    const std::uint32_t rate = 8000;
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataBytes = frames * 2;
    std::string b = "RIFF";
    // Takes the lowest byte first, so the numbers are little-endian, as WAV requires, whatever the
    // byte order of the machine.
    auto u32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&b](std::uint16_t v) {
        b += static_cast<char>(v & 0xff);
        b += static_cast<char>(v >> 8);
    };
    // The RIFF size leaves out the first eight bytes of the file: a 44-byte header less 8 is 36,
    // plus the samples. For 0.5 seconds that is 4000 frames, 8000 data bytes and a size of 8036.
    u32(36 + dataBytes);
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(dataBytes);
    b.append(dataBytes, '\0');
    std::ofstream(file, std::ios::binary) << b;
}

class Audio : public game::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        bt::registerAudioTypes();
        const auto root = dataDir / "sounds";
        std::filesystem::create_directories(root / "audio");
        // The lengths matter to the callback test: 2.9 and 0.5 seconds have a fraction to cut off,
        // 1.0 has none.
        writeWav(root / "audio" / "long.wav", 2.9);
        writeWav(root / "audio" / "second.wav", 1.0);
        writeWav(root / "audio" / "short.wav", 0.5);
        writeWav(root / "audio" / "BGM.wav", 3.0);
        writeWav(root / "audio" / "other.wav", 3.0);
        // The overlay starts one level above "audio", because clips are loaded by paths such as
        // "audio/other".
        bt::resources().addOverlay(root);
        camera = scene().createObject("Main Camera")->addComponent<bt::Camera>();
    }
    void init() { AudioManager::Init(camera); }
    // Takes looping as the mark of music and returns that voice's position in seconds, so a
    // looping effect would confuse it. Without a looping voice it returns -1, which can't be
    // mistaken for the start of a clip.
    static double musicPosition() {
        for (const auto& [id, voice] : bt::AudioService::current().backend().timeline().voices())
            if (voice.loop) return voice.position;
        return -1;
    }
    bt::Camera* camera = nullptr;
};

TEST_F(Audio, BeforeInitEverySoundOperationLogsAndDoesNothing) {
    int called = 0;
    AudioManager::PlayBgm("BGM");
    AudioManager::PauseBgm();
    AudioManager::UnPauseBgm();
    AudioManager::PlayEffect("short", [&] { ++called; });
    // Gives a callback that was merely deferred the time to show up before the count is checked.
    frames(5);
    int errors = 0;
    for (const auto& e : bt::log::captured())
        if (e.level == Level::Error && e.message == "AudioManager未初始化") ++errors;
    EXPECT_EQ(errors, 4);
    EXPECT_EQ(called, 0);
}

TEST_F(Audio, InitPutsALoopingMusicChannelAndAnEffectChannelOnTheCamera) {
    init();
    EXPECT_EQ(AudioManager::defaultObj.get(), &camera->object());
    ASSERT_TRUE(AudioManager::bgmSource && AudioManager::effectSource);
    EXPECT_NE(AudioManager::bgmSource.get(), AudioManager::effectSource.get());
    EXPECT_TRUE(AudioManager::bgmSource->loop);
    // The camera starts with no audio source of its own here, so two means one channel each for
    // music and effects.
    EXPECT_EQ(camera->object().getComponents<bt::AudioSource>().size(), 2u);
}

TEST_F(Audio, EffectsCallBackAfterTheClipLengthCutToWholeSeconds) {
    init();
    struct Case {
        const char* clip;
        int framesBefore; // frames that pass without the callback
    };
    // The 2.9 second clip is cut to 2 seconds, or 120 frames: no callback after 119, one after
    // 121. The full length would need 174 frames. The 1.0 second clip is due at 60 in the same
    // way.
    for (const Case& c : {Case{"long", 119}, Case{"second", 59}}) {
        int called = 0;
        AudioManager::PlayEffect(c.clip, [&] { ++called; });
        frames(c.framesBefore);
        EXPECT_EQ(called, 0) << c.clip;
        frames(2);
        EXPECT_EQ(called, 1) << c.clip;
    }
    // Shorter than a second, or missing: the callback runs without waiting.
    for (const char* clip : {"short", "missing"}) {
        int called = 0;
        AudioManager::PlayEffect(clip, [&] { ++called; });
        // No frame has run since the call, so the callback came from inside PlayEffect: 0.5
        // seconds is cut to 0.
        EXPECT_EQ(called, 1) << clip;
    }
}

// A damaged sound (these two crashed the earlier decoder) is played as silence: one error naming
// its file however often it is played, and its callback still comes.
TEST_F(Audio, ADamagedSoundIsSilenceWithOneErrorNamingItsFile) {
    init();
    const auto root = dataDir / "sounds" / "audio";
    for (const char* damaged : {"damaged-abort", "damaged-segv"})
        std::filesystem::copy_file(std::filesystem::path(BLUETIDE_TEST_FIXTURES_DIR) / "audio" / (std::string(damaged) + ".ogg"),
                                   root / (std::string(damaged) + ".ogg"));
    std::filesystem::copy_file(std::filesystem::path(BLUETIDE_TEST_FIXTURES_DIR) / "audio" / "broken.ogg", root / "pop(1).ogg");
    for (const char* name : {"damaged-abort", "damaged-segv", "pop(1)"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so that 44 effects and one music play of the same file have to
        // share a single error.
        bt::log::clearCaptured();
        int called = 0;
        for (int i = 0; i < 44; ++i) AudioManager::PlayEffect(name, [&] { ++called; });
        AudioManager::PlayBgm(name);
        frames(2);
        EXPECT_EQ(called, 44);
        int errors = 0;
        for (const auto& e : bt::log::captured())
            if (e.level == Level::Error) {
                ++errors;
                EXPECT_NE(e.message.find(std::string(name) + ".ogg"), std::string::npos) << e.message;
            }
        EXPECT_EQ(errors, 1);
    }
}

TEST_F(Audio, SwitchesAreStoredAndEffectsOffNeverCallBack) {
    init();
    AudioManager::OnEffect(false);
    // The switches are stored as 1 for on and 2 for off.
    EXPECT_EQ(storage::SimpleStorage::loadInt("effectKey"), 2);
    int called = 0;
    AudioManager::PlayEffect("short", [&] { ++called; });
    // This clip calls back at once while effects are on, so 90 quiet frames show that the callback
    // is dropped and not just late.
    frames(90);
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(AudioManager::effectSource->isPlaying());

    AudioManager::OnBgm(false);
    EXPECT_EQ(storage::SimpleStorage::loadInt("bgmkey"), 2);
    AudioManager::PlayBgm("BGM");
    EXPECT_FALSE(AudioManager::bgmSource->isPlaying());
    // Back on: the channel starts what it had, which is nothing, until the next PlayBgm.
    AudioManager::OnBgm(true);
    EXPECT_EQ(storage::SimpleStorage::loadInt("bgmkey"), 1);
    EXPECT_FALSE(AudioManager::bgmSource->clip);
    EXPECT_FALSE(AudioManager::bgmSource->isPlaying());
    AudioManager::PlayBgm("BGM");
    EXPECT_TRUE(AudioManager::bgmSource->isPlaying());
}

TEST_F(Audio, PlayBgmRestartsFromTheBeginningEvenForTheSameClip) {
    init();
    AudioManager::PlayBgm("BGM", 0.5f);
    frames(60);
    EXPECT_NEAR(musicPosition(), 1.0, 0.05);
    EXPECT_FLOAT_EQ(AudioManager::bgmSource->volume(), 0.5f);
    AudioManager::PlayBgm("BGM");
    // Checked without running a frame, so the call itself must have moved the position back to 0.
    EXPECT_NEAR(musicPosition(), 0.0, 1e-9);
    AudioManager::PlayBgm("other");
    EXPECT_EQ(AudioManager::bgmSource->clip.asset->path(), "audio/other");
}

TEST_F(Audio, EffectsPlayWhileTheMusicIsPausedAndOnTheirOwnObjects) {
    init();
    AudioManager::PlayBgm("BGM");
    AudioManager::PauseBgm();
    AudioManager::PlayEffect("long", nullptr);
    EXPECT_TRUE(AudioManager::effectSource->isPlaying());
    EXPECT_FALSE(AudioManager::bgmSource->isPlaying());
    AudioManager::UnPauseBgm();
    EXPECT_TRUE(AudioManager::bgmSource->isPlaying());

    bt::SceneObject* fighter = scene().createObject("Fighter");
    AudioManager::PlayEffect(fighter, "long", 1, nullptr);
    auto* own = fighter->getComponent<bt::AudioSource>();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isPlaying());
    // The first effect gave the object its audio source; a second one must reuse it, or sources
    // would pile up on a fighter.
    AudioManager::PlayEffect(fighter, "second", 1, nullptr);
    EXPECT_EQ(fighter->getComponents<bt::AudioSource>().size(), 1u);
}

} // namespace
