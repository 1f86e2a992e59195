/*
 * Runs the SDL mixer backend directly, without sources or the audio service: the tests load game
 * clips, start voices and move time on with advance(), in seconds. Voices must end by that time
 * and not by how fast the driver consumes sound. Where the dummy driver can't be opened, the tests
 * are skipped.
 */
#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

#include "engine/audio/AudioTypes.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/core/Resources.h"
#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

// SDL's "dummy" driver consumes sound without a device, so the mixer path runs on CI too.
class MixerBackendTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerAudioTypes();
        // The driver must be chosen before open(), and the variable is removed right after so that
        // it doesn't reach later tests in the process.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string failure;
        backend = MixerAudioBackend::open(failure);
        unsetenv("SDL_AUDIODRIVER");
        if (!backend) GTEST_SKIP() << "SDL's dummy sound driver does not open: " << failure;
    }
    void TearDown() override {
        // The backend goes before the engine is torn down. This also runs after a skip, when the
        // pointer is null and reset() does nothing.
        backend.reset();
        EngineFixture::TearDown();
    }
    std::unique_ptr<MixerAudioBackend> backend;
};

TEST_F(MixerBackendTest, DecodesEveryGameSoundAndKeepsGameTime) {
    for (const char* name : {"BGM", "FillProgress", "win", "lose", "icon", "pop(1)"}) {
        SCOPED_TRACE(name);
        auto clip = resources().load<AudioClip>(std::string("audio/") + name);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(backend->chunkFor(clip));
    }
    auto music = resources().load<AudioClip>("audio/BGM");
    auto jingle = resources().load<AudioClip>("audio/win");
    const VoiceId loop = backend->play(music, true, 1.0f);
    const VoiceId once = backend->play(jingle, false, 0.5f);
    // The jingle lasts 2.1 s: it still plays at 2.0, and the next 0.1 reaches its end and removes
    // the voice.
    backend->advance(2.0);
    EXPECT_TRUE(backend->isPlaying(once));
    backend->advance(0.1);
    EXPECT_FALSE(backend->exists(once));
    EXPECT_TRUE(backend->isPlaying(loop));
    backend->pause(loop);
    backend->advance(100);
    EXPECT_TRUE(backend->exists(loop));
    backend->stop(loop);
    EXPECT_FALSE(backend->exists(loop));
    EXPECT_FALSE(logged(log::Level::Warning, ""));
}

TEST_F(MixerBackendTest, MoreVoicesThanChannelsAllGetOne) {
    auto pop = resources().load<AudioClip>("audio/pop(1)");
    // No time passes between the plays, so all 40 voices are alive at once, far more than
    // SDL_mixer's 8 default channels.
    for (int i = 0; i < 40; ++i) backend->play(pop, false, 1.0f);
    EXPECT_EQ(backend->timeline().size(), 40u);
    EXPECT_FALSE(logged(log::Level::Warning, "no mixer channel"));
    backend->advance(1.0);
    EXPECT_EQ(backend->timeline().size(), 0u);
}

} // namespace
} // namespace bt
