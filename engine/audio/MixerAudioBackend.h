#pragma once
// Sound through SDL2_mixer (opened when sound starts: MixerLibrary.h). Each voice plays on a
// mixer channel; the voice's life is still kept in game time (VoiceTimeline), and the channel is
// stopped when the voice ends, so game logic never reads the device's clock.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace bt {

struct MixerLibrary;

class MixerAudioBackend : public AudioBackend {
public:
    // Opens the default sound device; null (with `failure` set) when none opens or SDL2_mixer
    // cannot be loaded.
    static std::unique_ptr<MixerAudioBackend> open(std::string& failure);
    ~MixerAudioBackend() override;

    std::string_view name() const override { return name_; }
    VoiceId play(std::shared_ptr<const AudioClip> clip, bool loop, float volume) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    void advance(double seconds) override;
    void suspendOutput(bool suspended) override;
    const VoiceTimeline& timeline() const override { return timeline_; }

    // The clip decoded for the mixer (decoded on first use, kept while the clip lives); null
    // when the mixer cannot decode it.
    Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip);

private:
    explicit MixerAudioBackend(const MixerLibrary& mix) : mix_(mix) {}
    // The voice's channel, or -1 when it has none (no free channel, undecodable clip).
    int channelOf(VoiceId voice) const;
    void haltVoice(VoiceId voice);

    struct Decoded {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };
    const MixerLibrary& mix_;
    std::string name_ = "SDL2_mixer";
    VoiceTimeline timeline_;
    std::map<const AudioClip*, Decoded> decoded_;
    std::map<VoiceId, int> channels_;
    std::vector<VoiceId> channelOwner_; // the voice each mixer channel plays
    bool suspended_ = false;
};

} // namespace bt
