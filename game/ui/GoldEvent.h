#pragma once
// The multiplier bar of the win panel: a pointer swings along seven zones, 2X 3X 4X 5X 4X 3X 2X
// from left to right. The swing is a looping clip (ClipPlayer) on this object whose events call
// the zone operations as the pointer enters each zone; each zone shows its highlight (child j of
// `anim`), the multiplier "Get Xm!" and the gold it would pay. Pause stops the swing on the
// current zone and plays that zone's own clip; Play starts the swing again.
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"

namespace bt {
class Registry;
}

class GoldEvent : public bt::Behaviour {
public:
    // Registers the type, its designer fields and the operations templates and buttons name.
    static void reflect(bt::Registry& r);
    bt::Ref<bt::SceneObject> anim; // parent of the seven zone highlights, children 0 to 6
    int point = 0;                  // the current zone
    int multiple = 0;               // the current multiplier; the win panel sets 1 when it opens
    bt::Ref<bt::Text> gold;         // the gold of the current multiplier
    bt::Ref<bt::Text> Mult;         // "Get X3!"
    int goldBase = 20;              // nothing reads it

    // Stops the swing, then plays the clip of zone `point` (none when the bar has no such zone).
    void Pause();
    void Play();
    // The reward is chosen: the swing stops where it is, the gold text shows `paid`; without
    // `keepZone` ("no thanks") no zone is highlighted and "Get Xm!" goes, so nothing on the bar
    // offers more than is paid.
    void Settle(int paid, bool keepZone);
    // A new showing: "Get Xm!" is back (the swing restarts as the panel shows).
    void Offer();

private:
    friend void registerPanelTypes();
    // Zone events of the swing clip; the argument is ignored.
    void Multiple2XL(int param);
    void Multiple3XL(int param);
    void Multiple4XL(int param);
    void Multiple5X(int param);
    void Multiple4XR(int param);
    void Multiple3XR(int param);
    void Multiple2XR(int param);

    // multiple = m; the texts show m x the base reward and "Get X" m "!".
    void setNum(int m);
    // point = j; exactly child j of `anim` is active.
    void setActive(int j);
    void reward() {}
};
