#pragma once
// Finds the overlapping pairs among a set of proxies, tuned for thousands of bodies of one size
// on a long, narrow track (the broadphase runs one for the bodies that move and one for those
// that stand still, and asks the second which of its bodies lie near a moving one).
//
// The bodies that make up most of the set (all up to the 90th percentile of footprint) go into a
// uniform grid over x and z with cells as wide as the largest of them, filled by counting sort: a
// dense row-major table over the cells they occupy (neighbours sit side by side in memory), or,
// when they are spread too thinly for that, a hash of the cells. Each such body meets the rest of
// its own cell and four of its eight neighbours (the other four meet it from their side), so every
// pair is tested once. Two counting sorts (by the higher proxy, then stably by the lower) put the
// pairs in order without a comparison.
// The few larger ones (gates, walls, long triggers) look up the cells they cover, and meet each
// other by a sweep along z.
//
// A crowd keeps its shape from one step to the next, so the grid is not rebuilt every step: it
// lists candidate pairs whose bounds, grown by a margin (the skin), overlap, and each step tests
// only those exactly. The list stays valid while no proxy has drifted more than half the skin
// from where it was, measured in a frame that moves with the crowd's mean motion (what keeps two
// bodies apart is their relative motion); otherwise, or when a filter changes or a proxy joins, the
// grid is built again. Proxies that leave (fighters dying) are taken out of the list. A list worn
// out within two steps (a fight's scattering bodies) widens the next one's skin, up to four
// times; one that lasts narrows it back. Buffers are kept between calls, so a step allocates
// nothing once the sizes have settled.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/BroadProxy.h"
#include "engine/physics/ScratchVector.h"

namespace bt {

class CandidateGrid {
public:
    // Every pair that may meet and whose shapes overlap exactly, as ascending keys of the proxies'
    // ids; valid until the next call. `proxies` must be in ascending id order.
    std::span<const std::uint64_t> findPairs(const std::vector<BroadProxy>& proxies);

    // The same, always from a new grid (the candidates of the last call are not looked at).
    std::span<const std::uint64_t> findPairsAnew(const std::vector<BroadProxy>& proxies);

    // After findPairsAnew with at least two proxies, and while no other call is made (a list
    // reused with some proxies gone keeps no grid of them): the grid's small proxies (indices
    // into that call's list) whose grown bounds may meet `box`, added to `out`
    // (a few more may come too), with `room` for rounding (roundingRoom of a box around every
    // box asked about); and its large ones, which the grid does not hold.
    void smallNear(const Aabb& box, float room, std::vector<std::uint32_t>& out) const;
    float roundingRoom(const Aabb& around) const;
    std::span<const std::uint32_t> large() const { return large_; }
    // Whether two proxies' shapes overlap, by the very test a step applies to a candidate pair
    // (`lower` has the lower id); the filters are not looked at.
    static bool pairHits(const BroadProxy& lower, const BroadProxy& higher);

