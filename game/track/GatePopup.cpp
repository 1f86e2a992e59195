/*
 * Creates a short-lived label at a fired gate and animates it until it destroys itself. Show
 * copies the position, colour and text it needs, so the pop-up does not read the gate afterwards.
 * Each late update adds the frame time to the age, from which place() derives the rise and the
 * fade. The fixed world point is projected through the main camera every time, so the label keeps
 * to its spot on the track while the camera moves.
 */
#include "game/track/GatePopup.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/Loader.h"
#include "game/track/AddMan.h"
#include "game/track/GateRule.h"
#include "game/track/TouchPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PanelsRes.h"

namespace {

// Above the gate's panel, where the number stands.
const bt::Vec3 kLift{0, 2.4f, 0};

// The colour of the gate's glass (its first painted part that the gate hides when it fires),
// fully opaque; white when it has none.
bt::Color gateColour(const AddMan& gate) {
    for (Wall* part : gate.object().getComponentsInChildren<Wall>(true))
        if (const auto* mesh = part->object().getComponentInChildren<bt::MeshRenderer>(true)) {
            bt::Color c = mesh->color();
            c.a = 1;
            return c;
        }
    return bt::Color::white();
}

} // namespace

std::string GatePopup::TextOf(const AddMan& gate) {
    return std::string(GateRule::kind(gate.addType).sign) + std::to_string(gate.Amount());
}

GatePopup* GatePopup::Show(const AddMan& gate, int crowdAfter) {
    TouchPanel* touch = nullptr;
    try {
        touch = PanelManager::GetPanel<TouchPanel>(PanelsRes::TouchPanel);
    } catch (const std::out_of_range&) {
        return nullptr; // no steering panel: a gate fired outside a played level
    }
    if (!touch) return nullptr;
    bt::SceneObject* made = bt::instantiate(*Loader::Template("prefab/GatePopup"), &touch->object());
    auto* popup = made->getComponent<GatePopup>();
    if (!popup) {
        // Removed before throwing, so a faulty template leaves no stray object on the panel.
        made->scene().destroy(made);
        throw std::runtime_error("prefab/GatePopup has no GatePopup on its root");
    }
    popup->anchor_ = gate.object().transform().position() + kLift;
    popup->colour_ = gateColour(gate);
    if (bt::Text* t = popup->label.get()) {
        t->setText(TextOf(gate));
        t->color = popup->colour_;
    }
    if (bt::Text* t = popup->result.get()) t->setText("= " + std::to_string(crowdAfter));
    // Without this the label would stand at the template's position until its first lateUpdate.
    popup->place();
    return popup;
}

void GatePopup::lateUpdate() {
    age_ += bt::Engine::current().clock().deltaTime();
    if (age_ >= kSeconds) {
        if (!object().isBeingDestroyed()) object().scene().destroy(&object());
        return;
    }
    place();
}

void GatePopup::place() {
    const bt::Camera* camera = bt::Camera::mainCamera();
    bt::Vec3 screen;
    if (!camera || !camera->worldToScreenPoint(anchor_, screen)) {
        object().setActive(false);
        return;
    }
    // Halfway, at t = 0.5, the rise is 150 x (1 - 0.25) = 112.5 canvas units, which the screen
    // scale turns into screen pixels.
    const float t = age_ / kSeconds;
    const float scale = bt::rectTransformOf(object()).screenScale();
    // Rises fast, then slows; fades over its last 40 %.
    const float rise = kRise * (1 - (1 - t) * (1 - t)) * scale;
    object().transform().setPosition({screen.x, screen.y + rise, 0});
    // Stays at 1 until t = 0.6, is 0.5 at t = 0.8 and 0 at the end; the backplate follows at 0.7
    // of it.
    const float alpha = std::clamp((1 - t) / 0.4f, 0.0f, 1.0f);
    if (bt::Text* l = label.get()) l->color.a = alpha;
    if (bt::Text* r = result.get()) r->color.a = alpha;
    if (bt::Image* b = backplate.get()) b->color.a = 0.7f * alpha;
}
