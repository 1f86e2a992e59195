/*
 * Registers the crowd components and attaches limits to their fields, so that values outside them
 * are refused with a message. The ring slots and createCount are checked separately, each against
 * MaxCrowdFighters.
 */
#include "game/crowds/CrowdTypes.h"

#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "game/crowds/CrowdLimits.h"
#include "game/crowds/GroupPositionJson.h"
#include "game/crowds/GroupView.h"

namespace {

// Gives an empty text when the rings fit and the reason when they do not. Rings of 1000 and 1000
// pass at exactly 2000; 1000, -5 and 1200 count as 2200 and are refused. The sum is a long long so
// that large ring sizes cannot overflow it.
std::string slotsWithinLimit(const std::vector<int>& counts) {
    long long slots = 0;
    for (int n : counts) slots += n > 0 ? n : 0; // a ring of 0 or fewer slots makes none
    if (slots <= MaxCrowdFighters) return {};
    return "the rings hold " + std::to_string(slots) + " slots; a crowd has at most " + std::to_string(MaxCrowdFighters) +
           " fighters";
}

} // namespace

void registerCrowdTypes() {
    bt::registry()
        .add<GroupView, bt::Behaviour>("GroupView")
        .field("centerTemplate", &GroupView::centerTemplate)
        .field("config", &GroupView::config)
        .field("avatar", &GroupView::avatar)
        // A boss below 1 hit point could never be beaten (a hit takes it lower still).
        .field("HP", &GroupView::HP, bt::atLeast(1))
        .field("RadiusDis", &GroupView::RadiusDis)
        .field("baseRadius", &GroupView::baseRadius)
        .field("createCount", &GroupView::createCount, bt::inRange(0, MaxCrowdFighters))
        .field("offsetX", &GroupView::offsetX)
        .field("offsetZ", &GroupView::offsetZ)
        .field("counts", &GroupView::counts, slotsWithinLimit);
    bt::registry().add<GroupPositionJson, bt::Behaviour>("GroupPositionJson").field("path", &GroupPositionJson::path);
}
