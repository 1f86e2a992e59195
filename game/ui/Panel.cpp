#include "game/ui/Panel.h"

#include <stdexcept>

#include "engine/camera/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "game/foundation/Loader.h"
#include "game/ui/PanelManager.h"

namespace {

// Places a follower on the screen point of a world position through the main camera (on the
// point itself without one). A point at or behind the camera has no screen point: the follower
// is hidden until the point comes back into view.
void placeOnScreen(bt::SceneObject& follower, const bt::Vec3& world) {
    const bt::Camera* camera = bt::Camera::mainCamera();
    bt::Vec3 screen = world;
    const bool visible = !camera || camera->worldToScreenPoint(world, screen);
    if (follower.activeSelf() != visible) follower.setActive(visible);
    if (visible) follower.transform().setPosition({screen.x, screen.y, 0});
}

} // namespace

void Panel::onClose() { d3UI.clear(); }

void Panel::close() {
    if (const PanelRes* res = Name()) PanelManager::Close(*res);
}

bt::SceneObject* Panel::CreateObject3DUI(bt::SceneObject* object3D, const bt::ObjectTemplate& uiTemplate) {
    if (!object3D) throw std::invalid_argument("CreateObject3DUI: no 3D object");
    for (const auto& pair : d3UI)
        if (pair.first.get() == object3D)
            throw std::invalid_argument("CreateObject3DUI: \"" + object3D->path() + "\" already has its UI object");
    bt::SceneObject* made = bt::instantiate(uiTemplate);
    made->setParent(&object(), true);
    placeOnScreen(*made, object3D->transform().position());
    d3UI.emplace_back(bt::Ref<bt::SceneObject>(object3D), bt::Ref<bt::SceneObject>(made));
    return made;
}

bt::SceneObject* Panel::CreateObject3DUI(bt::SceneObject* object3D, const bt::TemplateRef& uiTemplate) {
    return CreateObject3DUI(object3D, *Loader::Template(uiTemplate.path));
}

void Panel::Tip(const std::string& tips, const std::string& font, int size) {
    bt::SceneObject* tip = object().scene().createObject("Tip", &object());
    tip->transform().setLocalPosition({0, 0, 0});
    auto* label = tip->addComponent<bt::Text>();
    bt::RectTransform& rect = bt::rectTransformOf(*tip);
    rect.setSizeWithCurrentAnchors(bt::RectAxis::Horizontal, 720);
    rect.setSizeWithCurrentAnchors(bt::RectAxis::Vertical, 200);
    label->font = font;
    label->fontSize = size;
    label->setText(tips);
    label->alignment = bt::Alignment::MiddleCenter;
    bt::Ref<bt::SceneObject> ref(tip);
    bt::tween::moveY(*tip, tip->transform().position().y + 100, 2).onComplete([ref] {
        if (ref) ref->scene().destroy(ref.get());
    });
}

void Panel::update() {
    // A label whose 3D object is gone goes with it (a count label of a crowd from the last level,
    // the bar of a removed boss); pairs with either side gone are dropped.
    std::erase_if(d3UI, [this](const auto& pair) {
        const auto& [from, to] = pair;
        if (!from || from->isBeingDestroyed()) {
            if (to) object().scene().destroy(to.get());
            return true;
        }
        return !to;
    });
    for (const auto& [from, to] : d3UI) placeOnScreen(*to, from->transform().position());
}
