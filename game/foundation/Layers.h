#pragma once
// The physics layers the game's rules test, one number each. Level and fighter templates give
// these layers to their objects; the fighters' contact rules, the track triggers, steering, the
// autoplay bot, the level checker and tools/make-levels (through `bluetide --print-rules`) all
// read them from here. Which layers meet is assets/project.json's matter (docs/physics.md).
#include <span>

namespace Layers {

inline constexpr int RedMan = 8;         // a red fighter template (the fighter becomes a RedMan)
inline constexpr int BlueMan = 9;        // a blue fighter
inline constexpr int RightWall = 10;     // right side-wall volume
inline constexpr int LeftWall = 11;      // left side-wall volume
inline constexpr int Boss = 12;          // the boss crowd's object and its fighter template
inline constexpr int IgnoredByBlue = 13; // blue fighters ignore it
inline constexpr int JumpPad = 14;
inline constexpr int FinishBody = 15;    // the body that sets off the end-of-track triggers
inline constexpr int Deadly = 16;        // kills a blue fighter
inline constexpr int Door = 17;          // blue fighters ignore it; the door moves what enters
inline constexpr int IgnoredByBoss = 19;
inline constexpr int Gate = 20;
inline constexpr int QueueCamera = 21;
inline constexpr int ReQueue = 22;
inline constexpr int FinishBall = 23;
inline constexpr int BossWeapon = 24;

struct Entry {
    int layer;
    const char* name;
    const char* meaning;
};

// Every layer above, in number order, named as `bluetide --print-rules` names them.
std::span<const Entry> table();

// Fighters, not track: blue, red and boss.
constexpr bool isFighter(int layer) { return layer == BlueMan || layer == RedMan || layer == Boss; }

} // namespace Layers
