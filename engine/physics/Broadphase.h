#pragma once
// Finds the overlapping pairs among a set of proxies, for a level whose track stands still while
// its crowds move.
//
// A proxy the caller has vouched for as kept (BroadProxy::keptSteps: bounds and shape as they
// were) for half a second of steps is at rest. The proxies at rest are "settled" together, with
// the filters they have then, in one grid of their own (CandidateGrid) built when they are
// settled: their pairs among themselves are found then and hold as long as they stay. The others
// move, in a second grid that keeps its candidates while they drift together. Each step every
// moving proxy asks the settled grid which settled proxies lie near it and tests those exactly,
// so a crowd running down a long track past gates and finish rows never wears out a candidate
// list by its motion relative to them.
//
// The settled ones are sorted out again when one of them changes in any way or leaves the set,
// and when a good share of the moving ones has come to rest; bodies that stop and go make
// settling wait longer. Every pair is decided by the same exact test whichever grid finds it,
// so the result is the same as a single grid's.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/BroadProxy.h"
#include "engine/physics/CandidateGrid.h"
#include "engine/physics/ScratchVector.h"
#include "engine/physics/WorldShape.h"

namespace bt {

class Broadphase {
public:
    // Every pair that may meet and whose shapes overlap exactly, as ascending keys of the proxies'
    // ids; valid until the next call. `proxies` must be in ascending id order.
    std::span<const std::uint64_t> findPairs(const std::vector<BroadProxy>& proxies);

    // For a caller that keeps track of the settled ones (settledIds) and finds every one of them
    // as it was when settled: the same shape, owner and filters, still taking part. Then, unless
    // settling is due, it may leave them out: findPairsBesideSettled(moving), with `moving` every
    // other proxy in ascending id order, gives what findPairs over all of them would.
    bool settlingDue(const std::vector<BroadProxy>& moving) const;
    std::span<const std::uint64_t> findPairsBesideSettled(const std::vector<BroadProxy>& moving);
    // The settled ones' ids, ascending; and how many times they were sorted out, so a caller
    // knows when to look at them again.
    std::span<const std::uint32_t> settledIds() const { return settledIds_; }
    std::uint64_t settlings() const { return settlings_; }

    // Steps a proxy must be kept before it may be settled; up to kMostRestSteps while settled
    // ones keep changing, back after kCalmSteps without a change.
    static constexpr std::uint32_t kRestSteps = 30;
    static constexpr std::uint32_t kMostRestSteps = 480;
    static constexpr std::uint32_t kCalmSteps = 600;

    float cellSize() const { return moving_.cellSize(); }
    // Times a candidate list was built anew, of either grid (tests and tuning).
    std::uint64_t rebuilds() const { return moving_.rebuilds() + settled_.rebuilds(); }
    // How many proxies are settled now (tests and tuning).
    std::size_t settledCount() const { return settledProxies_.size(); }

private:
    // Whether each proxy is among the settled ones (isSettled_); true when a settled one changed
    // (its shape, or a filter) or left. Counts the others that have been kept long enough to settle.
    bool look(const std::vector<BroadProxy>& proxies, std::size_t& atRest);
    bool settlingDue(std::size_t atRest, std::size_t moving) const;
    void settle(const std::vector<BroadProxy>& proxies);
    // Settling waits longer after a change of the settled ones, less after a calm.
    void noteSettledChange(bool changed);
    std::span<const std::uint64_t> pairsBesideSettled(const std::vector<BroadProxy>& moving);
    // The moving grid's pairs, noting when a proxy at rest wore its candidates out.
    std::span<const std::uint64_t> movingPairs(const std::vector<BroadProxy>& moving);
    void crossPairs(const std::vector<BroadProxy>& moving);

    std::uint32_t restSteps_ = kRestSteps; // steps kept that settle a proxy now
    std::uint32_t calmSteps_ = 0;          // steps since a settled one last changed
    std::uint32_t countdown_ = 0;          // steps, for counting those at rest
    std::uint64_t settlings_ = 0;
    // Times since the last settling that the moving grid was built anew for a proxy at rest.
    std::uint32_t stillDrifts_ = 0;
    std::vector<std::uint8_t> isSettled_;  // this step, by proxy

    CandidateGrid settled_;
    std::vector<WorldShape> settledShapes_;
    std::vector<BroadProxy> settledProxies_; // shapes in settledShapes_, as they were when settled
    std::vector<std::uint32_t> settledIds_;  // theirs, ascending
    std::vector<std::uint64_t> settledPairs_;
    std::vector<std::uint32_t> nearLarge_;   // this step: the settled large ones near the moving ones

    CandidateGrid moving_;
    std::vector<BroadProxy> movingProxies_; // this step's proxies that are not settled
    std::vector<std::uint32_t> near_;
    std::vector<std::uint64_t> cross_;      // this step: pairs of a moving and a settled proxy
    ScratchVector<std::uint64_t> merged_;
    ScratchVector<std::uint64_t> pairs_;
};

} // namespace bt
