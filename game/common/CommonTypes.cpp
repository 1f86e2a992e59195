/*
 * Describes the shared components to the engine's registry, tying field and operation names to
 * class members.
 */
#include "game/common/CommonTypes.h"

#include "engine/core/Registry.h"
#include "game/common/Font3D.h"
#include "game/common/MainCircle.h"
#include "game/common/NodePool.h"

void registerCommonTypes() {
    bt::Registry& r = bt::registry();
    // The numbers repeat the values of the Layout enumerators, so a change to either must be made
    // in both.
    r.addEnum<Font3D::Layout>({{"Middle", 0}, {"Left", 1}, {"Right", 2}});
    // Create is private in Font3D, which names this function a friend so it can be bound.
    r.add<Font3D, bt::Behaviour>("Font3D")
        .field("text", &Font3D::text)
        .field("spaceX", &Font3D::spaceX)
        .field("layout", &Font3D::layout)
        .field("numbers", &Font3D::numbers)
        .op("Create", &Font3D::Create);
    r.add<MainCircle, bt::Behaviour>("MainCircle").field("count", &MainCircle::count);
    r.add<NodePool, bt::Behaviour>("NodePool")
        .field("itemTemplate", &NodePool::itemTemplate)
        .op("PutAll", &NodePool::PutAll)
        .op("Clear", &NodePool::Clear);
}
