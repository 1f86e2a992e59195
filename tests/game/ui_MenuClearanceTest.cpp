// Before the start tap the game panel keeps clear of the road the player must read: its level
// badge, hint and buttons stand over neither the first pair of gates nor the crowd, on every
// shipped level of the first block (the real scene, panels and levels).
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/camera/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"
#include "game/crowds/GroupView.h"
#include "game/foundation/SimpleStorage.h"
#include "game/foundation/StorageKey.h"
#include "game/levels/Level.h"
#include "game/levels/LevelManager.h"
#include "game/track/AddMan.h"
#include "tests/game/foundation_GameFixture.h"

namespace {

// The screen rectangle around world points, as seen by the main camera.
struct Bounds {
    bt::Vec2 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    bt::Vec2 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    void add(const bt::Vec3& world) {
        bt::Vec3 s;
        if (!bt::Camera::mainCamera()->worldToScreenPoint(world, s)) return;
        min = glm::min(min, bt::Vec2(s.x, s.y));
        max = glm::max(max, bt::Vec2(s.x, s.y));
    }
    void add(const bt::Rect& r) {
        min = glm::min(min, r.min);
        max = glm::max(max, r.max());
    }
    bool overlaps(const bt::Rect& r) const {
        return r.min.x < max.x && min.x < r.max().x && r.min.y < max.y && min.y < r.max().y;
    }
};

class MenuClearance : public game::test::GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(MenuClearance, TheBadgeHintAndButtonsStandOverNeitherTheFirstGatesNorTheCrowd) {
    storage::SimpleStorage::save(StorageKey::Level, GetParam() - 1);
    bt::instantiate("scene/Main");
    frames(150); // the crowd is set up and the buttons are back
    ASSERT_TRUE(LevelManager::Instance && LevelManager::Instance->Level);
    const Level& level = *LevelManager::Instance->Level;
    ASSERT_FALSE(level.IsStart);

    Bounds crowd;
    for (const auto& fighter : level.Blue->manObjects) {
        const bt::Vec3 p = fighter->transform().position();
        crowd.add(p);
        crowd.add(p + bt::Vec3(0, 1.0f, 0)); // the head
    }
    if (level.Blue->textCount) crowd.add(bt::rectTransformOf(*level.Blue->textCount).screenRect());

    // The first pair: the two gates nearest the start.
    auto gates = level.object().getComponentsInChildren<AddMan>();
    ASSERT_GE(gates.size(), 2u);
    std::sort(gates.begin(), gates.end(), [](AddMan* a, AddMan* b) {
        return a->object().transform().position().z < b->object().transform().position().z;
    });
    Bounds firstGates;
    for (AddMan* gate : {gates[0], gates[1]}) {
        const auto* box = gate->object().getComponent<bt::BoxCollider>();
        ASSERT_TRUE(box);
        const bt::Vec3 half = box->size() * 0.5f;
        for (int corner = 0; corner < 8; ++corner) {
            const bt::Vec3 local(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y, corner & 4 ? half.z : -half.z);
            firstGates.add(gate->object().transform().position() + box->center() + local);
        }
    }

    for (const char* path : {"Main/UI/Game/LevelBadge", "Main/UI/Game/Guide", "Main/UI/Game/Start", "Main/UI/Game/Buttons",
                             "Main/UI/Game/Restart"}) {
        bt::SceneObject* control = scene().find(path);
        ASSERT_TRUE(control && control->activeInHierarchy()) << path;
        const bt::Rect r = bt::rectTransformOf(*control).screenRect();
        EXPECT_FALSE(crowd.overlaps(r)) << path << " stands over the crowd, level " << GetParam();
        EXPECT_FALSE(firstGates.overlaps(r)) << path << " stands over the first gates, level " << GetParam();
    }
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, MenuClearance, ::testing::Values(1, 2, 3, 4, 5));

} // namespace
