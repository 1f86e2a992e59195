/*
 * Rebuilds carved tiles as jobs shared by worker threads and the calling thread. startBatch
 * records each tile's layer pointers and the obstacles that cut it in jobs_, then publishes them
 * through claim_, one atomic word holding batch, count and next index. Whoever claims an index
 * runs build on it with an arena no other thread uses, then sets its built_ flag. putDue waits for
 * those flags in batch order and swaps the finished tiles into the mesh on the caller's thread.
 * The calls go startBatch, then markDue and putDue by turns until batchDone, and only then the
 * next startBatch.
 */
#include "engine/navigation/detour/NavTileBuilder.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>

#include "engine/core/Threads.h"

namespace bt {

namespace {

// Marks the cells an obstacle covers as not walkable, as the tile cache does.
void markObstacle(dtTileCacheLayer& layer, const dtTileCacheLayerHeader& header, const dtTileCacheParams& p,
                  const dtTileCacheObstacle& ob) {
    switch (ob.type) {
    case DT_OBSTACLE_CYLINDER:
        dtMarkCylinderArea(layer, header.bmin, p.cs, p.ch, ob.cylinder.pos, ob.cylinder.radius, ob.cylinder.height, 0);
        break;
    case DT_OBSTACLE_BOX: dtMarkBoxArea(layer, header.bmin, p.cs, p.ch, ob.box.bmin, ob.box.bmax, 0); break;
    case DT_OBSTACLE_ORIENTED_BOX:
        dtMarkBoxArea(layer, header.bmin, p.cs, p.ch, ob.orientedBox.center, ob.orientedBox.halfExtents,
                      ob.orientedBox.rotAux, 0);
        break;
    default: break;
    }
}

// startBatch passes in every obstacle slot, so unused ones must be turned away here. An obstacle
// being removed no longer counts either, which is how the ground under it comes back in the
// rebuild.
bool cuts(const dtTileCacheObstacle& ob, dtCompressedTileRef ref) {
    if (ob.state == DT_OBSTACLE_EMPTY || ob.state == DT_OBSTACLE_REMOVING) return false;
    return std::find(ob.touched, ob.touched + ob.ntouched, ref) != ob.touched + ob.ntouched;
}

} // namespace

NavTileBuilder::NavTileBuilder(int workers) {
#if BT_HAS_THREADS
    // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1. One core is
    // left to the caller: 16 workers asked for on 8 cores gives 7, and on one core 0, so putDue
    // then builds everything itself.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    workerLimit_ = std::clamp(std::min(workers, cores - 1), 0, 64);
#else
    (void)workers;
#endif
    arenas_.push_back(std::make_unique<NavScratchArena>());
}

NavTileBuilder::~NavTileBuilder() {
    // Workers write navData, so they must have ended before it is freed. Jobs below put_ are
    // skipped because their data has already gone to the mesh or been freed.
    stopWorkers();
    for (std::size_t i = put_; i < count_; ++i) dtFree(jobs_[i].navData);
}

void NavTileBuilder::stopWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        // A new batch number with no jobs makes a busy worker's next claim fail, so join waits for
        // at most the tile each worker is building.
        claim_.store(claimWord(++batch_, 0, 0)); // nothing more to take
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
}

void NavTileBuilder::startBatch(const dtTileCache& cache, std::span<const dtCompressedTileRef> refs) {
    // Only jobs of a claimed batch are touched by workers, and every one of the last is done.
    params_ = *cache.getParams();
    // The claim word has 16 bits for the count, so refs past 65535 are left out of the batch.
    const std::size_t n = std::min<std::size_t>(refs.size(), 0xffff);
    if (jobs_.size() < n) jobs_.resize(n);
    if (builtCapacity_ < n) {
        built_ = std::make_unique<std::atomic<bool>[]>(n);
        builtCapacity_ = n;
    }
    count_ = 0;
    due_ = put_ = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const dtCompressedTile* tile = cache.getTileByRef(refs[i]);
        Job& job = jobs_[count_];
        job.header = tile ? tile->header : nullptr;
        job.data = tile ? tile->data : nullptr;
        job.dataSize = tile ? tile->dataSize : 0;
        job.obstacles.clear();
        for (int k = 0; tile && k < cache.getObstacleCount(); ++k) {
            const dtTileCacheObstacle* ob = cache.getObstacle(k);
            if (cuts(*ob, refs[i])) job.obstacles.push_back(*ob);
        }
        job.failed = false;
        // Overwritten without a free: this is why the last batch must have been put in the mesh
        // first.
        job.navData = nullptr;
        job.navDataSize = 0;
        // Cleared before the batch is published, or putDue could take the last batch's flag for
        // this job's.
        built_[count_].store(false);
        ++count_;
    }
    const int helpers = std::min(workerLimit_, static_cast<int>(count_));
    while (static_cast<int>(workers_.size()) < helpers) {
        arenas_.push_back(std::make_unique<NavScratchArena>());
        const int index = static_cast<int>(workers_.size());
        workers_.emplace_back([this, index] { workerLoop(index); });
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++batch_;
        // This store comes after the jobs are filled in, so a thread that claims from the new word
        // sees them complete.
        claim_.store(claimWord(batch_, static_cast<std::uint32_t>(count_), 0));
    }
    if (!workers_.empty()) wake_.notify_all();
}

void NavTileBuilder::markDue() {
    if (due_ < count_) ++due_;
}

