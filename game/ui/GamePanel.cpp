/*
 * Presents a built level and waits for the player to start it. Each showing fetches the current
 * level and its number again, hides the control group and brings it back after a delay in a
 * detached task. The start button then acts on the level fetched by the latest showing, while
 * restart goes to the level manager, which builds the level anew.
 */
#include "game/ui/GamePanel.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/devices/AudioManager.h"
#include "game/devices/TalkingHandle.h"
#include "game/ui/LevelControl.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PlayedLevel.h"

void GamePanel::onOpen(const PanelArgs& list) { bt::detach(show(true)); }

void GamePanel::onReflesh(const PanelArgs& list) { bt::detach(show(false)); }

// Runs straight through to the wait, so the number is set and the group hidden by the time onOpen
// or onReflesh returns. `first` is true only from onOpen: it adds the log line and leaves `guide`
// alone.
bt::Task<> GamePanel::show(bool first) {
    Level = LevelControl::Current ? LevelControl::Current->Played() : InterfaceRef<PlayedLevel>();
    if (first) bt::log::info(Level ? Level->LevelRoot().name() + " (Level)" : std::string("null"));
    level = LevelControl::LevelNumber();
    if (Text) Text->setText(std::to_string(level));
    if (!first && guide) guide->setActive(false);
    if (btn) btn->setActive(false);
    // The wait is not cancelled: a showing closed early still brings the group back.
    const bt::Ref<bt::SceneObject> group = btn;
    // The wait is in milliseconds. After it only the local `group` is used and no member of the
    // panel, so the panel may be gone by then.
    co_await bt::wait(2000);
    if (group) group->setActive(true);
}

void GamePanel::OnClick() {
    if (!Level) {
        bt::log::error("GamePanel: there is no level to start");
        return;
    }
    // The level begins before the panel closes. With a stored "realLevel" of 4, `level` is 5 and
    // the event reads "开始第5关".
    Level->Begin();
    TalkingHandle::OnEvent("开始第" + std::to_string(level) + "关");
    close();
}

void GamePanel::ResetLevel() {
    AudioManager::PlayEffect("icon", nullptr);
    if (!LevelControl::Current) {
        bt::log::error("GamePanel: there is no level manager to build the level again");
        return;
    }
    LevelControl::Current->Create();
}

void GamePanel::OpenSet() { PanelManager::Open(PanelsRes::SetPanel, {}); }

void GamePanel::OpenSkin() { PanelManager::Open(PanelsRes::SkinPanel, {}); }

// A failed video is only logged with its code; the panel's state does not change.
void GamePanel::FailCb(int code) { bt::log::info("播放视频回调，失败：" + std::to_string(code)); }

void GamePanel::reflect(bt::Registry& r) {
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
}
