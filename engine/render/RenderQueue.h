#pragma once
// The 3D part of a frame on the CPU: the visible mesh renderers, culled against the camera's
// frustum and grouped into instanced batches of equal mesh and material. The GPU side
// (Renderer) uploads `instances()` once and draws each batch with one call.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Frustum.h"

namespace bt {

class MeshRenderer;
class Scene;
struct MeshData;
struct Material;

// One instance as the GPU reads it: the model matrix, then the colour.
struct InstanceData {
    Mat4 model;
    Vec4 color;
};
static_assert(sizeof(InstanceData) == 80, "instance layout is read by the vertex shaders");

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
    // Collects the renderers of `scene` (others in the list are skipped).
    void build(const std::vector<MeshRenderer*>& renderers, const Scene& scene, const RenderView& view,
               const ShadowSettings& shadows);

    const std::vector<InstanceData>& instances() const { return instances_; }
    // Opaque batches, then transparent ones far to near (their instances sorted far to near).
    const std::vector<DrawBatch>& opaque() const { return opaque_; }
    const std::vector<DrawBatch>& transparent() const { return transparent_; }
    // Blob shadows: flat discs on the ground, one batch (count 0 when none).
    const DrawBatch& shadows() const { return shadows_; }

    std::size_t visibleCount() const { return visible_; }
    std::size_t culledCount() const { return culled_; }

private:
    struct Key {
        const MeshData* mesh;
        const Material* material;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.mesh) * 31 ^ std::hash<const void*>()(k.material);
        }
    };
    struct Visible {
        std::uint32_t batch;
        float depth;
        const Mat4* model;
        Vec4 color;
    };

    std::unordered_map<Key, std::uint32_t, KeyHash> batchOf_;
    std::vector<DrawBatch> batches_;
    std::vector<bool> batchTransparent_;
    std::vector<Visible> visibleList_;
    std::vector<InstanceData> shadowScratch_;
    std::vector<std::uint32_t> order_;
    std::vector<InstanceData> instances_;
    std::vector<DrawBatch> opaque_;
    std::vector<DrawBatch> transparent_;
    DrawBatch shadows_;
    std::size_t visible_ = 0;
    std::size_t culled_ = 0;
};

} // namespace bt
