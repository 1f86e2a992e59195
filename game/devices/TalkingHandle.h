#pragma once
// Analytics events as texts, through the host class "Talking.TalkingHandle".
#include <optional>
#include <string>

#include "engine/platform/Host.h"

class TalkingHandle {
public:
    TalkingHandle() = delete;

    // Made at the first event.
    static std::optional<bt::HostClass> handle;

    static void OnEvent(const std::string& text);
};
