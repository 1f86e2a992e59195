#include "engine/animation/ClipPlayback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace bt {

namespace {
// A loop far shorter than a frame would spin; past this many passes in one advance the rest are
// skipped (their events too).
constexpr int kMaxPassesPerAdvance = 1000;

// Walks a looping play head from `start` on by `seconds` through passes of `length`, handing
// `visit` each stretch (from, to) within a pass (to == length closes the pass) until it says
// false. Returns where the head ends. The walk is the same every time, so it can be walked once
// to place the head and again to call the events, without keeping the stretches.
template <class Visit>
double walkPasses(double start, double seconds, double length, Visit visit) {
    double from = start;
    double remaining = seconds;
    for (int passes = 0;;) {
        const double to = from + remaining;
        if (to < length) {
            visit(from, to);
            return to;
        }
        if (!visit(from, length)) return 0;
        remaining = to - length;
        from = 0;
        if (remaining <= 0) return 0;
        if (++passes >= kMaxPassesPerAdvance) return std::fmod(remaining, length);
    }
}
} // namespace

void ClipPlayback::start(SceneObject& root, std::shared_ptr<const AnimationClip> clip, bool loop) {
    ++generation_;
    root_ = Ref<SceneObject>(root);
    clip_ = std::move(clip);
    loop_ = loop && clip_ && clip_->length() > 0;
    local_ = 0;
    played_ = 0;
    endReached_ = false;
    targets_.clear();
    if (!clip_) return;
    for (const ClipCurve& c : clip_->curves()) {
        SceneObject* target = c.path.empty() ? &root : root.find(c.path);
        if (!target)
            warnOnce("path:" + c.path, "clip " + clip_->name() + ": no object \"" + c.path + "\" below " + root.path());
        Target& t = targets_.emplace_back();
        if (target) {
            t.transform = &target->transform();
            t.serial = t.transform->serial();
        }
    }
    applyPose();
}

void ClipPlayback::clear() {
    ++generation_;
    root_.reset();
    clip_.reset();
    targets_.clear();
    local_ = played_ = 0;
    endReached_ = false;
}

double ClipPlayback::normalizedTime() const {
    const double length = clip_ && clip_->length() > 0 ? clip_->length() : 1.0;
    return played_ / length;
}

bool ClipPlayback::reachedEnd() const { return !loop_ && endReached_; }

void ClipPlayback::prefetch(int step) const {
    if (step == 0) {
        // Every line of the list: six parts are 96 bytes, on two or three lines.
        if (targets_.empty()) return;
        const char* first = reinterpret_cast<const char*>(targets_.data());
        const char* last = reinterpret_cast<const char*>(&targets_.back() + 1) - 1;
        for (const char* p = first; p < last; p += 64) __builtin_prefetch(p);
        __builtin_prefetch(last);
        return;
    }
    for (const Target& t : targets_) __builtin_prefetch(t.transform, 1);
}

void ClipPlayback::advance(double seconds) {
    if (seconds < 0) seconds = 0;
    played_ += seconds;
    if (!clip_ || !root_) return;
    const std::shared_ptr<const AnimationClip> clip = clip_; // events may replace it
    const std::uint64_t generation = generation_;
    const double length = clip->length();

    if (!loop_) {
        if (endReached_) return;
        const double to = local_ + seconds;
        const bool closing = to >= length;
        const double from = local_;
        local_ = closing ? length : to;
        endReached_ = closing;
        applyPose();
        fireEvents(from, local_, closing);
        return;
    }

    // Pose first, at where the head ends up; then the events of every pass it went through.
    const double start = local_;
    local_ = walkPasses(start, seconds, length, [](double, double) { return true; });
    applyPose();
    if (clip->events().empty()) return;
    walkPasses(start, seconds, length,
               [&](double from, double to) { return generation_ == generation && fireEvents(from, to, to >= length); });
}

void ClipPlayback::applyPose() {
    if (!clip_ || !root_) return;
    const auto& curves = clip_->curves();
    const std::size_t count = std::min(curves.size(), targets_.size());
    if (count == 0) return;
    const Vec4* pose = clip_->poseAt(static_cast<float>(local_));
    // Curves that reach game code (active flags, animated properties) may start another play of
    // this clip, which may reuse the pose's slot: those read their own copy.
    std::vector<Vec4> copy;
    if (clip_->reachesCode()) {
        copy.assign(pose, pose + curves.size());
        pose = copy.data();
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Target& target = targets_[i];
        if (!Transform::alive(target.transform, target.serial)) continue;
        Transform& transform = *target.transform;
        const ClipCurve& c = curves[i];
        const Vec4& v = pose[i];
        switch (c.property) {
        case ClipProperty::Rotation: transform.setNormalizedLocalRotation(ClipPoses::rotation(v)); break;
        case ClipProperty::Position: transform.setLocalPosition(Vec3(v)); break;
        case ClipProperty::Scale: transform.setLocalScale(Vec3(v)); break;
        case ClipProperty::Active: transform.object().setActive(v.x > 0.5f); break;
        case ClipProperty::Custom: {
            SceneObject& object = transform.object();
            bool answered = false;
            // By index: a behaviour may add components while it takes the value.
            const auto& parts = object.components();
            for (std::size_t k = 0; k < parts.size(); ++k)
                if (auto* b = dynamic_cast<Behaviour*>(parts[k].get())) answered = b->setAnimatedProperty(c.name, v) || answered;
            if (!answered)
                warnOnce("prop:" + c.path + ":" + c.name, "clip " + clip_->name() + ": nothing on " + object.path() +
                                                             " has the animated property \"" + c.name + "\"");
            break;
        }
        }
    }
}

bool ClipPlayback::fireEvents(double from, double to, bool closing) {
    const std::shared_ptr<const AnimationClip> clip = clip_;
    const std::uint64_t generation = generation_;
    for (const ClipEvent& e : clip->events()) {
        if (e.time < from) continue;
        if (e.time > to || (e.time == to && !closing)) break;
        callEvent(e);
        if (generation_ != generation || !root_) return false;
    }
    return true;
}

void ClipPlayback::callEvent(const ClipEvent& e) {
    SceneObject* root = root_.get();
    if (!root) return;
    // Handlers may add or remove components: call through handles taken beforehand.
    std::vector<Ref<Component>> receivers;
    for (const auto& comp : root->components()) {
        const TypeInfo* type = comp->typeInfo();
        if (type && type->op(e.op)) receivers.emplace_back(comp.get());
    }
    if (receivers.empty()) {
        warnOnce("op:" + e.op, "animation event " + e.op + " of clip " + clip_->name() + ": nothing on " + root->path() +
                                   " has an operation " + e.op);
        return;
    }
    const OpArg arg = e.arg ? OpArg(*e.arg) : OpArg();
    for (const Ref<Component>& r : receivers) {
        Component* c = r.get();
        if (!c) continue;
        Scene::guarded("an animation event", c, [c, &e, &arg] { callOperation(*c, e.op, arg); });
    }
}

void ClipPlayback::warnOnce(const std::string& key, const std::string& message) {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    log::warning(message);
}

} // namespace bt
