#include "engine/render/RenderScene.h"

#include <algorithm>

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace bt {

namespace {
template <class T>
void eraseOne(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}
} // namespace

RenderScene::~RenderScene() {
    // Components that outlive the list (none should) must not reach back into it.
    for (MeshRenderer* r : meshRenderers_) r->listedIn_ = nullptr;
    for (Light* l : lights_) l->listedIn_ = nullptr;
    for (RenderSettings* s : settings_) s->listedIn_ = nullptr;
}

RenderScene& RenderScene::current() { return Engine::current().service<RenderScene>(); }

void RenderScene::add(MeshRenderer& r) {
    if (r.listedIn_) return;
    r.listedIn_ = this;
    r.listIndex_ = meshRenderers_.size();
    meshRenderers_.push_back(&r);
}

void RenderScene::remove(MeshRenderer& r) {
    if (r.listedIn_ != this) return;
    // Swap with the last: order among renderers does not matter, batching sorts them.
    MeshRenderer* last = meshRenderers_.back();
    meshRenderers_[r.listIndex_] = last;
    last->listIndex_ = r.listIndex_;
    meshRenderers_.pop_back();
    r.listedIn_ = nullptr;
}

void RenderScene::add(Light& l) {
    if (l.listedIn_) return;
    l.listedIn_ = this;
    lights_.push_back(&l);
}
void RenderScene::remove(Light& l) {
    if (l.listedIn_ != this) return;
    eraseOne(lights_, &l);
    l.listedIn_ = nullptr;
}

void RenderScene::add(RenderSettings& s) {
    if (s.listedIn_) return;
    s.listedIn_ = this;
    settings_.push_back(&s);
}
void RenderScene::remove(RenderSettings& s) {
    if (s.listedIn_ != this) return;
    eraseOne(settings_, &s);
    s.listedIn_ = nullptr;
}

} // namespace bt
