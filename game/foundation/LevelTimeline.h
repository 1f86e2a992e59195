#pragma once
// What happened in the level being played, with the frame of each event, for the run report's
// "level" section: the start tap, gates, fights, boss hits, crowds ending, jumps, the outcome.
#include <string>

#include "engine/core/Data.h"

// Appends an event to the current level's timeline.
void recordLevelEvent(const std::string& type, bt::Data details = {});
// Forgets the timeline: the level from template `path` is being built.
void clearLevelTimeline(const std::string& path);
// The template of the level being played ("" before the first).
const std::string& levelTemplatePath();
// The timeline as a list of {"frame", "event", "details"?}.
bt::Data levelTimeline();
// The level's outcome so far: "win" or "lose", whichever came first, or "none".
std::string levelOutcome();
