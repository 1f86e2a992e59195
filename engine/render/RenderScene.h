#pragma once
// What an engine has to draw: every enabled mesh renderer on an active object, kept in buckets
// of equal mesh and material (each bucket becomes one instanced batch), and the lights and
// render settings in the order they were enabled. Components list themselves on enable, move
// buckets when their mesh or material changes, and leave on disable or destruction, so the
// renderer neither walks the scene nor sorts renderers each frame.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderQuality.h"
#include "engine/scene/Engine.h"

namespace bt {

class MeshRenderer;
class Transform;
class Light;
class RenderSettings;
struct MeshData;
struct Material;

// A colour as the GPU reads an instance's: 8-bit RGBA, red in the lowest byte.
std::uint32_t packColor(const Color& c);

// How one listed renderer looks, kept beside its placement so that a frame's instances are
// built from these arrays alone, without visiting the renderers.
struct InstanceLook {
    std::uint32_t color = 0xFFFFFFFFu; // its own colour as 8-bit RGBA, when `ownColor`
    bool ownColor = false;             // else the bucket's material colour
    bool castShadow = false;
};

class RenderScene : public Service {
public:
    // The three lists run side by side: entry i of each is the same renderer.
    struct Bucket {
        const MeshData* mesh = nullptr;
        const Material* material = nullptr; // kept alive by the renderers in the bucket
        std::vector<MeshRenderer*> renderers;
        std::vector<const Transform*> transforms; // read through Transform's world accessors
        std::vector<InstanceLook> looks;
    };

    explicit RenderScene(Engine& engine) {}
    ~RenderScene() override;

    // The running engine's list.
    static RenderScene& current();

    // Buckets with at least one renderer each.
    const std::vector<Bucket>& buckets() const { return buckets_; }
    std::size_t meshRendererCount() const;
    // Light and settings in use: the first enabled; null when there is none.
    Light* light() const { return lights_.empty() ? nullptr : lights_.front(); }
    RenderSettings* settings() const { return settings_.empty() ? nullptr : settings_.front(); }

    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    // A listed renderer's colour or shadow switch changed.
    void restyle(const MeshRenderer& r);
    void add(Light& l);
    void remove(Light& l);
    void add(RenderSettings& s);
    void remove(RenderSettings& s);

    // The render quality the game asks for (its stored setting), and the level the window draws
    // at: the one asked for, or under Auto what keeps 60 drawn frames (High until it cannot).
    RenderChoice qualityChoice() const { return choice_; }
    void setQualityChoice(RenderChoice choice) { choice_ = choice; }
    RenderLevel levelInUse() const { return levelInUse_; }
    void setLevelInUse(RenderLevel level) { levelInUse_ = level; }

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
    std::vector<Bucket> buckets_;
    std::unordered_map<Key, std::uint32_t, KeyHash> bucketOf_;
    std::vector<Light*> lights_;
    std::vector<RenderSettings*> settings_;
    RenderChoice choice_ = RenderChoice::Auto;
    RenderLevel levelInUse_ = RenderLevel::High;
};

} // namespace bt
