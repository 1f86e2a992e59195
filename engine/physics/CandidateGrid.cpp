#include "engine/physics/CandidateGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Spheres are tested from their centre and radius in the candidate loop; every other shape (and a
// sphere with a broken radius) by the exact test.
bool testedAsSphere(const WorldShape& s) { return s.kind == ShapeKind::Sphere && s.radius >= 0; }

// Four floats in one SIMD register, and the outcome of comparing two (GCC and Clang vector types;
// scalar code where there is no SIMD).
using Lanes = float __attribute__((vector_size(16)));
using Mask = std::int32_t __attribute__((vector_size(16)));
Lanes lanesOf(const Vec4& v) {
    Lanes l;
    std::memcpy(&l, &v, sizeof l);
    return l;
}
Lanes splat(float f) { return Lanes{f, f, f, f}; }

// Stands in for the missing partners of a padded row: meets nothing (its centre is NaN).
const Vec4 kSentinel(NAN, NAN, NAN, 0.0f);

} // namespace

std::uint32_t CandidateGrid::bucketOf(std::int32_t cx, std::int32_t cz) const {
    if (dense_) {
        const std::int32_t x = cx - denseX0_;
        const std::int32_t z = cz - denseZ0_;
        if (x < 0 || z < 0 || x >= denseNx_ || z >= denseNz_) return kNoBucket;
        return static_cast<std::uint32_t>(z * denseNx_ + x);
    }
    std::uint32_t h = static_cast<std::uint32_t>(cx) * 0x9E3779B1u + static_cast<std::uint32_t>(cz) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 13;
    return h & bucketMask_;
}

CandidateGrid::Entry CandidateGrid::entryOf(const BroadProxy& p, std::uint32_t index, std::int32_t cx, std::int32_t cz,
                                      float skin) {
    Entry e;
    e.sphere = p.shape->kind == ShapeKind::Sphere;
    if (e.sphere) {
        e.center = p.shape->center;
        e.half = Vec3(p.shape->radius);
    } else {
        e.center = (p.bounds.min + p.bounds.max) * 0.5f;
        e.half = (p.bounds.max - p.bounds.min) * 0.5f;
    }
    e.cx = cx;
    e.cz = cz;
    e.proxy = index;
    e.half += Vec3(skin * 0.5f);
    return e;
}

// Candidates: bounds grown by the skin overlap (spheres: their grown spheres). Spheres against
// spheres (a crowd of fighters) take the branch-free road: the outcome of each test is as good as
// random, and a mispredicted branch costs more than the test; the few other shapes may branch.
// The filters (trigger, layers, owner) are left to the pairs that pass (see sortCandidates).
inline bool CandidateGrid::entriesMeet(const Entry& a, const Entry& b) {
    const Vec3 v = a.center - b.center;
    if (a.sphere & b.sphere) {
        const float reach = a.half.x + b.half.x;
        return glm::dot(v, v) <= reach * reach;
    }
    const Vec3 reach = a.half + b.half;
    return std::abs(v.x) <= reach.x && std::abs(v.z) <= reach.z && std::abs(v.y) <= reach.y;
}

bool CandidateGrid::fatBoundsMeet(const BroadProxy& a, const BroadProxy& b) const {
    if (!proxiesMayMeet(a, b)) return false;
    const Vec3 grow(skin_);
    return a.bounds.min.x <= b.bounds.max.x + grow.x && b.bounds.min.x <= a.bounds.max.x + grow.x &&
           a.bounds.min.y <= b.bounds.max.y + grow.y && b.bounds.min.y <= a.bounds.max.y + grow.y &&
           a.bounds.min.z <= b.bounds.max.z + grow.z && b.bounds.min.z <= a.bounds.max.z + grow.z;
}

void CandidateGrid::chooseCellSize(const std::vector<BroadProxy>& proxies) {
    footprints_.clear();
    for (const BroadProxy& p : proxies) footprints_.push_back(footprint(p.bounds));
    const std::size_t k = std::min(footprints_.size() - 1, footprints_.size() * 9 / 10);
    std::nth_element(footprints_.begin(), footprints_.begin() + static_cast<std::ptrdiff_t>(k), footprints_.end());
    float chosen = footprints_[k];
    chosen = chosen >= 1e-3f && chosen < 1e30f ? chosen : (chosen < 1e-3f ? 1e-3f : 1e30f);
    skin_ = std::clamp(0.4f * chosen * skinGrowth_, 0.01f, 1.0f);
    cellSize_ = chosen + skin_;
    invCell_ = 1.0f / cellSize_;
}

