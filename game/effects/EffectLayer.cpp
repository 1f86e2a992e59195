/*
 * Serves each effect from a pool kept per template path: an instance that is not playing is moved
 * and restarted, and a new one is made only when none is idle. The static Play goes to the layer
 * that awoke last.
 */
#include "game/effects/EffectLayer.h"

#include "engine/core/Log.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/scene/Template.h"
#include "game/foundation/Loader.h"

void EffectLayer::awake() { instance = this; }

void EffectLayer::Play(const std::string& url, const bt::Vec3& pos) {
    if (EffectLayer* layer = instance.get()) layer->play(url, pos);
}

void EffectLayer::play(const std::string& url, const bt::Vec3& pos) {
    bt::SceneObject* effect = get(url);
    effect->transform().setPosition(pos);
    if (auto* particles = effect->getComponent<bt::ParticleEffect>()) particles->play();
}

bt::SceneObject* EffectLayer::get(const std::string& url) {
    auto& list = map[url];
    for (const auto& o : list) {
        // A Ref whose object is gone reads as null; its entry stays in the list.
        if (!o) continue;
        const auto* particles = o->getComponent<bt::ParticleEffect>();
        // An instance without particles counts as idle.
        if (!particles || !particles->isPlaying()) return o.get();
    }
    bt::SceneObject* made = bt::instantiate(*Loader::Template(url), &object());
    if (!made->getComponent<bt::ParticleEffect>()) bt::log::error("播放粒子出现错误：示例的预制体没有ParticleSystem");
    list.emplace_back(made);
    return made;
}
