#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <vorbis/vorbisfile.h>

namespace bt {

namespace {

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The highest sample rate a clip may have; a larger one in a header is damage (4294967218 Hz read
// as an int was a negative rate, and a negative length).
constexpr std::uint32_t kMaxSampleRate = 768000;

// WAV encodings whose frames are whole blocks of samples.
constexpr std::uint16_t kPcm = 1, kFloat = 3, kALaw = 6, kMuLaw = 7, kExtensible = 0xFFFE;

struct ClipHeader {
    AudioFormat format;
    int sampleRate;
    int channels;
    std::int64_t frames;
};

// Reads the header of a WAV file. A data chunk declared longer than the file is cut to what the
// file holds, in `bytes` too: SDL2_mixer would otherwise take a declared 4 GB at its word and
// ask for it all when the clip is first played.
std::optional<ClipHeader> readWav(std::string& bytes, std::string& error) {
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
            if (declared > available) {
                const auto held = static_cast<std::uint32_t>(available);
                for (int i = 0; i < 4; ++i) bytes[at + 4 + static_cast<std::size_t>(i)] = static_cast<char>(held >> (8 * i) & 0xFF);
            }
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
    if (channels == 0 || sampleRate == 0 || sampleRate > kMaxSampleRate || blockAlign == 0) {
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

// libvorbisfile reads from the clip's bytes in memory through these callbacks.
struct MemoryStream {
    const std::string& bytes;
    std::size_t at = 0;
};

std::size_t readStream(void* into, std::size_t size, std::size_t count, void* source) {
    auto& s = *static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const std::size_t items = std::min(count, (s.bytes.size() - s.at) / size);
    std::memcpy(into, s.bytes.data() + s.at, items * size);
    s.at += items * size;
    return items;
}

int seekStream(void* source, ogg_int64_t offset, int whence) {
    auto& s = *static_cast<MemoryStream*>(source);
    const auto size = static_cast<ogg_int64_t>(s.bytes.size());
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s.at) : size;
    if (offset > size - base || base + offset < 0) return -1;
    s.at = static_cast<std::size_t>(base + offset);
    return 0;
}

long tellStream(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->at); }

std::string vorbisError(int code) {
    switch (code) {
    case OV_EREAD: return "it cannot be read";
    case OV_ENOTVORBIS: return "it holds no Ogg Vorbis stream";
    case OV_EVERSION: return "its Vorbis version is not supported";
    case OV_EBADHEADER: return "its Vorbis headers are damaged";
    case OV_EFAULT: return "the decoder failed on it";
    default: return "it is not a readable Ogg Vorbis stream (decoder error " + std::to_string(code) + ")";
    }
}

// True when the last whole Ogg page of `bytes` is marked as the end of its stream: a file cut
// short loses its last pages, and the decoder would give the length up to the last page left.
bool endsItsStream(const std::string& bytes) {
    constexpr std::size_t kPageHeader = 27; // "OggS", version, flags, granule, serial, sequence, CRC, segments
    constexpr unsigned char kEndOfStream = 0x04;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t at = bytes.size() >= kPageHeader ? bytes.size() - kPageHeader + 1 : 0; at-- > 0;) {
        if (std::memcmp(data + at, "OggS", 4) != 0 || data[at + 4] != 0) continue;
        const std::size_t segments = data[at + 26];
        if (at + kPageHeader + segments > bytes.size()) continue;
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += data[at + kPageHeader + i];
        if (at + kPageHeader + segments + body > bytes.size()) continue; // a page cut in two
        return (data[at + 5] & kEndOfStream) != 0;
    }
    return false;
}

std::optional<ClipHeader> readOggVorbis(const std::string& bytes, std::string& error) {
    MemoryStream stream{bytes};
    OggVorbis_File file;
    const ov_callbacks callbacks{readStream, seekStream, nullptr, tellStream};
    if (const int code = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks); code != 0) {
        error = vorbisError(code);
        return std::nullopt;
    }
    const vorbis_info* info = ov_info(&file, -1);
    // The last page's granule position: the exact count of sample frames.
    const ogg_int64_t frames = ov_pcm_total(&file, -1);
    const long rate = info ? info->rate : 0;
    const int channels = info ? info->channels : 0;
    ov_clear(&file);
    if (rate <= 0 || rate > static_cast<long>(kMaxSampleRate) || channels <= 0 || channels > 255) {
        error = "its Vorbis header gives " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
        return std::nullopt;
    }
    if (frames <= 0 || !endsItsStream(bytes)) {
        error = "its length cannot be read: no page of sound ends the stream (the file is cut short?)";
        return std::nullopt;
    }
    return ClipHeader{AudioFormat::OggVorbis, static_cast<int>(rate), channels, frames};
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