void CandidateGrid::fillGrid(const std::vector<BroadProxy>& proxies) {
    cellX_.resize(small_.size());
    cellZ_.resize(small_.size());
    std::int64_t x0 = INT32_MAX, x1 = INT32_MIN, z0 = INT32_MAX, z1 = INT32_MIN;
    smallExtent_ = {Vec3(INFINITY), Vec3(-INFINITY)};
    for (std::size_t s = 0; s < small_.size(); ++s) {
        const Aabb& b = proxies[small_[s]].bounds;
        for (int k = 0; k < 3; ++k) { // bounds that are not numbers are left out: they meet nothing
            if (b.min[k] < smallExtent_.min[k]) smallExtent_.min[k] = b.min[k];
            if (b.max[k] > smallExtent_.max[k]) smallExtent_.max[k] = b.max[k];
        }
        cellX_[s] = cellCoord((b.min.x + b.max.x) * 0.5f, invCell_);
        cellZ_[s] = cellCoord((b.min.z + b.max.z) * 0.5f, invCell_);
        x0 = std::min<std::int64_t>(x0, cellX_[s]);
        x1 = std::max<std::int64_t>(x1, cellX_[s]);
        z0 = std::min<std::int64_t>(z0, cellZ_[s]);
        z1 = std::max<std::int64_t>(z1, cellZ_[s]);
    }
    const std::int64_t denseCells = small_.empty() ? 0 : (x1 - x0 + 1) * (z1 - z0 + 1);
    dense_ = !small_.empty() && denseCells <= std::max<std::int64_t>(4096, 4 * static_cast<std::int64_t>(small_.size()));
    if (dense_) {
        denseX0_ = static_cast<std::int32_t>(x0);
        denseZ0_ = static_cast<std::int32_t>(z0);
        denseNx_ = static_cast<std::int32_t>(x1 - x0 + 1);
        denseNz_ = static_cast<std::int32_t>(z1 - z0 + 1);
        buckets_ = static_cast<std::uint32_t>(denseCells);
    } else {
        buckets_ = 64;
        while (buckets_ < 2 * small_.size()) buckets_ <<= 1;
        bucketMask_ = buckets_ - 1;
    }
    bucketStart_.assign(buckets_, 0);
    for (std::size_t s = 0; s < small_.size(); ++s) ++bucketStart_[bucketOf(cellX_[s], cellZ_[s])];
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
        entries_[bucketStart_[h]++] = entryOf(proxies[small_[s]], small_[s], cellX_[s], cellZ_[s], skin_);
    }
}

