#pragma once
// Which level is played, built from its template under this object; records wins in the stored
// settings, reports outcomes to analytics and opens the result panel 2 seconds later.
//
// "level" is the zero-based index of the template to build next ("levels/Level" + index + 1);
// it wraps to 0 at MaxLevel, inside Create only (as does a stored index below 0 or beyond the
// templates, with a warning). "realLevel" counts every level won, up to its largest value.
// "pendingGold" is the reward a won level owes until the win panel pays it: stored with the
// level advance, paid at the next start when the game closed before the player chose.
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "game/ui/LevelControl.h"

class Level;

class LevelManager : public bt::Behaviour, public LevelControl {
public:
    static inline bt::Ref<LevelManager> Instance;

    bt::Ref<::Level> Level; // the level being played; set by Create only
    int MaxLevel = 3;
    int BaseRewardGold = 100;

    // Removes the current level and builds the one under the stored index, then opens the level
    // progress panel and the game panel. A missing template throws the loader's error after the
    // old level is gone; nothing new is built and no panel opens.
    void Create() override;
    void WinHandler();
    void Failhandler();
    // The win panel's payout of the base reward: BaseRewardGold in whole coins (div 20, x 20).
    int RewardGold() const override;
    // What the panels need of the level progression (LevelControl, handed over at start()).
    int BaseReward() const override { return BaseRewardGold; }
    InterfaceRef<PlayedLevel> Played() const override;
    // Pays a reward left owed by a game closed on the win panel, once (start() calls it).
    void PayPendingReward();

    void start() override;

private:
    friend void registerLevelTypes();
    // Run by name, 2 seconds after a win or a loss.
    void winHandler();
    void failHandler();
    void overHanlder();
};
