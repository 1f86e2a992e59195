/*
 * Pairs each layer number of the header with its name and a short description, in one constant
 * table handed out as a read-only view.
 */
#include "game/foundation/Layers.h"

namespace Layers {

namespace {
// An index here is not a layer number: index 0 is layer 8, and as 18 has no row, index 10 is layer
// 19. A new constant needs its own row, placed in number order.
constexpr Entry kTable[] = {
    {RedMan, "RedMan", "red fighter"},
    {BlueMan, "BlueMan", "blue fighter"},
    {RightWall, "RightWall", "right side-wall volume: stops steering to the right"},
    {LeftWall, "LeftWall", "left side-wall volume: stops steering to the left"},
    {Boss, "Boss", "the boss crowd's object and the boss fighter"},
    {IgnoredByBlue, "IgnoredByBlue", "ignored by blue fighters"},
    {JumpPad, "JumpPad", "jump pad: a blue fighter entering it jumps"},
    {FinishBody, "FinishBody", "the body that sets off the end-of-track triggers (the centre cube)"},
    {Deadly, "Deadly", "deadly obstacle for blue fighters"},
    {Door, "Door", "door: ignored by blue fighters, moves every body entering it"},
    {IgnoredByBoss, "IgnoredByBoss", "ignored by the boss"},
    {Gate, "Gate", "gate (AddMan)"},
    {QueueCamera, "QueueCamera", "the trigger that starts the camera's glide"},
    {ReQueue, "ReQueue", "the trigger that ends steering and lines the crowd up"},
    {FinishBall, "FinishBall", "finish ball (EndBall)"},
    {BossWeapon, "BossWeapon", "the boss's weapon"},
};
} // namespace

std::span<const Entry> table() { return kTable; }

} // namespace Layers