void CandidateGrid::smallPairs() {
    std::size_t count = foundCount_;
    auto range = [this](std::uint32_t h) { return std::pair<std::uint32_t, std::uint32_t>(h ? bucketStart_[h - 1] : 0, bucketStart_[h]); };
    // Every candidate is written and kept only if it meets: no branch on the outcome.
    auto against = [&](const Entry& me, std::uint32_t begin, std::uint32_t end) {
        if (begin >= end) return;
        if (found_.size() < count + (end - begin)) found_.resize(std::max<std::size_t>(1024, 2 * (count + end - begin)));
        for (std::uint32_t m = begin; m < end; ++m) {
            found_[count] = {me.proxy, entries_[m].proxy};
            count += entriesMeet(me, entries_[m]);
        }
    };
    if (dense_) {
        // Each cell meets itself, its right neighbour and the three cells of the row ahead, which
        // lie side by side in the table.
        for (std::int32_t z = 0; z < denseNz_; ++z)
            for (std::int32_t x = 0; x < denseNx_; ++x) {
                const auto h = static_cast<std::uint32_t>(z * denseNx_ + x);
                const auto [begin, end] = range(h);
                if (begin == end) continue;
                const std::uint32_t rightEnd = x + 1 < denseNx_ ? bucketStart_[h + 1] : end;
                std::uint32_t aheadBegin = 0;
                std::uint32_t aheadEnd = 0;
                if (z + 1 < denseNz_) {
                    const std::uint32_t first = h + static_cast<std::uint32_t>(denseNx_) - (x > 0 ? 1 : 0);
                    const std::uint32_t last = h + static_cast<std::uint32_t>(denseNx_) + (x + 1 < denseNx_ ? 1 : 0);
                    aheadBegin = range(first).first;
                    aheadEnd = bucketStart_[last];
                }
                for (std::uint32_t k = begin; k < end; ++k) {
                    const Entry& me = entries_[k];
                    against(me, k + 1, rightEnd); // the rest of this cell, then the right one
                    against(me, aheadBegin, aheadEnd);
                }
            }
    } else {
        // Hashed cells: the cell itself (later entries only) and four of the eight neighbours.
        static constexpr std::int32_t kForward[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
        for (std::uint32_t h = 0; h < buckets_; ++h) {
            const auto [begin, end] = range(h);
            for (std::uint32_t k = begin; k < end; ++k) {
                const Entry& me = entries_[k];
                for (std::uint32_t m = k + 1; m < end; ++m) {
                    const Entry& e = entries_[m];
                    if (e.cx == me.cx && e.cz == me.cz && entriesMeet(me, e)) {
                        if (found_.size() <= count) found_.resize(std::max<std::size_t>(1024, 2 * count));
                        found_[count++] = {me.proxy, e.proxy};
                    }
                }
                for (const auto& step : kForward) {
                    const std::int32_t x = me.cx + step[0];
                    const std::int32_t z = me.cz + step[1];
                    const auto [nb, ne] = range(bucketOf(x, z));
                    for (std::uint32_t m = nb; m < ne; ++m) {
                        const Entry& e = entries_[m];
                        if (e.cx == x && e.cz == z && entriesMeet(me, e)) {
                            if (found_.size() <= count) found_.resize(std::max<std::size_t>(1024, 2 * count));
                            found_[count++] = {me.proxy, e.proxy};
                        }
                    }
                }
            }
        }
    }
    foundCount_ = count;
}

float CandidateGrid::roundingRoom(const Aabb& around) const {
    // Far from the origin a float's step is large, and the exact tests round otherwise than
    // bounds do: 2^-16 of the farthest coordinate is some 500 float steps.
    float far = 0;
    for (const Aabb* b : {&around, &smallExtent_})
        for (int k = 0; k < 3; k += 2) far = std::max({far, std::abs(b->min[k]), std::abs(b->max[k])});
    return far * 0x1p-16f;
}

template <class Visit>
void CandidateGrid::forEachSmallNear(const Aabb& box, float half, Visit&& visit) const {
    std::int32_t x0 = cellCoord(box.min.x - half, invCell_);
    std::int32_t x1 = cellCoord(box.max.x + half, invCell_);
    std::int32_t z0 = cellCoord(box.min.z - half, invCell_);
    std::int32_t z1 = cellCoord(box.max.z + half, invCell_);
    if (dense_) { // only the occupied cells can hold anyone
        x0 = std::max(x0, denseX0_);
        x1 = std::min(x1, denseX0_ + denseNx_ - 1);
        z0 = std::max(z0, denseZ0_);
        z1 = std::min(z1, denseZ0_ + denseNz_ - 1);
        if (x0 > x1 || z0 > z1) return;
    }
    const double cells = (double(x1) - x0 + 1) * (double(z1) - z0 + 1);
    if (cells > double(small_.size())) {
        for (std::uint32_t s : small_) visit(s);
        return;
    }
    for (std::int32_t z = z0; z <= z1; ++z)
        for (std::int32_t x = x0; x <= x1; ++x) {
            const std::uint32_t h = bucketOf(x, z);
            if (h == kNoBucket) continue;
            const std::uint32_t begin = h ? bucketStart_[h - 1] : 0;
            for (std::uint32_t k = begin; k < bucketStart_[h]; ++k)
                if (entries_[k].cx == x && entries_[k].cz == z) visit(entries_[k].proxy);
        }
}

void CandidateGrid::smallNear(const Aabb& box, float room, std::vector<std::uint32_t>& out) const {
    if (small_.empty()) return;
    // As for a large proxy (largePairs), and room for rounding.
    const float half = cellSize_ * 0.5f + skin_ + room;
    const Vec3 reach(half);
    if (!Aabb{box.min - reach, box.max + reach}.overlaps(smallExtent_)) return; // nowhere near any
    forEachSmallNear(box, half, [&out](std::uint32_t s) { out.push_back(s); });
}

void CandidateGrid::largePairs(const std::vector<BroadProxy>& proxies) {
    // A small body that may meet has its centre within half a cell of the grown bounds.
    const float half = cellSize_ * 0.5f + skin_;
    for (std::uint32_t l : large_) {
        const BroadProxy& p = proxies[l];
        forEachSmallNear(p.bounds, half, [&](std::uint32_t other) {
            if (fatBoundsMeet(p, proxies[other])) addFound(l, other);
        });
    }
    // Large against large: a sweep along the track.
    std::sort(large_.begin(), large_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return proxies[a].bounds.min.z < proxies[b].bounds.min.z; });
    for (std::size_t i = 0; i < large_.size(); ++i) {
        const BroadProxy& p = proxies[large_[i]];
        for (std::size_t j = i + 1; j < large_.size(); ++j) {
            const BroadProxy& q = proxies[large_[j]];
            if (q.bounds.min.z > p.bounds.max.z + skin_) break;
            if (fatBoundsMeet(p, q)) addFound(large_[i], large_[j]);
        }
    }
}

