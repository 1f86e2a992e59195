/*
 * Computes the canvas scale from the screen size and lays out the UI tree below the canvas.
 * updateLayout() first fixes the canvas's own rectangle, then CanvasLayout walks down from it,
 * since a child's rectangle depends on its parent's. Enabled canvases are registered with the
 * UiSystem, and awake() runs a first layout.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParts.h"
#include "engine/ui/UiSystem.h"

namespace bt {

namespace {

Vec2 screenSize() {
    // Without an engine a 1 x 1 screen keeps the ratios and logarithms below finite.
    if (!Engine::exists()) return {1, 1};
    const Engine& e = Engine::current();
    return {static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())};
}

} // namespace

// One layout pass below an object, top-down, so each element sees its parent's new rectangle.
class CanvasLayout {
public:
    static void children(SceneObject& parent, const UiParts& parts, float scale) {
        // A disabled group counts as none, so its children may again be moved from outside.
        LayoutGroup* group = parts.group && parts.group->isActiveAndEnabled() ? parts.group : nullptr;
        // Runs before the loop, so children are placed after the group has arranged them.
        if (group) group->arrange();
        const Rect parentRect = parts.rect ? parts.rect->rect_ : Rect{};
        for (std::size_t i = 0; i < parent.childCount(); ++i) {
            SceneObject& child = *parent.child(i);
            if (!child.activeInHierarchy()) continue;
            const UiParts childParts = uiPartsOf(child);
            if (childParts.canvas) continue; // lays itself out
            if (RectTransform* rt = childParts.rect) {
                // A group places its children; a move from outside is only taken when it does not.
                if (!group) rt->adoptMovedTransform(parentRect, scale);
                rt->place(parentRect, scale);
            }
            children(child, childParts, scale);
        }
    }
};

float Canvas::effectiveScale() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    const Vec2 screen = screenSize();
    // Blending logarithms makes the mix geometric. For a 1440 x 1280 screen and a 720 x 1280
    // reference the logs are 1 and 0, so matching width gives 2, height gives 1 and 0.5 gives
    // about 1.41.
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
    // Written only on a difference, so an unchanged screen leaves the transform alone.
    if (t.position() != centre) t.setPosition(centre);
    rt.anchorMin_ = rt.anchorMax_ = rt.pivot_ = {0.5f, 0.5f};
    rt.anchoredPosition_ = {0, 0};
    rt.sizeDelta_ = canvasSize;
    // The rectangle is centred on the pivot: a 720 x 1280 canvas starts at (-360, -640).
    rt.rect_ = {-canvasSize * 0.5f, canvasSize};
    rt.scale_ = scale;
    // Read after setPosition above, so it records where this pass left the transform.
    rt.writtenLocal_ = t.localPosition();
    CanvasLayout::children(object(), uiPartsOf(object()), scale);
}

void Canvas::layoutBelow(SceneObject& o) {
    // `o` itself is not placed again, only its descendants.
    CanvasLayout::children(o, uiPartsOf(o), effectiveScale());
}

void Canvas::awake() {
    rectTransformOf(object());
    // Placed at once, so elements made under it in the same frame see the screen's rectangle.
    updateLayout();
}

void Canvas::onEnable() { ui::system().add(*this); }

void Canvas::onDisable() {
    if (!Engine::exists()) return;
    // The service may already be gone during shutdown, so it is looked up and tested.
    if (auto* s = Engine::current().findService<UiSystem>()) s->remove(*this);
}

void Canvas::describe(Data& out) const { out["scale"] = effectiveScale(); }

namespace ui {
void updateLayout() { system().updateLayout(); }
} // namespace ui

} // namespace bt
