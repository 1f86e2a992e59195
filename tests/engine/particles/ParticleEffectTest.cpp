// One-shot particle effects: bursts that end, restart, move in world space and fill their cone.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/particles/ParticleEffect.h"
#include "engine/particles/ParticleService.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

class ParticleEffects : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerParticleTypes();
    }
    ParticleEffect* make(const char* path, const Vec3& at = Vec3(0)) {
        SceneObject* o = instantiate(path);
        o->transform().setPosition(at);
        auto* e = o->getComponent<ParticleEffect>();
        EXPECT_TRUE(e);
        return e;
    }
};

TEST_F(ParticleEffects, BurstEndsOnceItsLastParticleDiesAndPlayStartsItOver) {
    ParticleEffect* e = make("particles/Burst", {1, 0, 2});
    EXPECT_FALSE(e->isPlaying()); // playOnAwake is off in this template
    frames(5);
    EXPECT_TRUE(e->particles().empty());

    e->play();
    EXPECT_TRUE(e->isPlaying()); // at once: a pool must not hand it out twice in one frame
    frames(1);
    ASSERT_EQ(e->particles().size(), 12u);
    for (const Particle& p : e->particles()) EXPECT_EQ(p.position, Vec3(1, 0, 2));
    // 0.5 s of life: the particles emitted in that frame die 30 frames later.
    frames(29);
    EXPECT_TRUE(e->isPlaying());
    EXPECT_EQ(e->particles().size(), 12u);
    frames(1);
    EXPECT_FALSE(e->isPlaying());
    EXPECT_TRUE(e->particles().empty());

    // Reused: moved, then played again.
    e->object().transform().setPosition({-3, 1, 0});
    e->play();
    frames(1);
    ASSERT_EQ(e->particles().size(), 12u);
    EXPECT_EQ(e->particles()[0].position, Vec3(-3, 1, 0));

    // Played again mid-burst: the old particles go, a fresh burst lives its full time.
    frames(20);
    e->play();
    frames(1);
    EXPECT_EQ(e->particles().size(), 12u);
    for (const Particle& p : e->particles()) EXPECT_EQ(p.age, 0.0f);
    frames(29);
    EXPECT_TRUE(e->isPlaying());
    frames(1);
    EXPECT_FALSE(e->isPlaying());
}

TEST_F(ParticleEffects, ParticlesFlyInWorldSpaceFallAndChangeOverTheirLife) {
    ParticleEffect* e = make("particles/Fountain"); // plays on awake
    EXPECT_TRUE(e->isPlaying());
    frames(1);
    ASSERT_EQ(e->particles().size(), 5u);
    e->object().transform().setPosition({50, 50, 50}); // the burst stays where it started
    frames(30);
    for (const Particle& p : e->particles()) {
        EXPECT_NEAR(p.age, 0.5f, 1e-4f);
        EXPECT_NEAR(p.size, 0.5f, 1e-4f);
        EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
        EXPECT_NEAR(p.color.r, 0.5f, 1e-4f);
        EXPECT_EQ(p.position.x, 0.0f);
        EXPECT_EQ(p.position.z, 0.0f);
        EXPECT_NEAR(p.position.y, 5 * 0.5f - 0.5f * 10 * 0.25f, 0.05f); // thrown up at 5 m/s under 10 m/s²
        EXPECT_NEAR(p.velocity.y, 0.0f, 1e-3f);                          // at the top
    }
}

TEST_F(ParticleEffects, EveryParticleLeavesWithinTheConeAroundTheObjectsDirection) {
    ParticleEffect* e = make("particles/Burst");
    e->burstCount = 400;
    e->gravity = 0;
    e->direction = {0, 0, 1};
    e->object().transform().setEulerAngles({0, 90, 0}); // local forward now points along world +x
    e->play();
    frames(1);
    const Vec3 axis{1, 0, 0};
    float widest = 0;
    for (const Particle& p : e->particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 4.0f, 1e-3f);
        const float angle = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(p.velocity), axis), -1.0f, 1.0f)));
        EXPECT_LE(angle, 40.0f + 1e-2f);
        widest = std::max(widest, angle);
    }
    EXPECT_GT(widest, 35.0f); // the cone is filled, not a line
}

TEST_F(ParticleEffects, DisablingClearsTheEffectAndTheServiceListsOnlyLiveOnes) {
    ParticleEffect* a = make("particles/Burst");
    ParticleEffect* b = make("particles/Burst");
    ParticleEffect* c = make("particles/Fountain");
    a->play();
    b->play();
    frames(1);
    auto live = [this] {
        std::vector<const ParticleEffect*> out;
        engine->service<ParticleService>().forEachLiveEffect([&](const ParticleEffect& e) { out.push_back(&e); });
        return out;
    };
    EXPECT_EQ(live(), (std::vector<const ParticleEffect*>{a, b, c}));
    EXPECT_EQ(engine->service<ParticleService>().liveParticleCount(), 12u + 12u + 5u);

    b->object().setActive(false);
    EXPECT_FALSE(b->isPlaying());
    EXPECT_TRUE(b->particles().empty());
    scene().destroy(&c->object());
    frames(1);
    EXPECT_EQ(live(), (std::vector<const ParticleEffect*>{a}));
}

TEST_F(ParticleEffects, NegativeBurstCountIsAnErrorAndEmitsNothing) {
    ParticleEffect* e = make("particles/NegativeBurst"); // plays on awake
    frames(1);
    EXPECT_TRUE(logged(log::Level::Error, "ParticleEffect on Spark: burstCount -3 is below 0"));
    EXPECT_TRUE(e->particles().empty());
    EXPECT_FALSE(e->isPlaying());
}

} // namespace
} // namespace bt
