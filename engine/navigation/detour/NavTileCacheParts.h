#pragma once
// The pieces Detour's tile cache is parameterised with: how layers are stored (as they are: the
// layers are small and memory is not the constraint here, rebuild time is), where its scratch
// memory comes from, and which flags the rebuilt polygons get.
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace bt {

// Polygon flags: every walkable polygon can be walked.
inline constexpr unsigned short kNavPolyWalk = 1;

struct NavLayerStore final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

// Scratch memory for one tile rebuild: handed out in order, all taken back at reset.
class NavScratchArena final : public dtTileCacheAlloc {
public:
    void reset() override;
    void* alloc(const size_t size) override;
    void free(void*) override {}

private:
    struct Block {
        std::unique_ptr<std::byte[]> memory;
        std::size_t size = 0;
    };
    std::vector<Block> blocks_;
    std::size_t used_ = 0; // in the last block
};

struct NavPolyFlagger final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

} // namespace bt
