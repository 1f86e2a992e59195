/*
 * Shows one of two image objects by their active flags, which hold the whole state, and passes
 * each click on to the subscribers.
 */
#include "game/ui/Switch.h"

#include "engine/core/Registry.h"
#include "engine/scene/SceneObject.h"

void Switch::OnClick() {
    // Each flag is inverted by itself, so the two images must start out opposite; setState makes
    // them so.
    if (Off) Off->object().setActive(!Off->object().activeSelf());
    if (On) On->object().setActive(!On->object().activeSelf());
    if (!switchEvent.empty()) switchEvent.raise(state());
}

void Switch::setState(bool on) {
    if (Off) Off->object().setActive(!on);
    if (On) On->object().setActive(on);
}

bool Switch::state() const { return On && On->object().activeSelf(); }

void Switch::reflect(bt::Registry& r) {
    r.add<Switch, bt::Behaviour>("Switch").field("Off", &Switch::Off).field("On", &Switch::On).op("OnClick", &Switch::OnClick);
}
