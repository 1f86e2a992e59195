#include "game/ui/PanelTypes.h"

#include "engine/core/Registry.h"

#include "game/ui/FailPanel.h"
#include "game/ui/GamePanel.h"
#include "game/ui/GoldEvent.h"
#include "game/ui/GoldRanPanel.h"
#include "game/ui/LevelInfoItem.h"
#include "game/ui/LevelInfoPanel.h"
#include "game/ui/LanguageChoice.h"
#include "game/ui/Panel.h"
#include "game/ui/MenuFocus.h"
#include "game/ui/PauseKey.h"
#include "game/ui/PausePanel.h"
#include "game/ui/SavingNotice.h"
#include "game/ui/Setting.h"
#include "game/ui/SkinItem.h"
#include "game/ui/SkinPanel.h"
#include "game/ui/Switch.h"

void registerPanelTypes() {
    bt::Registry& r = bt::registry();
    r.add<Panel, bt::Behaviour>("Panel");

    r.add<GamePanel, Panel>("GamePanel")
        .field("Guide", &GamePanel::Guide)
        .field("Text", &GamePanel::Text)
        .field("btn", &GamePanel::btn)
        .op("OnClick", &GamePanel::OnClick)
        .op("ResetLevel", &GamePanel::ResetLevel)
        .op("OpenSet", &GamePanel::OpenSet)
        .op("OpenSkin", &GamePanel::OpenSkin)
        .op("SucceedCb", &GamePanel::SucceedCb)
        .op("FailCb", &GamePanel::FailCb);

    r.add<LevelInfoItem, bt::Behaviour>("LevelInfoItem")
        .field("CurSp", &LevelInfoItem::CurSp)
        .field("NoneSp", &LevelInfoItem::NoneSp)
        .field("DoneSp", &LevelInfoItem::DoneSp)
        .field("Level", &LevelInfoItem::Level);
    r.add<LevelInfoPanel, Panel>("LevelInfoPanel")
        .field("interval", &LevelInfoPanel::interval)
        .field("Layout", &LevelInfoPanel::Layout)
        .field("itemParent", &LevelInfoPanel::itemParent);

    r.add<Switch, bt::Behaviour>("Switch").field("Off", &Switch::Off).field("On", &Switch::On).op("OnClick", &Switch::OnClick);
    r.add<Setting, Panel>("Setting")
        .field("Music", &Setting::Music)
        .field("Sound", &Setting::Sound)
        .field("Shock", &Setting::Shock)
        .field("Fullscreen", &Setting::Fullscreen)
        .field("FullscreenRow", &Setting::FullscreenRow)
        .field("Graphics", &Setting::Graphics)
        .op("CloseSelf", &Setting::CloseSelf)
        .op("OnMusic", &Setting::OnMusic)
        .op("OnSound", &Setting::OnSound)
        .op("OnShock", &Setting::OnShock)
        .op("OnFullscreen", &Setting::OnFullscreen)
        .op("OnGraphics", &Setting::OnGraphics);
    r.add<LanguageChoice, bt::Behaviour>("LanguageChoice")
        .field("language", &LanguageChoice::language)
        .field("Selected", &LanguageChoice::Selected)
        .op("Choose", &LanguageChoice::Choose);

    r.add<PausePanel, Panel>("PausePanel")
        .op("Resume", &PausePanel::Resume)
        .op("OpenSet", &PausePanel::OpenSet)
        .op("Quit", &PausePanel::Quit);
    r.add<PauseKey, bt::Behaviour>("PauseKey");
    r.add<MenuFocus, bt::Behaviour>("MenuFocus");
    r.add<FocusFirst, bt::Behaviour>("FocusFirst");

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

    r.add<GoldEvent, bt::Behaviour>("GoldEvent")
        .field("anim", &GoldEvent::anim)
        .field("point", &GoldEvent::point)
        .field("multiple", &GoldEvent::multiple)
        .field("gold", &GoldEvent::gold)
        .field("Mult", &GoldEvent::Mult)
        .field("goldBase", &GoldEvent::goldBase)
        .op("Pause", &GoldEvent::Pause)
        .op("Play", &GoldEvent::Play)
        .op("Multiple2XL", &GoldEvent::Multiple2XL)
        .op("Multiple3XL", &GoldEvent::Multiple3XL)
        .op("Multiple4XL", &GoldEvent::Multiple4XL)
        .op("Multiple5X", &GoldEvent::Multiple5X)
        .op("Multiple4XR", &GoldEvent::Multiple4XR)
        .op("Multiple3XR", &GoldEvent::Multiple3XR)
        .op("Multiple2XR", &GoldEvent::Multiple2XR);
    r.add<GoldRanPanel, Panel>("GoldRanPanel")
        .field("goldObj", &GoldRanPanel::goldObj)
        .field("point", &GoldRanPanel::point)
        .field("goldEvent", &GoldRanPanel::goldEvent)
        .field("noThanksText", &GoldRanPanel::noThanksText)
        .op("NoThinks", &GoldRanPanel::NoThinks)
        .op("Click", &GoldRanPanel::Click)
        .op("NextLevel", &GoldRanPanel::NextLevel);
    r.add<FailPanel, Panel>("FailPanel").op("ResetLevel", &FailPanel::ResetLevel);
    r.add<SavingNotice, bt::Behaviour>("SavingNotice");
}
