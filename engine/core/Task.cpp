/*
 * Tracks the promise of each live coroutine in one set, schedules timed waits on the active
 * timeline, and frees suspended tasks on request. A promise enters the set when its Task is made
 * and leaves it in its destructor.
 */
#include "engine/core/Task.h"

#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace bt {

namespace detail {
namespace {
std::unordered_set<TaskPromiseBase*>& liveTasks() {
    static std::unordered_set<TaskPromiseBase*> tasks;
    return tasks;
}
bool shuttingDown = false;
} // namespace

void trackTask(TaskPromiseBase* p) { liveTasks().insert(p); }
void untrackTask(TaskPromiseBase* p) { liveTasks().erase(p); }
bool tasksShuttingDown() { return shuttingDown; }

void logTaskException(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        log::error(std::string("task ended by an exception: ") + ex.what());
    } catch (...) {
        log::error("task ended by an unknown exception");
    }
}
} // namespace detail

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) const {
    Timeline& t = activeTimeline();
    if (!t.clock || !t.scheduler) throw std::logic_error("wait() outside a running engine");
    // The clock runs in seconds: wait(250) at time 10 is due at 10.25. Negative waits count as 0.
    const double due = t.clock->time() + (milliseconds > 0 ? milliseconds / 1000.0 : 0.0);
    t.scheduler->schedule(due, t.clock->frameCount(), [h] { h.resume(); });
}

} // namespace bt

namespace bt {

std::size_t liveTaskCount() { return detail::liveTasks().size(); }

std::size_t destroyPendingTasks() {
    // Roots are detached sequences nobody awaits; destroying one destroys the tasks it awaits.
    std::vector<std::coroutine_handle<>> roots;
    // Handles are collected first, because destroying a frame erases its promise from the set
    // walked here.
    for (detail::TaskPromiseBase* p : detail::liveTasks())
        if (p->detached && !p->continuation) roots.push_back(p->self);
    const std::size_t count = detail::liveTasks().size();
    // While this is set, a Task dropped by a dying frame destroys its coroutine instead of
    // detaching it.
    detail::shuttingDown = true;
    for (auto h : roots) h.destroy();
    detail::shuttingDown = false;
    return count;
}

} // namespace bt
