#pragma once
// A pool of scene objects made from one template and reused by switching them on and off.
// Objects destroyed elsewhere are forgotten: the pool never hands one out again.
#include <vector>

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

class NodePool : public bt::Behaviour {
public:
    bt::TemplateRef itemTemplate;
    // Everything the pool has made and still has, in creation order.
    std::vector<bt::Ref<bt::SceneObject>> pooledObjects;

    // Remembers `parent`, then makes count + 1 inactive objects (none for a negative count).
    void Init(int count, bt::SceneObject* parent);
    // The first inactive object, activated; a new one when all are in use.
    bt::SceneObject* Get();
    // Deactivates `obj`, whether it belongs to the pool or not.
    void Put(bt::SceneObject* obj);
    void PutAll();
    // Destroys every object of the pool and forgets them.
    void Clear();

private:
    // A new inactive instance of itemTemplate under `parent`; throws the engine's TemplateError
    // when the template is missing.
    bt::SceneObject* add();
    void forgetDestroyed();
    bt::Ref<bt::SceneObject> parent;
};
