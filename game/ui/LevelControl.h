#pragma once
// The level progression as the panels need it: the panels build the next level or the same one
// again, pay the win's reward, play the level's music after a jingle and start the level being
// played. The panels stand below the levels, so the level progression (LevelManager, levels/)
// implements this and hands itself over when it starts (LevelControl::Current).
#include <string>

#include "game/common/InterfaceRef.h"

class PlayedLevel;

class LevelControl {
public:
    // The level progression of this run; null before it starts or once it is gone.
    static inline InterfaceRef<LevelControl> Current;
    // Current, or an error naming `who` and what it needed the level progression for.
    static LevelControl& Required(const char* who, const char* what);

    // LevelManager::Create: the level under the stored index, built anew.
    virtual void Create() = 0;
    // LevelManager.BaseRewardGold and the payout of it (LevelManager::RewardGold).
    virtual int BaseReward() const = 0;
    virtual int RewardGold() const = 0;
    // The level being played; null before the first is built.
    virtual InterfaceRef<PlayedLevel> Played() const = 0;

    // The music of the level being played, "BGM" without one: what plays again after a result
    // panel's jingle.
    static std::string LevelMusic();
    // The number the player sees for the level being played: levels won ("realLevel") + 1,
    // stopping at the largest int like the count itself.
    static int LevelNumber();

protected:
    ~LevelControl() = default;
};