void CandidateGrid::addFound(std::uint32_t a, std::uint32_t b) {
    if (found_.size() <= foundCount_) found_.resize(std::max<std::size_t>(1024, 2 * foundCount_));
    found_[foundCount_++] = {a, b};
}

// Two counting sorts: by the higher index, then stably by the lower one, so the candidates end
// up in (lower, higher) order in linear time and without a branch on the data. Rows of spheres
// alone are padded to a multiple of four with a partner that never meets (the sentinel after the
// last proxy), so the candidate loop takes them four at a time with no remainder.
void CandidateGrid::sortCandidates(const std::vector<BroadProxy>& proxies) {
    const std::size_t n = proxies.size();
    // Turns counts into starts; counts[i + 1] is what goes to i.
    auto prefixSums = [this] {
        for (std::size_t i = 1; i < rowStart_.size(); ++i) rowStart_[i] += rowStart_[i - 1];
    };
    // The pairs that pass the filters, each as (lower, higher); kept without a branch.
    std::size_t count = 0;
    rowStart_.assign(n + 1, 0);
    for (std::size_t k = 0; k < foundCount_; ++k) {
        const IndexPair f = found_[k];
        const IndexPair ordered{std::min(f.a, f.b), std::max(f.a, f.b)};
        const Reference& a = reference_[ordered.a];
        const Reference& b = reference_[ordered.b];
        const bool meet = (a.trigger | b.trigger) & ((a.meetMask & b.layerBit) != 0) & (a.owner != b.owner);
        found_[count] = ordered;
        count += meet;
        rowStart_[ordered.b + 1] += meet;
    }
    prefixSums();
    rowFill_.assign(rowStart_.begin(), rowStart_.end() - 1);
    byHigh_.resize(count);
    for (std::size_t k = 0; k < count; ++k) byHigh_[rowFill_[found_[k].b]++] = found_[k];
    // The rows with a pair that is not two spheres: the row of each proxy that is not a sphere,
    // and the rows of its lower partners (its range in byHigh_).
    rowExact_.assign(n, 0);
    for (std::size_t h = 0; h < n; ++h) {
        if (spheres_[h].w >= 0) continue;
        rowExact_[h] = 1;
        for (std::uint32_t k = rowStart_[h]; k < rowStart_[h + 1]; ++k) rowExact_[byHigh_[k].a] = 1;
    }
    rowStart_.assign(n + 1, 0);
    for (std::size_t k = 0; k < count; ++k) ++rowStart_[byHigh_[k].a + 1];
    for (std::size_t i = 0; i < n; ++i)
        if (!rowExact_[i]) rowStart_[i + 1] = (rowStart_[i + 1] + 3) & ~3u;
    prefixSums();
    rowFill_.assign(rowStart_.begin(), rowStart_.end() - 1);
    partners_.resize(rowStart_[n]);
    for (std::size_t k = 0; k < count; ++k) {
        const IndexPair f = byHigh_[k];
        partners_[rowFill_[f.a]++] = {f.b, ids_[f.b]};
    }
    exactPairs_.clear();
    const auto sentinel = static_cast<std::uint32_t>(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t k = rowFill_[i]; k < rowStart_[i + 1]; ++k) partners_[k] = {sentinel, 0};
        if (!rowExact_[i]) continue;
        for (std::uint32_t k = rowStart_[i]; k < rowStart_[i + 1]; ++k) {
            const std::uint32_t j = partners_[k].index;
            if (spheres_[i].w < 0 || spheres_[j].w < 0) exactPairs_.push_back({i, j});
        }
    }
}

