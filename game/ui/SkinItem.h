#pragma once
// One skin cell. No catalogue of skins exists yet, so nothing makes these cells; the type
// carries what a cell shows and the step that marks it as owned.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class SkinItem;

// Raised with the cell that was selected.
using SkinEvent = bt::Event<SkinItem*>;

class SkinItem : public bt::Behaviour {
public:
    bt::Ref<bt::Text> lv;
    bt::Ref<bt::Text> price;
    bt::Ref<bt::Image> icon;
    bt::Ref<bt::SceneObject> VideoIcon; // may be absent
    bt::Ref<bt::SceneObject> SelectSprite;

    template <class T>
    void addSelectEvent(T* target, void (T::*handler)(SkinItem*)) {
        selectEvent.add(target, handler);
    }
    template <class T>
    void removeSelectEvent(T* target, void (T::*handler)(SkinItem*)) {
        selectEvent.remove(target, handler);
    }

    bt::Ref<bt::SceneObject> Lock;
    bt::Ref<bt::SceneObject> useTag;

    // Marks the cell as owned: hides the price, the lock and the video marker.
    void BuyHandler();

private:
    SkinEvent selectEvent;
};
