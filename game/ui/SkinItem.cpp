#include "game/ui/SkinItem.h"

#include "engine/core/Registry.h"
#include "engine/scene/SceneObject.h"
#include "game/economy/PriceText.h"
#include "game/ui/SkinPreview.h"

void SkinItem::Show() {
    if (lv) lv->setKey(skin.name);
    if (price) {
        // A video cell has its marker instead of a price.
        price->text = goods.GetPrice();
        price->object().setActive(splitPrice(goods.price).front() != "video");
    }
    showFigure(icon.get(), hat.get(), skin, goods.key);
    if (goods.isBuyed) BuyHandler();
}

void showFigure(bt::Image* icon, bt::Image* hat, const Skin& skin, const std::string& key) {
    // With a preview the real fighter wears the skin and the icon is its backdrop, tinted by the
    // skin's colour; without one the icon is the flat figure of that colour, with its hat.
    SkinPreview* preview = icon ? icon->object().getComponent<SkinPreview>() : nullptr;
    if (preview) {
        preview->Show(key);
        bt::Color backdrop = skin.color;
        backdrop.a = 0.22f;
        icon->color = backdrop;
    } else if (icon) {
        icon->color = skin.color;
    }
    if (hat) {
        hat->object().setActive(!preview && skin.hat.a > 0);
        hat->color = skin.hat;
    }
}

void SkinItem::BuyHandler() {
    if (price) price->object().setActive(false);
    if (Lock) Lock->setActive(false);
    if (VideoIcon) VideoIcon->setActive(false);
}

void SkinItem::SetSelected(bool on) {
    if (SelectSprite) SelectSprite->setActive(on);
}

void SkinItem::SetInUse(bool on) {
    if (useTag) useTag->setActive(on);
}

void SkinItem::Select() { selectEvent.raise(this); }

void SkinItem::reflect(bt::Registry& r) {
    r.add<SkinItem, bt::Behaviour>("SkinItem")
        .field("lv", &SkinItem::lv)
        .field("price", &SkinItem::price)
        .field("icon", &SkinItem::icon)
        .field("VideoIcon", &SkinItem::VideoIcon)
        .field("SelectSprite", &SkinItem::SelectSprite)
        .field("Lock", &SkinItem::Lock)
        .field("useTag", &SkinItem::useTag)
        .field("hat", &SkinItem::hat)
        .op("BuyHandler", &SkinItem::BuyHandler)
        .op("Select", &SkinItem::Select);
}
