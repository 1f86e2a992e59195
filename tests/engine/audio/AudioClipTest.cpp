#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Resources.h"
#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

// Little-endian WAV building blocks.
std::string u16(std::uint16_t v) { return {char(v & 0xff), char(v >> 8)}; }
std::string u32(std::uint32_t v) { return {char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24)}; }
std::string chunk(const std::string& id, const std::string& body, std::uint32_t declared = 0xffffffffu) {
    std::string c = id + u32(declared == 0xffffffffu ? static_cast<std::uint32_t>(body.size()) : declared) + body;
    if (body.size() % 2) c += '\0';
    return c;
}
std::string fmt(std::uint16_t encoding, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                std::string extra = {}) {
    const std::uint16_t block = static_cast<std::uint16_t>(channels * (bits / 8 ? bits / 8 : 1));
    return chunk("fmt ", u16(encoding) + u16(channels) + u32(rate) + u32(rate * block) + u16(block) + u16(bits) + extra);
}
std::string riff(const std::string& chunks) { return "RIFF" + u32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }
std::string silence(std::size_t bytes) { return std::string(bytes, '\0'); }

TEST(AudioClipHeaders, WavLengthsComeFromTheHeaders) {
    const std::string extensiblePcm = u16(22) + u16(16) + u32(3) + u16(1) + std::string(14, '\x11');
    struct Case {
        const char* name;
        std::string bytes;
        int rate;
        int channels;
        std::int64_t frames;
    };
    const Case cases[] = {
        {"16-bit mono", riff(fmt(1, 1, 8000, 16) + chunk("data", silence(8000))), 8000, 1, 4000},
        {"24-bit stereo", riff(fmt(1, 2, 48000, 24) + chunk("data", silence(6 * 4800))), 48000, 2, 4800},
        {"32-bit float", riff(fmt(3, 1, 44100, 32) + chunk("data", silence(4 * 441))), 44100, 1, 441},
        {"extensible PCM", riff(fmt(0xFFFE, 2, 22050, 16, extensiblePcm) + chunk("data", silence(4 * 100))), 22050, 2,
         100},
        {"odd chunk before data is padded",
         riff(fmt(1, 1, 8000, 8) + chunk("LIST", "odd") + chunk("data", silence(800))), 8000, 1, 800},
        {"data size past the end counts what is there",
         riff(fmt(1, 1, 8000, 16) + chunk("data", silence(1000), 0xfffffff0u)), 8000, 1, 500},
        {"compressed with a fact chunk", riff(fmt(2, 1, 22050, 4) + chunk("fact", u32(11025)) + chunk("data", silence(64))),
         22050, 1, 11025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto clip = decodeAudioClip(c.bytes, "audio/x", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->format(), AudioFormat::Wav);
        EXPECT_EQ(clip->sampleRate(), c.rate);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frames(), c.frames);
        EXPECT_DOUBLE_EQ(clip->length(), static_cast<double>(c.frames) / c.rate);
    }
}

TEST(AudioClipHeaders, BrokenFilesSayWhatIsWrong) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"not a sound", "ID3\3\0\0\0 an mp3 perhaps", "neither a WAV nor an Ogg Vorbis"},
        {"empty", "", "neither a WAV nor an Ogg Vorbis"},
        {"RIFF but not WAVE", "RIFF" + u32(4) + "AVI ", "not WAVE"},
        {"no fmt chunk", riff(chunk("data", silence(10))), "no fmt chunk"},
        {"no data chunk", riff(fmt(1, 1, 8000, 16)), "no data chunk"},
        {"zero sample rate", riff(fmt(1, 1, 0, 16) + chunk("data", silence(10))), "0 Hz"},
        // Found by the sound fuzz target: read as an int, a negative rate and a negative length.
        {"a sample rate beyond any sound", riff(fmt(1, 1, 0xFFFFFFB2u, 16) + chunk("data", silence(10))), "4294967218 Hz"},
        {"compressed without a length", riff(fmt(0x55, 1, 22050, 0) + chunk("data", silence(10))), "encoding 85"},
        {"Ogg without Vorbis", "OggS" + std::string(60, '\x01'), "Ogg Vorbis stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(decodeAudioClip(c.bytes, "audio/x", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

class AudioClipAssets : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerAudioTypes();
    }
};

TEST_F(AudioClipAssets, LoadedByResourcePathWithExactLengths) {
    auto ogg = resources().load<AudioClip>("audio/tone");
    ASSERT_TRUE(ogg);
    EXPECT_EQ(ogg->format(), AudioFormat::OggVorbis);
    EXPECT_EQ(ogg->sampleRate(), 8000);
    EXPECT_EQ(ogg->frames(), 12000);
    EXPECT_DOUBLE_EQ(ogg->length(), 1.5);
    EXPECT_EQ(ogg->path(), "audio/tone");

    auto wav = resources().load<AudioClip>("audio/click");
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format(), AudioFormat::Wav);
    EXPECT_EQ(wav->frames(), 5512);
    EXPECT_EQ(resources().load<AudioClip>("audio/tone"), ogg); // cached
}

