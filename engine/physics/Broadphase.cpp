#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <cmath>

namespace bt {

namespace {

// Settling waits for a few proxies at rest, and for a quarter of the moving ones: sorting them
// out again costs a grid.
constexpr std::size_t kFewestToSettle = 8;

// Grows `box` to hold `b`; bounds that are not numbers are left out (they meet nothing).
void include(Aabb& box, const Aabb& b) {
    for (int k = 0; k < 3; ++k) {
        if (b.min[k] < box.min[k]) box.min[k] = b.min[k];
        if (b.max[k] > box.max[k]) box.max[k] = b.max[k];
    }
}

} // namespace

inline bool Broadphase::sameAs(const Track& t, const BroadProxy& p) {
    return p.shapeKept && p.owner == t.owner && p.layerBit == t.layerBit && p.meetMask == t.meetMask &&
           p.trigger == t.trigger;
}

inline void Broadphase::record(Track& t, const BroadProxy& p) {
    t.owner = p.owner;
    t.layerBit = p.layerBit;
    t.meetMask = p.meetMask;
    t.trigger = p.trigger;
}

bool Broadphase::follow(const std::vector<BroadProxy>& proxies, std::size_t& atRest) {
    bool settledChanged = false;
    atRest = 0;
    auto update = [&](Track& t, const BroadProxy& p) {
        if (sameAs(t, p)) {
            if (t.stillSteps < kRestSteps) ++t.stillSteps;
        } else {
            settledChanged |= t.settled;
            t.settled = false;
            t.stillSteps = 0;
            record(t, p);
        }
        atRest += !t.settled && t.stillSteps >= kRestSteps;
    };
    const std::size_t n = proxies.size();
    // While the set is the last step's, the tracks are followed in place.
    std::size_t i = 0;
    for (const std::size_t same = std::min(n, tracks_.size()); i < same && tracks_[i].id == proxies[i].id; ++i)
        update(tracks_[i], proxies[i]);
    if (i == n && tracks_.size() == n) return settledChanged;
    // From the first difference on, old and new are matched by id (both ascend).
    nextTracks_.assign(tracks_.begin(), tracks_.begin() + static_cast<std::ptrdiff_t>(i));
    std::size_t j = i;
    for (; i < n; ++i) {
        const BroadProxy& p = proxies[i];
        for (; j < tracks_.size() && tracks_[j].id < p.id; ++j) settledChanged |= tracks_[j].settled; // gone
        if (j < tracks_.size() && tracks_[j].id == p.id) {
            nextTracks_.push_back(tracks_[j++]);
            update(nextTracks_.back(), p);
        } else {
            Track& t = nextTracks_.emplace_back();
            t.id = p.id;
            record(t, p);
        }
    }
    for (; j < tracks_.size(); ++j) settledChanged |= tracks_[j].settled;
    tracks_.swap(nextTracks_);
    return settledChanged;
}

void Broadphase::settle(const std::vector<BroadProxy>& proxies) {
    settledShapes_.clear();
    settledProxies_.clear();
    for (std::size_t i = 0; i < proxies.size(); ++i) {
        Track& t = tracks_[i];
        t.settled = t.stillSteps >= kRestSteps;
        if (!t.settled) continue;
        settledShapes_.push_back(*proxies[i].shape);
        settledProxies_.push_back(proxies[i]);
    }
    for (std::size_t k = 0; k < settledProxies_.size(); ++k) settledProxies_[k].shape = &settledShapes_[k];
    const auto pairs = settled_.findPairsAnew(settledProxies_);
    settledPairs_.assign(pairs.begin(), pairs.end());
}

void Broadphase::crossPairs() {
    cross_.clear();
    if (movingProxies_.empty() || settledProxies_.empty()) return;
    // The settled grid holds its small ones; the large ones are tested against every moving one
    // near them all (spheres always: their test does not look at the bounds).
    Aabb all{Vec3(INFINITY), Vec3(-INFINITY)};
    for (const BroadProxy& m : movingProxies_) include(all, m.bounds);
    const bool gridded = settledProxies_.size() >= 2;
    nearLarge_.clear();
    auto consider = [&](std::uint32_t l) {
        const BroadProxy& s = settledProxies_[l];
        if (s.shape->kind == ShapeKind::Sphere || s.bounds.overlaps(all)) nearLarge_.push_back(l);
    };
    if (gridded)
        for (std::uint32_t l : settled_.large()) consider(l);
    else
        consider(0);
    for (const BroadProxy& m : movingProxies_) {
        near_.clear();
        if (gridded) settled_.smallNear(m.bounds, near_);
        near_.insert(near_.end(), nearLarge_.begin(), nearLarge_.end());
        for (std::uint32_t s : near_) {
            const BroadProxy& o = settledProxies_[s];
            const bool movingLower = m.id < o.id;
            const BroadProxy& lower = movingLower ? m : o;
            const BroadProxy& higher = movingLower ? o : m;
            if (proxiesMayMeet(lower, higher) && CandidateGrid::pairHits(lower, higher))
                cross_.push_back(pairKey(lower.id, higher.id));
        }
    }
    std::sort(cross_.begin(), cross_.end());
}

std::span<const std::uint64_t> Broadphase::findPairs(const std::vector<BroadProxy>& proxies) {
    std::size_t atRest = 0;
    const bool settledChanged = follow(proxies, atRest);
    const std::size_t moving = proxies.size() - std::min(proxies.size(), settledProxies_.size());
    if (settledChanged || (atRest >= kFewestToSettle && atRest * 4 >= moving)) settle(proxies);
    if (settledProxies_.empty()) return moving_.findPairs(proxies);

    movingProxies_.clear();
    for (std::size_t i = 0; i < proxies.size(); ++i)
        if (!tracks_[i].settled) movingProxies_.push_back(proxies[i]);
    const auto movingPairs = moving_.findPairs(movingProxies_);
    crossPairs();
    // Three sorted lists, of pairs no two of them share, into one.
    merged_.resize(settledPairs_.size() + movingPairs.size());
    std::merge(settledPairs_.begin(), settledPairs_.end(), movingPairs.begin(), movingPairs.end(), merged_.begin());
    pairs_.resize(merged_.size() + cross_.size());
    std::merge(merged_.begin(), merged_.end(), cross_.begin(), cross_.end(), pairs_.begin());
    return pairs_;
}

} // namespace bt
