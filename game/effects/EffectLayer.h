#pragma once
// Plays one-shot particle effects by template path and keeps the finished instances for reuse,
// so that a burst of deaths makes no new objects once the pool has grown. The instances are
// children of the layer's object (the level's root) and go with it.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

class EffectLayer : public bt::Behaviour {
public:
    // The effect layer created last.
    static inline bt::Ref<EffectLayer> instance;

    // Instances made per path, in creation order; never shrinks.
    std::map<std::string, std::vector<bt::Ref<bt::SceneObject>>, std::less<>> map;

    // On the current instance; nothing without one (no level is running).
    static void Play(const std::string& url, const bt::Vec3& pos);
    void play(const std::string& url, const bt::Vec3& pos);
    // An idle instance for `url`, or a new one.
    bt::SceneObject* get(const std::string& url);

    void awake() override;
};
