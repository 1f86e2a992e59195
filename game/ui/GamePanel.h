#pragma once
// The screen over a freshly built level: its number, the start control, a restart, and the
// ways to the settings and skin panels. The control group `btn` waits 2 seconds at every
// showing.
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"

#include "game/common/InterfaceRef.h"
#include "game/devices/AndroidHandle.h"
#include "game/ui/Panel.h"
#include "game/ui/PanelsRes.h"
#include "game/ui/PlayedLevel.h"

namespace bt {
class Registry;
}

class GamePanel : public Panel, public AndroidHandle::ICallBackListener {
public:
    // Registers the type, its designer fields and the operations templates and buttons name.
    static void reflect(bt::Registry& r);
    // The number shown: stored "realLevel" + 1, set at every showing.
    int level = 0;
    bt::Ref<bt::SceneObject> Guide; // the tutorial hint; the panel leaves it alone
    bt::Ref<bt::Text> Text;
    // Hidden at every refresh when set; nothing sets it.
    bt::Ref<bt::SceneObject> guide;
    // The level just built, fetched at every showing.
    InterfaceRef<PlayedLevel> Level;
    bt::Ref<bt::SceneObject> btn;

    const PanelRes* Name() const override { return &PanelsRes::GamePanel; }

    void onOpen(const PanelArgs& list) override;
    void onReflesh(const PanelArgs& list) override;

    // Start: the level begins, analytics hears "开始第N关", the panel hides.
    void OnClick();
    // Plays "icon" and builds the same level again (which shows this panel again).
    void ResetLevel();
    void OpenSet();
    void OpenSkin();

    void SucceedCb() override {}
    void FailCb(int code) override;

private:
    // The showing step; returns at the wait, the group comes back 2 seconds later.
    bt::Task<> show(bool first);
};