// A proxy's place as the candidate loop wants it: centre, and radius for a sphere, -1 otherwise.
inline Vec4 CandidateGrid::placeOf(const BroadProxy& p, bool sphere) {
    if (sphere) return Vec4(p.shape->center, p.shape->radius);
    return Vec4((p.bounds.min + p.bounds.max) * 0.5f, -1.0f);
}

// The candidates still hold if the set and every filter are as they were and each proxy, in a
// frame moving with the mean drift, has moved and grown by at most half the skin altogether.
// Fills this step's spheres on the way.
bool CandidateGrid::canReuse(const std::vector<BroadProxy>& proxies) {
    const std::size_t n = proxies.size();
    if (reference_.size() != n && (n > reference_.size() || !dropGone(proxies))) return false;
    Lanes drift{0, 0, 0, 0};
    spheres_.resize(n + 1);
    spheres_[n] = kSentinel;
    moved_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const BroadProxy& p = proxies[i];
        const Reference& was = reference_[i];
        const bool sphere = testedAsSphere(*p.shape);
        if (p.id != was.id || p.owner != was.owner || p.layerBit != was.layerBit || p.meetMask != was.meetMask ||
            p.trigger != was.trigger || sphere != was.sphere)
            return false;
        const Vec4 place = placeOf(p, sphere);
        Lanes moved = lanesOf(place) - lanesOf(was.place); // and, for a sphere, how much it grew
        if (sphere) {
            moved[3] = std::abs(moved[3]);
        } else {
            const Vec3 grown = glm::abs((p.bounds.max - p.bounds.min) * 0.5f - was.half);
            moved[3] = std::max({grown.x, grown.y, grown.z});
        }
        drift += moved;
        std::memcpy(&moved_[i], &moved, sizeof moved);
        spheres_[i] = place;
    }
    drift /= static_cast<float>(n);
    const float allowed = skin_ * 0.5f;
    for (std::size_t i = 0; i < n; ++i) {
        const Lanes m = lanesOf(moved_[i]);
        const float room = allowed - m[3];
        const Lanes off = m - drift;
        const float offSquared = (off[0] * off[0] + off[1] * off[1]) + off[2] * off[2];
        if (!(room >= 0 && offSquared <= room * room)) { // NaN fails too
            drifted_ = static_cast<std::uint32_t>(i);
            return false;
        }
    }
    return true;
}

void CandidateGrid::rebuild(const std::vector<BroadProxy>& proxies) {
    ++rebuilds_;
    const std::size_t n = proxies.size();
    reference_.resize(n);
    spheres_.resize(n + 1);
    spheres_[n] = kSentinel;
    ids_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const BroadProxy& p = proxies[i];
        const WorldShape& shape = *p.shape;
        Reference& r = reference_[i];
        r.sphere = testedAsSphere(shape);
        r.place = placeOf(p, r.sphere);
        r.half = r.sphere ? Vec3(shape.radius) : (p.bounds.max - p.bounds.min) * 0.5f;
        r.owner = p.owner;
        r.id = p.id;
        r.layerBit = p.layerBit;
        r.meetMask = p.meetMask;
        r.trigger = p.trigger;
        spheres_[i] = r.place;
        ids_[i] = p.id;
    }
    chooseCellSize(proxies);
    small_.clear();
    large_.clear();
    for (std::uint32_t i = 0; i < n; ++i)
        (footprint(proxies[i].bounds) + skin_ <= cellSize_ ? small_ : large_).push_back(i);
    fillGrid(proxies);
    foundCount_ = 0;
    smallPairs();
    if (!large_.empty()) largePairs(proxies);
    sortCandidates(proxies);
}

