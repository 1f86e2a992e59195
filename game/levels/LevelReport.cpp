/*
 * Builds the run report's "level" section from the live level and the recorded timeline. Starting
 * from the level manager's instance, it takes the level's flags and then describes the blue, red
 * and boss crowds in that order. Without a manager or a level the flags are false and the crowd
 * list is empty, while the template path and events still come from the timeline's own storage.
 */
#include "game/levels/LevelReport.h"

#include "engine/core/Data.h"
#include "engine/core/Report.h"
#include "game/crowds/GroupController.h"
#include "game/crowds/GroupView.h"
#include "game/foundation/LevelTimeline.h"
#include "game/levels/Level.h"
#include "game/levels/LevelManager.h"

namespace {

bt::Data crowd(GroupView& view, const char* kind) {
    bt::Data d = bt::Data::object();
    d["path"] = view.object().path();
    d["kind"] = kind;
    const GroupController* c = view.controller.get();
    // The controller's own tally, a separate figure from the size of the fighter list below; 0
    // without a controller.
    d["count"] = c ? c->Data.count : 0;
    d["slots"] = c ? c->Data.positions.size() : std::size_t{0};
    d["fight"] = c && c->Data.IsFight;
    d["over"] = c && c->Data.IsOver;
    d["fighters"] = view.mans.size();
    return d;
}

// Read when the report is written.
bt::Data level() {
    bt::Data d = bt::Data::object();
    d["template"] = levelTemplatePath();
    LevelManager* manager = LevelManager::Instance.get();
    Level* lv = manager ? manager->Level.get() : nullptr;
    const bt::Data events = levelTimeline();
    d["IsStart"] = lv && lv->IsStart;
    d["IsOver"] = lv && lv->IsOver;
    d["outcome"] = levelOutcome();
    bt::Data crowds = bt::Data::array();
    if (lv) {
        if (lv->Blue) crowds.push(crowd(*lv->Blue, "blue"));
        // Red crowds inactive at this moment do not appear.
        for (GroupView* red : lv->RedCrowds()) crowds.push(crowd(*red, "red"));
        if (lv->Boss) crowds.push(crowd(*lv->Boss, "boss"));
    }
    d["crowds"] = std::move(crowds);
    d["timeline"] = events;
    return d;
}

} // namespace

void addLevelReport() { bt::report::addSection("level", level); }
