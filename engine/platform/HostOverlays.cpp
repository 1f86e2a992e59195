/*
 * Builds each overlay as a child of the root it is given, from small helpers for an object, a
 * panel, a label and a close control. Two behaviours then end overlays by time: the video's counts
 * down and answers its listener, the toast's only destroys its object. Both count the clock's
 * unscaled time. The handlers of the close controls hold a Ref and check it when pressed, since
 * the overlay may be gone by then.
 */
#include "engine/platform/HostOverlays.h"

#include <cmath>

#include "engine/core/Registry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace bt {

namespace {

// Above every canvas of the game.
constexpr int kOverlaySortOrder = 10000;

const Color kPlaceholder{0.15f, 0.15f, 0.18f, 0.85f};
const Color kCurtain{0.02f, 0.02f, 0.05f, 0.94f};
const Color kCloseButton{0.85f, 0.25f, 0.25f, 1.0f};

SceneObject& uiObject(SceneObject& parent, const std::string& name) {
    SceneObject* o = parent.scene().createObject(name, &parent);
    rectTransformOf(*o);
    return *o;
}

// A label whose text is the string table's `key` (in the player's language).
Text& label(SceneObject& parent, const std::string& name, const std::string& key, int size, std::vector<std::string> args = {}) {
    SceneObject& o = uiObject(parent, name);
    rectTransformOf(o).setStretchFull();
    auto* t = o.addComponent<Text>();
    t->setKey(key, std::move(args));
    t->fontSize = size;
    t->alignment = Alignment::MiddleCenter;
    t->color = Color::white();
    return *t;
}

Image& panel(SceneObject& o, const Color& color, bool catchesPointer) {
    auto* image = o.addComponent<Image>();
    image->color = color;
    image->raycastTarget = catchesPointer;
    return *image;
}

// A close control in the upper-right corner, `width` canvas units wide, labelled by `key`.
Button& closeControl(SceneObject& parent, const std::string& key, float width) {
    SceneObject& o = uiObject(parent, "Close");
    RectTransform& rt = rectTransformOf(o);
    // Anchors and pivot at (1, 1) tie the control's own upper-right corner to the parent's. The
    // offset then moves it 30 units inward, and a larger width grows to the left.
    rt.setAnchors({1, 1}, {1, 1});
    rt.setPivot({1, 1});
    rt.setAnchoredPosition({-30, -30});
    rt.setSizeDelta({width, 80});
    panel(o, kCloseButton, true);
    label(o, "Label", key, 30);
    return *o.addComponent<Button>();
}

} // namespace

void HostVideoOverlay::update() {
    // Once answered, a further update before the object is gone must not answer a second time.
    if (answered_) return;
    remaining -= Engine::current().clock().unscaledDeltaTime();
    if (remaining <= 0) {
        finish(true);
        return;
    }
    // Rounding up keeps the display in step with the wait: 4.98 shows 5 and 0.2 shows 1. Zero is
    // never shown, because the check above has already finished the video.
    if (Text* t = countdown.get()) t->setKey(kCountdownKey, {std::to_string(static_cast<int>(std::ceil(remaining)))});
}

// Reached from the close button and, by name, through the op registered below. After an answer it
// does nothing.
void HostVideoOverlay::Close() {
    if (!answered_) finish(false);
}

// Sets the flag before answering, so that anything the answer sets off already finds the overlay
// answered. Destroying comes last, because it removes the object this behaviour sits on.
void HostVideoOverlay::finish(bool watched) {
    answered_ = true;
    Host::answer(listener, watched, 1);
    listener.reset();
    object().scene().destroy(&object());
}

void HostTimedRemoval::update() {
    seconds -= Engine::current().clock().unscaledDeltaTime();
    // The count goes on below zero if updates still come, so the second check keeps the object
    // from being destroyed twice.
    if (seconds <= 0 && !object().isBeingDestroyed()) object().scene().destroy(&object());
}

