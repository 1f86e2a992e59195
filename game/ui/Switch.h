#pragma once
// An on/off control of two images, exactly one of them shown. Its state is whether the On
// image's object is active; a tap flips both and reports the new state.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Image.h"

namespace bt {
class Registry;
}

// Raised with the new state, `on`.
using SwitchEvent = bt::Event<bool>;

class Switch : public bt::Behaviour {
public:
    // Registers the type, its designer fields and the operations templates and buttons name.
    static void reflect(bt::Registry& r);
    bt::Ref<bt::Image> Off;
    bt::Ref<bt::Image> On;

    // The switch's button.
    void OnClick();
    // The active flag of the On image's object.
    bool state() const;
    // Shows `on` without raising the event (following a change made elsewhere).
    void setState(bool on);

    template <class T>
    void addSwitchEvent(T* target, void (T::*handler)(bool)) {
        switchEvent.add(target, handler);
    }
    template <class T>
    void removeSwitchEvent(T* target, void (T::*handler)(bool)) {
        switchEvent.remove(target, handler);
    }

private:
    SwitchEvent switchEvent;
};
