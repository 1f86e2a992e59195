#pragma once
// Asynchronous sequences as C++20 coroutines.
//
//   Task<> Level::setUp() {
//       co_await wait(1000);           // 1000 ms of scaled game time, resumes in a later frame
//       if (!self) co_return;          // objects may be gone after a wait: check again
//       int n = co_await countDown();  // tasks can await tasks and return values
//   }
//
// A task starts running at once, like a plain call, until its first wait. Tasks are never
// cancelled. Dropping the Task object lets the sequence run on by itself. An exception ends the
// task: it reaches the awaiting task, or the log when nobody awaits it.
#include "engine/core/Coroutine.h"
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace bt {

template <class T = void>
class Task;

namespace detail {

void logTaskException(std::exception_ptr e);
void trackTask(struct TaskPromiseBase* p);
void untrackTask(struct TaskPromiseBase* p);
bool tasksShuttingDown();

struct TaskPromiseBase {
    std::coroutine_handle<> self;
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;
    bool detached = false;

    TaskPromiseBase() = default;
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    ~TaskPromiseBase() { untrackTask(this); }

    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            TaskPromiseBase& p = h.promise();
            if (p.continuation) return p.continuation;
            if (p.exception) logTaskException(p.exception);
            if (p.detached) h.destroy();
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
};

template <class T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
};

} // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            drop();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { drop(); }

    bool done() const { return !handle_ || handle_.done(); }

    // Awaiting: resumes the awaiting coroutine when this task ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    void await_suspend(std::coroutine_handle<> awaiting) noexcept { handle_.promise().continuation = awaiting; }
    T await_resume() {
        auto& p = handle_.promise();
        if (p.exception) std::rethrow_exception(p.exception);
        if constexpr (!std::is_void_v<T>) return std::move(*p.value);
    }

private:
    void drop() {
        if (!handle_) return;
        if (handle_.done() || detail::tasksShuttingDown()) handle_.destroy();
        else handle_.promise().detached = true; // runs on; frees itself at the end
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    auto h = std::coroutine_handle<TaskPromise<T>>::from_promise(*this);
    self = h;
    trackTask(this);
    return Task<T>(h);
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    auto h = std::coroutine_handle<TaskPromise<void>>::from_promise(*this);
    self = h;
    trackTask(this);
    return Task<void>(h);
}
} // namespace detail

// Runs a task on by itself (the explicit form of dropping it).
template <class T>
void detach(Task<T>&& task) {
    Task<T> dropped = std::move(task);
}

// `co_await wait(ms)`: resumes in a later frame, once `ms` milliseconds of scaled time have
// passed. A wait of 0 resumes in the next frame.
struct WaitAwaiter {
    double milliseconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
inline WaitAwaiter wait(double milliseconds) { return WaitAwaiter{milliseconds}; }

// Frees every task still suspended (the engine calls this when it shuts down, after dropping
// its pending waits). Returns how many sequences were still running.
std::size_t destroyPendingTasks();
std::size_t liveTaskCount();

} // namespace bt
