#pragma once
// The crowd's non-visual half: owns its data and slots, commands every fighter at once, grows
// the crowd when a gate adds fighters, counts deaths and announces the crowd's end.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "game/crowds/GroupModel.h"

class ManGroup;
class ManView;

class GroupController : public std::enable_shared_from_this<GroupController> {
public:
    using FightEndDelegate = bt::Event<>;

    GroupModel Data;
    FightEndDelegate FightEndEvent; // once, 100 ms after the count reached 0 in battle
    FightEndDelegate WinEndEvent;   // once, 100 ms after the last fighter left at the finish
    bt::Ref<GroupView> groupView;

    GroupController(std::string id, int layer);

    // Fills slots 0 .. count-1 when the crowd is set up.
    std::vector<ManView*> Create(int count);
    // Adds up to `count` fighters into free slots at the crowd's centre; what does not fit is
    // dropped. A crowd that has ended or has nobody left has no centre and takes nobody.
    std::vector<ManView*> AddMan(int count);
    void Decrease();
    void BubbleDecrease();
    // Puts the crowd into fight mode against `c`, unless it fights already.
    void FightCommond(ManGroup* c);
    // An enemy crowd has been wiped out: the fighters regroup and fight mode ends 500 ms later.
    void FightEndHandler();
    void MoveCamera();
    // Moves the living fighters into the lowest-numbered slots.
    void ReQueue();

    // Registers a new fighter with this crowd's controller and view (events).
    void enlist(ManView& man);

private:
    // True when this call ended the crowd.
    bool countDown();
    bt::Task<> FireEnd();
    bt::Task<> WinEnd();
    bt::Task<> leaveFight();
};
