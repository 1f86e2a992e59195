/*
 * Checks how renderers in a scene become draw batches, without drawing a pixel. Objects made by
 * add() enter the buckets of RenderScene::current(); build() hands those buckets, the fixture's
 * view and its shadow settings to the queue, and the tests read the result. A batch is one mesh
 * and material with a range, first and count, into the instance array that opaque, transparent and
 * shadow batches share. Changes to renderers or settings show only after the next build().
 */
#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

class RenderQueueTest : public test::EngineFixture {
protected:
    // The base class must set up the engine first, and the render types must be registered before
    // any test adds a MeshRenderer.
    void SetUp() override {
        EngineFixture::SetUp();
        registerRenderTypes();
        // From (0, 0, -10) along +z.
        view.eye = {0, 0, -10};
        view.forward = {0, 0, 1};
        // The matrix is made from the same eye and forward that the view carries as fields, so
        // that culling by the matrices and sorting or detail by distance agree on where the camera
        // is.
        view.view = glm::lookAtLH(view.eye, view.eye + view.forward, Vec3(0, 1, 0));
        view.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.3f, 1000.0f);
    }

    // Makes a new object on every call. Tests tell batches apart by the material's address, so two
    // renderers meant to share a batch must be given the same pointer, not two materials of equal
    // colour.
    static std::shared_ptr<Material> material(const Color& c, bool transparent = false) {
        auto m = std::make_shared<Material>();
        m->color = c;
        m->transparent = transparent;
        return m;
    }

    // The position is local: under a parent it is an offset from that parent. The scene owns the
    // object, so the returned reference is good only until the object is destroyed.
    MeshRenderer& add(const char* mesh, std::shared_ptr<Material> m, const Vec3& at, SceneObject* parent = nullptr) {
        SceneObject* o = scene().createObject(mesh, parent);
        o->transform().setLocalPosition(at);
        auto* r = o->addComponent<MeshRenderer>();
        r->setMesh(mesh);
        r->setMaterial(std::move(m));
        return *r;
    }

    // Rebuilds the one queue from the buckets as they are now. The reference is to that member, so
    // one kept from an earlier call shows the newest build.
    const RenderQueue& build() {
        queue.build(RenderScene::current().buckets(), view, shadows);
        return queue;
    }

    RenderView view;
    ShadowSettings shadows;
    RenderQueue queue;
};

// The parts use three materials but make four pairs of mesh and material, because the capsule and
// the cube share blue. That is why four batches are expected, however many fighters there are.
TEST_F(RenderQueueTest, ACrowdOfFourPartFightersIsFourBatches) {
    const auto blue = material({0.2f, 0.4f, 1});
    const auto skin = material({1, 0.8f, 0.6f});
    const auto steel = material({0.6f, 0.6f, 0.7f});
    for (int i = 0; i < 2000; ++i) {
        SceneObject* fighter = scene().createObject("Fighter");
        fighter->transform().setPosition({static_cast<float>(i % 50) * 0.4f - 10, 0, static_cast<float>(i / 50) * 0.4f + 5});
        MeshRenderer& body = add("Capsule", blue, {0, 1, 0}, fighter);
        if (i % 2) body.setColor({1, 0, 0}); // the other crowd's tint: still the same batch
        add("Sphere", skin, {0, 2.2f, 0}, fighter);
        add("Cube", blue, {0.4f, 1, 0}, fighter);
        add("Cylinder", steel, {-0.4f, 1, 0}, fighter);
    }
    const RenderQueue& q = build();
    // The front row is 15 from the eye, where the view ends at x = 8.66, while the crowd reaches
    // out to x = -10. Some parts may be culled, so the sum is checked and not the visible count.
    EXPECT_EQ(q.visibleCount() + q.culledCount(), 8000u);
    ASSERT_EQ(q.opaque().size(), 4u);
    EXPECT_TRUE(q.transparent().empty());
    std::size_t total = 0;
    for (const DrawBatch& b : q.opaque()) {
        total += b.count;
        for (std::uint32_t i = 0; i < b.count; ++i) {
            const InstanceData& inst = q.instances()[b.first + i];
            // Every instance in a batch is of that batch's material, with its own colour.
            if (b.mesh->name == "Capsule") {
                const Color c = inst.colorValue();
                // Instance colours are stored packed, so a mixed colour comes back slightly
                // rounded and needs the 0.003. Pure red survives packing and can be compared
                // exactly.
                ASSERT_TRUE(c == Color(1, 0, 0, 1) || approxEqual(Vec3(c.r, c.g, c.b), Vec3(0.2f, 0.4f, 1), 0.003f));
            } else {
                const Color c = b.material->color;
                ASSERT_TRUE(approxEqual(Vec3(inst.colorValue().r, inst.colorValue().g, inst.colorValue().b), Vec3(c.r, c.g, c.b), 0.003f));
            }
        }
    }
    EXPECT_EQ(total, q.visibleCount());
}

