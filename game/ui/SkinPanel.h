#pragma once
// The skin panel. No skin catalogue exists yet: the panel shows the banner at its first
// opening, pays the gold shown in VideoReward for a watched rewarded video, toggles its buy /
// use buttons, and closes. The selection and purchase handlers are placeholders for the
// catalogue to come and do nothing.
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "game/devices/AndroidHandle.h"
#include "game/ui/Panel.h"
#include "game/ui/PanelsRes.h"
#include "game/ui/SkinItem.h"

class SkinPanel : public Panel, public AndroidHandle::ICallBackListener {
public:
    bt::Ref<bt::SceneObject> VideoItemTemplate;
    bt::Ref<bt::SceneObject> GoldItemTemplate;
    bt::Ref<bt::SceneObject> parent;
    std::string font; // resource path
    bt::Ref<SkinItem> SelectSkinItem;
    bt::Ref<bt::SceneObject> BuyBtn;
    bt::Ref<bt::SceneObject> VideoBtn;
    bt::Ref<bt::SceneObject> useBtn;
    bt::Ref<bt::Text> UseText;
    bt::Ref<bt::SceneObject> CarParent;
    // The gold paid for a watched video; its text must be a whole number.
    bt::Ref<bt::Text> VideoReward;
    bt::Ref<bt::SceneObject> content;
    bt::Ref<bt::Image> showImage;
    bt::Ref<bt::Text> price;

    // A listener for unlocking one skin by video. Nothing makes one yet.
    class VideoCar : public AndroidHandle::ICallBackListener {
    public:
        VideoCar(bt::Ref<SkinItem> car, bt::Ref<bt::SceneObject> btn) : car(std::move(car)), UseBtn(std::move(btn)) {}
        bt::Ref<SkinItem> car;
        bt::Ref<bt::SceneObject> UseBtn;
        void SucceedCb() override {}
        void FailCb(int code) override;
    };

    const PanelRes* Name() const override { return &PanelsRes::SkinPanel; }

    void onOpen(const PanelArgs& list) override;
    void onClose() override {}

    // Plays "icon" and asks for a rewarded video with this panel as listener.
    void ShowVideo();
    // Credits VideoReward's amount to gold.
    void SucceedCb() override;
    void FailCb(int code) override {}
    void Close();

    // Exactly one group shows after either: buy and video buttons, or the use button.
    void ShowBtn();
    void HideBtn();

    void Select(SkinItem* skinItem) {}
    void Buy() {}
    void UseBall() {}

private:
    void UpdateSelect(SkinItem* skinItem) {}
};
