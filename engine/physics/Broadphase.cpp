#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <cmath>

namespace bt {

namespace {

// Settling waits for a few proxies at rest, and for a quarter of the moving ones: sorting them
// out again costs a grid. One at rest among moving ones (a marker left behind) wears out the
// moving grid's candidates, though: once it has had the moving grid built anew a few times, it
// is settled too.
constexpr std::size_t kFewestToSettle = 8;
constexpr std::uint32_t kStillDriftsToSettle = 4;
// With nothing settled, the proxies at rest are counted every few steps (settling may come late).
constexpr std::uint32_t kLookEvery = 8;

// Grows `box` to hold `b`; bounds that are not numbers are left out (they meet nothing).
void include(Aabb& box, const Aabb& b) {
    for (int k = 0; k < 3; ++k) {
        if (b.min[k] < box.min[k]) box.min[k] = b.min[k];
        if (b.max[k] > box.max[k]) box.max[k] = b.max[k];
    }
}

} // namespace

bool Broadphase::look(const std::vector<BroadProxy>& proxies, std::size_t& atRest) {
    bool changed = false;
    atRest = 0;
    const std::size_t n = proxies.size();
    const std::size_t settled = settledIds_.size();
    if (settled == 0) { // a crowd on the move: only count, and only every few steps
        if (++countdown_ % kLookEvery == 0)
            for (const BroadProxy& p : proxies) atRest += p.keptSteps >= restSteps_;
        return false;
    }
    const std::uint32_t* ids = settledIds_.data();
    isSettled_.resize(n);
    std::size_t k = 0; // both lists ascend by id
    for (std::size_t i = 0; i < n; ++i) {
        const BroadProxy& p = proxies[i];
        for (; k < settled && ids[k] < p.id; ++k) changed = true; // gone
        const bool isSettled = k < settled && ids[k] == p.id;
        isSettled_[i] = isSettled;
        if (isSettled) {
            // Kept this step, it is as it was when settled: it has been kept every step since.
            const BroadProxy& was = settledProxies_[k++];
            changed |= p.keptSteps == 0 || p.owner != was.owner || p.layerBit != was.layerBit ||
                       p.meetMask != was.meetMask || p.trigger != was.trigger;
        } else {
            atRest += p.keptSteps >= restSteps_;
        }
    }
    return changed || k < settled;
}

void Broadphase::settle(const std::vector<BroadProxy>& proxies) {
    ++settlings_;
    stillDrifts_ = 0;
    isSettled_.resize(proxies.size());
    settledShapes_.clear();
    settledProxies_.clear();
    settledIds_.clear();
    for (std::size_t i = 0; i < proxies.size(); ++i) {
        isSettled_[i] = proxies[i].keptSteps >= restSteps_;
        if (!isSettled_[i]) continue;
        settledShapes_.push_back(*proxies[i].shape);
        settledProxies_.push_back(proxies[i]);
        settledIds_.push_back(proxies[i].id);
    }
    for (std::size_t k = 0; k < settledProxies_.size(); ++k) settledProxies_[k].shape = &settledShapes_[k];
    const auto pairs = settled_.findPairsAnew(settledProxies_);
    settledPairs_.assign(pairs.begin(), pairs.end());
}

void Broadphase::crossPairs(const std::vector<BroadProxy>& moving) {
    cross_.clear();
    if (moving.empty() || settledProxies_.empty()) return;
    // The settled grid holds its small ones; the large ones are tested against every moving one
    // near them all (spheres always: their test does not look at the bounds).
    Aabb all{Vec3(INFINITY), Vec3(-INFINITY)};
    for (const BroadProxy& m : moving) include(all, m.bounds);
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
    const float room = gridded ? settled_.roundingRoom(all) : 0.0f;
    for (const BroadProxy& m : moving) {
        near_.clear();
        if (gridded) settled_.smallNear(m.bounds, room, near_);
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

void Broadphase::noteSettledChange(bool changed) {
    // Bodies that stop and go (fighters in a fight) would have the settled ones sorted out again
    // and again: each time one of them changes, settling asks for twice the rest; calm brings
    // it back down.
    if (changed) {
        restSteps_ = std::min(2 * restSteps_, kMostRestSteps);
        calmSteps_ = 0;
    } else if (++calmSteps_ >= kCalmSteps) {
        restSteps_ = std::max(restSteps_ / 2, kRestSteps);
        calmSteps_ = 0;
    }
}

std::span<const std::uint64_t> Broadphase::findPairs(const std::vector<BroadProxy>& proxies) {
    std::size_t atRest = 0;
    const bool settledChanged = look(proxies, atRest);
    noteSettledChange(settledChanged);
    const std::size_t moving = proxies.size() - std::min(proxies.size(), settledProxies_.size());
    if (settledChanged || settlingDue(atRest, moving)) settle(proxies);
    if (settledProxies_.empty()) return movingPairs(proxies);

    movingProxies_.clear();
    for (std::size_t i = 0; i < proxies.size(); ++i)
        if (!isSettled_[i]) movingProxies_.push_back(proxies[i]);
    return pairsBesideSettled(movingProxies_);
}

// As look and findPairs count and decide when nothing settled has changed.
bool Broadphase::settlingDue(const std::vector<BroadProxy>& moving) const {
    std::size_t atRest = 0;
    for (const BroadProxy& p : moving) atRest += p.keptSteps >= restSteps_;
    return settlingDue(atRest, moving.size());
}

bool Broadphase::settlingDue(std::size_t atRest, std::size_t moving) const {
    if (atRest >= kFewestToSettle && atRest * 4 >= moving) return true;
    return atRest > 0 && stillDrifts_ >= kStillDriftsToSettle;
}

std::span<const std::uint64_t> Broadphase::movingPairs(const std::vector<BroadProxy>& moving) {
    const auto pairs = moving_.findPairs(moving);
    const std::uint32_t drifted = moving_.driftedProxy();
    if (drifted != CandidateGrid::kNoProxy && moving[drifted].keptSteps >= restSteps_) ++stillDrifts_;
    return pairs;
}

std::span<const std::uint64_t> Broadphase::findPairsBesideSettled(const std::vector<BroadProxy>& moving) {
    noteSettledChange(false);
    if (settledProxies_.empty()) return movingPairs(moving);
    return pairsBesideSettled(moving);
}

std::span<const std::uint64_t> Broadphase::pairsBesideSettled(const std::vector<BroadProxy>& moving) {
    const auto amongMoving = movingPairs(moving);
    crossPairs(moving);
    // Three sorted lists, of pairs no two of them share, into one.
    merged_.resize(settledPairs_.size() + amongMoving.size());
    std::merge(settledPairs_.begin(), settledPairs_.end(), amongMoving.begin(), amongMoving.end(), merged_.begin());
    pairs_.resize(merged_.size() + cross_.size());
    std::merge(merged_.begin(), merged_.end(), cross_.begin(), cross_.end(), pairs_.begin());
    return pairs_;
}

} // namespace bt
