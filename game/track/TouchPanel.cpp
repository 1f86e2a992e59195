/*
 * Turns pointer drags and held keys into sideways moves of the blue crowd. Both inputs become
 * design-canvas pixels and go through Steer, which drops them if the panel is stopped, the level
 * has not started or the crowd is fighting. Wall contacts reported through HitWall block further
 * steps that way, and the room found by SideWalls bounds the step that remains.
 */
#include "game/track/TouchPanel.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "game/crowds/GroupController.h"
#include "game/crowds/GroupView.h"
#include "game/foundation/Layers.h"
#include "game/track/SteeringStep.h"
#include "game/ui/PanelsRes.h"

namespace {

bool held(std::initializer_list<const char*> keys) {
    const bt::InputQueue& input = bt::Engine::current().input();
    for (const char* key : keys)
        if (input.keyHeld(key)) return true;
    return false;
}

} // namespace

const PanelRes* TouchPanel::Name() const { return &PanelsRes::TouchPanel; }

void TouchPanel::onOpen(const PanelArgs& list) { take(list); }

void TouchPanel::onReflesh(const PanelArgs& list) { take(list); }

// Expects the crowd first and the level second; with no level, Steer ignores all input. Opening or
// refreshing the panel also lifts a stop.
void TouchPanel::take(const PanelArgs& list) {
    blue = list.empty() ? bt::Ref<GroupView>() : bt::refCast<GroupView>(list.front());
    level = InterfaceRef<PlayedLevel>::cast(list.size() > 1 ? list[1].get() : nullptr);
    IsStop = false;
}

void TouchPanel::HitWall(int layer) {
    if (layer == Layers::LeftWall) IsHitLeftWall = true;
    else if (layer == Layers::RightWall) IsHitRightWall = true;
}

// Gives -1 when there is no crowd to count or the crowd carries its own label.
int TouchPanel::SteeredCountWithoutLabel() const {
    const GroupView* crowd = blue.get();
    if (!crowd || !crowd->controller || crowd->textCount) return -1;
    return std::max(crowd->controller->Data.count, 0);
}

void TouchPanel::Steer(float dx) {
    PlayedLevel* played = level.get();
    if (IsStop || !played || !played->IsStarted()) return;
    // A move away from a touched wall clears its flag, so that the crowd may later step back
    // towards it.
    if (dx > 0) IsHitLeftWall = false;
    if (dx < 0) IsHitRightWall = false;
    if (SteeringStep::towardsTouchedWall(dx, IsHitLeftWall, IsHitRightWall)) return;
    GroupView* crowd = blue.get();
    if (!crowd || !crowd->controller || crowd->controller->Data.IsFight) return;
    walls.use(played->LevelRoot());
    std::vector<bt::Vec3> at;
    at.reserve(crowd->manObjects.size());
    // Positions are taken anew on each step, skipping fighters that are already gone.
    for (const auto& o : crowd->manObjects)
        if (o) at.push_back(o->transform().position());
    const SideWalls::Room room = walls.roomBeside(at);
    crowd->Move(bt::Vec3(SteeringStep::withinWalls(dx * SteeringStep::MetresPerPixel, room.left, room.right), 0, 0));
}

void TouchPanel::onPointerDrag(const bt::PointerEvent& e) {
    const int screenWidth = bt::Engine::current().screenWidth();
    // A 10-pixel drag in a 1440-wide window is 10 x 720 / 1440 = 5 design pixels, or 0.05 m. A
    // width of 0 counts as 1 to avoid dividing by zero.
    Steer(e.delta.x * bt::kDesignCanvasWidth / static_cast<float>(screenWidth > 0 ? screenWidth : 1));
}

void TouchPanel::update() {
    Panel::update();
    const bool left = held({"Left", "A", "PadLeft"});
    const bool right = held({"Right", "D", "PadRight"});
    // Keys for both sides held together cancel out.
    if (left != right) Steer(left ? -kKeyDragPixelsPerFrame : kKeyDragPixelsPerFrame);
}
