/*
 * Keeps one process-wide list of level events and the path of the level's template. Clearing
 * starts both afresh for a new level, recording appends to the list, and the outcome is worked out
 * from the list on each call rather than stored.
 */
#include "game/foundation/LevelTimeline.h"

#include <utility>

#include "engine/core/Clock.h"
#include "engine/scene/Engine.h"

namespace {

std::string& templatePath() {
    static std::string path;
    return path;
}

bt::Data& timeline() {
    static bt::Data events = bt::Data::array();
    return events;
}

} // namespace

void recordLevelEvent(const std::string& type, bt::Data details) {
    bt::Data e = bt::Data::object();
    // Frame 0 stands in when there is no engine to ask.
    e["frame"] = bt::Engine::exists() ? bt::Engine::current().clock().frameCount() : std::int64_t{0};
    e["event"] = type;
    if (!details.isNull()) e["details"] = std::move(details);
    timeline().push(std::move(e));
}

void clearLevelTimeline(const std::string& path) {
    timeline() = bt::Data::array();
    templatePath() = path;
}

const std::string& levelTemplatePath() { return templatePath(); }

bt::Data levelTimeline() { return timeline(); }

std::string levelOutcome() {
    // Events stand in the order recorded, so a win followed by a lose yields "win".
    for (const bt::Data& e : timeline().items()) {
        const bt::Data* event = e.find("event");
        const std::string type = event ? event->asString() : std::string();
        if (type == "win" || type == "lose") return type;
    }
    return "none";
}
