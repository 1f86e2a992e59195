#pragma once
// What the broadphase knows of a collider: its bounds and shape in the world, and the filters
// that decide whether two of them may meet at all.
#include <cstdint>

#include "engine/physics/WorldShape.h"

namespace bt {

struct BroadProxy {
    Aabb bounds;
    const WorldShape* shape = nullptr;
    const void* owner = nullptr; // proxies of one owner never pair
    std::uint32_t id = 0;        // ascending with the proxy's position in the list
    std::uint32_t layerBit = 1;  // 1 << layer
    std::uint32_t meetMask = ~0u;
    bool trigger = false;
    // Calls in a row, this one included, for which the caller vouches that this id's bounds and
    // shape are exactly what it had in the call before; 0: they may have changed.
    std::uint32_t keptSteps = 0;
};

// Key of a pair: lower id in the high half, so keys sort by (lower id, higher id).
inline std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
}
inline std::uint32_t pairLow(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }
inline std::uint32_t pairHigh(std::uint64_t key) { return static_cast<std::uint32_t>(key); }

// Two proxies meet when at least one is a trigger, their layers meet and they have two owners.
inline bool proxiesMayMeet(const BroadProxy& a, const BroadProxy& b) {
    return (a.trigger || b.trigger) && (a.meetMask & b.layerBit) != 0 && a.owner != b.owner;
}

} // namespace bt
