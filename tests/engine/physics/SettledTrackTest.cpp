// A track that stands still is settled and left out of most steps: whatever changes on it must
// still be seen in the step it happens, as if every collider were placed every step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Narrowphase.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace bt::test {
namespace {

// Every pair that should be touching now, worked out from scratch.
std::vector<std::string> expectedPairs(const std::vector<Collider*>& all, const LayerMatrix& layers) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const Collider& a = *all[i];
            const Collider& b = *all[j];
            const bool takePart = a.enabled() && b.enabled() && a.object().activeInHierarchy() &&
                                  b.object().activeInHierarchy();
            if (takePart && (a.isTrigger() || b.isTrigger()) && layers.meet(a.object().layer(), b.object().layer()) &&
                shapesOverlap(a.worldShape(), b.worldShape()))
                out.push_back(a.object().name() + "-" + b.object().name());
        }
    return out;
}

std::vector<std::string> touchingPairs(const std::vector<Collider*>& all, const PhysicsWorld& world) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (world.touching(*all[i], *all[j])) out.push_back(all[i]->object().name() + "-" + all[j]->object().name());
    return out;
}

TEST_F(PhysicsTest, ChangesToASettledTrackAreSeenInTheStepTheyHappen) {
    // A row of trigger spheres along z under one parent, and a crowd of six bodies walking over it.
    SceneObject* track = scene().createObject("Track");
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 30; ++i)
        balls.push_back(sphere("ball" + std::to_string(i), {0, 0, 2.0f * static_cast<float>(i)}, 0.5f, true, 2, track));
    std::vector<SceneObject*> crowd;
    for (int k = 0; k < 6; ++k)
        crowd.push_back(sphere("man" + std::to_string(k), {-1 + 0.4f * static_cast<float>(k), 0, -5}, 0.3f, false, 1));
    world->layers().setMeet(3, 1, false);
    std::vector<Collider*> all;
    for (SceneObject* o : balls) all.push_back(o->getComponent<Collider>());
    for (SceneObject* o : crowd) all.push_back(o->getComponent<Collider>());

    // The crowd is over ball i from about step 100 + 40 i for 30 steps; each change comes then.
    Collider* destroyed = balls[7]->getComponent<Collider>();
    auto ball = [&](int i) { return balls[static_cast<std::size_t>(i)]; };
    auto radius = [&](int i, float r) { ball(i)->getComponent<SphereCollider>()->setRadius(r); };
    const std::vector<std::pair<int, std::function<void()>>> changes = {
        {180, [&] { ball(2)->setLayer(3); }}, // a layer that does not meet the crowd
        {190, [&] { ball(2)->setLayer(2); }},
        {220, [&] { ball(3)->getComponent<Collider>()->setTrigger(false); }},
        {260, [&] { ball(4)->getComponent<Collider>()->setCenter({3, 0, 0}); }},
        {300, [&] { radius(5, 2.0f); }},
        {340, [&] { ball(6)->getComponent<Collider>()->setEnabled(false); }},
        {350, [&] { ball(6)->getComponent<Collider>()->setEnabled(true); }},
        {380, [&] { scene().destroy(ball(7)); }},
        {460, [&] { ball(9)->transform().setPosition({5, 0, 18}); }},
        {500, [&] { world->layers().setMeet(2, 1, false); }},
        {510, [&] { world->layers().setMeet(2, 1, true); }},
        {530, [&] { ball(20)->transform().setPosition(crowd[2]->transform().position()); }},
        {540, [&] { track->transform().setPosition({5, 0, 0}); }},
        {545, [&] { track->transform().setPosition({0, 0, 0}); }},
        {570, [&] { ball(12)->setActive(false); }},
        {580, [&] { ball(12)->setActive(true); }},
    };
    std::size_t next = 0;
    for (int step = 0; step < 620; ++step) {
        for (SceneObject* o : crowd) o->transform().setPosition(o->transform().position() + Vec3(0, 0, 0.05f));
        if (step >= 400 && step < 440) ball(8)->transform().setPosition({0, 0, 16}); // where it stands
        for (; next < changes.size() && changes[next].first == step; ++next) changes[next].second();
        frames(1);
        if (step == 380) std::erase(all, destroyed); // gone at the end of the frame
        if (step == 170) {
            ASSERT_GE(world->broadphase().settledCount(), 25u) << "the track is settled";
        }
        ASSERT_EQ(touchingPairs(all, *world), expectedPairs(all, world->layers())) << "step " << step;
    }
}

} // namespace
} // namespace bt::test
