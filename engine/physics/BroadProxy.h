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
    // The caller vouches that bounds and shape are exactly what this id had in its previous call
    // (false: they may have changed).
    bool shapeKept = false;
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
