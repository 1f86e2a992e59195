// Where transforms live: slots of one size in blocks that are never given back, handed out in
// the order transforms are made (a freed slot is taken again first). The memory of a slot only
// ever holds a transform or the free list's link, so a stale pointer can still be asked for its
// serial (Transform::alive) without reaching memory that belongs to anything else.
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/scene/Transform.h"

namespace bt {

namespace {

constexpr std::size_t kSlot = sizeof(Transform);
constexpr std::size_t kSlotsPerBlock = 1024;
static_assert(kSlot % alignof(Transform) == 0);
static_assert(kSlot >= sizeof(void*) * 2);
static_assert(kSlot == 128, "a transform's own values in one cache line, its world matrix in the next");

struct Store {
    void* free = nullptr; // link in the first word of each free slot
    char* next = nullptr;
    char* end = nullptr;
    std::uint32_t serial = 0;

    void* take() {
        if (free) {
            void* slot = free;
            std::memcpy(&free, slot, sizeof(void*));
            return slot;
        }
        if (next == end) {
            // Blocks stay for the life of the program: a slot is never memory of anything else.
            next = static_cast<char*>(::operator new(kSlot * kSlotsPerBlock, std::align_val_t{alignof(Transform)}));
            end = next + kSlot * kSlotsPerBlock;
        }
        void* slot = next;
        next += kSlot;
        return slot;
    }

    void give(void* slot) {
        std::memcpy(slot, &free, sizeof(void*));
        free = slot;
    }

    // 31 bits (Transform keeps its dirty mark in the 32nd), never 0.
    std::uint32_t nextSerial() {
        serial = (serial + 1) & 0x7fffffffu;
        if (serial == 0) serial = 1;
        return serial;
    }
};

// Scene objects belong to the main thread; so do their transforms.
Store& store() {
    static Store s;
    return s;
}

} // namespace

Transform::Transform(SceneObject& owner) : owner_(owner), stamp_(store().nextSerial() | kDirtyBit) {}

void* Transform::operator new(std::size_t) { return store().take(); }

void Transform::operator delete(void* p) noexcept {
    if (p) store().give(p);
}

bool Transform::alive(const Transform* t, std::uint32_t serial) { return t && serial != 0 && t->serial() == serial; }

} // namespace bt
