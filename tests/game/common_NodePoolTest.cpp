/*
 * Checks NodePool, which makes objects from a template, hands out inactive ones with Get and takes
 * them back with Put or PutAll. An object's active flag is what marks it as handed out, so the
 * tests read pooledObjects and activeSelf directly. Destruction finishes only after a frame, so a
 * frame is stepped wherever a test needs the objects really gone.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/common/NodePool.h"
#include "tests/game/foundation_GameFixture.h"

namespace {

using bt::SceneObject;

class NodePoolTest : public game::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        pool = scene().createObject("Pool")->addComponent<NodePool>();
        pool->itemTemplate.path = "font3d/One";
        parent = scene().createObject("Items");
    }
    int activeCount() const {
        int n = 0;
        for (const auto& o : pool->pooledObjects) n += o->activeSelf();
        return n;
    }
    NodePool* pool = nullptr;
    SceneObject* parent = nullptr;
};

TEST_F(NodePoolTest, InitMakesOneMoreThanCountAllInactiveUnderTheParent) {
    // A negative count makes nothing at all: -3 gives 0 objects, while 0 gives 1 and 2 gives 3.
    for (const auto& [count, made] : {std::pair{0, 1}, std::pair{2, 3}, std::pair{-3, 0}}) {
        // Empties the pool left by the previous round, so the size counts this Init alone.
        pool->Clear();
        frames(1);
        pool->Init(count, parent);
        EXPECT_EQ(pool->pooledObjects.size(), static_cast<std::size_t>(made)) << count;
        EXPECT_EQ(activeCount(), 0);
        for (const auto& o : pool->pooledObjects) EXPECT_EQ(o->parent(), parent);
    }
}

TEST_F(NodePoolTest, GetReusesInactiveObjectsInCreationOrderAndGrowsWhenAllAreOut) {
    // Makes two objects, so the third Get finds none inactive.
    pool->Init(1, parent);
    SceneObject* first = pool->Get();
    SceneObject* second = pool->Get();
    EXPECT_EQ(first, pool->pooledObjects[0].get());
    EXPECT_EQ(second, pool->pooledObjects[1].get());
    SceneObject* third = pool->Get(); // all out: a new one
    EXPECT_EQ(pool->pooledObjects.size(), 3u);
    EXPECT_TRUE(third->activeSelf());
    EXPECT_EQ(third->parent(), parent);

    // The first and third are still out, so the next Get can only reuse the second.
    pool->Put(second);
    EXPECT_EQ(pool->Get(), second);
    pool->PutAll();
    EXPECT_EQ(activeCount(), 0);
    EXPECT_EQ(pool->Get(), first); // after PutAll, the first made
}

TEST_F(NodePoolTest, ObjectsDestroyedElsewhereAreForgotten) {
    pool->Init(1, parent);
    SceneObject* kept = pool->pooledObjects[1].get();
    scene().destroy(pool->pooledObjects[0].get());
    EXPECT_EQ(pool->Get(), kept); // the one being destroyed is not handed out
    frames(1);
    pool->PutAll();
    // Two were made and one was destroyed from outside; its entry has left the list.
    EXPECT_EQ(pool->pooledObjects.size(), 1u);
    pool->Clear();
    frames(1);
    EXPECT_TRUE(pool->pooledObjects.empty());
    EXPECT_EQ(parent->childCount(), 0u);
}

TEST_F(NodePoolTest, GetWithNothingMadeMakesOneAndAMissingTemplateThrows) {
    EXPECT_NE(pool->Get(), nullptr);
    EXPECT_EQ(pool->pooledObjects.size(), 1u);
    // The path matters only when an object has to be made, so the next Get still works and the one
    // after it throws without growing the list.
    pool->itemTemplate.path = "prefab/Nowhere";
    pool->PutAll();
    pool->Get(); // reuses the one made
    EXPECT_THROW(pool->Get(), bt::TemplateError);
    EXPECT_EQ(pool->pooledObjects.size(), 1u);
}

} // namespace
