#pragma once
// Finds the overlapping pairs among a set of proxies, for a level whose track stands still while
// its crowds move.
//
// A proxy whose shape the caller has vouched for as kept (BroadProxy::shapeKept), with the same
// filters, for half a second of steps is at rest. The proxies at rest are "settled" together, in one grid of their own
// (CandidateGrid) built when they are settled: their pairs among themselves are found then and
// hold as long as they stay. The others move, in a second grid that keeps its candidates while
// they drift together. Each step every moving proxy asks the settled grid which settled proxies
// lie near it and tests those exactly, so a crowd running down a long track past gates and finish
// rows never wears out a candidate list by its motion relative to them.
//
// The settled ones are sorted out again when one of them changes in any way or leaves the set,
// and when a good share of the moving ones has come to rest. Every pair is decided by the same
// exact test whichever grid finds it, so the result is the same as a single grid's.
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

    // Steps a proxy must keep still before it may be settled.
    static constexpr std::uint32_t kRestSteps = 30;

    float cellSize() const { return moving_.cellSize(); }
    // Times a candidate list was built anew, of either grid (tests and tuning).
    std::uint64_t rebuilds() const { return moving_.rebuilds() + settled_.rebuilds(); }
    // How many proxies are settled now (tests and tuning).
    std::size_t settledCount() const { return settledProxies_.size(); }

private:
    // A proxy's filters in the last step, and for how many steps it has been kept.
    struct Track {
        const void* owner = nullptr;
        std::uint32_t id = 0;
        std::uint32_t stillSteps = 0;
        std::uint32_t layerBit = 0, meetMask = 0;
        bool trigger = false;
        bool settled = false;
    };
    static bool sameAs(const Track& t, const BroadProxy& p);
    static void record(Track& t, const BroadProxy& p);
    // Brings the tracks to this step's proxies; true when a settled one changed or left.
    bool follow(const std::vector<BroadProxy>& proxies, std::size_t& atRest);
    void settle(const std::vector<BroadProxy>& proxies);
    void crossPairs();

    std::vector<Track> tracks_; // in the order of the last step's proxies
    std::vector<Track> nextTracks_;

    CandidateGrid settled_;
    std::vector<WorldShape> settledShapes_;
    std::vector<BroadProxy> settledProxies_; // shapes in settledShapes_, as they were when settled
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
