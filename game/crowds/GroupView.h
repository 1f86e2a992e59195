#pragma once
// One crowd (blue, red or boss) on a scene object of the level template: its formation, its
// fighters, the centre marker and count label that float above it, the march and steering of
// all its fighters, and its end pose.
//
// The fighter lists never hold a fighter that is gone: a death takes it out (RemoveMan), and
// fighters destroyed another way are dropped the next time the centre is asked for.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldReader.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/core/TextAsset.h"
#include "engine/scene/SceneObject.h"
#include "game/common/InterfaceRef.h"
#include "game/crowds/CrowdStage.h"
#include "game/fighters/ManGroup.h"

class GroupController;
class ManView;

class GroupView : public ManGroup {
public:
    bt::TemplateRef centerTemplate;          // the centre marker; its root carries Count
    bt::Ref<bt::SceneObject> center;         // made by CreateFont
    bt::Ref<bt::SceneObject> textCount;      // the count label on the steering panel
    std::shared_ptr<GroupController> controller;
    std::vector<bt::Ref<ManView>> mans;      // living fighters, in creation order
    std::vector<bt::Ref<bt::SceneObject>> manObjects; // their objects, parallel to mans
    bt::AssetRef<bt::TextAsset> config;      // formation file; rings when absent
    bt::TemplateRef avatar;                  // fighter template
    int HP = 1;
    float RadiusDis = 5;
    float baseRadius = 0.1f;
    int createCount = 10;
    float offsetX = 0.1f;
    float offsetZ = 0.1f;
    std::vector<int> counts{4, 8, 16, 20};
    // The level this crowd plays in, handed over at the level's set-up; null before.
    InterfaceRef<CrowdStage> stage;

    // Sets the crowd up: slots, then (1000 ms later) the first createCount fighters.
    bt::Task<> Init();
    void Create();
    void CreateFont();
    void updateTextCount();
    // Mean world position of the fighters; NaN in every component with none.
    bt::Vec3 GetCenter() override;
    void Move();
    void Move(const bt::Vec3& offset);
    void Decrease() override;
    void BubbleDecrease() override;
    void RemoveMan(ManView* man);
    void DestoryCenter();
    void SetEnbled();
    void WinHandler();
    void ReQueue();

    const std::vector<bt::Ref<bt::SceneObject>>& fighterObjects() const override { return manObjects; }
    FightScreen* fightScreen() const override;

    bool isSetUp() const { return IsStart; }
    void update() override;

private:
    void buildRings();
    void buildFromFile();
    void addSlot(int id, const bt::Vec3& p);
    void dropGone();

    bool IsStart = false;
    bool countShown_ = false; // the count label has had its first number
};
