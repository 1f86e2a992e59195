#pragma once
// A headless engine with the navigation types registered, default navigation settings (not the
// project file's, so that the tests do not move when the game is tuned), and helpers to lay a
// floor and put agents and obstacles on it.
#include <functional>
#include <gtest/gtest.h>

#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/navigation/NavSurface.h"
#include "engine/navigation/NavWorld.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/EngineFixture.h"

namespace bt::test {

class NavFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerNavigationTypes();
        world = &engine->service<NavWorld>();
        world->setSettings(settings());
    }
    virtual NavSettings settings() const { return NavSettings{}; }

    // A flat floor `width` across (x, centred on x) and `length` long (z), from z = 0, at height y.
    NavSurface* floor(float width, float length, float y = 0, float x = 0, SceneObject* parent = nullptr) {
        SceneObject* o = scene().createObject("Floor", parent);
        o->transform().setLocalPosition({x, y, length * 0.5f});
        auto* s = o->addComponent<NavSurface>();
        s->setShape(NavSurfaceShape::Plane);
        s->setSize({width, 0, length});
        return s;
    }
    NavAgent* agent(const Vec3& at, float speed = 3.5f) {
        SceneObject* o = scene().createObject("Agent");
        o->transform().setPosition(at);
        auto* a = o->addComponent<NavAgent>();
        a->setSpeed(speed);
        return a;
    }
    // A standing box that carves at once.
    NavObstacle* carvingBox(const Vec3& at, const Vec3& size) {
        SceneObject* o = scene().createObject("Block");
        o->transform().setPosition(at);
        auto* b = o->addComponent<NavObstacle>();
        b->setShape(NavObstacleShape::Box);
        b->setSize(size);
        b->setTimeToStationary(0);
        b->setCarving(true);
        return b;
    }
    // Runs frames until `done` or `limit` frames; returns the frames run.
    int runUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            engine->runFrame();
        }
        return limit;
    }
    // Lets obstacles see that they stand (two steps), then runs until the mesh has every cut.
    void settleCarving(int limit = 600) {
        engine->runFrame();
        engine->runFrame();
        runUntil([&] { return world->carvingSettled(); }, limit);
    }
    static Vec3 at(const NavAgent* a) { return a->transform().position(); }
    // True when the mesh has a point within `distance` across of `p`.
    bool walkable(const Vec3& p, float distance = 0.05f) const { return world->nearestPoint(p, distance).has_value(); }

    NavWorld* world = nullptr;
};

} // namespace bt::test
