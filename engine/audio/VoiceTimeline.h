#pragma once
// The voices (playing sounds) of a backend, positioned in game time.
//
// A voice starts at position 0 and moves on with advance(). One that does not loop ends when
// its position reaches the clip's length; a looping one wraps around. A paused voice holds its
// position.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace bt {

using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

struct Voice {
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool paused = false;
    float volume = 1;
    double position = 0; // seconds into the clip
};

class VoiceTimeline {
public:
    VoiceId start(std::shared_ptr<const AudioClip> clip, bool loop, float volume);
    // False when the voice is gone already.
    bool stop(VoiceId voice);
    void setPaused(VoiceId voice, bool paused);
    void setVolume(VoiceId voice, float volume);
    // Moves every unpaused voice on; returns the voices that ended, oldest first.
    std::vector<VoiceId> advance(double seconds);

    const Voice* find(VoiceId voice) const;
    bool isPlaying(VoiceId voice) const;
    std::size_t size() const { return voices_.size(); }
    const std::map<VoiceId, Voice>& voices() const { return voices_; }

private:
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
};

// Volumes are gains from silent (0) to full (1).
float clampVolume(float volume);

} // namespace bt