TEST_F(RenderQueueTest, CullsWhatLiesOutsideTheView) {
    struct Case {
        const char* what;
        Vec3 at;
        bool visible;
    };
    // The camera at z = -10 sees 30 degrees either side; at z = 0 the edge is at x = 5.77.
    const Case cases[] = {
        {"in front", {0, 0, 0}, true},
        {"behind the camera", {0, 0, -20}, false},
        {"far to the right", {30, 0, 0}, false},
        {"its sphere straddles the edge", {6.2f, 0, 0}, true},
        {"beyond the far plane", {0, 0, 2000}, false},
    };
    const auto white = material(Color::white());
    for (const Case& c : cases) add("Cube", white, c.at).object().setName(c.what);
    const RenderQueue& q = build();
    std::size_t expected = 0;
    for (const Case& c : cases) expected += c.visible ? 1 : 0;
    EXPECT_EQ(q.visibleCount(), expected);
    ASSERT_EQ(q.opaque().size(), 1u);
    // The right number could still be the wrong cubes, so each drawn position must also belong to
    // a case marked visible.
    for (std::uint32_t i = 0; i < q.opaque()[0].count; ++i) {
        const Vec3 at = q.instances()[i].position();
        bool listed = false;
        for (const Case& c : cases) listed |= c.visible && approxEqual(at, c.at);
        EXPECT_TRUE(listed) << "drawn at " << at.x << ", " << at.y << ", " << at.z;
    }
}

// Blended surfaces must be drawn after what lies behind them. The glass quads are added at 3, 9
// and 6, so finding them as 9, 6, 3 can only come from sorting, and the smoke at 20 is farther
// than all of them, which puts its batch first.
TEST_F(RenderQueueTest, TransparentBatchesComeLastFarToNear) {
    const auto glass = material({1, 1, 1, 0.5f}, true);
    const auto smoke = material({0, 0, 0, 0.5f}, true);
    const auto solid = material(Color::white());
    add("Quad", glass, {0, 0, 3});
    add("Quad", glass, {0, 0, 9});
    add("Quad", glass, {0, 0, 6});
    add("Quad", smoke, {1, 0, 20});
    add("Cube", solid, {0, 0, 30});
    const RenderQueue& q = build();
    ASSERT_EQ(q.opaque().size(), 1u);
    ASSERT_EQ(q.transparent().size(), 2u);
    EXPECT_EQ(q.transparent()[0].material, smoke.get()); // the farther batch first
    const DrawBatch& g = q.transparent()[1];
    ASSERT_EQ(g.count, 3u);
    EXPECT_EQ(q.instances()[g.first].position().z, 9);
    EXPECT_EQ(q.instances()[g.first + 1].position().z, 6);
    EXPECT_EQ(q.instances()[g.first + 2].position().z, 3);
    // Opaque instances come earlier in the shared array even when they are farther away, as the
    // cube at 30 is here.
    EXPECT_LT(q.opaque()[0].first, g.first);
}

TEST_F(RenderQueueTest, DrawsOnlyEnabledRenderersOnActiveObjects) {
    const auto white = material(Color::white());
    MeshRenderer& a = add("Cube", white, {0, 0, 0});
    MeshRenderer& b = add("Cube", white, {1, 0, 0});
    MeshRenderer& c = add("Cube", white, {2, 0, 0});
    SceneObject* group = scene().createObject("Group");
    add("Cube", white, {3, 0, 0}, group);
    EXPECT_EQ(build().visibleCount(), 4u);

    a.setEnabled(false);
    group->setActive(false);
    scene().destroy(&c.object());
    // The two left are b and c: a is disabled and the group's child is inactive, which take effect
    // at once, while destruction waits for the end of the frame.
    EXPECT_EQ(build().visibleCount(), 2u) << "an object being destroyed still draws until the frame ends";
    frames(1);
    EXPECT_EQ(build().visibleCount(), 1u);
    // Renderers that do not draw leave the list itself; they are not merely skipped by the build.
    // Only b remains in it.
    ASSERT_EQ(RenderScene::current().meshRendererCount(), 1u);
    EXPECT_EQ(RenderScene::current().buckets()[0].renderers[0], &b);

    a.setEnabled(true);
    group->setActive(true);
    // a and the group's child come back beside b, which makes three; c is gone for good.
    EXPECT_EQ(build().visibleCount(), 3u);
}

