#pragma once
// Engine objects and weak handles.
//
// Every scene object and component is an Object. A Ref<T> refers to one weakly: once the object
// is really gone (destruction happens at the end of the frame) the handle reads as null, so the
// many "if it still exists" checks of game code are one pointer test. Main thread only.
#include <cstdint>
#include <utility>

namespace bt {

class Object;

namespace detail {
// Shared between an object and the handles to it; outlives the object while handles remain.
struct LifeBlock {
    Object* target = nullptr;
    std::uint32_t handles = 0;
};
} // namespace detail

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    detail::LifeBlock* lifeBlock();

private:
    detail::LifeBlock* life_ = nullptr;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : block_(target ? static_cast<Object*>(target)->lifeBlock() : nullptr) { retain(); }
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : Ref(other.get()) {}
    Ref(const Ref& other) : block_(other.block_) { retain(); }
    Ref(Ref&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    Ref& operator=(const Ref& other) {
        if (this != &other) {
            release();
            block_ = other.block_;
            retain();
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            release();
            block_ = std::exchange(other.block_, nullptr);
        }
        return *this;
    }
    ~Ref() { release(); }

    T* get() const { return block_ && block_->target ? static_cast<T*>(block_->target) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    // Which object this handle was made for, read from the handle alone (get() reads the
    // object's life block, often a cache miss). Handles with equal identities name the same
    // object, gone or not. An identity kept without a handle is no proof: once the last handle
    // and the object are gone, a later object may be given the same identity. So it answers
    // "the same object as before" only together with a sign that the object is still there.
    const void* identity() const { return block_; }
    // Asks for the memory get() reads, ahead of a pass over many handles (a hint; no effect on
    // what get() answers).
    void prefetch() const { __builtin_prefetch(block_); }
    void reset() {
        release();
        block_ = nullptr;
    }

private:
    void retain() {
        if (block_) ++block_->handles;
    }
    void release() {
        if (block_ && --block_->handles == 0 && !block_->target) delete block_;
    }
    detail::LifeBlock* block_ = nullptr;
};

// Down-cast a handle; null when the object is gone or of another type.
template <class T, class U>
Ref<T> refCast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.get()));
}

} // namespace bt
