#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Narrowphase.h"

namespace bt {

namespace {

// Width on the ground; NaN (a placement gone wrong) reads as "not small".
float footprint(const Aabb& b) {
    const float f = std::max(b.max.x - b.min.x, b.max.z - b.min.z);
    return f == f ? f : INFINITY;
}

std::int32_t cellCoord(float v, float invCell) {
    // Far-off coordinates share the outermost cells instead of overflowing.
    const float c = std::floor(v * invCell);
    if (c != c) return 0;
    return static_cast<std::int32_t>(std::clamp(c, -1.0e9f, 1.0e9f));
}

bool exactOverlap(const BroadProxy& a, const BroadProxy& b) { return shapesOverlap(*a.shape, *b.shape); }

} // namespace

std::uint32_t Broadphase::bucketOf(std::int32_t cx, std::int32_t cz) const {
    std::uint32_t h = static_cast<std::uint32_t>(cx) * 0x9E3779B1u + static_cast<std::uint32_t>(cz) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 13;
    return h & bucketMask_;
}

void Broadphase::chooseCellSize(const std::vector<BroadProxy>& proxies) {
    footprints_.clear();
    for (const BroadProxy& p : proxies) footprints_.push_back(footprint(p.bounds));
    const std::size_t k = std::min(footprints_.size() - 1, footprints_.size() * 9 / 10);
    std::nth_element(footprints_.begin(), footprints_.begin() + static_cast<std::ptrdiff_t>(k), footprints_.end());
    const float chosen = footprints_[k];
    cellSize_ = chosen >= 1e-3f && chosen < 1e30f ? chosen : (chosen < 1e-3f ? 1e-3f : 1e30f);
    invCell_ = 1.0f / cellSize_;
}

void Broadphase::fillGrid(const std::vector<BroadProxy>& proxies) {
    std::uint32_t buckets = 64;
    while (buckets < 2 * small_.size()) buckets <<= 1;
    bucketMask_ = buckets - 1;
    bucketStart_.assign(buckets, 0);
    cellX_.resize(small_.size());
    cellZ_.resize(small_.size());
    for (std::size_t s = 0; s < small_.size(); ++s) {
        const Aabb& b = proxies[small_[s]].bounds;
        cellX_[s] = cellCoord((b.min.x + b.max.x) * 0.5f, invCell_);
        cellZ_[s] = cellCoord((b.min.z + b.max.z) * 0.5f, invCell_);
        ++bucketStart_[bucketOf(cellX_[s], cellZ_[s])];
    }
    // Counting sort: bucket h ends up as [h ? start[h - 1] : 0, start[h]), each in proxy order.
    std::uint32_t sum = 0;
    for (std::uint32_t& start : bucketStart_) {
        const std::uint32_t count = start;
        start = sum;
        sum += count;
    }
    entries_.resize(small_.size());
    for (std::size_t s = 0; s < small_.size(); ++s) {
        const std::uint32_t h = bucketOf(cellX_[s], cellZ_[s]);
        entries_[bucketStart_[h]++] = Entry{proxies[small_[s]].bounds, cellX_[s], cellZ_[s], small_[s]};
    }
}

void Broadphase::smallPairs(const std::vector<BroadProxy>& proxies, std::vector<std::uint64_t>& out) {
    for (std::size_t s = 0; s < small_.size(); ++s) {
        const std::uint32_t self = small_[s];
        const BroadProxy& p = proxies[self];
        const std::int32_t cx = cellX_[s];
        const std::int32_t cz = cellZ_[s];
        partners_.clear();
        for (std::int32_t dz = -1; dz <= 1; ++dz)
            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                const std::int32_t x = cx + dx;
                const std::int32_t z = cz + dz;
                const std::uint32_t h = bucketOf(x, z);
                const std::uint32_t begin = h ? bucketStart_[h - 1] : 0;
                // Entries are in proxy order: the ones after `self` come last.
                for (std::uint32_t k = bucketStart_[h]; k > begin; --k) {
                    const Entry& e = entries_[k - 1];
                    if (e.proxy <= self) break;
                    if (e.cx != x || e.cz != z || !e.bounds.overlaps(p.bounds)) continue;
                    const BroadProxy& q = proxies[e.proxy];
                    if (proxiesMayMeet(p, q) && exactOverlap(p, q)) partners_.push_back(e.proxy);
                }
            }
        std::sort(partners_.begin(), partners_.end());
        for (std::uint32_t q : partners_) out.push_back(pairKey(p.id, proxies[q].id));
    }
}

void Broadphase::largePairs(const std::vector<BroadProxy>& proxies) {
    const float half = cellSize_ * 0.5f;
    for (std::uint32_t l : large_) {
        const BroadProxy& p = proxies[l];
        auto test = [&](std::uint32_t other) {
            const BroadProxy& q = proxies[other];
            if (q.bounds.overlaps(p.bounds) && proxiesMayMeet(p, q) && exactOverlap(p, q))
                largeKeys_.push_back(pairKey(p.id, q.id));
        };
        // A small body that overlaps has its centre within half a cell of the bounds.
        const std::int32_t x0 = cellCoord(p.bounds.min.x - half, invCell_);
        const std::int32_t x1 = cellCoord(p.bounds.max.x + half, invCell_);
        const std::int32_t z0 = cellCoord(p.bounds.min.z - half, invCell_);
        const std::int32_t z1 = cellCoord(p.bounds.max.z + half, invCell_);
        const double cells = (double(x1) - x0 + 1) * (double(z1) - z0 + 1);
        if (cells > double(small_.size())) {
            for (std::uint32_t s : small_) test(s);
            continue;
        }
        for (std::int32_t z = z0; z <= z1; ++z)
            for (std::int32_t x = x0; x <= x1; ++x) {
                const std::uint32_t h = bucketOf(x, z);
                const std::uint32_t begin = h ? bucketStart_[h - 1] : 0;
                for (std::uint32_t k = begin; k < bucketStart_[h]; ++k)
                    if (entries_[k].cx == x && entries_[k].cz == z) test(entries_[k].proxy);
            }
    }
    // Large against large: a sweep along the track.
    std::sort(large_.begin(), large_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return proxies[a].bounds.min.z < proxies[b].bounds.min.z; });
    for (std::size_t i = 0; i < large_.size(); ++i) {
        const BroadProxy& p = proxies[large_[i]];
        for (std::size_t j = i + 1; j < large_.size(); ++j) {
            const BroadProxy& q = proxies[large_[j]];
            if (q.bounds.min.z > p.bounds.max.z) break;
            if (q.bounds.overlaps(p.bounds) && proxiesMayMeet(p, q) && exactOverlap(p, q))
                largeKeys_.push_back(pairKey(p.id, q.id));
        }
    }
}

void Broadphase::findPairs(const std::vector<BroadProxy>& proxies, std::vector<std::uint64_t>& out) {
    out.clear();
    if (proxies.size() < 2) return;
    chooseCellSize(proxies);
    small_.clear();
    large_.clear();
    for (std::uint32_t i = 0; i < proxies.size(); ++i)
        (footprint(proxies[i].bounds) <= cellSize_ ? small_ : large_).push_back(i);
    fillGrid(proxies);
    smallPairs(proxies, out);
    if (large_.empty()) return;
    largeKeys_.clear();
    largePairs(proxies);
    if (largeKeys_.empty()) return;
    std::sort(largeKeys_.begin(), largeKeys_.end());
    merged_.resize(out.size() + largeKeys_.size());
    std::merge(out.begin(), out.end(), largeKeys_.begin(), largeKeys_.end(), merged_.begin());
    out.swap(merged_);
}

} // namespace bt
