#pragma once
// The clip player component ("ClipPlayer"): plays single clips on its object, without a
// controller. One clip plays at a time; its events reach the object's components.
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipPlayback.h"
#include "engine/core/FieldReader.h"
#include "engine/scene/Behaviour.h"

namespace bt {

class ClipPlayer : public Behaviour {
public:
    // Designer fields.
    AssetRef<AnimationClip> clip;               // "clip": the default clip
    std::vector<AssetRef<AnimationClip>> clips; // "clips": more clips, played by name
    bool loop = false;                          // "loop": clips start over at their end
    bool playOnAwake = true;                    // "playOnAwake": the default clip starts when enabled
    float speed = 1;                            // "speed"

    // The default clip from its start.
    void play();
    // The clip of that name (its asset's name) from its start; "" is the default clip. An unknown
    // name is logged and changes nothing.
    void play(const std::string& name);
    // Stops where it is; the pose stays.
    void stop();
    bool isPlaying() const;
    // Name of the clip playing or last played; "" before any.
    const std::string& currentClipName() const;

    // One animation step. AnimationService calls it every frame.
    void advance(float seconds);

    void onEnable() override;

    // For a pass over many players: the playback, to ask its memory in ahead.
    const ClipPlayback& playback() const { return playback_; }

private:
    ClipPlayback playback_;
    std::shared_ptr<const AnimationClip> current_;
    bool playing_ = false;
    bool joined_ = false;
};

} // namespace bt
