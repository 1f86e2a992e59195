#pragma once
// A headless engine with the physics types registered, and helpers that build colliders and
// record what the physics step tells the behaviours.
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/EngineFixture.h"

namespace bt::test {

// Writes "Self enter Other" (stay, exit) lines into a log shared by every recorder of a test,
// with the frame, and runs an optional hook on each message.
class Recorder : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    std::vector<std::int64_t>* frames = nullptr;
    std::function<void(const char* what, Collider& other)> hook;

    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }

private:
    void note(const char* what, Collider& other) {
        if (log) log->push_back(object().name() + " " + what + " " + other.object().name());
        if (frames) frames->push_back(bt::time::frameCount());
        if (hook) hook(what, other);
    }
};

class PhysicsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerPhysicsTypes();
        world = &engine->service<PhysicsWorld>();
    }

    Recorder* record(SceneObject* o) {
        auto* r = o->addComponent<Recorder>();
        r->log = &log;
        return r;
    }
    SceneObject* sphere(const std::string& name, const Vec3& at, float radius, bool trigger, int layer = 0,
                        SceneObject* parent = nullptr) {
        SceneObject* o = scene().createObject(name, parent);
        o->setLayer(layer);
        o->transform().setPosition(at);
        auto* c = o->addComponent<SphereCollider>();
        c->setRadius(radius);
        c->setTrigger(trigger);
        return o;
    }
    SceneObject* box(const std::string& name, const Vec3& at, const Vec3& size, bool trigger, int layer = 0) {
        SceneObject* o = scene().createObject(name);
        o->setLayer(layer);
        o->transform().setPosition(at);
        auto* c = o->addComponent<BoxCollider>();
        c->setSize(size);
        c->setTrigger(trigger);
        return o;
    }
    // Lines of the log that start with `self`.
    std::vector<std::string> heardBy(const std::string& self) const {
        std::vector<std::string> out;
        for (const auto& line : log)
            if (line.rfind(self + " ", 0) == 0) out.push_back(line);
        return out;
    }

    PhysicsWorld* world = nullptr;
    std::vector<std::string> log;
};

} // namespace bt::test
