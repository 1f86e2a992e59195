#pragma once
// Buffers the physics step refills every step. A std::vector zeroes the elements it grows by,
// which for a buffer about to be overwritten is wasted work (at thousands of pairs a step it
// costs as much as the pair tests). ScratchVector leaves them uninitialised instead: after
// resize() the new elements must be written before they are read. For trivial types only.
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace bt {

template <class T>
class UninitialisedAllocator : public std::allocator<T> {
public:
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "ScratchVector holds trivial types only");
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    // resize() lands here: default-initialise, which for a trivial type writes nothing.
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T>
using ScratchVector = std::vector<T, UninitialisedAllocator<T>>;

} // namespace bt
