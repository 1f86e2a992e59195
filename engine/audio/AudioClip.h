#pragma once
// Audio clips: a WAV or Ogg Vorbis file's bytes with its format and length, known from the
// file's headers alone, so lengths are right even where no sound device exists.
//
// Loaded by resource path through bt::resources() ("audio/BGM" finds audio/BGM.ogg or .wav);
// registerAudioTypes() registers the loader.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace bt {

enum class AudioFormat { Wav, OggVorbis };

class AudioClip {
public:
    AudioClip(std::string path, AudioFormat format, int sampleRate, int channels, std::int64_t frames,
              std::string bytes);

    // The resource path it was loaded from (or the name it was given).
    const std::string& path() const { return path_; }
    AudioFormat format() const { return format_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Sample frames (one sample per channel each).
    std::int64_t frames() const { return frames_; }
    // Seconds.
    double length() const { return static_cast<double>(frames_) / sampleRate_; }
    // The encoded file, for a backend to decode.
    const std::string& bytes() const { return bytes_; }

private:
    std::string path_;
    AudioFormat format_;
    int sampleRate_;
    int channels_;
    std::int64_t frames_;
    std::string bytes_;
};

// Reads a clip from a file's bytes, recognised by content (RIFF/WAVE or Ogg Vorbis). Null, with
// `error` saying what is wrong, when the bytes are neither or their headers are broken.
std::shared_ptr<AudioClip> decodeAudioClip(std::string bytes, std::string path, std::string& error);

// The resources loader: reads `file`; logs an error naming the file when it is not a clip.
std::shared_ptr<AudioClip> loadAudioClipFile(const std::filesystem::path& file, const std::string& path);

} // namespace bt
