#pragma once
// Multicast events of (target, operation) handlers.
//
// - Handlers are called in subscription order; raising an event without handlers does nothing.
// - remove() takes away the most recently added handler equal to the given (target, operation).
// - The list is read once per raise: handlers added or removed during a raise count from the
//   next raise.
// - Targets are held weakly (engine objects through Ref, plain objects through weak_ptr); a
//   handler whose target is gone is skipped.
// - A handler that throws ends the raise, like a multicast delegate: the exception reaches
//   whoever raised the event (and, through it, the frame boundary of that callback).
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace bt {

template <class... Args>
class Event {
public:
    // Engine objects (behaviours, scene objects).
    template <class T>
        requires std::is_base_of_v<Object, T>
    void add(T* target, void (T::*method)(Args...)) {
        Handler h;
        h.key = makeKey(target, method);
        Ref<Object> ref(static_cast<Object*>(target));
        h.alive = [ref] { return static_cast<bool>(ref); };
        h.call = [target, method](Args... args) { (target->*method)(args...); };
        push(std::move(h));
    }
    template <class T>
        requires std::is_base_of_v<Object, T>
    void remove(T* target, void (T::*method)(Args...)) {
        erase(makeKey(target, method));
    }

    // Plain objects with shared ownership.
    template <class T>
    void add(const std::shared_ptr<T>& target, void (T::*method)(Args...)) {
        Handler h;
        h.key = makeKey(target.get(), method);
        std::weak_ptr<T> weak = target;
        h.alive = [weak] { return !weak.expired(); };
        T* raw = target.get();
        h.call = [raw, method](Args... args) { (raw->*method)(args...); };
        push(std::move(h));
    }
    template <class T>
    void remove(const std::shared_ptr<T>& target, void (T::*method)(Args...)) {
        erase(makeKey(target.get(), method));
    }

    // A free function or lambda; it can only be removed by clear().
    void add(std::function<void(Args...)> fn) {
        Handler h;
        h.call = std::move(fn);
        push(std::move(h));
    }

    void raise(Args... args) const {
        const auto snapshot = handlers_;
        if (!snapshot) return;
        for (const Handler& h : *snapshot) {
            if (h.alive && !h.alive()) continue;
            h.call(args...);
        }
    }

    std::size_t size() const { return handlers_ ? handlers_->size() : 0; }
    bool empty() const { return size() == 0; }
    void clear() { handlers_.reset(); }

private:
    struct Key {
        const void* target = nullptr;
        unsigned char method[2 * sizeof(void*)] = {};
        bool valid = false;
        bool operator==(const Key& o) const {
            return valid && o.valid && target == o.target && std::memcmp(method, o.method, sizeof method) == 0;
        }
    };
    struct Handler {
        Key key;
        std::function<bool()> alive;
        std::function<void(Args...)> call;
    };

    template <class T, class M>
    static Key makeKey(const T* target, M method) {
        static_assert(sizeof(M) <= sizeof(Key::method));
        Key k;
        k.target = target;
        std::memcpy(k.method, &method, sizeof(M));
        k.valid = true;
        return k;
    }

    void push(Handler h) {
        auto next = handlers_ ? std::make_shared<std::vector<Handler>>(*handlers_)
                              : std::make_shared<std::vector<Handler>>();
        next->push_back(std::move(h));
        handlers_ = std::move(next);
    }

    void erase(const Key& key) {
        if (!handlers_) return;
        for (auto i = handlers_->size(); i-- > 0;) {
            if ((*handlers_)[i].key == key) {
                auto next = std::make_shared<std::vector<Handler>>(*handlers_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                handlers_ = std::move(next);
                return;
            }
        }
    }

    // Copy-on-write: a raise keeps its own snapshot alive while handlers change the list.
    std::shared_ptr<const std::vector<Handler>> handlers_;
};

} // namespace bt
