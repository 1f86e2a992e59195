#include "engine/audio/AudioClip.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace bt {

namespace {

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// WAV encodings whose frames are whole blocks of samples.
constexpr std::uint16_t kPcm = 1, kFloat = 3, kALaw = 6, kMuLaw = 7, kExtensible = 0xFFFE;

struct ClipHeader {
    AudioFormat format;
    int sampleRate;
    int channels;
    std::int64_t frames;
};

std::optional<ClipHeader> readWav(const std::string& bytes, std::string& error) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 12 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "a RIFF file that is not WAVE";
        return std::nullopt;
    }
    std::optional<std::uint16_t> encoding;
    std::uint16_t channels = 0, blockAlign = 0;
    std::uint32_t sampleRate = 0;
    std::optional<std::uint32_t> factFrames;
    std::optional<std::uint64_t> dataBytes;
    std::size_t at = 12;
    while (at + 8 <= size) {
        const unsigned char* chunk = data + at;
        const std::uint64_t declared = le32(chunk + 4);
        const std::uint64_t available = size - at - 8;
        const std::uint64_t length = declared < available ? declared : available;
        const unsigned char* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) {
                error = "its fmt chunk is too short";
                return std::nullopt;
            }
            encoding = le16(body);
            channels = le16(body + 2);
            sampleRate = le32(body + 4);
            blockAlign = le16(body + 12);
            if (*encoding == kExtensible && length >= 26) encoding = le16(body + 24); // the sub-format's tag
        } else if (std::memcmp(chunk, "fact", 4) == 0 && length >= 4) {
            factFrames = le32(body);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            dataBytes = length; // a size past the end (a cut or streamed file) counts what is there
        }
        at += 8 + static_cast<std::size_t>(length) + (length & 1); // chunks are padded to even sizes
    }
    if (!encoding) {
        error = "it has no fmt chunk";
        return std::nullopt;
    }
    if (!dataBytes) {
        error = "it has no data chunk";
        return std::nullopt;
    }
    if (channels == 0 || sampleRate == 0 || blockAlign == 0) {
        error = "its fmt chunk gives " + std::to_string(channels) + " channels, " + std::to_string(sampleRate) +
                " Hz and blocks of " + std::to_string(blockAlign) + " bytes";
        return std::nullopt;
    }
    std::int64_t frames;
    if (*encoding == kPcm || *encoding == kFloat || *encoding == kALaw || *encoding == kMuLaw) {
        frames = static_cast<std::int64_t>(*dataBytes / blockAlign);
    } else if (factFrames) {
        frames = *factFrames; // compressed encodings state their length in a fact chunk
    } else {
        error = "its encoding " + std::to_string(*encoding) + " is not supported";
        return std::nullopt;
    }
    return ClipHeader{AudioFormat::Wav, static_cast<int>(sampleRate), channels, frames};
}

std::optional<ClipHeader> readOggVorbis(const std::string& bytes, std::string& error) {
    int code = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &code, nullptr);
    if (!vorbis) {
        error = "it is not a readable Ogg Vorbis stream (decoder error " + std::to_string(code) + ")";
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    // The last page's granule position: the exact count of sample frames. The decoder says 0
    // both when it finds no last page and when the last it finds is a header page: a file cut
    // short, not a sound of no length.
    const std::int64_t frames = stb_vorbis_stream_length_in_samples(vorbis);
    stb_vorbis_close(vorbis);
    if (info.sample_rate == 0 || info.channels <= 0) {
        error = "its Vorbis header gives " + std::to_string(info.channels) + " channels at " +
                std::to_string(info.sample_rate) + " Hz";
        return std::nullopt;
    }
    if (frames <= 0) {
        error = "its length cannot be read: no page of sound ends the stream (the file is cut short?)";
        return std::nullopt;
    }
    return ClipHeader{AudioFormat::OggVorbis, static_cast<int>(info.sample_rate), info.channels, frames};
}

} // namespace

AudioClip::AudioClip(std::string path, AudioFormat format, int sampleRate, int channels, std::int64_t frames,
                     std::string bytes)
    : path_(std::move(path)), format_(format), sampleRate_(sampleRate), channels_(channels), frames_(frames),
      bytes_(std::move(bytes)) {}

std::shared_ptr<AudioClip> decodeAudioClip(std::string bytes, std::string path, std::string& error) {
    const std::string_view head(bytes.data(), bytes.size() < 4 ? bytes.size() : 4);
    std::optional<ClipHeader> header;
    if (head == "RIFF") header = readWav(bytes, error);
    else if (head == "OggS") header = readOggVorbis(bytes, error);
    else error = "it is neither a WAV nor an Ogg Vorbis file";
    if (!header) return nullptr;
    return std::make_shared<AudioClip>(std::move(path), header->format, header->sampleRate, header->channels,
                                       header->frames, std::move(bytes));
}

std::shared_ptr<AudioClip> loadAudioClipFile(const std::filesystem::path& file, const std::string& path) {
    auto bytes = readFile(file);
    if (!bytes) {
        log::error("cannot read audio clip " + file.string());
        return nullptr;
    }
    std::string error;
    auto clip = decodeAudioClip(std::move(*bytes), path, error);
    if (!clip) log::error("audio clip " + file.string() + " cannot be used: " + error);
    return clip;
}

} // namespace bt
