/*
 * Enters the track's behaviours and its touch panel in the engine registry, pairing each with its
 * base type and with the fields and operations that can be reached by name. The strings are the
 * names outside data uses, so they have to stay as they are even if a C++ member is renamed.
 */
#include "game/track/TrackTypes.h"

#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/crowds/Count.h"
#include "game/crowds/GroupView.h"
#include "game/track/AddMan.h"
#include "game/track/Door.h"
#include "game/track/FollowCamera.h"
#include "game/track/GatePopup.h"
#include "game/track/GateRule.h"
#include "game/track/TouchPanel.h"
#include "game/track/TrackMarkers.h"
#include "game/track/TrackTriggers.h"

void registerTrackTypes() {
    bt::Registry& r = bt::registry();
    // The enum's names and values are copied from GateRule's own table, so a gate kind added there
    // is registered here without a second list to maintain.
    std::vector<std::pair<std::string, int>> gateKinds;
    for (const GateKind& k : GateRule::kinds()) gateKinds.emplace_back(k.name, static_cast<int>(k.type));
    r.addEnum<AddMan::AddType>(std::move(gateKinds));
    r.add<AddMan, bt::Behaviour>("AddMan")
        .field("addType", &AddMan::addType)
        .field("Count", &AddMan::Count)
        .field("Multiple", &AddMan::Multiple)
        .field("otherAddMan", &AddMan::otherAddMan)
        .op("HideWall", &AddMan::HideWall);
    // `Wall` and `wall` below are two separate types whose names differ only in case; only this
    // one has a Hide operation.
    r.add<Wall, bt::Behaviour>("Wall").op("Hide", &Wall::Hide);
    r.add<GatePopup, bt::Behaviour>("GatePopup")
        .field("label", &GatePopup::label)
        .field("result", &GatePopup::result)
        .field("backplate", &GatePopup::backplate);
    r.add<wall, bt::Behaviour>("wall");
    r.add<Door, bt::Behaviour>("Door").field("target", &Door::target).field("Speed", &Door::Speed);
    r.add<QueueCamera, bt::Behaviour>("QueueCamera");
    r.add<ReQueue, bt::Behaviour>("ReQueue");
    r.add<EndBall, bt::Behaviour>("EndBall");
    r.add<CenterCube, bt::Behaviour>("CenterCube");
    r.add<Count, bt::Behaviour>("Count").field("count", &Count::count);
    r.add<FollowCamera, bt::Behaviour>("FollowCamera")
        .field("blue", &FollowCamera::blue)
        .field("CenterCube", &FollowCamera::CenterCube)
        .field("IsBoss", &FollowCamera::IsBoss)
        .op("Follow", &FollowCamera::Follow)
        .op("MoveFoward", &FollowCamera::MoveFoward);
    // Panel is the base here, not Behaviour. `blue` and `level` are not registered, since the
    // level hands them over at run time.
    r.add<TouchPanel, Panel>("TouchPanel").field("IsStop", &TouchPanel::IsStop);
}