// The last list's proxies but some that are gone (fighters that died, in a fight most steps): the
// others' candidates still hold, so their rows are closed up rather than built anew. The rows
// keep their order and the pairs in them theirs; a row of spheres is padded again to fours.
bool CandidateGrid::dropGone(const std::vector<BroadProxy>& proxies) {
    const std::size_t was = reference_.size();
    const std::size_t n = proxies.size();
    remap_.assign(was + 1, kNoProxy);
    std::size_t j = 0;
    for (std::size_t i = 0; i < was && j < n; ++i)
        if (ids_[i] == proxies[j].id) remap_[i] = static_cast<std::uint32_t>(j++);
    if (j != n) return false; // one of them is new
    const auto sentinel = static_cast<std::uint32_t>(n);
    remap_[was] = sentinel; // the old sentinel partner
    rowFill_.resize(n + 1);
    std::uint32_t out = 0; // never past the next old row: a row only loses partners
    for (std::size_t i = 0; i < was; ++i) {
        const std::uint32_t to = remap_[i];
        if (to == kNoProxy) continue;
        const std::uint32_t end = rowStart_[i + 1];
        rowFill_[to] = out;
        for (std::uint32_t k = rowStart_[i]; k < end; ++k) {
            const std::uint32_t partner = remap_[partners_[k].index];
            if (partner != kNoProxy && partner != sentinel) partners_[out++] = {partner, partners_[k].id};
        }
        if (!rowExact_[i])
            while ((out - rowFill_[to]) % 4) partners_[out++] = {sentinel, 0};
        reference_[to] = reference_[i];
        ids_[to] = ids_[i];
        rowExact_[to] = rowExact_[i];
    }
    rowFill_[n] = out;
    rowStart_.swap(rowFill_);
    partners_.resize(out);
    reference_.resize(n);
    ids_.resize(n);
    rowExact_.resize(n);
    std::size_t kept = 0;
    for (const IndexPair& e : exactPairs_)
        if (remap_[e.a] != kNoProxy && remap_[e.b] != kNoProxy) exactPairs_[kept++] = {remap_[e.a], remap_[e.b]};
    exactPairs_.resize(kept);
    return true;
}

bool CandidateGrid::pairHits(const BroadProxy& lower, const BroadProxy& higher) {
    if (testedAsSphere(*lower.shape) && testedAsSphere(*higher.shape)) {
        // As a row of testCandidates with a box or capsule in it tests two spheres.
        Lanes a = lanesOf(placeOf(lower, true));
        a[3] = -a[3];
        const Lanes d = a - lanesOf(placeOf(higher, true));
        const Lanes sq = d * d;
        return (sq[0] + sq[1]) + sq[2] <= sq[3];
    }
    return lower.bounds.overlaps(higher.bounds) && shapesOverlap(*lower.shape, *higher.shape);
}

