#pragma once
// One clip playing on one object: the play head, the objects its curves drive, and the events
// it calls on the way. Animator states and ClipPlayer both play their clips through this.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Object.h"

namespace bt {

class SceneObject;
class Transform;

class ClipPlayback {
public:
    // Starts `clip` (may be null: time still counts) on `root` from its beginning and applies
    // its first pose. The curves' objects are looked up now.
    void start(SceneObject& root, std::shared_ptr<const AnimationClip> clip, bool loop);
    void clear();

    // Moves the play head on by `seconds`: applies the pose at the new time, then calls every
    // event passed on the way, in time order. An event that starts another clip here ends this
    // advance.
    void advance(double seconds);

    const AnimationClip* clip() const { return clip_.get(); }
    // Passes played: 1.0 is the end of the first pass. A missing or empty clip counts as 1 s long.
    double normalizedTime() const;
    // A clip that does not loop has played to its end.
    bool reachedEnd() const;

    // Asks the memory a coming advance reads for its way in: the list of parts (`step` 0), then
    // the parts themselves (`step` 1, once the list is in). For a pass over a crowd, a few
    // players ahead.
    void prefetch(int step) const;

private:
    void applyPose();
    // Calls the events in [from, to), or [from, to] when `closing` (the end of a pass).
    // False when an event restarted or cleared this playback.
    bool fireEvents(double from, double to, bool closing);
    void callEvent(const ClipEvent& e);
    void warnOnce(const std::string& key, const std::string& message);

    // A curve's object, by its transform: no handle to chase per part and frame, and the
    // transforms of a figure lie side by side (Transform.h).
    struct Target {
        Transform* transform = nullptr; // null: the path found nothing
        std::uint32_t serial = 0;       // Transform::alive tells whether it is still there
    };

    // What an advance reads first, the warnings' record last.
    Ref<SceneObject> root_;
    std::shared_ptr<const AnimationClip> clip_;
    std::vector<Target> targets_; // one per curve
    double local_ = 0;  // within the current pass
    double played_ = 0; // in all
    std::uint64_t generation_ = 0;
    bool loop_ = false;
    bool endReached_ = false;
    std::vector<std::string> warned_;
};

} // namespace bt