    float cellSize() const { return cellSize_; }
    float skin() const { return skin_; }
    // Times the candidate list was built anew (tests and tuning).
    std::uint64_t rebuilds() const { return rebuilds_; }
    // After a findPairs that built the list anew because a proxy had drifted too far from the
    // others: its index in that call's list; kNoProxy otherwise.
    static constexpr std::uint32_t kNoProxy = 0xffffffffu;
    std::uint32_t driftedProxy() const { return drifted_; }

private:
    // What the grid's pair loop needs of a small proxy: its grown bounds (a sphere: its grown
    // sphere) and its cell.
    struct Entry {
        Vec3 center;
        Vec3 half; // half size of the bounds; a sphere's radius in each
        std::int32_t cx, cz;
        std::uint32_t proxy;
        bool sphere;
    };
    static Entry entryOf(const BroadProxy& p, std::uint32_t index, std::int32_t cx, std::int32_t cz, float skin);
    static bool entriesMeet(const Entry& a, const Entry& b);
    // What a proxy was when the candidates were listed.
    struct Reference {
        Vec4 place; // see placeOf
        Vec3 half;
        const void* owner;
        std::uint32_t id, layerBit, meetMask;
        bool trigger, sphere;
    };
    // The higher proxy of a candidate pair (two whose grown bounds overlap), by index in the list
    // and by id: the ids cannot change while the list is reused.
    struct Partner {
        std::uint32_t index, id;
    };
    struct IndexPair {
        std::uint32_t a, b;
    };
    static Vec4 placeOf(const BroadProxy& p, bool sphere);
    bool canReuse(const std::vector<BroadProxy>& proxies);
    bool dropGone(const std::vector<BroadProxy>& proxies);
    void rebuild(const std::vector<BroadProxy>& proxies);
    void testCandidates(const std::vector<BroadProxy>& proxies);
    void chooseCellSize(const std::vector<BroadProxy>& proxies);
    void fillGrid(const std::vector<BroadProxy>& proxies);
    void smallPairs();
    void largePairs(const std::vector<BroadProxy>& proxies);
    // Calls `visit` with each small proxy whose centre lies within `half` of `box` on the ground
    // (and maybe a few more).
    template <class Visit>
    void forEachSmallNear(const Aabb& box, float half, Visit&& visit) const;
    void sortCandidates(const std::vector<BroadProxy>& proxies);
    static constexpr std::uint32_t kNoBucket = 0xffffffffu;
    // The bucket of a cell; kNoBucket for a cell outside a dense table (so it is empty).
    std::uint32_t bucketOf(std::int32_t cx, std::int32_t cz) const;
    bool fatBoundsMeet(const BroadProxy& a, const BroadProxy& b) const;
    void addFound(std::uint32_t a, std::uint32_t b);

    float cellSize_ = 1;
    float skin_ = 0;
    std::uint64_t rebuilds_ = 0;
    std::uint32_t drifted_ = kNoProxy;
    float skinGrowth_ = 1;       // the skin, times the usual (see findPairs)
    std::uint32_t listSteps_ = 0; // steps the candidates have served
    std::vector<Reference> reference_;
    // The candidates, by the lower proxy: proxy i's partners are [rowStart_[i], rowStart_[i + 1])
    // of partners_, in ascending order, then padding (see sortCandidates).
    std::vector<std::uint32_t> rowStart_;
    std::vector<std::uint32_t> rowFill_;
    std::vector<std::uint32_t> remap_; // dropGone: each last proxy's index now, or kNoProxy
    ScratchVector<Partner> partners_;
    ScratchVector<std::uint32_t> ids_;    // each proxy's id
    ScratchVector<IndexPair> exactPairs_; // the candidates that are not two spheres, in order
    ScratchVector<std::uint8_t> exactHits_;
    std::vector<std::uint8_t> rowExact_;  // whether a row holds any of those
    ScratchVector<Vec4> spheres_;         // this step: centre, and radius (< 0 when not a sphere); then the sentinel
    ScratchVector<Vec4> moved_;           // this step: motion since the reference, and growth
    ScratchVector<std::uint64_t> pairs_;  // this step's result
    float invCell_ = 1;
    std::uint32_t bucketMask_ = 0;
    std::uint32_t buckets_ = 0;
    bool dense_ = false;
    std::int32_t denseX0_ = 0, denseZ0_ = 0, denseNx_ = 0, denseNz_ = 0;
    std::vector<float> footprints_;
    std::vector<std::uint32_t> small_;
    Aabb smallExtent_; // the bounds of all the small ones
    std::vector<std::uint32_t> large_;
    std::vector<std::uint32_t> bucketStart_;
    ScratchVector<Entry> entries_;
    ScratchVector<std::int32_t> cellX_;
    ScratchVector<std::int32_t> cellZ_;
    ScratchVector<IndexPair> found_; // candidates of a rebuild, unordered
    std::size_t foundCount_ = 0;
    ScratchVector<IndexPair> byHigh_;
};

} // namespace bt
