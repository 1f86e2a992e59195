/*
 * Turns the scene's buckets into one flat instance array, plus draw batches that index into it,
 * for one camera at a time. build() resets everything, then has collect() cull each bucket, write
 * its visible instances and set its shadow discs aside. Opaque buckets go first, transparent ones
 * next and the shadows last, so each batch is one unbroken range of the array. visible_ is the
 * write cursor they share, and the results hold until the next build().
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/scene/Transform.h"

namespace bt {

namespace {

// Columns 0 to 2 are the scaled axes, so without shear the longest of them is the most a sphere's
// radius can be stretched. Comparing squares needs one square root instead of three: scales 1, 3
// and 2 give max(1, 9, 4) = 9, hence 3.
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

// glm indexes by column first, so row i takes element i of all four columns, and the translation
// in m[3] lands in the w components that position() reads.
InstanceData InstanceData::from(const Mat4& m, std::uint32_t color) {
    InstanceData d;
    for (int i = 0; i < 3; ++i) d.rows[i] = Vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
    d.color = color;
    return d;
}

// Undoes packColor: red comes from the lowest byte and alpha from the highest; a byte of 128
// returns as about 0.502.
Color InstanceData::colorValue() const {
    auto channel = [this](int shift) { return static_cast<float>((color >> shift) & 0xFFu) / 255.0f; };
    return Color(channel(0), channel(8), channel(16), channel(24));
}

// Needs room in instances_ beforehand, as entries are written by index. Near instances go straight
// in at visible_; distant ones wait in farScratch_ until the loop ends, because two ranges cannot
// grow side by side. A bucket thus adds no batch, one or two.
void RenderQueue::collect(const RenderScene::Bucket& bucket, const RenderView& view, const Frustum& frustum,
                          const ShadowSettings& shadows, float detailDistance, std::vector<DrawBatch>& into) {
    const MeshData& mesh = *bucket.mesh;
    const MeshData* plane = builtinMesh("Plane");
    // Null means no split: everything visible then lands in the near batch.
    const MeshData* coarse = detailDistance > 0 ? coarseMesh(mesh) : nullptr;
    const std::uint32_t materialColor = packColor(bucket.material->color);
    DrawBatch batch{&mesh, bucket.material, static_cast<std::uint32_t>(visible_), 0, 0};
    DrawBatch far{coarse, bucket.material, 0, 0, 0};
    farScratch_.clear();
    // The placements lie all over the heap: fetch a few ahead (a placement's own values and
    // dirty mark, then its world matrix, on the next cache line).
    constexpr std::size_t kAhead = 8;
    const std::vector<const Transform*>& transforms = bucket.transforms;
    const std::vector<InstanceLook>& looks = bucket.looks;
    const std::size_t n = transforms.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The transform fetched here is first dereferenced eight rounds later, when its parent is
        // asked for below.
        if (i + 2 * kAhead < n) {
            const auto* t = reinterpret_cast<const char*>(transforms[i + 2 * kAhead]);
            __builtin_prefetch(t);
            __builtin_prefetch(t + 64);
        }
        if (i + kAhead < n)
            if (const Transform* up = transforms[i + kAhead]->parent()) {
                __builtin_prefetch(up);
                __builtin_prefetch(reinterpret_cast<const char*>(up) + 64);
            }
        const Mat4& model = transforms[i]->localToWorld();
        const Vec3 centre(model[3]);
        if (!frustum.intersectsSphere(centre, mesh.boundingRadius * maxAxisScale(model))) {
            ++culled_;
            continue;
        }
        const InstanceLook& look = looks[i];
        const std::uint32_t color = look.ownColor ? look.color : materialColor;
        // Depth along the view direction, not distance from the eye. It can be negative for a
        // large object whose centre is behind the eye while its sphere still reaches into view.
        const float depth = glm::dot(centre - view.eye, view.forward);
        if (coarse && depth > detailDistance) {
            // The first instance sets the value outright, since a negative depth would lose
            // against the initial 0.
            far.farthest = far.count == 0 ? depth : std::max(far.farthest, depth);
            ++far.count;
            farScratch_.push_back(InstanceData::from(model, color));
        } else {
            batch.farthest = batch.count == 0 ? depth : std::max(batch.farthest, depth);
            ++batch.count;
            instances_[visible_++] = InstanceData::from(model, color);
        }

        if (look.castShadow && plane) {
            const float height = centre.y - shadows.ground;
            // Only the x and z axes count, so stretching an object upwards does not widen its
            // disc.
            const float horizontal = std::sqrt(std::max(glm::dot(Vec3(model[0]), Vec3(model[0])),
                                                        glm::dot(Vec3(model[2]), Vec3(model[2]))));
            const float radius = mesh.footprintRadius * horizontal * 1.15f;
            // With radius 0.5 and height 2 the fade is 1 - 2 / (8 * 0.5 + 1) = 0.6. The added 1
            // keeps the divisor from vanishing for tiny objects, and a centre below the ground
            // counts as height 0.
            const float fade = radius > 0 ? clamp01(1.0f - std::max(height, 0.0f) / (kShadowFadeRadii * radius + 1.0f)) : 0.0f;
            if (fade > 0 && height > -radius) {
                const float s = radius / kPlaneHalfSize;
                InstanceData shadow;
                shadow.rows[0] = Vec4(s, 0, 0, centre.x);
                // Lifted slightly so that the disc and a ground surface at the same height do not
                // fight over depth.
                shadow.rows[1] = Vec4(0, 1, 0, shadows.ground + 0.01f);
                shadow.rows[2] = Vec4(0, 0, s, centre.z);
                Color c = shadows.color;
                c.a *= fade;
                shadow.color = packColor(c);
                shadowScratch_.push_back(shadow);
            }
        }
    }
    if (batch.count > 0) into.push_back(batch);
    if (far.count > 0) {
        far.first = static_cast<std::uint32_t>(visible_);
        std::copy(farScratch_.begin(), farScratch_.end(), instances_.begin() + static_cast<std::ptrdiff_t>(visible_));
        visible_ += far.count;
        into.push_back(far);
    }
}

void RenderQueue::build(const std::vector<RenderScene::Bucket>& buckets, const RenderView& view, const ShadowSettings& shadows,
                        float detailDistance) {
    shadowScratch_.clear();
    opaque_.clear();
    transparent_.clear();
    shadows_ = {};
    visible_ = culled_ = count_ = 0;

    std::size_t total = 0;
    for (const RenderScene::Bucket& b : buckets) total += b.transforms.size();
    // Visible instances cannot outnumber the listed ones, so this size is enough for collect()'s
    // writes by index.
    if (instances_.size() < total) instances_.resize(total);

    const Frustum frustum(view.projection * view.view);
    for (const RenderScene::Bucket& b : buckets)
        if (!b.material->transparent) collect(b, view, frustum, shadows, detailDistance, opaque_);
    for (const RenderScene::Bucket& b : buckets)
        if (b.material->transparent) collect(b, view, frustum, shadows, detailDistance, transparent_);

    // Transparent batches far to near, and inside each its instances far to near.
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const DrawBatch& a, const DrawBatch& b) { return a.farthest > b.farthest; });
    // Each batch keeps its own range, so reordering the batches above moved no instances, and this
    // sort stays inside one batch.
    for (DrawBatch& b : transparent_) {
        auto begin = instances_.begin() + b.first;
        std::sort(begin, begin + b.count, [&view](const InstanceData& x, const InstanceData& y) {
            return glm::dot(x.position() - view.eye, view.forward) > glm::dot(y.position() - view.eye, view.forward);
        });
    }

    // The number of shadows is known only now, so the array may have to grow once more.
    count_ = visible_ + shadowScratch_.size();
    if (instances_.size() < count_) instances_.resize(count_);
    if (!shadowScratch_.empty()) {
        std::copy(shadowScratch_.begin(), shadowScratch_.end(), instances_.begin() + static_cast<std::ptrdiff_t>(visible_));
        // There is no material: each disc carries its colour, with the fade in its alpha, in its
        // instance.
        shadows_ = {builtinMesh("Plane"), nullptr, static_cast<std::uint32_t>(visible_), static_cast<std::uint32_t>(shadowScratch_.size()), 0};
    }
}

} // namespace bt
