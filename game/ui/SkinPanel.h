#pragma once
// The skin panel: a grid of skin cells made from the catalogue in its template ("skins"), a
// preview of the selected skin, and the buttons to buy it (gold through Shop.Buy, or a watched
// rewarded video), to wear an owned one, and to watch a video for the gold shown in VideoReward.
// Ownership and the choice are kept by SkinStore; the blue fighters wear the choice from the next
// level on. A purchase without enough gold changes nothing and says so in a toast.
//
// Every text the panel shows is a string-table key in its `texts` record or the catalogue's
// names (assets/strings), so the panel speaks the player's language.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "game/devices/AndroidHandle.h"
#include "game/economy/Skin.h"
#include "game/ui/Panel.h"
#include "game/ui/PanelsRes.h"
#include "game/ui/SkinItem.h"

namespace bt {
class Registry;
}

// String-table keys.
struct SkinTexts {
    std::string Title;
    std::string Buy;           // the buy button on a gold skin
    std::string Unlock;        // the buy button on a video skin
    std::string Use;           // the use button on an owned skin
    std::string InUse;         // the use button on the skin worn
    std::string Video;         // above the video reward
    std::string NotEnoughGold; // toast of a refused purchase
};

template <>
struct bt::RecordFields<SkinTexts> {
    static constexpr const char* name = "SkinTexts";
    static auto fields() {
        return std::tuple{bt::recordField("Title", &SkinTexts::Title),
                          bt::recordField("Buy", &SkinTexts::Buy),
                          bt::recordField("Unlock", &SkinTexts::Unlock),
                          bt::recordField("Use", &SkinTexts::Use),
                          bt::recordField("InUse", &SkinTexts::InUse),
                          bt::recordField("Video", &SkinTexts::Video),
                          bt::recordField("NotEnoughGold", &SkinTexts::NotEnoughGold)};
    }
};

class SkinPanel : public Panel, public AndroidHandle::ICallBackListener {
public:
    // Registers the type, its designer fields and the operations templates and buttons name.
    static void reflect(bt::Registry& r);
    bt::TemplateRef VideoItemTemplate; // cell of a skin unlocked by video
    bt::TemplateRef GoldItemTemplate;  // cell of a skin bought with a currency
    bt::Ref<bt::SceneObject> parent;   // the cells' container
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
    bt::Ref<bt::Image> showImage; // the preview's figure
    bt::Ref<bt::Text> price;      // the selected skin's price

    bt::Ref<bt::Image> showHat; // the preview's hat; may be absent
    bt::Ref<bt::Text> TitleText;
    bt::Ref<bt::Text> BuyText;
    bt::Ref<bt::Text> VideoText;
    SkinTexts texts;
    std::vector<Skin> skins; // the catalogue, in the order of the grid

    // Unlocks one skin when its video was watched. Owned by the video request.
    class VideoCar : public AndroidHandle::ICallBackListener {
    public:
        VideoCar(bt::Ref<SkinItem> car, bt::Ref<bt::SceneObject> btn, bt::Ref<SkinPanel> panel = {})
            : car(std::move(car)), UseBtn(std::move(btn)), panel(std::move(panel)) {}
        bt::Ref<SkinItem> car;
        bt::Ref<bt::SceneObject> UseBtn;
        bt::Ref<SkinPanel> panel;
        void SucceedCb() override;
        void FailCb(int code) override;
    };

    const PanelRes* Name() const override { return &PanelsRes::SkinPanel; }

    // First opening: the banner, the texts and the cells; the skin worn is selected.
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

    // A cell was tapped: it becomes the selection and the preview.
    void Select(SkinItem* skinItem);
    // Buys the selected skin: spends its price, or asks for its video. Owned skins cost nothing
    // again. A bought skin is worn at once.
    void Buy();
    // Wears the selected skin if it is owned.
    void UseBall();

    const std::vector<bt::Ref<SkinItem>>& Items() const { return items; }

private:
    void UpdateSelect(SkinItem* skinItem);
    void applyTexts();
    void makeItems();
    // Empty when the row can be sold; else what is wrong with it.
    std::string checkRow(const Skin& row, const std::vector<Skin>& before) const;
    void unlocked(SkinItem* item);
    void wear(SkinItem* item);
    void dressWaitingCrowd();

    std::vector<bt::Ref<SkinItem>> items;
};
