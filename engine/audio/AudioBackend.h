#pragma once
// Where sounds go. Every backend keeps its voices (playing sounds) in game time through a
// VoiceTimeline, so whether a sound is still playing depends only on clip lengths and frame
// times: a run with a sound device and a silent run agree frame by frame.
#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/audio/VoiceTimeline.h"

namespace bt {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // "silent" or the device's name, for the log.
    virtual std::string_view name() const = 0;

    // Starts `clip` from its beginning; a null clip plays nothing (and returns kNoVoice).
    virtual VoiceId play(std::shared_ptr<const AudioClip> clip, bool loop, float volume) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void pause(VoiceId voice) = 0;
    virtual void resume(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // Game time passes: voices move on, and those past their clip's end stop.
    virtual void advance(double seconds) = 0;
    // Holds or releases the device's output (a minimised window) without changing any voice.
    virtual void suspendOutput(bool suspended) = 0;

    virtual const VoiceTimeline& timeline() const = 0;
    bool isPlaying(VoiceId voice) const { return timeline().isPlaying(voice); }
    bool exists(VoiceId voice) const { return timeline().find(voice) != nullptr; }
};

} // namespace bt
