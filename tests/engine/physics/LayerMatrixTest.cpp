/*
 * Checks that layer rules and gravity read from project settings reach the physics world. A test
 * can swap in another settings folder by stopping the engine the fixture started, changing its
 * options and starting it again, which also refreshes the `world` pointer. Results are read from
 * the layer matrix, from the engine's error log and from the trigger messages the recorders
 * collect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace bt::test {
namespace {

class LayerSettingsTest : public PhysicsTest {
protected:
    // Only edits the options, so it takes effect at the next SetUp; call it between TearDown and
    // SetUp.
    void useSettings(const std::string& folder) {
        options.resourceRoots = {std::string(BLUETIDE_TEST_FIXTURES_DIR) + "/physics/" + folder, BLUETIDE_ASSETS_DIR};
    }
};

TEST_F(LayerSettingsTest, IgnoredPairsDoNotMeetAndBadEntriesAreNamed) {
    TearDown();
    useSettings("matrix");
    SetUp();
    // All four spheres overlap: the widest gap between centres is 1, the radii add up to 2. Only
    // the matrix can keep a pair silent.
    SceneObject* red = sphere("Red", {0, 0, 0}, 1, true, 8);
    SceneObject* blue = sphere("Blue", {0.5f, 0, 0}, 1, true, 9);
    SceneObject* other = sphere("Blue2", {-0.5f, 0, 0}, 1, true, 9);
    SceneObject* wall = sphere("Wall", {0, 0.5f, 0}, 1, false, 10);
    for (SceneObject* o : {red, blue, other, wall}) record(o);
    frames(1);
    // 8-9 and 9-9 are ignored; the rest meet, the matrix working both ways round.
    EXPECT_EQ(heardBy("Red"), (std::vector<std::string>{"Red enter Wall"}));
    // `heardBy` matches the name plus a space, so lines from Blue2 are not counted here.
    EXPECT_EQ(heardBy("Blue"), (std::vector<std::string>{"Blue enter Wall"}));
    EXPECT_FALSE(world->layers().meet(9, 8));
    EXPECT_TRUE(world->layers().meet(8, 8));
    // The bad entries do not void the rest of the file: its gravity and good pairs still apply.
    EXPECT_EQ(world->gravity(), Vec3(0, -20, 0));
    EXPECT_TRUE(logged(log::Level::Error, "physics.ignoreLayerPairs[2]"));
    EXPECT_TRUE(logged(log::Level::Error, "physics.ignoreLayerPairs[3]"));
}

TEST_F(LayerSettingsTest, DamagedSettingsAreReportedAndEveryLayerMeets) {
    TearDown();
    useSettings("broken");
    SetUp();
    EXPECT_TRUE(logged(log::Level::Error, "project settings (project.json)"));
    EXPECT_TRUE(world->layers().meet(1, 2));
    sphere("A", {0, 0, 0}, 1, true, 1);
    // Only B records, hence a single line in the log.
    record(sphere("B", {0, 0, 0}, 1, false, 2));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"B enter A"}));
}

TEST_F(PhysicsTest, TheGameSettingsFollowTheLayerPlan) {
    // assets/project.json (docs/physics.md): among the game's layers only the contacts that have a
    // rule meet; crowds keep to themselves and static volumes never fire on each other.
    const std::vector<int> used{8, 9, 10, 11, 12, 14, 15, 16, 20, 21, 22, 23, 24};
    const std::set<std::pair<int, int>> meeting{{8, 9},  {9, 10}, {9, 11}, {9, 12},  {9, 14},  {9, 16},
                                                {9, 20}, {9, 21}, {9, 23}, {9, 24}, {15, 21}, {15, 22}};
    for (int a : used)
        for (int b : used) {
            // Pairs are stored smaller layer first, so (21, 15) is looked up as {15, 21}. No pair
            // repeats a layer, so a == b must not meet.
            const bool expected = meeting.count({std::min(a, b), std::max(a, b)}) > 0;
            EXPECT_EQ(world->layers().meet(a, b), expected) << "layers " << a << " and " << b;
        }
}

TEST_F(LayerSettingsTest, NumbersBeyondAFloatAreRefusedWithThePlace) {
    const struct {
        const char* folder;
        const char* error;
    } cases[] = {
        // 1e39 became an infinite gravity without a word.
        {"huge-gravity", "physics.gravity must be [x, y, z] of finite numbers"},
        {"overflow", "project settings (project.json): line 2, column 31: the number -1e999 is too large"},
    };
    // 1e39 fits a double but not a float; -1e999 fits neither, so it fails earlier, while parsing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        TearDown();
        useSettings(c.folder);
        SetUp();
        EXPECT_TRUE(logged(log::Level::Error, c.error));
        EXPECT_EQ(world->gravity(), Vec3(0, -9.81f, 0));
    }
}

} // namespace
} // namespace bt::test
