/*
 * Drives per-frame work from one hub. The static methods find the hub through circle and change
 * its lists; update then ticks the registered objects before it runs queued callbacks, so a
 * callback queued during a tick can run in the same frame. An exception derived from
 * std::exception is logged and does not stop the rest of the frame.
 */
#include "game/common/MainCircle.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"

MainCircle* MainCircle::Create(bt::SceneObject* parent) {
    auto* hub = parent->addComponent<MainCircle>();
    // A later call redirects the static methods to the new hub; whatever was registered with the
    // earlier one stays in its lists.
    circle = hub;
    return hub;
}

MainCircle* MainCircle::hub(const char* operation) {
    MainCircle* h = circle.get();
    if (!h) bt::log::error(std::string("MainCircle.") + operation + ": there is no hub (MainCircle.Create makes it)");
    return h;
}

void MainCircle::Add(IUpdate* item) {
    // Duplicates are not filtered: an item added twice is ticked twice a frame and needs two
    // removals.
    if (MainCircle* h = hub("Add")) h->updates.push_back(item);
}

void MainCircle::Remove(IUpdate* item) {
    MainCircle* h = hub("Remove");
    if (!h) return;
    auto it = std::find(h->updates.begin(), h->updates.end(), item);
    if (it != h->updates.end()) h->updates.erase(it);
}

void MainCircle::AddQueus(Queue::CallBack callBack) {
    if (MainCircle* h = hub("AddQueus")) h->queues.push_back(std::move(callBack));
}

void MainCircle::SetCount(int value) {
    if (MainCircle* h = hub("SetCount")) h->count = value;
}

void MainCircle::update() {
    if (!On) return;
    tickUpdates();
    runQueues();
}

void MainCircle::tickUpdates() {
    const std::vector<IUpdate*> walk = updates;
    for (IUpdate* item : walk) {
        // Only the pointer value is compared here, so an item removed and deleted during the walk
        // is not dereferenced.
        if (std::find(updates.begin(), updates.end(), item) == updates.end()) continue; // removed meanwhile
        try {
            if (item->active()) item->update();
        } catch (const std::exception& e) {
            bt::log::error(std::string("MainCircle: an update failed: ") + e.what());
        }
    }
}

void MainCircle::runQueues() {
    // `count` is read anew each time: a callback may change it.
    for (int i = 0; i < count && !queues.empty(); ++i) {
        // Taken off before it runs, so one that throws does not come back every frame.
        Queue::CallBack callBack = std::move(queues.front());
        queues.erase(queues.begin());
        try {
            if (callBack) callBack();
        } catch (const std::exception& e) {
            bt::log::error(std::string("MainCircle: a queued callback failed: ") + e.what());
        }
    }
}
