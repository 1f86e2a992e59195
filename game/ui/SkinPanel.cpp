/*
 * Sells and equips skins: onOpen checks the catalogue and makes a cell for each row that passes,
 * and the one selected cell drives the preview and the buttons. Buy pays through Shop or waits for
 * a video, and both ways meet in unlocked, which records ownership and calls wear; wear stores the
 * choice, updates the cells and may redress the crowd on screen. SkinStore holds ownership and
 * choice, while goods.isBuyed is the cell's own copy, so a purchase has to update both.
 */
#include "game/ui/SkinPanel.h"

#include "engine/core/Registry.h"
#include "engine/ui/StringTable.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

#include "game/crowds/GroupView.h"
#include "game/devices/AudioManager.h"
#include "game/economy/Currency.h"
#include "game/economy/DecimalText.h"
#include "game/economy/PriceText.h"
#include "game/economy/Shop.h"
#include "game/economy/SkinLook.h"
#include "game/economy/SkinStore.h"
#include "game/foundation/Loader.h"
#include "game/foundation/StorageKey.h"
#include "game/ui/LevelControl.h"
#include "game/ui/PlayedLevel.h"

namespace {

bool isVideoPrice(const std::string& price) { return splitPrice(price).front() == "video"; }

// The key becomes an object name and part of a template path, so separators such as '/' are
// refused: "Mint_2" passes, "Mint/2" and an empty key do not.
bool isKeyText(const std::string& key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

} // namespace

// The video ends some time after the request, so both references are tested again; if either is
// empty, nothing is unlocked.
void SkinPanel::VideoCar::SucceedCb() {
    if (panel && car) panel->unlocked(car.get());
}

void SkinPanel::VideoCar::FailCb(int code) {
    if (UseBtn) UseBtn->setActive(false);
}

void SkinPanel::onOpen(const PanelArgs& list) {
    AndroidHandle::ShowBannerAd();
    applyTexts();
    makeItems();
}

void SkinPanel::applyTexts() {
    if (TitleText) TitleText->setKey(texts.Title);
    if (VideoText) VideoText->setKey(texts.Video);
    if (BuyText) BuyText->setKey(texts.Buy);
    if (UseText) UseText->setKey(texts.Use);
}

// The list before holds only rows already accepted, so of two good rows with one key the first is
// kept and the second refused, while the key of a refused row can still be used.
std::string SkinPanel::checkRow(const Skin& row, const std::vector<Skin>& before) const {
    if (!isKeyText(row.key)) return "the key \"" + row.key + "\" must be letters, digits, '_' or '-'";
    for (const Skin& other : before)
        if (other.key == row.key) return "the key \"" + row.key + "\" is used twice";
    const auto parts = splitPrice(row.price);
    // The later checks read parts[0] and the amount, so the two-part shape is settled first.
    if (parts.size() < 2) return "the price \"" + row.price + "\" needs a currency, \"#\" and an amount";
    try {
        // A negative price would pay the buyer.
        if (priceAmount(parts, row.price) < 0) return "the price \"" + row.price + "\" is below zero";
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    if (parts[0] != "video" && !Currency::Currencys.contains(parts[0]))
        return "the price \"" + row.price + "\" names no currency (gold, diamond or video)";
    // The default skin is exempt, so it can be sold without a look template.
    if (row.key != SkinStore::Default && !bt::templates().exists(SkinLook::TemplatePath(row.key)))
        return "no look template \"" + SkinLook::TemplatePath(row.key) + "\"";
    return {};
}

void SkinPanel::makeItems() {
    std::vector<Skin> sold;
    for (std::size_t i = 0; i < skins.size(); ++i) {
        const Skin& row = skins[i];
        const std::string fault = checkRow(row, sold);
        if (!fault.empty()) {
            bt::log::error(object().name() + ": skins/" + std::to_string(i) + ": " + fault + "; the skin is left out");
            continue;
        }
        sold.push_back(row);
        const bool video = isVideoPrice(row.price);
        const auto cell = Loader::Template(video ? VideoItemTemplate.path : GoldItemTemplate.path);
        bt::SceneObject* made = bt::instantiate(*cell);
        made->setName(row.key); // "Content/Mint": a path for scripts and reports
        made->setParent(parent ? parent.get() : &object(), true);
        made->transform().setLocalScale({1, 1, 1});
        auto* item = made->getComponent<SkinItem>();
        if (!item) {
            // The cell is already in the grid here, so it is destroyed before the throw rather
            // than left behind half made.
            object().scene().destroy(made);
            throw std::runtime_error(templatePath(*cell) + ": the root of a skin cell needs a SkinItem");
        }
        item->skin = row;
        // The ID is the row's place in the catalogue, not in the grid: if row 1 of three is left
        // out, the cells get IDs 0 and 2.
        item->goods.ID = static_cast<int>(i);
        item->goods.price = row.price;
        item->goods.key = row.key;
        item->goods.count = 1;
        // A free skin counts as owned with no entry in SkinStore. The flag is set before Show,
        // which unlocks the cell by it.
        item->goods.isBuyed = item->goods.GetPrice() == "0" || SkinStore::IsOwned(row.key);
        item->Show();
        item->SetSelected(false);
        item->addSelectEvent(this, &SkinPanel::Select);
        items.emplace_back(item);
    }

    // The skin worn; a stored choice that names no owned cell falls back to the default skin.
    const std::string worn = SkinStore::InUse();
    SkinItem* inUse = nullptr;
    for (const auto& item : items)
        if (item->goods.key == worn && item->goods.isBuyed) inUse = item.get();
    // Without a default cell inUse stays null: no cell is marked as worn, and the first one is
    // merely selected.
    if (!inUse)
        for (const auto& item : items)
            if (item->goods.key == SkinStore::Default) inUse = item.get();
    for (const auto& item : items) item->SetInUse(item.get() == inUse);
    if (inUse) UpdateSelect(inUse);
    else if (!items.empty()) UpdateSelect(items.front().get());
}

// The reward arrives in this panel's own SucceedCb; a skin's video goes through VideoCar instead.
void SkinPanel::ShowVideo() {
    AudioManager::PlayEffect("icon", nullptr);
    AndroidHandle::ShowVideoAD(this);
}

void SkinPanel::SucceedCb() {
    const std::string shown = VideoReward ? VideoReward->text : std::string();
    // The amount is whatever the label shows when the video ends; a text that does not parse is
    // logged and pays nothing.
    const auto amount = parseDecimalInt(shown);
    if (!amount) {
        bt::log::error("SkinPanel: the video reward \"" + shown + "\" is not a whole number; no gold paid");
        return;
    }
    Currency::GetCurrency(StorageKey::gold).Set(*amount, "video reward");
}

void SkinPanel::Close() { close(); }

void SkinPanel::ShowBtn() {
    if (BuyBtn) BuyBtn->setActive(true);
    if (VideoBtn) VideoBtn->setActive(true);
    if (useBtn) useBtn->setActive(false);
}

void SkinPanel::HideBtn() {
    if (BuyBtn) BuyBtn->setActive(false);
    if (VideoBtn) VideoBtn->setActive(false);
    if (useBtn) useBtn->setActive(true);
}

void SkinPanel::Select(SkinItem* skinItem) {
    if (skinItem) UpdateSelect(skinItem);
}

// skinItem must not be null. It may be the cell already selected: wear calls this again to refresh
// the buttons after a purchase or a change of skin.
void SkinPanel::UpdateSelect(SkinItem* skinItem) {
    if (SelectSkinItem && SelectSkinItem.get() != skinItem) SelectSkinItem->SetSelected(false);
    SelectSkinItem = skinItem;
    skinItem->SetSelected(true);
    showFigure(showImage.get(), showHat.get(), skinItem->skin, skinItem->goods.key);
    const bool video = isVideoPrice(skinItem->goods.price);
    if (price) {
        price->object().setActive(!skinItem->goods.isBuyed && !video);
        price->text = skinItem->goods.GetPrice();
    }
    if (skinItem->goods.isBuyed) {
        HideBtn();
        // Reads the stored choice, so wear has to call SkinStore::Use before it comes here.
        if (UseText) UseText->setKey(skinItem->goods.key == SkinStore::InUse() ? texts.InUse : texts.Use);
    } else {
        ShowBtn();
        if (BuyText) BuyText->setKey(video ? texts.Unlock : texts.Buy);
    }
}

void SkinPanel::Buy() {
    SkinItem* item = SelectSkinItem.get();
    if (!item || item->goods.isBuyed) return;
    if (isVideoPrice(item->goods.price)) {
        AudioManager::PlayEffect("icon", nullptr);
        // Both callbacks share the car, which keeps it alive until they are dropped. It holds the
        // cell selected now, so tapping another cell during the video does not change which skin
        // is unlocked.
        auto car = std::make_shared<VideoCar>(bt::Ref<SkinItem>(item), useBtn, bt::Ref<SkinPanel>(this));
        AndroidHandle::ShowVideoAD([car] { car->SucceedCb(); }, [car](int code) { car->FailCb(code); });
        return;
    }
    if (Shop::Buy(item->goods.price)) unlocked(item);
    else AndroidHandle::ShowToast(bt::StringTable::current().text(texts.NotEnoughGold));
}

void SkinPanel::UseBall() {
    SkinItem* item = SelectSkinItem.get();
    if (item && item->goods.isBuyed) wear(item);
}

void SkinPanel::unlocked(SkinItem* item) {
    SkinStore::Own(item->goods.key);
    // Set before wear, whose UpdateSelect shows the use button instead of the buy buttons by this
    // flag.
    item->goods.isBuyed = true;
    item->BuyHandler();
    wear(item);
}

void SkinPanel::wear(SkinItem* item) {
    SkinStore::Use(item->goods.key);
    for (const auto& other : items)
        if (other) other->SetInUse(other.get() == item);
    UpdateSelect(item);
    dressWaitingCrowd();
}

void SkinPanel::dressWaitingCrowd() {
    // Before the start tap the level has not begun: the crowd on screen changes at once, and
    // the fighters still to come wear the new choice too. Once it runs, the choice waits for the
    // next level.
    const PlayedLevel* level = LevelControl::Current ? LevelControl::Current->Played().get() : nullptr;
    const GroupView* blue = level ? level->SteeredCrowd() : nullptr;
    if (!level || level->IsStarted() || !blue) return;
    // The loop dresses from Worn, not from InUse, so this call has to come before it.
    SkinStore::BeginLevel();
    for (const auto& fighter : blue->manObjects)
        if (bt::SceneObject* f = fighter.get(); f && !f->isBeingDestroyed()) {
            // The old look comes off first so that two are not worn at once.
            SkinLook::TakeOff(*f);
            SkinLook::Wear(*f, SkinStore::Worn());
        }
}

// Select is not among the operations: cells reach it through addSelectEvent. The strings are the
// names templates use, so renaming one here breaks a template that still carries the old name.
void SkinPanel::reflect(bt::Registry& r) {
    r.add<SkinPanel, Panel>("SkinPanel")
        .field("VideoItemTemplate", &SkinPanel::VideoItemTemplate)
        .field("GoldItemTemplate", &SkinPanel::GoldItemTemplate)
        .field("parent", &SkinPanel::parent)
        .field("font", &SkinPanel::font)
        .field("BuyBtn", &SkinPanel::BuyBtn)
        .field("VideoBtn", &SkinPanel::VideoBtn)
        .field("useBtn", &SkinPanel::useBtn)
        .field("UseText", &SkinPanel::UseText)
        .field("CarParent", &SkinPanel::CarParent)
        .field("VideoReward", &SkinPanel::VideoReward)
        .field("content", &SkinPanel::content)
        .field("showImage", &SkinPanel::showImage)
        .field("price", &SkinPanel::price)
        .field("showHat", &SkinPanel::showHat)
        .field("TitleText", &SkinPanel::TitleText)
        .field("BuyText", &SkinPanel::BuyText)
        .field("VideoText", &SkinPanel::VideoText)
        .field("texts", &SkinPanel::texts)
        .field("skins", &SkinPanel::skins)
        .op("ShowVideo", &SkinPanel::ShowVideo)
        .op("SucceedCb", &SkinPanel::SucceedCb)
        .op("FailCb", &SkinPanel::FailCb)
        .op("Close", &SkinPanel::Close)
        .op("ShowBtn", &SkinPanel::ShowBtn)
        .op("HideBtn", &SkinPanel::HideBtn)
        .op("Buy", &SkinPanel::Buy)
        .op("UseBall", &SkinPanel::UseBall);
}
