#include "game/levels/LevelTypes.h"

#include "engine/core/Registry.h"
#include "game/levels/Level.h"
#include "game/levels/LevelManager.h"

void registerLevelTypes() {
    bt::registry().addEnum<Level::LevelType>({{"Bubble", 0}, {"BOSS", 1}});
    // Blue and Boss join the designer fields with the crowds that they refer to.
    bt::registry()
        .add<Level, bt::Behaviour>("Level")
        .field("Reds", &Level::Reds)
        .field("IsStart", &Level::IsStart)
        .field("levelType", &Level::levelType)
        .field("IsOver", &Level::IsOver);
    bt::registry()
        .add<LevelManager, bt::Behaviour>("LevelManager")
        .field("MaxLevel", &LevelManager::MaxLevel)
        .field("BaseRewardGold", &LevelManager::BaseRewardGold)
        .op("Create", &LevelManager::Create)
        .op("WinHandler", &LevelManager::WinHandler)
        .op("Failhandler", &LevelManager::Failhandler)
        .op("winHandler", &LevelManager::winHandler)
        .op("failHandler", &LevelManager::failHandler)
        .op("overHanlder", &LevelManager::overHanlder);
}
