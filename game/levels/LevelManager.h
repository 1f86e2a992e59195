#pragma once
// Which level is played, built from its template under this object; records wins in the stored
// settings, reports outcomes to analytics and opens the result panel 2 seconds later.
//
// "level" is the zero-based index of the template to build next ("levels/Level" + index + 1);
// it wraps to 0 at MaxLevel, inside Create only. "realLevel" counts every level won.
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"

class Level;

class LevelManager : public bt::Behaviour {
public:
    static inline bt::Ref<LevelManager> Instance;

    bt::Ref<::Level> Level; // the level being played; set by Create only
    int MaxLevel = 3;
    int BaseRewardGold = 100;

    // Removes the current level and builds the one under the stored index, then opens the level
    // progress panel and the game panel. A missing template throws the loader's error after the
    // old level is gone; nothing new is built and no panel opens.
    void Create();
    void WinHandler();
    void Failhandler();
    // The music of the level being played ("BGM" without one): what plays again after a result
    // panel's jingle.
    static std::string LevelMusic();

    void start() override;

private:
    friend void registerLevelTypes();
    // Run by name, 2 seconds after a win or a loss.
    void winHandler();
    void failHandler();
    void overHanlder();
};
