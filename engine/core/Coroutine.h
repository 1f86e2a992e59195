/*
 * Supplies the coroutine types the compiler looks for, from the standard header or from small
 * replacements. Each replacement handle holds one pointer to a coroutine frame and passes it to
 * the builtins; the typed handle adds access to the promise and converts to the untyped one
 * through its base. Handles own nothing: copies share a frame, and destroy() through one leaves
 * the others dangling.
 */
#pragma once
// C++20's coroutine types: the standard <coroutine> where the library has it. The browser
// build's libc++ (clang 14) has only <experimental/coroutine>, whose handle cannot resume
// through a const handle; there the same few types are given here, in namespace std where the
// compiler looks for them, on clang's coroutine builtins.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <cstddef>
#include <type_traits>

namespace std {

namespace coroutine_detail {
// The empty primary template lets a return type without promise_type simply lack that member,
// instead of failing here.
template <class R, class = void>
struct traits_base {};
template <class R>
struct traits_base<R, void_t<typename R::promise_type>> {
    using promise_type = typename R::promise_type;
};
} // namespace coroutine_detail

// The coroutine's parameter types in Args play no part here, but a specialisation may use them.
template <class R, class... Args>
struct coroutine_traits : coroutine_detail::traits_base<R> {};

template <class Promise = void>
struct coroutine_handle;

template <>
struct coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    static coroutine_handle from_address(void* address) noexcept {
        coroutine_handle h;
        h.frame_ = address;
        return h;
    }
    constexpr void* address() const noexcept { return frame_; }
    constexpr explicit operator bool() const noexcept { return frame_ != nullptr; }
    // As with the standard handle, done(), resume() and destroy() need a suspended coroutine and a
    // frame that is not null; nothing is checked.
    bool done() const { return __builtin_coro_done(frame_); }
    void operator()() const { resume(); }
    void resume() const { __builtin_coro_resume(frame_); }
    void destroy() const { __builtin_coro_destroy(frame_); }
    friend constexpr bool operator==(coroutine_handle a, coroutine_handle b) noexcept { return a.frame_ == b.frame_; }

protected:
    // Protected so that the typed handles, which add no data of their own, can set it.
    void* frame_ = nullptr;
};

template <class Promise>
struct coroutine_handle : coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    static coroutine_handle from_address(void* address) noexcept {
        coroutine_handle h;
        h.frame_ = address;
        return h;
    }
    static coroutine_handle from_promise(Promise& promise) noexcept {
        coroutine_handle h;
        // The promise's place in the frame depends on its alignment. With true the builtin goes
        // from promise to frame; with false, as in promise(), it goes from frame to promise.
        h.frame_ = __builtin_coro_promise(&promise, alignof(Promise), true);
        return h;
    }
    Promise& promise() const { return *static_cast<Promise*>(__builtin_coro_promise(frame_, alignof(Promise), false)); }
};

struct noop_coroutine_promise {};

template <>
struct coroutine_handle<noop_coroutine_promise> : coroutine_handle<void> {
    // These members hide the base's: a no-op handle counts as valid and not done, and resuming or
    // destroying it does nothing, so it can stand in where some handle must be resumed.
    constexpr explicit operator bool() const noexcept { return true; }
    constexpr bool done() const noexcept { return false; }
    constexpr void operator()() const noexcept {}
    constexpr void resume() const noexcept {}
    constexpr void destroy() const noexcept {}
    noop_coroutine_promise& promise() const noexcept {
        return *static_cast<noop_coroutine_promise*>(
            __builtin_coro_promise(frame_, alignof(noop_coroutine_promise), false));
    }

private:
    friend coroutine_handle noop_coroutine() noexcept;
    // Private, so that only the friend noop_coroutine() can build one from a frame pointer.
    explicit coroutine_handle(void* frame) noexcept { frame_ = frame; }
};
using noop_coroutine_handle = coroutine_handle<noop_coroutine_promise>;

inline noop_coroutine_handle noop_coroutine() noexcept { return noop_coroutine_handle(__builtin_coro_noop()); }

// await_ready() answers true, so co_await goes straight on without suspending.
struct suspend_never {
    constexpr bool await_ready() const noexcept { return true; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};
// await_ready() answers false and await_suspend() returns void, so control goes back to the caller
// or resumer until the handle is resumed.
struct suspend_always {
    constexpr bool await_ready() const noexcept { return false; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

} // namespace std
#endif
