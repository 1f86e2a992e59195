#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace bt {

namespace {

Vec2 screenSize() {
    if (!Engine::exists()) return {1, 1};
    const Engine& e = Engine::current();
    return {static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())};
}

} // namespace

// One layout pass below an object. `parentWasLaidOut` tells whether the nearest UI ancestor
// had been placed by a canvas before this pass: an element that was not, under one that was,
// has just entered the canvas.
class CanvasLayout {
public:
    static void children(SceneObject& parent, bool parentWasLaidOut) {
        LayoutGroup* group = parent.getComponent<LayoutGroup>();
        if (group && !group->isActiveAndEnabled()) group = nullptr;
        if (group) group->arrange();
        for (std::size_t i = 0; i < parent.childCount(); ++i) {
            SceneObject* child = parent.child(i);
            if (!child->activeInHierarchy() || child->getComponent<Canvas>()) continue;
            node(*child, parentWasLaidOut, group != nullptr);
        }
    }

    static void node(SceneObject& o, bool parentWasLaidOut, bool grouped) {
        bool wasLaidOut = parentWasLaidOut;
        if (auto* rt = o.getComponent<RectTransform>()) {
            wasLaidOut = rt->laidOut_;
            if (!rt->laidOut_ && parentWasLaidOut && o.transform().localScale() != rt->madeScale_)
                o.transform().setLocalScale(rt->madeScale_);
            const Rect parentRect = rt->parentRect();
            if (!grouped) rt->adoptMovedTransform(parentRect);
            rt->place(parentRect);
            rt->laidOut_ = true;
        }
        children(o, wasLaidOut);
    }
};

float Canvas::effectiveScale() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    const Vec2 screen = screenSize();
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    return std::exp2(lerp(logWidth, logHeight, clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::size() const { return screenSize() / effectiveScale(); }

RectTransform& Canvas::rectTransform() const { return rectTransformOf(object()); }

void Canvas::updateLayout() {
    RectTransform& rt = rectTransform();
    const float scale = effectiveScale();
    const Vec2 screen = screenSize();
    const Vec2 canvasSize = screen / scale;
    Transform& t = transform();
    const Vec3 centre(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
    if (t.position() != centre) t.setPosition(centre);
    const Vec3 localScale(scale, scale, 1.0f);
    if (t.localScale() != localScale) t.setLocalScale(localScale);
    rt.anchorMin_ = rt.anchorMax_ = rt.pivot_ = {0.5f, 0.5f};
    rt.anchoredPosition_ = {0, 0};
    rt.sizeDelta_ = canvasSize;
    rt.rect_ = {-canvasSize * 0.5f, canvasSize};
    rt.writtenLocal_ = t.localPosition();
    rt.laidOut_ = true;
    CanvasLayout::children(object(), true);
}

void Canvas::layoutBelow(SceneObject& o) {
    const auto* rt = o.getComponent<RectTransform>();
    CanvasLayout::children(o, rt ? rt->laidOut_ : true);
}

void Canvas::awake() { rectTransformOf(object()); }

void Canvas::onEnable() { ui::system().add(*this); }

void Canvas::onDisable() {
    if (!Engine::exists()) return;
    if (auto* s = Engine::current().findService<UiSystem>()) s->remove(*this);
}

void Canvas::describe(Data& out) const { out["scale"] = effectiveScale(); }

namespace ui {
void updateLayout() { system().updateLayout(); }
} // namespace ui

} // namespace bt
