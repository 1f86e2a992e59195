#pragma once
// Designer data on a level's root, beside Level: where the level sits on the difficulty curve, as
// the band its autoplay margin must fall in. The game itself reads nothing of it; the level
// checker (`bluetide --check-levels`) plays the level with the bot and fails it when the margin
// is outside the band. The margin is, at a finish, the blue crowd that reaches the re-queue over
// the run's peak crowd (1: every fighter the run ever had arrives); at a boss, the boss's hit
// points over the blue crowd that reaches it (below 1 is a win by that share; near 1 is tight).
// The level's ending is the one Level.levelType declares. docs/levels.md has the whole rule.
#include "engine/scene/Behaviour.h"

class LevelCurve : public bt::Behaviour {
public:
    float marginMin = 0;
    float marginMax = 1;
};
