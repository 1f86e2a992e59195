#pragma once
// The level around a crowd as the crowd needs it: the steering panel its count label and its
// fighters' labels go on, which crowd the player steers, and the camera's turn to the boss when the
// boss crowd starts fighting. The crowds stand below the level, so the level (Level) implements this
// and hands itself to each of its crowds at set-up (GroupView::stage).
namespace bt {
class SceneObject;
} // namespace bt
class FightScreen;
class GroupView;

class CrowdStage {
public:
    // The steering panel; null while it is not open.
    virtual FightScreen* SteeringScreen() const = 0;
    // True for the crowd the player steers.
    virtual bool IsSteered(const GroupView& crowd) const = 0;
    // The boss crowd on `boss` started fighting: the camera turns to it.
    virtual void FollowBoss(bt::SceneObject& boss) = 0;

protected:
    ~CrowdStage() = default;
};
