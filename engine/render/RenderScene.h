#pragma once
// What an engine has to draw: every enabled mesh renderer on an active object, and the lights
// and render settings in the order they were enabled. Components list themselves on enable and
// leave on disable or destruction, so the renderer never walks the scene to find them.
#include <vector>

#include "engine/scene/Engine.h"

namespace bt {

class MeshRenderer;
class Light;
class RenderSettings;

class RenderScene : public Service {
public:
    explicit RenderScene(Engine& engine) {}
    ~RenderScene() override;

    // The running engine's list.
    static RenderScene& current();

    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
    // The light and settings in use: the first enabled; null when there is none.
    Light* light() const { return lights_.empty() ? nullptr : lights_.front(); }
    RenderSettings* settings() const { return settings_.empty() ? nullptr : settings_.front(); }

    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    void add(Light& l);
    void remove(Light& l);
    void add(RenderSettings& s);
    void remove(RenderSettings& s);

private:
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<Light*> lights_;
    std::vector<RenderSettings*> settings_;
};

} // namespace bt
