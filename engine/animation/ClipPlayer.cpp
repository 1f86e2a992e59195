/*
 * Finds a clip by name, hands it to playback_ along with the object and the loop flag, and steps
 * that playback for as long as playing_ is set. current_ outlives the playing, so the last clip's
 * name can still be asked for after a stop.
 */
#include "engine/animation/ClipPlayer.h"

#include "engine/animation/AnimationService.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace bt {

namespace {
const std::string kNone;
}

void ClipPlayer::play() { play(std::string()); }

void ClipPlayer::play(const std::string& name) {
    std::shared_ptr<const AnimationClip> next;
    // The default clip is compared first, so it wins over an entry of `clips` with the same name.
    if (name.empty() || (clip && clip->name() == name)) next = clip.asset;
    else
        for (const auto& c : clips)
            if (c && c->name() == name) {
                next = c.asset;
                break;
            }
    if (!next) {
        log::warning("ClipPlayer on " + object().path() + " has no clip " + (name.empty() ? "to play" : "named " + name));
        return;
    }
    current_ = next;
    playing_ = true;
    playback_.start(object(), current_, loop);
}

void ClipPlayer::stop() { playing_ = false; }

bool ClipPlayer::isPlaying() const { return playing_; }

const std::string& ClipPlayer::currentClipName() const { return current_ ? current_->name() : kNone; }

void ClipPlayer::advance(float seconds) {
    if (!playing_) return;
    const AnimationClip* playingClip = playback_.clip();
    // A negative speed counts as 0 and holds the clip still: 0.02 seconds advance it 0.04 at speed
    // 2 and nothing at speed -1.
    playback_.advance(static_cast<double>(seconds) * (speed < 0 ? 0 : speed));
    // An event may have stopped it or started another clip; only the clip that ran here ends.
    if (playing_ && playback_.clip() == playingClip && playback_.reachedEnd()) playing_ = false;
}

void ClipPlayer::onEnable() {
    // joined_ is not cleared on disable, so enabling again does not add the player twice.
    if (!joined_) {
        joined_ = true;
        AnimationService::current().add(*this);
    }
    if (playOnAwake && clip) play();
}

} // namespace bt
