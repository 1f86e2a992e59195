/*
 * Fills the engine's type registry with the level behaviours, tying text names to member pointers
 * so that code holding only a name can reach a field or call a method.
 */
#include "game/levels/LevelTypes.h"

#include "engine/core/Registry.h"
#include "game/crowds/GroupView.h"
#include "game/levels/Level.h"
#include "game/levels/LevelCurve.h"
#include "game/levels/LevelManager.h"
#include "game/levels/Sky.h"

void registerLevelTypes() {
    // The enum goes in before Level, whose levelType field uses it. Its numbers are written out by
    // hand, so they have to change together with the values of Level::LevelType.
    bt::registry().addEnum<Level::LevelType>({{"Bubble", 0}, {"BOSS", 1}});
    bt::registry()
        .add<Level, bt::Behaviour>("Level")
        .field("Blue", &Level::Blue)
        .field("Reds", &Level::Reds)
        .field("Boss", &Level::Boss)
        .field("IsStart", &Level::IsStart)
        .field("levelType", &Level::levelType)
        .field("IsOver", &Level::IsOver)
        .field("Music", &Level::Music)
        .op("Win", &Level::Win)
        .op("Lose", &Level::Lose);
    bt::registry()
        .add<LevelCurve, bt::Behaviour>("LevelCurve")
        .field("marginMin", &LevelCurve::marginMin)
        .field("marginMax", &LevelCurve::marginMax);
    // WinHandler and winHandler are separate entries, as are Failhandler and failHandler: the
    // names differ only in case, so the strings have to keep their exact spelling.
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
    bt::registry()
        .add<Sky, bt::Behaviour>("Sky")
        .field("top", &Sky::top)
        .field("bottom", &Sky::bottom)
        .field("fog", &Sky::fog);
}
