#pragma once
// The 3D part of a frame on the CPU: the visible mesh renderers, culled against the camera's
// frustum, in instanced batches of equal mesh and material (RenderScene's buckets). The GPU
// side (MeshPass) uploads `instances()` once and draws each batch with one call.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderScene.h"

namespace bt {

struct MeshData;
struct Material;

// One instance as the GPU reads it: the top three rows of the model matrix (the last is always
// 0 0 0 1) and the colour as 8-bit RGBA, 52 bytes, so a crowd's upload stays small.
struct InstanceData {
    Vec4 rows[3];
    std::uint32_t color = 0xFFFFFFFFu;

    static InstanceData from(const Mat4& model, std::uint32_t color); // colour as packColor gives it
    Vec3 position() const { return {rows[0].w, rows[1].w, rows[2].w}; }
    // The axis `i` (0 x, 1 y, 2 z) of the model matrix: its direction scaled.
    Vec3 axis(int i) const { return {rows[0][i], rows[1][i], rows[2][i]}; }
    Color colorValue() const;
};
static_assert(sizeof(InstanceData) == 52, "instance layout is read by the vertex shaders");

struct DrawBatch {
    const MeshData* mesh = nullptr;
    const Material* material = nullptr;
    std::uint32_t first = 0; // into instances()
    std::uint32_t count = 0;
    float farthest = 0;      // largest view depth of its instances (transparent ordering)
};

struct RenderView {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 eye{0, 0, 0};
    Vec3 forward{0, 0, 1};
};

struct ShadowSettings {
    float ground = 0;
    Color color{0, 0, 0, 0.35f};
};

class RenderQueue {
public:
    // Collects the renderers of an engine's buckets seen from `view`. Round built-in parts
    // farther than `detailDistance` of view depth (0: none) go to batches of their coarse mesh.
    void build(const std::vector<RenderScene::Bucket>& buckets, const RenderView& view, const ShadowSettings& shadows,
               float detailDistance = 0);

    std::span<const InstanceData> instances() const { return {instances_.data(), count_}; }
    // Opaque batches, then transparent ones far to near (their instances sorted far to near).
    const std::vector<DrawBatch>& opaque() const { return opaque_; }
    const std::vector<DrawBatch>& transparent() const { return transparent_; }
    // Blob shadows: flat discs on the ground, one batch (count 0 when none).
    const DrawBatch& shadows() const { return shadows_; }

    std::size_t visibleCount() const { return visible_; }
    std::size_t culledCount() const { return culled_; }

private:
    void collect(const RenderScene::Bucket& bucket, const RenderView& view, const Frustum& frustum, const ShadowSettings& shadows,
                 float detailDistance, std::vector<DrawBatch>& into);

    std::vector<InstanceData> shadowScratch_;
    std::vector<InstanceData> farScratch_;
    // Only ever grows: every entry below count_ is written in the frame that reads it, so a
    // frame with as many instances as the last one fills no entry twice.
    std::vector<InstanceData> instances_;
    std::size_t count_ = 0;
    std::vector<DrawBatch> opaque_;
    std::vector<DrawBatch> transparent_;
    DrawBatch shadows_;
    std::size_t visible_ = 0;
    std::size_t culled_ = 0;
};

} // namespace bt
