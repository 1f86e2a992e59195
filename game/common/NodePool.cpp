/*
 * Keeps instances of one template and hands out inactive ones. An object's own active flag is the
 * only record of whether it is in use, so switching one off by other means also returns it to the
 * pool. Methods that walk the list first drop dead entries, because the walk dereferences each
 * one.
 */
#include "game/common/NodePool.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

void NodePool::Init(int count, bt::SceneObject* parent) {
    this->parent = parent;
    // The bound is inclusive: a count of 3 makes four objects.
    for (int i = 0; i <= count; ++i) add();
}

bt::SceneObject* NodePool::Get() {
    forgetDestroyed();
    for (const auto& obj : pooledObjects)
        if (!obj->activeSelf()) {
            obj->setActive(true);
            return obj.get();
        }
    bt::SceneObject* made = add();
    made->setActive(true);
    return made;
}

void NodePool::Put(bt::SceneObject* obj) {
    if (obj) obj->setActive(false);
}

void NodePool::PutAll() {
    forgetDestroyed();
    for (const auto& obj : pooledObjects) obj->setActive(false);
}

void NodePool::Clear() {
    forgetDestroyed();
    for (const auto& obj : pooledObjects) obj->scene().destroy(obj.get());
    pooledObjects.clear();
}

bt::SceneObject* NodePool::add() {
    bt::SceneObject* made = bt::instantiate(itemTemplate.path, parent.get());
    made->setActive(false);
    pooledObjects.emplace_back(made);
    return made;
}

void NodePool::forgetDestroyed() {
    std::erase_if(pooledObjects, [](const bt::Ref<bt::SceneObject>& obj) { return !obj || obj->isBeingDestroyed(); });
}
