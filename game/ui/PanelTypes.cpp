/*
 * Enters the panel behaviours and their controls in the engine's shared registry under string
 * names. Types with a reflect function list their own fields and operations there; the others are
 * added directly here.
 */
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
#include "game/ui/SkinPreview.h"
#include "game/ui/PausePanel.h"
#include "game/ui/SavingNotice.h"
#include "game/ui/Setting.h"
#include "game/ui/SkinItem.h"
#include "game/ui/SkinPanel.h"
#include "game/ui/Switch.h"

void registerPanelTypes() {
    bt::Registry& r = bt::registry();
    // Registered ahead of the types that name it as their base, such as LevelInfoPanel and
    // PausePanel.
    r.add<Panel, bt::Behaviour>("Panel");

    GamePanel::reflect(r);

    LevelInfoItem::reflect(r);
    LevelInfoPanel::reflect(r);

    Switch::reflect(r);
    Setting::reflect(r);
    LanguageChoice::reflect(r);

    PausePanel::reflect(r);
    r.add<PauseKey, bt::Behaviour>("PauseKey");
    r.add<MenuFocus, bt::Behaviour>("MenuFocus");
    r.add<FocusFirst, bt::Behaviour>("FocusFirst");
    // The fields of SkinPreview are listed here, so a new one meant for the registry has to join
    // this chain. The quoted names are separate from the members: renaming a member does not
    // rename its field.
    r.add<SkinPreview, bt::Behaviour>("SkinPreview")
        .field("avatar", &SkinPreview::avatar)
        .field("turnSpeed", &SkinPreview::turnSpeed)
        .field("cameraDistance", &SkinPreview::cameraDistance)
        .field("fieldOfView", &SkinPreview::fieldOfView);

    SkinItem::reflect(r);
    SkinPanel::reflect(r);

    GoldEvent::reflect(r);
    GoldRanPanel::reflect(r);
    FailPanel::reflect(r);
    r.add<SavingNotice, bt::Behaviour>("SavingNotice");
}
