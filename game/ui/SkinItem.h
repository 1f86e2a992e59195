#pragma once
// One skin cell of the skin panel: the skin's name, price and icon, its markers (locked, video,
// selected, in use), and the goods it stands for. A tap on the cell raises selectEvent; the panel
// listens and shows the skin.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "game/economy/Goods.h"
#include "game/economy/Skin.h"

namespace bt {
class Registry;
}

class SkinItem;

// Raised with the cell that was selected.
using SkinEvent = bt::Event<SkinItem*>;

// Shows `skin` (key `key`) on a figure: on the real fighter when `icon` carries a SkinPreview
// (the icon then its tinted backdrop), else as the flat icon of the skin's colour with its hat.
// The cells and the panel's preview both show a skin this way.
void showFigure(bt::Image* icon, bt::Image* hat, const Skin& skin, const std::string& key);

class SkinItem : public bt::Behaviour {
public:
    // Registers the type, its designer fields and the operations templates and buttons name.
    static void reflect(bt::Registry& r);
    bt::Ref<bt::Text> lv; // the skin's name
    bt::Ref<bt::Text> price;
    bt::Ref<bt::Image> icon;
    bt::Ref<bt::SceneObject> VideoIcon; // may be absent
    bt::Ref<bt::SceneObject> SelectSprite;
    bt::Ref<bt::Image> hat; // the icon's hat; may be absent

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

    // Set by the panel when it makes the cell. goods.key is the skin's key, goods.price its price.
    Skin skin;
    Goods goods;

    // Fills the labels and the icon from `skin` and `goods`; an owned cell is unlocked at once.
    void Show();
    // Marks the cell as owned: hides the price, the lock and the video marker.
    void BuyHandler();
    void SetSelected(bool on);
    void SetInUse(bool on);
    // The cell's button: raises selectEvent with this cell.
    void Select();

private:
    SkinEvent selectEvent;
};
