#pragma once
// The host of headless runs and tests: records every call (Host does), answers each rewarded
// video one frame later with the outcome it was given (`--video success|fail`; a failure
// reports code 1), and logs vibrations instead of making them.
#include <optional>
#include <string_view>

#include "engine/platform/Host.h"

namespace bt {

enum class VideoOutcome { Success, Fail };

// "success" or "fail"; nothing for any other text.
std::optional<VideoOutcome> parseVideoOutcome(std::string_view text);

class ScriptedHost : public Host {
public:
    explicit ScriptedHost(VideoOutcome videos = VideoOutcome::Success) : videos_(videos) {}

    VideoOutcome videoOutcome() const { return videos_; }
    void setVideoOutcome(VideoOutcome outcome) { videos_ = outcome; }

    void vibrate() override;

protected:
    void showAdvert(const HostCall& call) override;
    void rumble(std::int64_t milliseconds) override;

private:
    VideoOutcome videos_;
};

} // namespace bt