void CandidateGrid::testCandidates(const std::vector<BroadProxy>& proxies) {
    // Pairs with a box or a capsule (few: gates, walls) are tested first, in candidate order; the
    // rows that hold them pick their outcomes up as they reach them, so the loop calls nothing.
    exactHits_.resize(exactPairs_.size());
    for (std::size_t e = 0; e < exactPairs_.size(); ++e) {
        const BroadProxy& a = proxies[exactPairs_[e].a];
        const BroadProxy& b = proxies[exactPairs_[e].b];
        exactHits_[e] = a.bounds.overlaps(b.bounds) && shapesOverlap(*a.shape, *b.shape);
    }
    pairs_.resize(partners_.size());
    const Vec4* spheres = spheres_.data();
    const Partner* partners = partners_.data();
    const std::uint8_t* exactHit = exactHits_.data();
    std::uint64_t* out = pairs_.data();
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < rowStart_.size(); ++i) {
        const std::uint32_t begin = rowStart_[i];
        const std::uint32_t end = rowStart_[i + 1];
        const std::uint64_t low = std::uint64_t(ids_[i]) << 32;
        if (rowExact_[i]) {
            // With the radius negated in a, a - b holds the offset and, in w, minus the reach.
            Lanes a = lanesOf(spheres[i]);
            a[3] = -a[3];
            const bool aSphere = spheres[i].w >= 0;
            for (std::uint32_t k = begin; k < end; ++k) {
                const Partner p = partners[k];
                bool hit;
                if (aSphere && spheres[p.index].w >= 0) {
                    const Lanes d = a - lanesOf(spheres[p.index]);
                    const Lanes sq = d * d;
                    hit = (sq[0] + sq[1]) + sq[2] <= sq[3];
                } else {
                    hit = *exactHit++;
                }
                out[count] = low | p.id;
                count += hit;
            }
            continue;
        }
        // Four partners at a time, their spheres turned into lanes of x, y, z and radius. Every
        // pair is written and kept only on a hit: no branch on the outcome.
        const Vec4 self = spheres[i];
        const Lanes ax = splat(self.x), ay = splat(self.y), az = splat(self.z), ar = splat(self.w);
        for (std::size_t k = begin; k < end; k += 4) {
            const Partner* p = partners + k;
            const Lanes s0 = lanesOf(spheres[p[0].index]);
            const Lanes s1 = lanesOf(spheres[p[1].index]);
            const Lanes s2 = lanesOf(spheres[p[2].index]);
            const Lanes s3 = lanesOf(spheres[p[3].index]);
            const Lanes xy01 = __builtin_shufflevector(s0, s1, 0, 4, 1, 5);
            const Lanes xy23 = __builtin_shufflevector(s2, s3, 0, 4, 1, 5);
            const Lanes zr01 = __builtin_shufflevector(s0, s1, 2, 6, 3, 7);
            const Lanes zr23 = __builtin_shufflevector(s2, s3, 2, 6, 3, 7);
            const Lanes dx = ax - __builtin_shufflevector(xy01, xy23, 0, 1, 4, 5);
            const Lanes dy = ay - __builtin_shufflevector(xy01, xy23, 2, 3, 6, 7);
            const Lanes dz = az - __builtin_shufflevector(zr01, zr23, 0, 1, 4, 5);
            const Lanes reach = ar + __builtin_shufflevector(zr01, zr23, 2, 3, 6, 7);
            // Summed as the exact test sums, (x² + y²) + z², so both agree at the edge of contact.
            const Mask hit = (dx * dx + dy * dy) + dz * dz <= reach * reach; // -1 on a hit
            out[count] = low | p[0].id;
            count -= hit[0];
            out[count] = low | p[1].id;
            count -= hit[1];
            out[count] = low | p[2].id;
            count -= hit[2];
            out[count] = low | p[3].id;
            count -= hit[3];
        }
    }
    pairs_.resize(count);
}

std::span<const std::uint64_t> CandidateGrid::findPairsAnew(const std::vector<BroadProxy>& proxies) {
    reference_.clear();
    return findPairs(proxies);
}

std::span<const std::uint64_t> CandidateGrid::findPairs(const std::vector<BroadProxy>& proxies) {
    drifted_ = kNoProxy;
    if (proxies.size() < 2) {
        reference_.clear();
        rowStart_.clear();
        partners_.clear();
        pairs_.clear();
        small_.clear();
        large_.clear();
        return {};
    }
    if (canReuse(proxies)) {
        ++listSteps_;
    } else {
        // Bodies that scatter (a fight) wear a list out within a step or two: a wider skin makes
        // it last, at the cost of more candidates; a calm crowd takes it back.
        if (drifted_ != kNoProxy && listSteps_ <= 2) skinGrowth_ = std::min(skinGrowth_ * 1.5f, 4.0f);
        else if (listSteps_ >= 16) skinGrowth_ = std::max(skinGrowth_ / 1.5f, 1.0f);
        rebuild(proxies);
        listSteps_ = 1;
    }
    testCandidates(proxies);
    return pairs_;
}

} // namespace bt
