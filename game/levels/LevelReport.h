#pragma once

// Adds the "level" section to the run report: the level being played, its crowds and timeline.
void addLevelReport();
