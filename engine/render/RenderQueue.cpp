#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace bt {

namespace {

float maxAxisScale(const Mat4& m) {
    const float x = glm::dot(Vec3(m[0]), Vec3(m[0]));
    const float y = glm::dot(Vec3(m[1]), Vec3(m[1]));
    const float z = glm::dot(Vec3(m[2]), Vec3(m[2]));
    return std::sqrt(std::max(x, std::max(y, z)));
}

// The built-in plane is 10 x 10; a shadow disc of radius r scales it by r / 5.
constexpr float kPlaneHalfSize = 5.0f;
// Shadows fade out over this many shadow radii of height above the ground.
constexpr float kShadowFadeRadii = 8.0f;

} // namespace

void RenderQueue::build(const std::vector<MeshRenderer*>& renderers, const Scene& scene, const RenderView& view,
                        const ShadowSettings& shadows) {
    batchOf_.clear();
    batches_.clear();
    batchTransparent_.clear();
    visibleList_.clear();
    shadowScratch_.clear();
    opaque_.clear();
    transparent_.clear();
    shadows_ = {};
    visible_ = culled_ = 0;

    const Frustum frustum(view.projection * view.view);
    const MeshData* plane = builtinMesh("Plane");
    visibleList_.reserve(renderers.size());

    for (MeshRenderer* r : renderers) {
        if (&r->object().scene() != &scene) continue;
        const Mat4& model = r->transform().localToWorld();
        const Vec3 centre(model[3]);
        const float scale = maxAxisScale(model);
        const MeshData& mesh = r->mesh();
        if (!frustum.intersectsSphere(centre, mesh.boundingRadius * scale)) {
            ++culled_;
            continue;
        }
        const Material* material = r->material().get();
        auto [it, added] = batchOf_.try_emplace(Key{&mesh, material}, static_cast<std::uint32_t>(batches_.size()));
        if (added) {
            batches_.push_back({&mesh, material, 0, 0, 0});
            batchTransparent_.push_back(material->transparent);
        }
        DrawBatch& batch = batches_[it->second];
        ++batch.count;
        const float depth = glm::dot(centre - view.eye, view.forward);
        batch.farthest = batch.count == 1 ? depth : std::max(batch.farthest, depth);
        const Color c = r->color();
        visibleList_.push_back({it->second, depth, &model, Vec4(c.r, c.g, c.b, c.a)});

        if (r->castShadow && plane) {
            const float height = centre.y - shadows.ground;
            const float horizontal = std::sqrt(std::max(glm::dot(Vec3(model[0]), Vec3(model[0])),
                                                        glm::dot(Vec3(model[2]), Vec3(model[2]))));
            const float radius = mesh.footprintRadius * horizontal * 1.15f;
            const float fade = radius > 0 ? clamp01(1.0f - std::max(height, 0.0f) / (kShadowFadeRadii * radius + 1.0f)) : 0.0f;
            if (fade > 0 && height > -radius) {
                InstanceData s;
                s.model = Mat4(1.0f);
                s.model[0][0] = s.model[2][2] = radius / kPlaneHalfSize;
                s.model[3] = Vec4(centre.x, shadows.ground + 0.01f, centre.z, 1.0f);
                s.color = Vec4(shadows.color.r, shadows.color.g, shadows.color.b, shadows.color.a * fade);
                shadowScratch_.push_back(s);
            }
        }
    }
    visible_ = visibleList_.size();

    // Place the batches: opaque first, then transparent far to near, then the shadows.
    order_.resize(batches_.size());
    for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
        if (batchTransparent_[a] != batchTransparent_[b]) return !batchTransparent_[a];
        return batchTransparent_[a] && batches_[a].farthest > batches_[b].farthest;
    });
    std::uint32_t cursor = 0;
    for (std::uint32_t i : order_) {
        batches_[i].first = cursor;
        cursor += batches_[i].count;
        (batchTransparent_[i] ? transparent_ : opaque_).push_back(batches_[i]);
    }
    instances_.resize(cursor + shadowScratch_.size());

    // Scatter the instances into their batches' ranges (a batch's count becomes its cursor).
    for (DrawBatch& b : batches_) b.count = 0;
    for (const Visible& v : visibleList_) {
        DrawBatch& b = batches_[v.batch];
        InstanceData& out = instances_[b.first + b.count++];
        out.model = *v.model;
        out.color = v.color;
    }
    for (DrawBatch& b : transparent_) {
        auto begin = instances_.begin() + b.first;
        std::sort(begin, begin + b.count, [&view](const InstanceData& x, const InstanceData& y) {
            return glm::dot(Vec3(x.model[3]) - view.eye, view.forward) > glm::dot(Vec3(y.model[3]) - view.eye, view.forward);
        });
    }

    if (!shadowScratch_.empty()) {
        std::copy(shadowScratch_.begin(), shadowScratch_.end(), instances_.begin() + cursor);
        shadows_ = {plane, nullptr, cursor, static_cast<std::uint32_t>(shadowScratch_.size()), 0};
    }
}

} // namespace bt
