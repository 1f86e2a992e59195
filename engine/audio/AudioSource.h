#pragma once
// A sound emitter on a scene object: one clip of its own (play, stop, pause, resume) and any
// number of overlapping one-shots.
//
// play() restarts the clip from its beginning, replacing the source's previous playback of it;
// one-shots go on. stop(), pause() and resume() act on everything the source plays, one-shots
// included; a one-shot started on a paused source waits for resume(). Disabling the source or its object stops it; with playOnAwake it starts its clip
// whenever it becomes enabled. `loop` is read when the clip starts; a new `clip` is heard from
// the next play(). Whether a sound plays follows game time (see AudioBackend.h).
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/VoiceTimeline.h"
#include "engine/core/FieldReader.h"
#include "engine/scene/Behaviour.h"

namespace bt {

class AudioSource : public Behaviour {
public:
    AssetRef<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = true;

    float volume() const { return volume_; }
    // 0..1; applies at once to what the source plays (one-shots keep their scale).
    void setVolume(float volume);
    void setClip(std::shared_ptr<AudioClip> newClip);

    void play();
    void stop();
    void pause();
    void resume();
    // Plays `oneShot` once over whatever the source plays, at volume() × volumeScale.
    void playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    // True while the clip or a one-shot sounds (not while paused).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend void registerAudioTypes();
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    void dropEnded();
    // Calls f(voice, volume scale) for the clip's voice (scale 1) and every one-shot.
    template <class F>
    void forEachVoice(F f) const;

    float volume_ = 1;
    VoiceId voice_ = kNoVoice;
    std::vector<OneShot> oneShots_;
    bool paused_ = false;
};

} // namespace bt
