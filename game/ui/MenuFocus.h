#pragma once
// Menus without a mouse. The controls of the topmost panel that has any (the host's own overlay,
// such as a rewarded video, counts first) take a visible focus: a gold ring drawn above every
// canvas. Arrow keys, Tab (Shift+Tab back) and a game controller's d-pad move it in reading
// order, top to bottom and left to right, wrapping round; Return, Space, keypad Enter and the
// controller's A press the focused control. The ring shows from the first such key and goes
// at the next pointer press; a panel that comes up takes the focus on its control marked
// FocusFirst (the game panel's start), else on its first control in reading order. It keeps watching while the game is paused, since
// the pause menu is a menu too.
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

namespace bt {
class Button;
}

// Marks the control a panel's focus starts on.
class FocusFirst : public bt::Behaviour {};

class MenuFocus : public bt::Behaviour {
public:
    bool runsWhilePaused() const override { return true; }
    void update() override;
    void lateUpdate() override;

    // The focused control, while the ring shows; null otherwise.
    bt::Button* focused() const;

    // The controls a player could press now on the topmost panel that has any, in reading order.
    std::vector<bt::Button*> pressable() const;

private:
    void move(int step, const std::vector<bt::Button*>& controls);
    void placeRing();
    bt::SceneObject& ring();

    bt::Ref<bt::Button> focused_;
    bt::Ref<bt::SceneObject> ring_;
    bool showing_ = false;
};
