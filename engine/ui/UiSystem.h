#pragma once
// The UI's part of each frame, and the questions the renderer and tests ask of the UI.
//
// In the input phase it lays out every canvas, then drains the engine's input queue:
// - Down: the press goes to the topmost raycast target under the point (later siblings, and
//   canvases of higher sortOrder, are above earlier ones) and bubbles up the hierarchy to the
//   nearest object with a behaviour whose handlesPointer() is true (buttons are such
//   behaviours). Every such behaviour on that object gets onPointerDown; a press on nothing, or
//   on nothing that handles it, goes nowhere.
// - Move while pressed: onPointerDrag with the delta in pixels since the previous drag (moves to
//   the same point are not drags). Moves without a press do nothing.
// - Up: a last drag if the pointer moved, then onPointerUp. A Down while already pressed
//   releases the earlier press first at its last point.
// - Click with a target path: presses and releases at the centre of that UI object's screen
//   rectangle (an error in the log when there is no such active UI object).
// - Key: nothing here; the queue itself keeps the held keys.
//
// The service is made by the first canvas (or by engine.service<UiSystem>() at start-up, so the
// queue is drained before any canvas exists).
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/scene/Engine.h"
#include "engine/scene/PointerEvent.h"

namespace bt {

class Behaviour;
class Canvas;
class Graphic;
class SceneObject;

class UiSystem : public Service {
public:
    explicit UiSystem(Engine& engine);

    void step(FramePhase phase) override;

    // Enabled canvases in draw order (ascending sortOrder, ties in scene order).
    std::vector<Canvas*> canvases() const;
    void updateLayout();

    // Every active, enabled graphic in draw order: canvases in order, each depth first with
    // parents before children and children in sibling order (later = drawn above).
    std::vector<Graphic*> graphics() const;
    // What the renderer draws: graphics() less the fully transparent ones.
    std::vector<Graphic*> drawList() const;
    // The topmost raycast target containing a screen point, or null.
    Graphic* hitTest(const Vec2& point) const;
    // The object a press on `target` reaches by bubbling up, or null.
    static SceneObject* pointerHandlerFor(SceneObject& target);

    // Feeds one event as if it came from the queue (the queue's events come through here).
    void handle(const InputEvent& e);

    // The object holding the current press, or null.
    SceneObject* pressedObject() const { return pressed_.get(); }

private:
    friend class Canvas;
    void add(Canvas& c);
    void remove(Canvas& c);
    void press(const Vec2& point);
    void drag(const Vec2& point);
    void release(const Vec2& point);
    void clickPath(const InputEvent& e);
    void deliver(void (Behaviour::*callback)(const PointerEvent&), const PointerEvent& e);

    Engine& engine_;
    std::vector<Ref<Canvas>> canvases_; // in the order they were enabled
    Ref<SceneObject> pressed_;
    bool pointerDown_ = false;
    Vec2 pressPosition_{0, 0};
    Vec2 lastPosition_{0, 0};
};

namespace ui {
// The running engine's UI service (made on first use).
UiSystem& system();
std::vector<Graphic*> drawList();
Graphic* hitTest(const Vec2& point);
} // namespace ui

} // namespace bt