// Both start in the bucket for the cube in white. One then changes material and the other mesh, so
// that bucket empties and two new ones hold a single renderer each.
TEST_F(RenderQueueTest, ANewMeshOrMaterialMovesTheRendererToItsBatch) {
    const auto white = material(Color::white());
    const auto black = material(Color::black());
    MeshRenderer& a = add("Cube", white, {0, 0, 0});
    MeshRenderer& b = add("Cube", white, {1, 0, 0});
    a.setMaterial(black);
    b.setMesh("Sphere");
    const RenderQueue& q = build();
    ASSERT_EQ(q.opaque().size(), 2u);
    for (const DrawBatch& batch : q.opaque()) {
        ASSERT_EQ(batch.count, 1u);
        const Vec3 at = q.instances()[batch.first].position();
        if (batch.mesh == builtinMesh("Sphere")) {
            EXPECT_EQ(batch.material, white.get());
            EXPECT_EQ(at, Vec3(1, 0, 0));
        } else {
            EXPECT_EQ(batch.material, black.get());
            EXPECT_EQ(at, Vec3(0, 0, 0));
        }
    }
    // Emptied batches leave nothing behind, and a freed material cannot be drawn.
    a.setMaterial(white);
    b.setMesh("Cube");
    // The buckets for the black cube and the white sphere are empty now and must be gone, leaving
    // the one both renderers went back to.
    EXPECT_EQ(RenderScene::current().buckets().size(), 1u);
    EXPECT_EQ(build().opaque().size(), 1u);
}

// The queue reads colours and shadow switches from the render list, not from the renderers:
// changes after listing, and the swaps a removal makes, must reach it.
TEST_F(RenderQueueTest, ColourAndShadowChangesAfterListingReachTheQueue) {
    const auto white = material(Color::white());
    MeshRenderer& a = add("Cube", white, {0, 0, 0});
    MeshRenderer& b = add("Cube", white, {1, 0, 0});
    MeshRenderer& c = add("Cube", white, {2, 0, 0});
    MeshRenderer& d = add("Cube", white, {3, 0, 0});
    a.setColor(Color(1, 0, 0, 1));
    d.setColor(Color(0, 0, 1, 1));
    // The slots a, b, c, d become d, b, c. The changes that follow must go to the new slots: d's
    // shadow switch belongs in slot 0, and one written to its old slot 3 would be lost.
    a.setEnabled(false); // the last of the bucket takes its place
    c.setColor(Color(0, 1, 0, 1));
    // Undoes the green set just before, so c must show its material's white again.
    c.resetColor();
    b.setColor(Color(0, 1, 0, 1));
    d.setCastShadow(true);
    const RenderQueue& q = build();
    ASSERT_EQ(q.opaque().size(), 1u);
    ASSERT_EQ(q.visibleCount(), 3u);
    for (std::uint32_t i = 0; i < q.opaque()[0].count; ++i) {
        const InstanceData& inst = q.instances()[q.opaque()[0].first + i];
        // By position: b at x = 1 is green, d at x = 3 kept its blue through the move, and c at x
        // = 2 is white.
        const Color want = inst.position().x == 1 ? Color(0, 1, 0, 1) : inst.position().x == 3 ? Color(0, 0, 1, 1) : Color::white();
        EXPECT_EQ(inst.color, packColor(want)) << "the cube at x = " << inst.position().x;
    }
    ASSERT_EQ(q.shadows().count, 1u);
    EXPECT_NEAR(q.instances()[q.shadows().first].position().x, 3, 1e-5f);

    a.setEnabled(true);
    EXPECT_EQ(build().visibleCount(), 4u);
    // a joins at the end of the bucket, so it is instance 3 of the batch, and the red it was given
    // before being disabled comes back with it.
    EXPECT_EQ(q.instances()[q.opaque()[0].first + 3].color, packColor(Color(1, 0, 0, 1))) << "listed again with its own colour";
}

