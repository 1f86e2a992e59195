/*
 * Keeps playing voices in a map by id and moves their positions by the seconds given to advance().
 * start() adds a voice; stop() or the end of an unlooped clip removes it. Calls on an id that is
 * gone change nothing and answer null or false.
 */
#include "engine/audio/VoiceTimeline.h"

#include <cmath>

namespace bt {

float clampVolume(float volume) {
    if (!(volume > 0)) return 0; // NaN too
    return volume < 1 ? volume : 1;
}

VoiceId VoiceTimeline::start(std::shared_ptr<const AudioClip> clip, bool loop, float volume) {
    if (!clip) return kNoVoice;
    const VoiceId id = next_++;
    // After the highest id the counter wraps to 0, which means no voice, so it skips to 1.
    if (next_ == kNoVoice) next_ = 1;
    voices_[id] = Voice{std::move(clip), loop, false, clampVolume(volume), 0.0};
    return id;
}

bool VoiceTimeline::stop(VoiceId voice) { return voices_.erase(voice) != 0; }

void VoiceTimeline::setPaused(VoiceId voice, bool paused) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void VoiceTimeline::setVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = clampVolume(volume);
}

std::vector<VoiceId> VoiceTimeline::advance(double seconds) {
    std::vector<VoiceId> ended;
    // Zero, negative and NaN steps move nothing.
    if (!(seconds > 0)) return ended;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (!v.paused) {
            const double length = v.clip->length();
            v.position += seconds;
            if (v.position >= length) {
                if (!v.loop) {
                    ended.push_back(it->first);
                    it = voices_.erase(it);
                    continue;
                }
                // The overshoot is kept: at 1.9 s in a 2 s clip, a step of 0.5 gives 2.4 and wraps
                // to 0.4. A clip of length 0 stays at 0, since fmod by zero gives NaN.
                v.position = length > 0 ? std::fmod(v.position, length) : 0.0;
            }
        }
        ++it;
    }
    return ended;
}

const Voice* VoiceTimeline::find(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

bool VoiceTimeline::isPlaying(VoiceId voice) const {
    const Voice* v = find(voice);
    return v && !v->paused;
}

} // namespace bt
