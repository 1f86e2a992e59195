/*
 * Answers a rewarded-video call with the configured outcome and turns vibrations into log lines,
 * drawing nothing.
 */
#include "engine/platform/HostScripted.h"

#include "engine/core/Log.h"

namespace bt {

// The match is exact, so "Success" with a capital gives nothing.
std::optional<VideoOutcome> parseVideoOutcome(std::string_view text) {
    if (text == "success") return VideoOutcome::Success;
    if (text == "fail") return VideoOutcome::Fail;
    return std::nullopt;
}

void ScriptedHost::showAdvert(const HostCall& call) {
    if (call.method != "ShowVideoAD") return; // the other adverts have nothing to answer
    // The size is tested first, since args[0] needs an element; the type test keeps std::get below
    // from throwing.
    if (call.args.size() != 1 || !std::holds_alternative<std::shared_ptr<HostListener>>(call.args[0])) {
        log::warning("host: AD.AdHandle.ShowVideoAD takes one listener");
        return;
    }
    answer(std::get<std::shared_ptr<HostListener>>(call.args[0]), videos_ == VideoOutcome::Success, 1);
}

void ScriptedHost::rumble(std::int64_t milliseconds) {
    log::info("vibration: " + std::to_string(milliseconds) + " ms");
}

void ScriptedHost::vibrate() { log::info("vibration: " + std::to_string(kShortVibrationMs) + " ms"); }

} // namespace bt
