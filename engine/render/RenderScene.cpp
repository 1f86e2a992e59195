/*
 * Keeps the listed renderers grouped by mesh and material, with bucketOf_ mapping each pair to an
 * index in buckets_. Each renderer stores its list, bucket and slot, which lets remove() and
 * restyle() reach its entry without a search. Code that moves a bucket or an entry must therefore
 * update those numbers too.
 */
#include "engine/render/RenderScene.h"

#include <algorithm>

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace bt {

namespace {
// Erasing shifts the rest down in order, so the next one enabled becomes the front that light()
// and settings() return.
template <class T>
void eraseOne(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}
} // namespace

// Clamps first, as a value outside 0..1 would spill into neighbouring bytes, then rounds by adding
// 0.5: a channel of 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to 255.
std::uint32_t packColor(const Color& c) {
    const Vec4 v = glm::clamp(Vec4(c.r, c.g, c.b, c.a), 0.0f, 1.0f) * 255.0f + 0.5f;
    return static_cast<std::uint32_t>(v.x) | static_cast<std::uint32_t>(v.y) << 8 | static_cast<std::uint32_t>(v.z) << 16 |
           static_cast<std::uint32_t>(v.w) << 24;
}

RenderScene::~RenderScene() {
    // Components that outlive the list (none should) must not reach back into it.
    for (Bucket& b : buckets_)
        for (MeshRenderer* r : b.renderers) r->listedIn_ = nullptr;
    for (Light* l : lights_) l->listedIn_ = nullptr;
    for (RenderSettings* s : settings_) s->listedIn_ = nullptr;
}

RenderScene& RenderScene::current() { return Engine::current().service<RenderScene>(); }

std::size_t RenderScene::meshRendererCount() const {
    std::size_t n = 0;
    for (const Bucket& b : buckets_) n += b.renderers.size();
    return n;
}

// Files r under the mesh and material it has now. A listed renderer is ignored, so moving it to
// another bucket takes a remove() first.
void RenderScene::add(MeshRenderer& r) {
    if (r.listedIn_) return;
    const Key key{&r.mesh(), r.material().get()};
    // Offers the next free index; a pair already known keeps its old one.
    auto [it, added] = bucketOf_.try_emplace(key, static_cast<std::uint32_t>(buckets_.size()));
    if (added) buckets_.push_back({key.mesh, key.material, {}, {}, {}});
    Bucket& bucket = buckets_[it->second];
    r.listedIn_ = this;
    r.bucket_ = it->second;
    r.slot_ = static_cast<std::uint32_t>(bucket.renderers.size());
    bucket.renderers.push_back(&r);
    bucket.transforms.push_back(&r.transform());
    bucket.looks.push_back(r.look());
}

void RenderScene::restyle(const MeshRenderer& r) {
    if (r.listedIn_ == this) buckets_[r.bucket_].looks[r.slot_] = r.look();
}

void RenderScene::remove(MeshRenderer& r) {
    if (r.listedIn_ != this) return;
    // Swap with the last of the bucket: order inside a bucket does not matter.
    Bucket& bucket = buckets_[r.bucket_];
    // If r is itself the last entry, it is copied onto itself and the pops drop it.
    MeshRenderer* last = bucket.renderers.back();
    bucket.renderers[r.slot_] = last;
    bucket.transforms[r.slot_] = bucket.transforms.back();
    bucket.looks[r.slot_] = bucket.looks.back();
    last->slot_ = r.slot_;
    bucket.renderers.pop_back();
    bucket.transforms.pop_back();
    bucket.looks.pop_back();
    r.listedIn_ = nullptr;
    if (!bucket.renderers.empty()) return;

    // An empty bucket goes, so that materials that come and go leave nothing behind.
    const std::uint32_t gone = r.bucket_;
    // Must come before the move below, which overwrites the bucket this key is read from.
    bucketOf_.erase(Key{bucket.mesh, bucket.material});
    const std::uint32_t lastIndex = static_cast<std::uint32_t>(buckets_.size() - 1);
    if (gone != lastIndex) {
        // The last bucket fills the gap, so its map entry and its renderers' bucket numbers must
        // follow.
        buckets_[gone] = std::move(buckets_[lastIndex]);
        bucketOf_[Key{buckets_[gone].mesh, buckets_[gone].material}] = gone;
        for (MeshRenderer* moved : buckets_[gone].renderers) moved->bucket_ = gone;
    }
    buckets_.pop_back();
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
