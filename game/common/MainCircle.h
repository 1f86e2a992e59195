#pragma once
// The update hub: ticks registered IUpdate objects every frame, in registration order, and runs
// queued callbacks first in first out, at most `count` per frame.
//
// The hub holds its objects by plain pointer: remove one before it goes. An update may add or
// remove objects: the hub walks the list as it was when the frame's walk began, skipping those
// removed since; objects added start next frame.
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "game/common/IUpdate.h"
#include "game/common/Queue.h"

class MainCircle : public bt::Behaviour {
public:
    static inline bt::Ref<MainCircle> circle; // the one hub, set by Create
    static inline bool On = true;             // master switch

    std::vector<IUpdate*> updates;
    std::vector<Queue::CallBack> queues;
    int count = 1; // queued callbacks run per frame

    // Adds a hub to `parent` and makes it `circle`.
    static MainCircle* Create(bt::SceneObject* parent);
    // These go to `circle`; without one they log an error and do nothing.
    static void Add(IUpdate* item);
    // Removes the first occurrence.
    static void Remove(IUpdate* item);
    static void AddQueus(Queue::CallBack callBack);
    static void SetCount(int value);

    void update() override;

private:
    static MainCircle* hub(const char* operation);
    void tickUpdates();
    void runQueues();
};
