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

// The screen point of a world position through the main camera (the point itself without one).
bt::Vec3 screenPointOf(const bt::Vec3& world) {
    const bt::Camera* camera = bt::Camera::mainCamera();
    if (!camera) return world;
    const bt::Vec3 p = camera->worldToScreenPoint(world);
    return {p.x, p.y, 0};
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
    const bt::Vec3 screen = screenPointOf(object3D->transform().position());
    bt::SceneObject* made = bt::instantiate(uiTemplate);
    made->setParent(&object(), true);
    made->transform().setPosition(screen);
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
    for (const auto& [from, to] : d3UI) {
        if (!from) continue;
        const bt::Vec3 screen = screenPointOf(from->transform().position());
        if (to) to->transform().setPosition(screen);
    }
}