TEST_F(RenderQueueTest, BlobShadowsLieOnTheGroundAndFadeWithHeight) {
    // Must be set before build(), which reads it to place the discs. The 0.51 expected below is
    // this height plus a small lift, which keeps the disc from lying in the same plane as the
    // ground.
    shadows.ground = 0.5f;
    const auto white = material(Color::white());
    MeshRenderer& standing = add("Capsule", white, {0, 1.5f, 0});
    standing.setCastShadow(true);
    MeshRenderer& flying = add("Sphere", white, {2, 60, 0});
    flying.setCastShadow(true);
    add("Cube", white, {-2, 1, 0}); // casts none
    const RenderQueue& q = build();
    ASSERT_EQ(q.shadows().count, 1u);
    EXPECT_EQ(q.shadows().mesh, builtinMesh("Plane"));
    const InstanceData& s = q.instances()[q.shadows().first];
    EXPECT_NEAR(s.position().x, 0, 1e-5f);
    EXPECT_NEAR(s.position().y, 0.51f, 1e-5f);
    // The plane is 10 wide; the disc is a little wider than the capsule's 0.5 radius.
    EXPECT_GT(s.axis(0).x * 5, 0.5f);
    EXPECT_LT(s.axis(0).x * 5, 0.7f);
    EXPECT_GT(s.colorValue().a, 0);
    // The capsule's centre is 1 above the ground, and at that height the shadow is already weaker
    // than its full colour.
    EXPECT_LT(s.colorValue().a, shadows.color.a);
}

// Beyond the detail distance round parts go to a batch of their coarse mesh, one more batch per
// round bucket; other meshes and near parts stay as they are.
TEST_F(RenderQueueTest, FarRoundPartsAreDrawnCoarse) {
    const auto blue = material({0.2f, 0.4f, 1});
    for (int i = 0; i < 40; ++i) {
        const Vec3 at(static_cast<float>(i % 4) - 1.5f, 0, static_cast<float>(i)); // 10 to 49 m deep
        add("Capsule", blue, at);
        add("Cube", blue, at + Vec3(0, 1, 0));
    }
    // Called directly because build() passes no detail distance. The cube i stands at depth i +
    // 10, so capsules 0 to 15 are within 25 and stay fine, and 16 to 39 are coarse: 16 and 24, as
    // counted below.
    queue.build(RenderScene::current().buckets(), view, shadows, 25.0f);
    ASSERT_EQ(queue.opaque().size(), 3u);
    std::size_t fine = 0, coarse = 0, cubes = 0;
    for (const DrawBatch& b : queue.opaque()) {
        for (std::uint32_t i = 0; i < b.count; ++i) {
            // Instance positions are in world space and the eye is at z = -10, so adding 10 gives
            // the depth.
            const float depth = queue.instances()[b.first + i].position().z + 10;
            if (b.mesh == builtinMesh("Cube")) {
                ++cubes;
            } else if (b.mesh == builtinMesh("Capsule")) {
                ++fine;
                EXPECT_LE(depth, 25.0f);
            } else if (b.mesh == coarseMesh(*builtinMesh("Capsule"))) {
                ++coarse;
                EXPECT_GT(depth, 25.0f);
            } else {
                ADD_FAILURE() << "a batch of " << b.mesh->name;
            }
        }
    }
    EXPECT_EQ(fine, 16u);
    EXPECT_EQ(coarse, 24u);
    EXPECT_EQ(cubes, 40u);
    EXPECT_LT(coarseMesh(*builtinMesh("Capsule"))->indices.size() * 5, builtinMesh("Capsule")->indices.size());
    // A mesh without a coarse form gives null, which is why the far cubes stay in one batch with
    // the near ones.
    EXPECT_EQ(coarseMesh(*builtinMesh("Cube")), nullptr);

    queue.build(RenderScene::current().buckets(), view, shadows, 0);
    EXPECT_EQ(queue.opaque().size(), 2u) << "no detail distance, no coarse batches";
}

} // namespace
} // namespace bt
