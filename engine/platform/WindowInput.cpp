#include "engine/platform/WindowInput.h"

namespace bt {

void WindowInput::setSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowWidth_ = windowWidth > 0 ? windowWidth : 1;
    windowHeight_ = windowHeight > 0 ? windowHeight : 1;
    drawableWidth_ = drawableWidth > 0 ? drawableWidth : 1;
    drawableHeight_ = drawableHeight > 0 ? drawableHeight : 1;
}

Vec2 WindowInput::fromWindow(float x, float y) const {
    const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
    return {x * sx, static_cast<float>(drawableHeight_) - y * sy};
}

Vec2 WindowInput::fromTouch(float x, float y) const {
    return {x * static_cast<float>(drawableWidth_), (1.0f - y) * static_cast<float>(drawableHeight_)};
}

InputEvent WindowInput::pointer(InputEvent::Type type, const Vec2& at) {
    InputEvent e;
    e.type = type;
    e.position = at;
    last_ = at;
    return e;
}

std::optional<InputEvent> WindowInput::translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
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
        if (e.key.repeat) return std::nullopt;
        const char* name = SDL_GetKeyName(e.key.keysym.sym);
        if (!name || !*name) return std::nullopt;
        InputEvent k;
        k.type = InputEvent::Type::Key;
        k.key = name;
        k.down = e.type == SDL_KEYDOWN;
        return k;
    }
    default: return std::nullopt;
    }
}

std::optional<InputEvent> WindowInput::cancel() {
    if (owner_ == Owner::None) return std::nullopt;
    owner_ = Owner::None;
    return pointer(InputEvent::Type::Up, last_);
}

} // namespace bt
