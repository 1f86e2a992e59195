/*
 * Once a frame, in the input phase, lays out the canvases and turns queued input events into
 * pointer callbacks on scene objects. Drawing and hit testing share one list, made by sorting the
 * canvases from back to front and walking each depth first; the hit test reads it backwards. A
 * press picks the object that receives the drags and the release that follow, wherever the pointer
 * goes, and the release lets go of it. Scripted clicks take the same press and release path as
 * real ones.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParts.h"

namespace bt {

namespace {

// Sibling indices from the root down: comparing two of these orders objects as a depth-first
// walk of the scene meets them.
std::vector<int> scenePlace(const SceneObject& o) {
    std::vector<int> place;
    for (const SceneObject* p = &o; p; p = p->parent()) place.push_back(p->siblingIndex());
    // Gathered from the object upwards, so turned round to start at the root. Vectors compare
    // element by element: a parent at {0, 2} sorts before its child at {0, 2, 0}, and both before
    // {0, 3}.
    std::reverse(place.begin(), place.end());
    return place;
}

// The graphic a component is, or null; the common UI types are told apart without a cast.
Graphic* asGraphic(Component* c) {
    // These tests match exact types only; a class derived from Image or Text passes them all and
    // is found by the dynamic_cast.
    const std::type_info& t = typeid(*c);
    if (t == typeid(Image)) return static_cast<Image*>(c);
    if (t == typeid(Text)) return static_cast<Text*>(c);
    if (t == typeid(RectTransform) || t == typeid(Button) || t == typeid(Canvas)) return nullptr;
    return dynamic_cast<Graphic*>(c);
}

void collectGraphics(const SceneObject& o, std::vector<Graphic*>& out) {
    if (!o.activeInHierarchy()) return;
    // A disabled graphic is left out alone, and the children are still walked; an inactive object,
    // above, takes its whole subtree with it.
    for (const auto& c : o.components())
        if (Graphic* g = asGraphic(c.get()); g && g->enabled()) out.push_back(g);
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        // The cut does not depend on that canvas being enabled: a disabled one is missing from
        // canvases() too, so nothing below it is listed.
        const SceneObject* child = o.child(i);
        // A canvas below draws in its own turn.
        if (!uiPartsOf(*child).canvas) collectGraphics(*child, out);
    }
}

} // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) { engine.joinPhase(FramePhase::Input, *this); }

void UiSystem::step(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    // Layout comes before the events so that their hit tests use this frame's rectangles.
    updateLayout();
    for (const InputEvent& e : engine_.input().take(engine_.clock().frameCount())) handle(e);
}

void UiSystem::add(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), Ref<Canvas>(&c)) == canvases_.end()) canvases_.emplace_back(&c);
}

void UiSystem::remove(Canvas& c) {
    // References that have become null are swept out along with the canvas.
    std::erase_if(canvases_, [&c](const Ref<Canvas>& r) { return !r || r.get() == &c; });
}

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> out;
    for (const auto& c : canvases_)
        if (c && c->isActiveAndEnabled()) out.push_back(c.get());
    auto bySortOrder = [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; };
    std::stable_sort(out.begin(), out.end(), bySortOrder);
    // Canvases of one sort order go in scene order: their places are looked up only then.
    for (auto run = out.begin(); run != out.end();) {
        // A run is a stretch of equal sort orders. With orders 0, 0, 5 the first run holds two
        // canvases, which are put in scene order, and the second holds one and is left alone.
        const auto end = std::upper_bound(run, out.end(), *run, bySortOrder);
        if (end - run > 1) {
            struct Entry {
                Canvas* canvas;
                std::vector<int> place;
            };
            std::vector<Entry> entries;
            for (auto it = run; it != end; ++it) entries.push_back({*it, scenePlace((*it)->object())});
            std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.place < b.place; });
            for (std::size_t k = 0; k < entries.size(); ++k) run[static_cast<std::ptrdiff_t>(k)] = entries[k].canvas;
        }
        run = end;
    }
    return out;
}

void UiSystem::updateLayout() {
    for (Canvas* c : canvases()) c->updateLayout();
}

std::vector<Graphic*> UiSystem::graphics() const {
    std::vector<Graphic*> out;
    for (Canvas* c : canvases()) collectGraphics(c->object(), out);
    return out;
}

std::vector<Graphic*> UiSystem::drawList() const {
    std::vector<Graphic*> out = graphics();
    // Dropped from drawing only: hitTest() works from graphics(), so a raycast target with alpha 0
    // still takes presses.
    std::erase_if(out, [](const Graphic* g) { return g->color.a <= 0; });
    return out;
}

Graphic* UiSystem::hitTest(const Vec2& point) const {
    const std::vector<Graphic*> all = graphics();
    // Last drawn is topmost, hence the reverse walk. Graphics that are not raycast targets are
    // passed over and let the press through to what lies beneath.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->raycastTarget && (*it)->rectTransform().containsScreenPoint(point)) return *it;
    return nullptr;
}

SceneObject* UiSystem::pointerHandlerFor(SceneObject& target) {
    for (SceneObject* o = &target; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->handlesPointer() && b->isActiveAndEnabled())
                return o;
    return nullptr;
}

void UiSystem::handle(const InputEvent& e) {
    switch (e.type) {
    case InputEvent::Type::Down: press(e.position); break;
    case InputEvent::Type::Move: drag(e.position); break;
    case InputEvent::Type::Up: release(e.position); break;
    case InputEvent::Type::Click: clickPath(e); break;
    case InputEvent::Type::Key: break; // the queue keeps the held keys
    }
}

void UiSystem::deliver(void (Behaviour::*callback)(const PointerEvent&), const PointerEvent& e) {
    SceneObject* o = pressed_.get();
    if (!o) return;
    // Callbacks may add or remove components: take the handlers first.
    std::vector<Ref<Behaviour>> handlers;
    for (const auto& c : o->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->handlesPointer()) handlers.emplace_back(b);
    for (const auto& h : handlers) {
        Behaviour* b = h.get();
        // An earlier handler may have destroyed or disabled this one, so it is checked just before
        // its own call.
        if (!b || !b->isActiveAndEnabled()) continue;
        Scene::guarded("a pointer callback", b, [&] { (b->*callback)(e); });
    }
}

void UiSystem::press(const Vec2& point) {
    if (pointerDown_) release(lastPosition_);
    // Set even when the press hits nothing. The pointer is then followed as usual, but pressed_ is
    // null and deliver() returns at once.
    pointerDown_ = true;
    pressPosition_ = lastPosition_ = point;
    Graphic* hit = hitTest(point);
    pressed_ = hit ? Ref<SceneObject>(pointerHandlerFor(hit->object())) : Ref<SceneObject>();
    deliver(&Behaviour::onPointerDown, {point, point, {0, 0}, 0});
}

void UiSystem::drag(const Vec2& point) {
    if (!pointerDown_ || point == lastPosition_) return;
    const Vec2 delta = point - lastPosition_;
    // Deltas run from point to point while the press position stays put: pressed at (10, 10), then
    // moved to (14, 10) and (20, 10), the drags carry (4, 0) and (6, 0).
    lastPosition_ = point;
    deliver(&Behaviour::onPointerDrag, {point, pressPosition_, delta, 0});
}

void UiSystem::release(const Vec2& point) {
    if (!pointerDown_) return;
    drag(point);
    deliver(&Behaviour::onPointerUp, {point, pressPosition_, {0, 0}, 0});
    // The state is cleared after the callbacks: deliver() finds its object through pressed_, and
    // handlers can still ask for pressedObject().
    pointerDown_ = false;
    pressed_.reset();
}

void UiSystem::clickPath(const InputEvent& e) {
    const std::string& path = e.target;
    SceneObject* target = engine_.scene().find(path);
    auto* targetRect = target ? target->getComponent<RectTransform>() : nullptr;
    // Tested ahead of the errors below, so an optional click with no usable target neither refuses
    // its script line nor ends the run.
    if (e.optional && (!targetRect || !target->activeInHierarchy() || !targetRect->canvas())) {
        log::warning("input click: nothing to press at \"" + path + "\" (an optional click, skipped)");
        return;
    }
    if (!target) {
        // A script line that names nothing is a bad line, found when it is due.
        if (e.line > 0) {
            engine_.input().refuse(e, "click: no object at \"" + path + "\"");
            engine_.requestQuit(); // the run ends here and names the line
        }
        log::error("input click: no object at \"" + path + "\"");
        return;
    }
    auto* rt = target->getComponent<RectTransform>();
    if (!rt || !target->activeInHierarchy() || !rt->canvas()) {
        log::error("input click: \"" + path + "\" is not an active UI object on a canvas");
        return;
    }
    // Earlier events of the same frame may have changed the scene since step() laid it out, so the
    // centre is taken from a fresh layout.
    updateLayout();
    const Vec2 centre = rt->screenRect().center();
    press(centre);
    // Read before release(), which resets pressed_. The press went through the hit test, so
    // something covering the target may have taken it. Reaching the target or one of its ancestors
    // is fine: a click on a label inside a button bubbles up to the button and gives no warning.
    SceneObject* reached = pressed_.get();
    if (!reached || !(reached == target || target->isChildOf(*reached)))
        log::warning("input click on \"" + path + "\" reached " + (reached ? reached->path() : std::string("nothing")));
    release(centre);
}

namespace ui {
UiSystem& system() { return Engine::current().service<UiSystem>(); }
std::vector<Graphic*> drawList() { return system().drawList(); }
Graphic* hitTest(const Vec2& point) { return system().hitTest(point); }
} // namespace ui

} // namespace bt
