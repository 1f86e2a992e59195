#pragma once
// Rebuilds of carved navigation-mesh tiles, ahead of time and several at once.
//
// Detour's tile cache keeps the books of carving: which obstacles cut which tiles, which tiles
// a batch of cuts makes due and in which order, a few per frame. Rebuilding one tile (its layer,
// marked by the obstacles that cut it, turned into Detour tile data) depends on nothing but that
// tile's layer and those obstacles, and within a batch neither changes. So the moment a batch
// starts, all its tiles are handed to worker threads, which build them while the game goes on;
// each frame then only puts the tiles that fall due into the mesh, in the tile cache's order,
// building on the spot any that a worker has not taken yet. The mesh comes out byte for byte as
// from the tile cache's own builds, one after another, on the same frames: only the frame's wall
// time changes. Without threads (the browser build) every tile is built as it falls due.
#include <DetourNavMesh.h>
#include <DetourTileCache.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "engine/navigation/detour/NavTileCacheParts.h"

struct dtTileCacheLayerHeader;

namespace bt {

class NavTileBuilder {
public:
    // At most `workers` threads besides the caller's (none where the platform has no threads).
    explicit NavTileBuilder(int workers);
    ~NavTileBuilder();
    NavTileBuilder(const NavTileBuilder&) = delete;
    NavTileBuilder& operator=(const NavTileBuilder&) = delete;

    // Starts building the tiles `refs` of `cache`, as the cache stands now (each tile's layer,
    // which must outlive the build, and a copy of every obstacle that cuts it). Every tile of the
    // last batch must have been put in the mesh (putDue) before.
    void startBatch(const dtTileCache& cache, std::span<const dtCompressedTileRef> refs);
    // The next tile of the batch is due.
    void markDue();
    // Puts every tile that is due into `mesh`, in batch order, as the tile cache would.
    void putDue(dtNavMesh& mesh);
    // Every tile of the batch is in the mesh.
    bool batchDone() const { return put_ == count_; }

private:
    struct Job {
        const dtTileCacheLayerHeader* header = nullptr;
        unsigned char* data = nullptr;
        int dataSize = 0;
        std::vector<dtTileCacheObstacle> obstacles;
        // The outcome: the tile's new data, or none (an empty tile, or a build that failed).
        bool failed = false;
        unsigned char* navData = nullptr;
        int navDataSize = 0;
    };
    // Job claims: the batch number in the high half, then the job count and the next job to take.
    static std::uint64_t claimWord(std::uint32_t batch, std::uint32_t count, std::uint32_t next) {
        return (std::uint64_t(batch) << 32) | (std::uint64_t(count) << 16) | next;
    }
    // Claims the next job of `batch` if its index is below `below`; -1 otherwise.
    int claim(std::uint32_t batch, std::uint32_t below);
    void build(Job& job, NavScratchArena& arena);
    void workerLoop(int worker);
    void stopWorkers();

    dtTileCacheParams params_{};
    std::vector<Job> jobs_;
    std::unique_ptr<std::atomic<bool>[]> built_; // per job, once its outcome is written
    std::size_t builtCapacity_ = 0;
    std::size_t count_ = 0; // jobs in the batch
    std::size_t due_ = 0;   // of those, due
    std::size_t put_ = 0;   // of those, in the mesh
    NavLayerStore store_;
    NavPolyFlagger flagger_;
    std::vector<std::unique_ptr<NavScratchArena>> arenas_; // the caller's first, then one per worker
    int workerLimit_ = 0;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::uint32_t batch_ = 0; // under mutex_: the batch the workers are to take jobs of
    bool quit_ = false;
    std::atomic<std::uint64_t> claim_{0};
};

} // namespace bt
