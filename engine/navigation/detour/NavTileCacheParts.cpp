/*
 * Supplies the storage, scratch memory and polygon flags for tile rebuilds. Layers are copied
 * unchanged both ways, scratch memory is carved from growing blocks that a reset merges, and
 * polygons get their flag from their area.
 */
#include "engine/navigation/detour/NavTileCacheParts.h"

#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cstring>

namespace bt {

dtStatus NavLayerStore::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                 const int maxCompressedSize, int* compressedSize) {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus NavLayerStore::decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                                   const int maxBufferSize, int* bufferSize) {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

void NavScratchArena::reset() {
    // Settle on one block big enough for the largest rebuild seen so far.
    if (blocks_.size() > 1) {
        // Blocks of 256 and 512 KiB become one of 768 KiB, so a rebuild of the same size then
        // needs no new block. Pointers handed out before a reset are dead after it.
        std::size_t total = 0;
        for (const Block& b : blocks_) total += b.size;
        blocks_.clear();
        blocks_.push_back({std::make_unique<std::byte[]>(total), total});
    }
    used_ = 0;
}

void* NavScratchArena::alloc(const size_t size) {
    constexpr std::size_t kAlign = 16;
    // Rounds up to a multiple of 16: 20 bytes take 32.
    const std::size_t need = (size + kAlign - 1) & ~(kAlign - 1);
    if (blocks_.empty() || used_ + need > blocks_.back().size) {
        const std::size_t blockSize = std::max<std::size_t>(need, blocks_.empty() ? 256 * 1024 : blocks_.back().size * 2);
        // Older blocks stay, since pointers into them are still in use; their unused tails are
        // wasted until reset.
        blocks_.push_back({std::make_unique<std::byte[]>(blockSize), blockSize});
        used_ = 0;
    }
    void* p = blocks_.back().memory.get() + used_;
    used_ += need;
    return p;
}

void NavPolyFlagger::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
    // Polygons of another area get 0, which the query filter in NavTiledMesh rejects.
    for (int i = 0; i < params->polyCount; ++i)
        polyFlags[i] = polyAreas[i] == DT_TILECACHE_WALKABLE_AREA ? kNavPolyWalk : 0;
}

} // namespace bt
