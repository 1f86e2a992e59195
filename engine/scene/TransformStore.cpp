// Where transforms live: slots of one size in blocks that are never given back, handed out in
// the order transforms are made (a freed slot is taken again first). The memory of a slot only
// ever holds a transform or the free list's link, so a stale pointer can still be asked for its
// serial (Transform::alive) without reaching memory that belongs to anything else.
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/scene/Transform.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define BT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define BT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define BT_POISON(p, n) ((void)(p), (void)(n))
#define BT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace bt {

namespace {

constexpr std::size_t kSlot = sizeof(Transform);
constexpr std::size_t kSlotsPerBlock = 1024;
static_assert(kSlot % alignof(Transform) == 0);
static_assert(kSlot >= sizeof(void*) * 2);
static_assert(kSlot == 128, "a transform's own values in one cache line, its world matrix in the next");

// Under the address sanitizer a free slot is poisoned but for its stamp (which alive() reads),
// so a transform used after its object is gone is still caught.
struct Store {
    void* free = nullptr; // link in the first word of each free slot
    char* next = nullptr;
    char* end = nullptr;
    std::uint32_t serial = 0;
    std::size_t stampOffset = 0; // where a slot's stamp is, told by the first transform made
    // Every block, so that the leak checker sees the blocks held at exit (the free list's links
    // live in poisoned slots, and a full block has no other pointer to its start).
    std::vector<void*> blocks;

    void* take() {
        if (free) {
            void* slot = free;
            BT_UNPOISON(slot, kSlot);
            std::memcpy(&free, slot, sizeof(void*));
            return slot;
        }
        if (next == end) {
            // Blocks stay for the life of the program: a slot is never memory of anything else.
            next = static_cast<char*>(::operator new(kSlot * kSlotsPerBlock, std::align_val_t{alignof(Transform)}));
            end = next + kSlot * kSlotsPerBlock;
            blocks.push_back(next);
        }
        void* slot = next;
        next += kSlot;
        return slot;
    }

    void give(void* slot) {
        std::memcpy(slot, &free, sizeof(void*));
        free = slot;
        char* bytes = static_cast<char*>(slot);
        BT_POISON(bytes, stampOffset);
        BT_POISON(bytes + stampOffset + sizeof(std::uint32_t), kSlot - stampOffset - sizeof(std::uint32_t));
    }

    // 29 bits (Transform keeps its staleness and its children's in the other three), never 0.
    std::uint32_t nextSerial() {
        serial = (serial + 1) & 0x1fffffffu;
        if (serial == 0) serial = 1;
        return serial;
    }
};

// Scene objects belong to the main thread; so do their transforms. The store is never destroyed
// (transforms of static objects may go after it would be).
Store& store() {
    static Store* s = new Store;
    return *s;
}

} // namespace

Transform::Transform(SceneObject& owner) : owner_(owner), stamp_(store().nextSerial() | Stale) {
    store().stampOffset = static_cast<std::size_t>(reinterpret_cast<const char*>(&stamp_) - reinterpret_cast<const char*>(this));
}

void* Transform::operator new(std::size_t) { return store().take(); }

void Transform::operator delete(void* p) noexcept {
    if (p) store().give(p);
}

} // namespace bt
