#pragma once
// The level being played as the panels and the track need it: whether the start tap has begun it
// and whether it has ended, the start tap itself, the crowd the player steers and the root the
// level's objects stand under. The level (Level, levels/) is the one kind; the panels reach it
// through the level progression (LevelControl::Played), the track's objects find it above them
// or are handed it at the level's set-up.
#include <string>

namespace bt {
class SceneObject;
} // namespace bt
class GroupView;

class PlayedLevel {
public:
    // Level.IsStart: the start tap has begun the run.
    virtual bool IsStarted() const = 0;
    // The start tap: sets Level.IsStart.
    virtual void Begin() = 0;
    // Level.IsOver: the outcome is decided.
    virtual bool IsEnded() const = 0;
    // Level.Blue, the player's crowd; null in a level without one.
    virtual GroupView* SteeredCrowd() const = 0;
    // The root object of the level template.
    virtual bt::SceneObject& LevelRoot() = 0;
    // Level.Music, the music the level plays.
    virtual const std::string& BackgroundMusic() const = 0;

protected:
    ~PlayedLevel() = default;
};
