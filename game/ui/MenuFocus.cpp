#include "game/ui/MenuFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace {

constexpr const char* kNext[] = {"Down", "Right", "Tab", "PadDown", "PadRight"};
constexpr const char* kPrevious[] = {"Up", "Left", "PadUp", "PadLeft"};
constexpr const char* kPress[] = {"Return", "Space", "Keypad Enter", "PadA"};
// Above the game's canvases and the host's overlay.
constexpr int kRingSortOrder = 20000;
constexpr float kRingMargin = 8, kRingWidth = 6;
const bt::Color kRingColour{0.95f, 0.79f, 0.30f, 1.0f};

template <std::size_t N>
bool anyPressed(const char* const (&keys)[N]) {
    const bt::InputQueue& input = bt::Engine::current().input();
    return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return input.keyPressed(k); });
}

// The buttons below `root` a player could press, in reading order (rows from the top, then
// from the left; centres within 12 pixels count as one row).
std::vector<bt::Button*> buttonsOf(const bt::SceneObject& root) {
    std::vector<bt::Button*> out;
    for (bt::Button* b : root.getComponentsInChildren<bt::Button>())
        if (b->interactable && b->enabled()) out.push_back(b);
    std::stable_sort(out.begin(), out.end(), [](bt::Button* a, bt::Button* b) {
        const bt::Vec2 ca = bt::rectTransformOf(a->object()).screenRect().center();
        const bt::Vec2 cb = bt::rectTransformOf(b->object()).screenRect().center();
        if (std::abs(ca.y - cb.y) > 12) return ca.y > cb.y;
        return ca.x < cb.x;
    });
    return out;
}

bt::Button* firstOf(const std::vector<bt::Button*>& controls) {
    for (bt::Button* b : controls)
        if (b->object().getComponent<FocusFirst>()) return b;
    return controls.front();
}

} // namespace

std::vector<bt::Button*> MenuFocus::pressable() const {
    // The host's overlay draws above every panel; what it shows is what the player faces.
    if (const bt::SceneObject* host = object().scene().find("HostOverlay"); host && host->activeInHierarchy()) {
        auto controls = buttonsOf(*host);
        if (!controls.empty()) return controls;
    }
    for (std::size_t i = object().childCount(); i-- > 0;) {
        const bt::SceneObject* panel = object().child(i);
        if (!panel->activeInHierarchy()) continue;
        auto controls = buttonsOf(*panel);
        if (!controls.empty()) return controls;
    }
    return {};
}

bt::Button* MenuFocus::focused() const { return showing_ ? focused_.get() : nullptr; }

void MenuFocus::update() {
    const bool next = anyPressed(kNext), previous = anyPressed(kPrevious);
    const bool press = anyPressed(kPress);
    // The panels' controls are read only while the ring shows or a menu key is pressed: during
    // play nothing needs them, and reading them walks the scene.
    if (!showing_ && !next && !previous && !press) return;

    const auto controls = pressable();
    bt::Button* current = focused_.get();
    if (current && std::find(controls.begin(), controls.end(), current) == controls.end()) current = nullptr;
    if (!current && !controls.empty()) current = firstOf(controls);
    focused_ = current;

    const bt::InputQueue& input = bt::Engine::current().input();
    const bool shift = input.keyHeld("Left Shift") || input.keyHeld("Right Shift");
    if (!current) return;
    if (next || previous || press) {
        if (showing_ && (next || previous)) move((previous || (shift && input.keyPressed("Tab"))) ? -1 : 1, controls);
        showing_ = true;
        // The first key only shows the ring, unless it presses: then the default control answers.
        if (press) {
            if (bt::Button* b = focused_.get()) b->click();
        }
    }
}

void MenuFocus::move(int step, const std::vector<bt::Button*>& controls) {
    if (controls.empty()) return;
    const auto at = std::find(controls.begin(), controls.end(), focused_.get());
    const auto n = static_cast<std::ptrdiff_t>(controls.size());
    const std::ptrdiff_t i = at == controls.end() ? 0 : (at - controls.begin() + step + n) % n;
    focused_ = controls[static_cast<std::size_t>(i)];
}

void MenuFocus::lateUpdate() {
    // A pointer press hands the menus back to the mouse or the finger.
    if (bt::ui::system().pressedObject()) showing_ = false;
    placeRing();
}

bt::SceneObject& MenuFocus::ring() {
    if (bt::SceneObject* r = ring_.get(); r && !r->isBeingDestroyed()) return *r;
    bt::Scene& scene = object().scene();
    bt::SceneObject* root = scene.createObject("FocusRing");
    root->addComponent<bt::Canvas>()->sortOrder = kRingSortOrder;
    bt::SceneObject* frame = scene.createObject("Frame", root);
    bt::rectTransformOf(*frame);
    // Four edges, so the control itself stays visible inside the ring.
    const struct {
        const char* name;
        bt::Vec2 min, max, size;
    } edges[] = {
        {"Top", {0, 1}, {1, 1}, {0, kRingWidth}},
        {"Bottom", {0, 0}, {1, 0}, {0, kRingWidth}},
        {"Left", {0, 0}, {0, 1}, {kRingWidth, 0}},
        {"Right", {1, 0}, {1, 1}, {kRingWidth, 0}},
    };
    for (const auto& e : edges) {
        bt::SceneObject* edge = scene.createObject(e.name, frame);
        bt::RectTransform& rt = bt::rectTransformOf(*edge);
        rt.setAnchors(e.min, e.max);
        rt.setPivot({(e.min.x + e.max.x) / 2, (e.min.y + e.max.y) / 2});
        rt.setSizeDelta(e.size);
        auto* image = edge->addComponent<bt::Image>();
        image->color = kRingColour;
        image->raycastTarget = false;
    }
    ring_ = root;
    return *root;
}

void MenuFocus::placeRing() {
    bt::Button* target = focused();
    if (!target) {
        if (bt::SceneObject* r = ring_.get()) r->setActive(false);
        return;
    }
    bt::SceneObject& r = ring();
    r.setActive(true);
    bt::SceneObject* frame = r.child(0);
    const bt::Rect rect = bt::rectTransformOf(target->object()).screenRect();
    bt::RectTransform& rt = bt::rectTransformOf(*frame);
    const float scale = rt.screenScale() > 0 ? rt.screenScale() : 1;
    const float margin = kRingMargin * scale;
    rt.setAnchors({0, 0}, {0, 0});
    rt.setPivot({0.5f, 0.5f});
    rt.setSizeDelta({(rect.size.x + 2 * margin) / scale, (rect.size.y + 2 * margin) / scale});
    frame->transform().setPosition({rect.center().x, rect.center().y, 0});
}
