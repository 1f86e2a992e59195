/*
 * Watches the scene's fault count once a frame and, when it grows, covers the game with a curtain
 * that shows the last fault and a button back to the menu. The button leads to backToMenu, which
 * destroys every root and notes a later frame; step then builds the main scene in that frame.
 * While a rebuild is pending, step does nothing else. setMainScene must have been called before
 * the button is used, as the rebuild takes its path from there.
 */
#include "app/FaultOverlay.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {

namespace {

// Above the game's canvases and the host's overlays.
constexpr int kSortOrder = 20000;

bt::SceneObject& uiChild(bt::SceneObject& parent, const std::string& name) {
    bt::SceneObject* o = parent.scene().createObject(name, &parent);
    bt::rectTransformOf(*o);
    return *o;
}

bt::Text& label(bt::SceneObject& o, const std::string& text, int size) {
    auto* t = o.addComponent<bt::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = bt::Alignment::MiddleCenter;
    t->color = bt::Color::white();
    return *t;
}

// Both anchors get the same point, so the box has the given size instead of stretching with its
// parent as setStretchFull makes it do.
void place(bt::SceneObject& o, float anchorY, float height, float width = 640) {
    bt::RectTransform& rt = bt::rectTransformOf(o);
    rt.setAnchors({0.5f, anchorY}, {0.5f, anchorY});
    rt.setPivot({0.5f, 0.5f});
    rt.setSizeDelta({width, height});
}

} // namespace

FaultOverlay::FaultOverlay(bt::Engine& engine) : engine_(engine) {
    engine_.joinPhase(bt::FramePhase::LateUpdate, *this);
    // Faults counted before the overlay existed are not shown.
    seenFaults_ = bt::Scene::faultCount();
}

void FaultOverlay::step(bt::FramePhase) {
    if (rebuildAtFrame_ >= 0) {
        if (engine_.clock().frameCount() < rebuildAtFrame_) return;
        // Cleared before the attempt, so a main scene that fails to load is tried once and
        // reported on the overlay, not tried again every frame.
        rebuildAtFrame_ = -1;
        try {
            bt::instantiate(mainScene_);
        } catch (const std::exception& e) {
            bt::log::error(std::string("cannot load the main scene: ") + e.what());
            show(std::string("cannot load the main scene: ") + e.what());
        }
        return;
    }
    const std::uint64_t faults = bt::Scene::faultCount();
    if (faults == seenFaults_) return;
    // Updated even while the overlay is up: a further fault keeps the first message on screen and
    // does not bring up a second overlay later.
    seenFaults_ = faults;
    if (!shown_) show(bt::Scene::lastFault());
}

void FaultOverlay::show(const std::string& message) {
    bt::Scene& scene = engine_.scene();
    bt::SceneObject* root = scene.createObject(kRootName);
    root->addComponent<bt::Canvas>()->sortOrder = kSortOrder;
    bt::rectTransformOf(*root);
    // A curtain over the dead game: nothing below can be pressed while it shows.
    bt::SceneObject& curtain = uiChild(*root, "Curtain");
    bt::rectTransformOf(curtain).setStretchFull();
    auto* dim = curtain.addComponent<bt::Image>();
    dim->color = bt::Color(0.05f, 0.03f, 0.06f, 0.94f);

    bt::SceneObject& title = uiChild(curtain, "Title");
    place(title, 0.72f, 80);
    label(title, "Something in the game's files is broken", 34);
    bt::SceneObject& what = uiChild(curtain, "Message");
    place(what, 0.5f, 520);
    label(what, message, 22);

    bt::SceneObject& back = uiChild(curtain, "Back");
    place(back, 0.2f, 96, 360);
    auto* face = back.addComponent<bt::Image>();
    face->color = bt::Color(0.2f, 0.45f, 0.95f, 1.0f);
    bt::SceneObject& backLabel = uiChild(back, "Label");
    bt::rectTransformOf(backLabel).setStretchFull();
    label(backLabel, "Back to menu", 32);
    auto* button = back.addComponent<bt::Button>();
    // The handler holds a bare `this`, so the overlay service must outlive the button.
    button->onClick.add([this] { backToMenu(); });
    shown_ = root;
}

void FaultOverlay::backToMenu() {
    bt::Scene& scene = engine_.scene();
    // Walking by index works because destroy takes effect at the end of the frame; if roots left
    // the list at once, every second one would be skipped.
    for (std::size_t i = 0; i < scene.rootCount(); ++i) scene.destroy(scene.root(i));
    shown_.reset();
    // Pressed at frame count 100, this gives 101: a step that still sees 100 returns, and the one
    // that sees 101 builds the scene, after the old objects are gone.
    rebuildAtFrame_ = engine_.clock().frameCount() + 1;
    seenFaults_ = bt::Scene::faultCount();
}

} // namespace app
