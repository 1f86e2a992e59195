// The nearest enemy a fighter homes in on: the kept positions must give what a walk over the
// crowd's list gives, however the crowd changed between two asks.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/fighters/NearestFighter.h"
#include "tests/support/EngineFixture.h"

namespace {

using bt::Ref;
using bt::SceneObject;
using bt::Vec3;
using List = std::vector<Ref<SceneObject>>;

// The walk over the list in order: the first of equally near fighters wins.
std::optional<Vec3> walk(const List& fighters, const Vec3& point, float within) {
    std::optional<Vec3> found;
    float best = within;
    for (const auto& o : fighters) {
        if (!o) continue;
        const Vec3 p = o->transform().position();
        const float d = glm::distance(p, point);
        if (d < best) {
            best = d;
            found = p;
        }
    }
    return found;
}

class NearestFighterTest : public bt::test::EngineFixture {
protected:
    SceneObject* fighter(const Vec3& at) {
        SceneObject* o = scene().createObject("Fighter", crowd);
        o->transform().setLocalPosition(at);
        return o;
    }
    void SetUp() override {
        EngineFixture::SetUp();
        crowd = scene().createObject("Crowd");
    }
    SceneObject* crowd = nullptr;
};

// Equally near fighters: the first in the list wins, whichever order the list has, and it stays
// so when the kept positions are asked again. Equally near means equal distances as glm gives
// them: the second pair's squared distances differ in their last bit, their roots do not.
TEST_F(NearestFighterTest, TheFirstOfEquallyNearFightersWins) {
    const struct {
        Vec3 a, b;
    } pairs[] = {{{-1, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 0.00035f, 0}}};
    for (const auto& pair : pairs) {
        const Vec3 va = -pair.a, vb = -pair.b;
        ASSERT_EQ(glm::distance(pair.a, Vec3(0)), glm::distance(pair.b, Vec3(0)));
        if (pair.b.y != 0) {
            ASSERT_NE(glm::dot(va, va), glm::dot(vb, vb));
        }
        SceneObject* a = fighter(pair.a);
        SceneObject* b = fighter(pair.b);
        for (const List& fighters : {List{a, b}, List{b, a}}) {
            NearestFighter nearest;
            for (int ask = 0; ask < 2; ++ask) {
                const auto got = nearest.find(fighters, {0, 0, 0}, 9999);
                ASSERT_TRUE(got);
                EXPECT_EQ(*got, fighters.front()->transform().position());
            }
        }
    }
}

TEST_F(NearestFighterTest, NoneNearerThanTheLimitAndAnEmptyListFindNothing) {
    NearestFighter nearest;
    EXPECT_FALSE(nearest.find({}, {0, 0, 0}, 9999));
    SceneObject* far = fighter({0, 0, 50});
    EXPECT_FALSE(nearest.find({far}, {0, 0, 0}, 50)); // exactly at the limit is not nearer
    EXPECT_TRUE(nearest.find({far}, {0, 0, 0}, 50.001f));
}

// A fighter that died and a newcomer made in its memory afterwards: the same object address, a
// transform in the same place of the transform store with the same version, and, once the dead
// fighter's last handle is gone, a handle with the same identity. The newcomer is read, not taken
// for the one kept. (Under the address sanitizer freed memory is not reused: there the newcomer
// is simply another object.)
TEST_F(NearestFighterTest, ANewcomerInADeadFightersMemoryIsReadAfresh) {
    for (const bool lastHandleGone : {false, true}) {
        SCOPED_TRACE(lastHandleGone ? "the dead fighter's last handle gone" : "its handle kept");
        SceneObject* dead = fighter({0, 0, 1});
        const bt::Transform* deadTransform = &dead->transform();
        List fighters{dead, fighter({0, 0, 5})};
        const void* deadIdentity = fighters[0].identity();
        NearestFighter nearest;
        ASSERT_EQ(*nearest.find(fighters, {0, 0, 0}, 9999), Vec3(0, 0, 1));
        scene().destroy(dead);
        frames(1);
        Ref<SceneObject> kept = fighters[0];
        if (lastHandleGone) {
            kept.reset();
            fighters[0].reset(); // its life block goes, and may be given to the newcomer
        }
        Ref<SceneObject> newcomer;
        for (int i = 0; i < 64; ++i) {
            newcomer = Ref<SceneObject>(fighter({0, 0, 9}));
            const bool sameMemory = newcomer.get() == dead && &newcomer->transform() == deadTransform;
            if (sameMemory && (!lastHandleGone || newcomer.identity() == deadIdentity)) break;
        }
        fighters[0] = newcomer;
        EXPECT_EQ(*nearest.find(fighters, {0, 0, 0}, 9999), Vec3(0, 0, 5));
        fighters.clear();
        scene().destroy(newcomer.get());
        frames(1);
    }
}

// Between asks the crowd changes the ways a battle changes it: fighters walk, the crowd moves,
// fighters die (their handles read null, later they leave the list), newcomers join, the list
// is reordered. Every ask must match the walk over the list, bit for bit.
TEST_F(NearestFighterTest, KeptPositionsFollowEveryChangeOfTheCrowd) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> coord(-20, 20);
    std::uniform_int_distribution<int> action(0, 7);
    List fighters;
    for (int i = 0; i < 40; ++i) fighters.emplace_back(fighter({coord(rng), 0, coord(rng)}));
    NearestFighter nearest;
    int moved = 0, died = 0, left = 0, joined = 0;
    for (int step = 0; step < 400; ++step) {
        auto pick = [&]() -> std::size_t {
            return std::uniform_int_distribution<std::size_t>(0, fighters.size() - 1)(rng);
        };
        switch (fighters.empty() ? 5 : action(rng)) {
        case 0:
        case 1:
            if (SceneObject* o = fighters[pick()].get()) {
                o->transform().setPosition({coord(rng), 0, coord(rng)});
                ++moved;
            }
            break;
        case 2: crowd->transform().setPosition({coord(rng) * 0.1f, 0, coord(rng) * 0.1f}); break;
        case 3:
            if (SceneObject* o = fighters[pick()].get()) {
                scene().destroy(o); // gone at the end of the frame, its handle still in the list
                ++died;
            }
            break;
        case 4:
            fighters.erase(fighters.begin() + static_cast<std::ptrdiff_t>(pick()));
            ++left;
            break;
        case 5:
            fighters.emplace_back(fighter({coord(rng), 0, coord(rng)}));
            ++joined;
            break;
        case 6: std::swap(fighters[pick()], fighters[pick()]); break;
        default: frames(1); break;
        }
        const Vec3 point(coord(rng), 0, coord(rng));
        const float within = step % 5 == 0 ? 8.0f : 9999.0f;
        const auto want = walk(fighters, point, within);
        const auto got = nearest.find(fighters, point, within);
        ASSERT_EQ(got.has_value(), want.has_value()) << "step " << step;
        if (want) {
            ASSERT_EQ(*got, *want) << "step " << step;
        }
    }
    // Every kind of change happened.
    EXPECT_GT(moved, 0);
    EXPECT_GT(died, 0);
    EXPECT_GT(left, 0);
    EXPECT_GT(joined, 0);
}

} // namespace
