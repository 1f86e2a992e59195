/*
 * Watches the settings store's saving status and puts up a timed band when its serial number
 * changes. lateUpdate first ages the band on screen, then turns a new status into a text key and
 * hands it to show, which replaces whatever band is there. The failing flag carries the last
 * outcome over to the next change, so recovery is announced only after failed writes.
 */
#include "game/ui/SavingNotice.h"

#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
constexpr float kBandHeight = 96;
// Above the UI root's canvas and the coins' (1), below the fault overlay.
constexpr int kSortOrder = 100;
} // namespace

void SavingNotice::lateUpdate() {
    // Ageing comes before the status check, so a band made in this call starts at 0 and is
    // destroyed by the 360th call after it.
    if (band && ++shownFor >= kShownFrames) {
        object().scene().destroy(band.get());
        band.reset();
    }
    const bt::SavingStatus& status = bt::settingsSavingStatus();
    if (status.serial == seen) return;
    seen = status.serial;
    switch (status.state) {
    case bt::SavingStatus::State::NotKept:
        failing = false;
        show("notice.notKept", status.reason);
        break;
    case bt::SavingStatus::State::NotSaving:
        failing = true;
        show("notice.notSaving", status.reason);
        break;
    // A move from NotKept to Saving stays silent, since NotKept cleared failing.
    case bt::SavingStatus::State::Saving:
        if (failing) show("notice.savedAgain", "");
        failing = false;
        break;
    }
}

void SavingNotice::show(const std::string& key, const std::string& reason) {
    bt::Scene& scene = object().scene();
    if (band) scene.destroy(band.get());
    // A canvas of its own, laid out like the UI root's, drawn above every panel and the coins.
    bt::SceneObject* root = scene.createObject("SavingNotice");
    auto* canvas = root->addComponent<bt::Canvas>();
    if (const auto* ui = getComponent<bt::Canvas>()) {
        canvas->referenceResolution = ui->referenceResolution;
        canvas->scaleMode = ui->scaleMode;
        canvas->matchWidthOrHeight = ui->matchWidthOrHeight;
    }
    canvas->sortOrder = kSortOrder;
    bt::rectTransformOf(*root);
    bt::SceneObject* made = scene.createObject("Band", root);
    bt::RectTransform& rect = bt::rectTransformOf(*made);
    // Full width, with the pivot on the top edge so that the 96 units of height hang downwards.
    rect.setAnchors({0, 1}, {1, 1});
    rect.setPivot({0.5f, 1});
    rect.setSizeDelta({0, kBandHeight});
    auto* shade = made->addComponent<bt::Image>();
    shade->color = bt::Color(0.1f, 0.1f, 0.14f, 0.88f);
    shade->raycastTarget = false;
    bt::SceneObject* line = scene.createObject("Text", made);
    bt::rectTransformOf(*line).setStretchFull();
    auto* text = line->addComponent<bt::Text>();
    text->fontSize = 26;
    text->alignment = bt::Alignment::MiddleCenter;
    text->color = bt::Color::white();
    text->setKey(key, {reason});
    band = root;
    shownFor = 0;
}

// The band is a root object, not a child of this one, so it has to be destroyed explicitly.
void SavingNotice::onDestroy() {
    if (band) object().scene().destroy(band.get());
}