void NavTileBuilder::build(Job& job, NavScratchArena& arena) {
    if (!job.header) { // a tile the cache no longer has: its own build would fail as well
        job.failed = true;
        return;
    }
    arena.reset();
    const dtTileCacheParams& p = params_;
    // Metres to whole cells, rounded down: a climb of 0.5 with cells 0.2 high gives 2.
    const int walkableClimb = static_cast<int>(p.walkableClimb / p.ch);
    dtTileCacheLayer* layer = nullptr;
    dtTileCacheContourSet* contours = nullptr;
    dtTileCachePolyMesh* polys = nullptr;
    // The arena's free does nothing; the memory comes back at its next reset. navData is Detour's
    // own allocation, so it outlives that reset.
    auto done = [&](bool failed) {
        job.failed = failed;
        dtFreeTileCachePolyMesh(&arena, polys);
        dtFreeTileCacheContourSet(&arena, contours);
        dtFreeTileCacheLayer(&arena, layer);
    };
    if (dtStatusFailed(dtDecompressTileCacheLayer(&arena, &store_, job.data, job.dataSize, &layer))) return done(true);
    // The decompressed layer is this job's copy, so marking it leaves the cache's layer whole. It
    // must happen before the regions are built, since they are grown from the cells still
    // walkable.
    for (const dtTileCacheObstacle& ob : job.obstacles) markObstacle(*layer, *job.header, p, ob);
    if (dtStatusFailed(dtBuildTileCacheRegions(&arena, *layer, walkableClimb))) return done(true);
    contours = dtAllocTileCacheContourSet(&arena);
    if (!contours) return done(true);
    if (dtStatusFailed(dtBuildTileCacheContours(&arena, *layer, walkableClimb, p.maxSimplificationError, *contours)))
        return done(true);
    polys = dtAllocTileCachePolyMesh(&arena);
    if (!polys) return done(true);
    if (dtStatusFailed(dtBuildTileCachePolyMesh(&arena, *contours, *polys))) return done(true);
    // Not a failure: with failed false and navData null, putDue removes the old tile and adds
    // none, whereas a failed job leaves the old tile in place.
    if (polys->npolys == 0) return done(false); // nothing left to walk: the tile goes

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = DT_VERTS_PER_POLYGON;
    params.walkableHeight = p.walkableHeight;
    params.walkableRadius = p.walkableRadius;
    params.walkableClimb = p.walkableClimb;
    params.tileX = job.header->tx;
    params.tileY = job.header->ty;
    params.tileLayer = job.header->tlayer;
    params.cs = p.cs;
    params.ch = p.ch;
    params.buildBvTree = false;
    dtVcopy(params.bmin, job.header->bmin);
    dtVcopy(params.bmax, job.header->bmax);
    // The flags must be set first, because dtCreateNavMeshData copies them into the tile data.
    flagger_.process(&params, polys->areas, polys->flags);
    if (!dtCreateNavMeshData(&params, &job.navData, &job.navDataSize)) {
        job.navData = nullptr;
        return done(true);
    }
    done(false);
}

int NavTileBuilder::claim(std::uint32_t batch, std::uint32_t below) {
    std::uint64_t word = claim_.load();
    for (;;) {
        const auto wordBatch = static_cast<std::uint32_t>(word >> 32);
        const auto count = static_cast<std::uint32_t>((word >> 16) & 0xffff);
        const auto next = static_cast<std::uint32_t>(word & 0xffff);
        // The batch check keeps a worker that is late from an old batch off the jobs of a new one.
        if (wordBatch != batch || next >= std::min(count, below)) return -1;
        // Adding 1 moves only the next index: batch 3, count 10, next 4 becomes next 5 and the
        // caller gets job 4. A failed exchange reloads word, and the checks run again.
        if (claim_.compare_exchange_weak(word, word + 1)) return static_cast<int>(next);
    }
}

void NavTileBuilder::workerLoop(int worker) {
    NavScratchArena& arena = *arenas_[static_cast<std::size_t>(worker) + 1];
    std::uint32_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || batch_ != seen; });
            if (quit_) return;
            seen = batch_;
        }
        for (int i = claim(seen, 0xffff); i >= 0; i = claim(seen, 0xffff)) {
            build(jobs_[static_cast<std::size_t>(i)], arena);
            // Set last, as putDue reads the job's outcome as soon as it sees the flag.
            built_[static_cast<std::size_t>(i)].store(true);
        }
    }
}

void NavTileBuilder::putDue(dtNavMesh& mesh) {
    const auto batch = static_cast<std::uint32_t>(claim_.load() >> 32);
    for (; put_ < due_; ++put_) {
        // Jobs are taken in order: one not yet taken is built here, and so are the others due;
        // one taken is being built.
        while (!built_[put_].load()) {
            const int i = claim(batch, static_cast<std::uint32_t>(due_));
            if (i < 0) {
                // No due job is left to claim, so a worker holds this one and the caller can only
                // wait.
                std::this_thread::yield();
                continue;
            }
            build(jobs_[static_cast<std::size_t>(i)], *arenas_[0]);
            built_[static_cast<std::size_t>(i)].store(true);
        }
        // Into the mesh as the tile cache would: the old tile goes, the new one comes.
        Job& job = jobs_[put_];
        if (job.failed || !job.header) continue;
        const dtTileCacheLayerHeader& h = *job.header;
        mesh.removeTile(mesh.getTileRefAt(h.tx, h.ty, h.tlayer), nullptr, nullptr);
        // On success the mesh owns the data and frees it with the tile; on failure it is still
        // ours to free.
        if (job.navData && dtStatusFailed(mesh.addTile(job.navData, job.navDataSize, DT_TILE_FREE_DATA, 0, nullptr)))
            dtFree(job.navData);
        job.navData = nullptr;
    }
}

} // namespace bt
