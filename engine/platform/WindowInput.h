#pragma once
// Window events to the engine's one input path. The left mouse button and touch become pointer
// events (Down, Move while pressed, Up) in pixels of the game's 9:16 column (PlayColumn.h),
// origin at its bottom-left corner, y up (a point in the bars beside it lies outside); only one
// pointer is followed at a time, so a second finger (or the mouse during a touch) is ignored.
// Keys become Key events named as SDL names them ("Left", "Right", "Space", "Escape", "A").
// A game controller's d-pad and left stick become the keys "PadLeft" and "PadRight" (the stick
// presses past half way and lets go below a quarter, so it does not flicker at the edge), the
// d-pad's other two "PadUp" and "PadDown", and its A, B and Start buttons "PadA", "PadB" and
// "PadStart".
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "engine/core/Input.h"
#include "engine/platform/PlayColumn.h"

namespace bt {

class WindowInput {
public:
    // Sizes for turning window coordinates into drawable pixels (they differ on high-DPI screens).
    void setSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // The input event for an SDL event, if it makes one.
    std::optional<InputEvent> translate(const SDL_Event& e);
    bool pointerDown() const { return owner_ != Owner::None; }
    // Ends a press that can no longer finish normally (focus lost): an Up at its last point.
    std::optional<InputEvent> cancel();

private:
    enum class Owner { None, Mouse, Finger };
    Vec2 fromWindow(float x, float y) const;
    Vec2 fromTouch(float x, float y) const;
    InputEvent pointer(InputEvent::Type type, const Vec2& at);
    static InputEvent key(const char* name, bool down);
    std::optional<InputEvent> stick(int value);

    int windowWidth_ = 1, windowHeight_ = 1, drawableWidth_ = 1, drawableHeight_ = 1;
    PlayColumn column_;
    Owner owner_ = Owner::None;
    SDL_FingerID finger_ = 0;
    Vec2 last_{0, 0};
    int stickSide_ = 0; // -1 left, 0 centre, 1 right
};

} // namespace bt