namespace hostui {

// The cache belongs to the caller and is refilled when its object is gone or going. References to
// overlays under an old root are not touched here; the caller has to check them itself, as
// DesktopHost::show does.
SceneObject& overlayRoot(Ref<SceneObject>& cache) {
    if (SceneObject* root = cache.get(); root && !root->isBeingDestroyed()) return *root;
    SceneObject* root = Engine::current().scene().createObject("HostOverlay");
    auto* canvas = root->addComponent<Canvas>();
    canvas->sortOrder = kOverlaySortOrder;
    cache = root;
    return *root;
}

SceneObject& placeholder(SceneObject& root, const std::string& name, const std::string& key, float width,
                         float height, float anchorX, float anchorY, float offsetY) {
    SceneObject& o = uiObject(root, name);
    RectTransform& rt = rectTransformOf(o);
    rt.setAnchors({anchorX, anchorY}, {anchorX, anchorY});
    // The pivot takes the anchor's height, so with anchorY 0 the lower edge lies offsetY above the
    // parent's bottom. The medium rectangle, 500 high at offset 110, spans 110 to 610 and clears
    // the 100 units of the banner.
    rt.setPivot({0.5f, anchorY});
    rt.setAnchoredPosition({0, offsetY});
    rt.setSizeDelta({width, height});
    // Placeholders let taps through: the game's own controls sit around a real banner too.
    panel(o, kPlaceholder, false);
    label(o, "Label", key, 26);
    return o;
}

SceneObject& fullScreen(SceneObject& root, const std::string& name, const std::string& key) {
    SceneObject& o = uiObject(root, name);
    rectTransformOf(o).setStretchFull();
    panel(o, kCurtain, true); // nothing below can be pressed while it shows
    label(o, "Label", key, 44);
    Button& close = closeControl(o, "host.close", 160);
    Ref<SceneObject> self(&o);
    close.onClick.add([self] {
        if (SceneObject* s = self.get(); s && !s->isBeingDestroyed()) s->scene().destroy(s);
    });
    return o;
}

HostVideoOverlay& video(SceneObject& root, std::shared_ptr<HostListener> listener) {
    SceneObject& o = uiObject(root, "RewardedVideo");
    rectTransformOf(o).setStretchFull();
    panel(o, kCurtain, true);
    auto* overlay = o.addComponent<HostVideoOverlay>();
    overlay->listener = std::move(listener);
    // The label starts at the full length, 5, so it reads correctly before the first update.
    overlay->countdown = &label(o, "Countdown", HostVideoOverlay::kCountdownKey, 44,
                                {std::to_string(static_cast<int>(HostVideoOverlay::kLengthSeconds))});
    Button& close = closeControl(o, "host.closeNoReward", 320);
    Ref<HostVideoOverlay> ref(overlay);
    close.onClick.add([ref] {
        if (HostVideoOverlay* v = ref.get()) v->Close();
    });
    return *overlay;
}

SceneObject& toast(SceneObject& root, const std::string& message) {
    SceneObject& o = uiObject(root, "Toast");
    RectTransform& rt = rectTransformOf(o);
    // Both anchors share one point, so the size below is the toast's full size and does not
    // stretch with the parent.
    rt.setAnchors({0.5f, 0.2f}, {0.5f, 0.2f});
    rt.setSizeDelta({600, 90});
    panel(o, kPlaceholder, false);
    // A toast's message comes from the game as it is.
    label(o, "Label", "", 30).setText(message);
    o.addComponent<HostTimedRemoval>();
    return o;
}

} // namespace hostui

void registerHostTypes() {
    registry().add<HostVideoOverlay, Behaviour>("HostVideoOverlay").op("Close", &HostVideoOverlay::Close);
    registry().add<HostTimedRemoval, Behaviour>("HostTimedRemoval").field("seconds", &HostTimedRemoval::seconds);
}

} // namespace bt
