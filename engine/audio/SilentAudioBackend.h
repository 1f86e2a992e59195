#pragma once
// The backend without a sound device (headless runs, CI, a machine whose device will not
// open): nothing is heard, but every voice plays, pauses, loops and ends in game time exactly
// as it would with sound.
#include "engine/audio/AudioBackend.h"

namespace bt {

class SilentAudioBackend : public AudioBackend {
public:
    std::string_view name() const override { return "silent"; }
    VoiceId play(std::shared_ptr<const AudioClip> clip, bool loop, float volume) override {
        return timeline_.start(std::move(clip), loop, volume);
    }
    void stop(VoiceId voice) override { timeline_.stop(voice); }
    void pause(VoiceId voice) override { timeline_.setPaused(voice, true); }
    void resume(VoiceId voice) override { timeline_.setPaused(voice, false); }
    void setVolume(VoiceId voice, float volume) override { timeline_.setVolume(voice, volume); }
    void advance(double seconds) override { timeline_.advance(seconds); }
    void suspendOutput(bool) override {} // no output to hold
    const VoiceTimeline& timeline() const override { return timeline_; }

private:
    VoiceTimeline timeline_;
};

} // namespace bt