TEST_F(AudioClipAssets, MissingClipIsNullWithoutAMessageAndABrokenOneIsAnError) {
    EXPECT_FALSE(resources().load<AudioClip>("audio/nothing-here"));
    EXPECT_TRUE(log::captured().empty());
    EXPECT_FALSE(resources().load<AudioClip>("audio/broken"));
    EXPECT_TRUE(logged(log::Level::Error, "broken.ogg"));
}

TEST_F(AudioClipAssets, OggCutShortBeforeItsLastPageIsAnErrorNotASilentZeroLength) {
    // The length of an Ogg stream is read from its last page; a file cut before it must not pass
    // for a clip that lasts 0 s (a sound that ends at once, a wait for it that never waits).
    const auto file = resources().find("audio/tone", {".ogg"});
    ASSERT_TRUE(file);
    const std::string whole = readFile(*file).value_or("");
    ASSERT_GT(whole.size(), 100u);
    std::string error;
    const auto cut = decodeAudioClip(whole.substr(0, whole.size() * 9 / 10), "audio/tone", error);
    EXPECT_FALSE(cut);
    EXPECT_NE(error.find("cut short"), std::string::npos) << error;
    error.clear();
    EXPECT_TRUE(decodeAudioClip(whole, "audio/tone", error)) << error;
}

// Game sounds with 200 bytes changed: each of these crashed the earlier decoder (an invalid free,
// a read out of bounds). Now each is a clip or a refusal with a reason, and the address
// sanitizer build sees no bad access.
TEST_F(AudioClipAssets, DamagedOggFilesAreReadOrRefusedWithoutAFault) {
    const struct {
        const char* path;
        const char* error; // nullptr: still a clip
    } cases[] = {
        {"audio/damaged-abort", "it holds no Ogg Vorbis stream"},
        {"audio/damaged-segv", "it holds no Ogg Vorbis stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto file = resources().find(c.path, {".ogg"});
        ASSERT_TRUE(file);
        std::string error;
        const auto clip = decodeAudioClip(readFile(*file).value_or(""), c.path, error);
        if (c.error) {
            EXPECT_FALSE(clip);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            ASSERT_TRUE(clip) << error;
            EXPECT_GT(clip->length(), 0);
        }
    }
}

// Inputs the sound fuzz target found (tests/fixtures/fuzz/sound-*): each is now refused with a reason.
TEST(AudioClipFuzzFindings, AreRefusedWithAReason) {
    for (const char* name : {"sound-negative-sample-rate.wav"}) {
        SCOPED_TRACE(name);
        const auto bytes = readFile(std::string(BLUETIDE_TEST_FIXTURES_DIR) + "/fuzz/" + name);
        ASSERT_TRUE(bytes);
        std::string error;
        EXPECT_FALSE(decodeAudioClip(*bytes, "audio/x", error));
        EXPECT_FALSE(error.empty());
    }
}

// A data chunk that declares 4 GB in a file of 9 KB: SDL2_mixer asked for all 4 GB when it was
// played (the fuzz target's finding). The clip keeps the file with the chunk cut to what is there.
TEST(AudioClipFuzzFindings, ADataChunkLongerThanTheFileIsCutToIt) {
    const auto bytes = readFile(std::string(BLUETIDE_TEST_FIXTURES_DIR) + "/fuzz/sound-huge-data-chunk.wav");
    ASSERT_TRUE(bytes);
    std::string error;
    const auto clip = decodeAudioClip(*bytes, "audio/x", error);
    ASSERT_TRUE(clip) << error;
    const std::string& kept = clip->bytes();
    const std::size_t data = kept.find("data");
    ASSERT_NE(data, std::string::npos);
    const auto* p = reinterpret_cast<const unsigned char*>(kept.data() + data + 4);
    const std::uint32_t declared = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    EXPECT_LE(declared, kept.size() - data - 8);
}

// The game waits whole seconds of a jingle before the music comes back, so the jingles sit just
// above 2 s; the loops must keep their exact lengths.
TEST_F(AudioClipAssets, GameSoundsHaveTheirLengths) {
    struct Case {
        const char* path;
        double seconds;
    };
    const Case cases[] = {{"audio/BGM", 24.0},  {"audio/FillProgress", 3.0}, {"audio/win", 2.1},
                          {"audio/lose", 2.1}, {"audio/icon", 0.09},        {"audio/pop(1)", 0.12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto clip = resources().load<AudioClip>(c.path);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->format(), AudioFormat::OggVorbis);
        EXPECT_NEAR(clip->length(), c.seconds, 1e-9);
    }
}

} // namespace
} // namespace bt
