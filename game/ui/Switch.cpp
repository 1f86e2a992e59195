#include "game/ui/Switch.h"

#include "engine/scene/SceneObject.h"

void Switch::OnClick() {
    if (Off) Off->object().setActive(!Off->object().activeSelf());
    if (On) On->object().setActive(!On->object().activeSelf());
    if (!switchEvent.empty()) switchEvent.raise(state());
}

bool Switch::state() const { return On && On->object().activeSelf(); }
