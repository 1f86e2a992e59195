/*
 * Turns SDL events into the engine's input events, at most one per SDL event. Mouse and touch
 * positions are scaled to drawable pixels, flipped so y grows upwards, and mapped into the play
 * column, so setSizes() has to run before positions mean anything. One owner, the mouse or a
 * single finger, holds the pointer from Down to Up, and other presses are dropped meanwhile. Keys,
 * pad buttons and the stick bypass that ownership and become named key events.
 */
#include "engine/platform/WindowInput.h"

namespace bt {

// Sizes below 1 become 1, because fromWindow() divides by the window size. The column is rebuilt
// from the drawable size here, so call this again after each resize.
void WindowInput::setSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowWidth_ = windowWidth > 0 ? windowWidth : 1;
    windowHeight_ = windowHeight > 0 ? windowHeight : 1;
    drawableWidth_ = drawableWidth > 0 ? drawableWidth : 1;
    drawableHeight_ = drawableHeight > 0 ? drawableHeight : 1;
    column_ = PlayColumn(drawableWidth_, drawableHeight_);
}

// With a 540 x 960 window and a 1080 x 1920 drawable, the mouse at (270, 240) becomes (540, 1440)
// before the column maps it.
Vec2 WindowInput::fromWindow(float x, float y) const {
    const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
    return column_.fromDrawable({x * sx, static_cast<float>(drawableHeight_) - y * sy});
}

// SDL gives finger positions as fractions of the window from its top left, so only the drawable
// size matters: y 0.25 of 1920 becomes 1440.
Vec2 WindowInput::fromTouch(float x, float y) const {
    return column_.fromDrawable({x * static_cast<float>(drawableWidth_), (1.0f - y) * static_cast<float>(drawableHeight_)});
}

// Remembers each position, so that cancel() has a point for its Up.
InputEvent WindowInput::pointer(InputEvent::Type type, const Vec2& at) {
    InputEvent e;
    e.type = type;
    e.position = at;
    last_ = at;
    return e;
}

InputEvent WindowInput::key(const char* name, bool down) {
    InputEvent k;
    k.type = InputEvent::Type::Key;
    k.key = name;
    k.down = down;
    return k;
}

std::optional<InputEvent> WindowInput::stick(int value) {
    constexpr int kPress = 16384;  // half way
    constexpr int kRelease = 8192; // a quarter
    // Between the two thresholds the old side stays: 20000 presses right, 10000 keeps it held,
    // 5000 lets go.
    int side = stickSide_;
    if (value <= -kPress) side = -1;
    else if (value >= kPress) side = 1;
    else if (value > -kRelease && value < kRelease) side = 0;
    if (side == stickSide_) return std::nullopt;
    // From one side straight to the other: let go first; the next motion presses the new side.
    if (stickSide_ != 0) {
        const char* held = stickSide_ < 0 ? "PadLeft" : "PadRight";
        stickSide_ = 0;
        return key(held, false);
    }
    // Only a press gets here: the stick was centred and side is now -1 or 1.
    stickSide_ = side;
    return key(side < 0 ? "PadLeft" : "PadRight", true);
}

std::optional<InputEvent> WindowInput::translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a touch as mouse events; these are skipped, since the finger events
        // already cover it.
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || owner_ != Owner::None) return std::nullopt;
        owner_ = Owner::Mouse;
        return pointer(InputEvent::Type::Down, fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
    case SDL_MOUSEMOTION:
        if (owner_ != Owner::Mouse || e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        return pointer(InputEvent::Type::Move, fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || owner_ != Owner::Mouse || e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        owner_ = Owner::None;
        return pointer(InputEvent::Type::Up, fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
    case SDL_FINGERDOWN:
        if (owner_ != Owner::None) return std::nullopt; // a second finger
        owner_ = Owner::Finger;
        finger_ = e.tfinger.fingerId;
        return pointer(InputEvent::Type::Down, fromTouch(e.tfinger.x, e.tfinger.y));
    case SDL_FINGERMOTION:
        if (owner_ != Owner::Finger || e.tfinger.fingerId != finger_) return std::nullopt;
        return pointer(InputEvent::Type::Move, fromTouch(e.tfinger.x, e.tfinger.y));
    case SDL_FINGERUP:
        if (owner_ != Owner::Finger || e.tfinger.fingerId != finger_) return std::nullopt;
        owner_ = Owner::None;
        return pointer(InputEvent::Type::Up, fromTouch(e.tfinger.x, e.tfinger.y));
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key gives one press, not a stream of them.
        if (e.key.repeat) return std::nullopt;
        const char* name = SDL_GetKeyName(e.key.keysym.sym);
        if (!name || !*name) return std::nullopt;
        return key(name, e.type == SDL_KEYDOWN);
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return key("PadLeft", down);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return key("PadRight", down);
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return key("PadUp", down);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return key("PadDown", down);
        case SDL_CONTROLLER_BUTTON_A: return key("PadA", down);
        case SDL_CONTROLLER_BUTTON_B: return key("PadB", down);
        case SDL_CONTROLLER_BUTTON_START: return key("PadStart", down);
        default: return std::nullopt;
        }
    }
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return std::nullopt;
        return stick(e.caxis.value);
    default: return std::nullopt;
    }
}

std::optional<InputEvent> WindowInput::cancel() {
    if (owner_ == Owner::None) return std::nullopt;
    // With the owner cleared, the real release, if it still arrives, is ignored and no second Up
    // follows.
    owner_ = Owner::None;
    return pointer(InputEvent::Type::Up, last_);
}

} // namespace bt
