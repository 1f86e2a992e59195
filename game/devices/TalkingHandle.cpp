/*
 * Passes event texts to a static method of the host's analytics class, through one shared handle.
 */
#include "game/devices/TalkingHandle.h"

std::optional<bt::HostClass> TalkingHandle::handle;

void TalkingHandle::OnEvent(const std::string& text) {
    if (!handle) handle.emplace(bt::Host::className(bt::hostclass::Analytics));
    handle->callStatic("OnEvent", {text});
}
