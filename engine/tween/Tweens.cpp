/*
 * Builds each tween as a TweenState with two callbacks: begin captures the start value, and apply
 * blends from it to the end value and writes the result. The public makers choose what to read and
 * write, the private helpers fill in the state, and the current TweenRunner receives it and
 * returns the handle. begin has to run before apply, because the start value is only a placeholder
 * until then. Callbacks that move an object dereference its target directly, so they must run only
 * while that object exists.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/scene/SceneObject.h"
#include "engine/tween/PathShape.h"
#include "engine/tween/TweenRunner.h"

namespace bt::tween {

namespace {

// std::round takes halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
float snapped(float v, bool snap) { return snap ? std::round(v) : v; }
template <class V>
V snapped(V v, bool snap) {
    if (snap)
        for (int i = 0; i < V::length(); ++i) v[i] = std::round(v[i]);
    return v;
}
// Exact at both ends, so a finished tween sits on its target bit for bit.
template <class V>
V between(const V& a, const V& b, float t) {
    // At t = 1 this is a * 0 + b, while a + (b - a) * t could miss b by a rounding error. From 2
    // to 10, t = 0.25 gives 1.5 + 2.5 = 4. t is not clamped, so 1.1 overshoots to 10.8.
    return a * (1 - t) + b * t;
}

std::shared_ptr<detail::TweenState> makeState(float seconds) {
    auto s = std::make_shared<detail::TweenState>();
    s->duration = seconds;
    return s;
}

std::shared_ptr<detail::TweenState> makeObjectState(SceneObject& object, float seconds) {
    auto s = makeState(seconds);
    s->target = Ref<SceneObject>(object);
    // Stays true after the object is gone, which tells a tween that lost its target from one that
    // never had any.
    s->hasTarget = true;
    return s;
}

// The shared body of the single-axis movers.
Tween moveAxis(SceneObject& object, int axis, float value, float seconds) {
    auto s = makeObjectState(object, seconds);
    // begin and apply are separate closures, so the start value lives in a shared block that both
    // can reach.
    auto from = std::make_shared<float>(0.0f);
    // The callbacks are stored inside the state, so capturing the shared_ptr would make a cycle
    // that never frees it. The raw pointer stays valid because the callbacks belong to the state
    // it points to.
    detail::TweenState* raw = s.get();
    s->begin = [raw, from, axis] { *from = raw->target->transform().position()[axis]; };
    s->apply = [raw, from, axis, value](float t, bool snap) {
        Transform& tr = raw->target->transform();
        // The position is read afresh each step and just one component replaced, so moveX and
        // moveZ can run on the same object together. Snapping also rounds this axis alone.
        Vec3 p = tr.position();
        p[axis] = snapped(between(*from, value, t), snap);
        tr.setPosition(p);
    };
    return TweenRunner::current().add(std::move(s));
}

// One Vec3 of the target's transform, read when the tween starts and written every step.
template <class Read, class Write>
Tween transformTween(SceneObject& object, const Vec3& to, float seconds, Read read, Write write) {
    auto s = makeObjectState(object, seconds);
    auto from = std::make_shared<Vec3>();
    detail::TweenState* raw = s.get();
    s->begin = [raw, from, read] { *from = read(raw->target->transform()); };
    s->apply = [raw, from, to, write](float t, bool snap) {
        write(raw->target->transform(), snapped(between(*from, to, t), snap));
    };
    return TweenRunner::current().add(std::move(s));
}

// Sets no target, so the state itself knows nothing about what the setter changes.
template <class V>
Tween valueTween(std::function<V()> from, V to, float seconds, std::function<void(const V&)> setter) {
    auto s = makeState(seconds);
    auto start = std::make_shared<V>();
    s->begin = [start, from = std::move(from)] { *start = from(); };
    s->apply = [start, to, setter = std::move(setter)](float t, bool snap) { setter(snapped(between(*start, to, t), snap)); };
    return TweenRunner::current().add(std::move(s));
}

} // namespace

Tween moveTo(SceneObject& object, const Vec3& target, float seconds) {
    return transformTween(
        object, target, seconds, [](const Transform& tr) { return tr.position(); },
        [](Transform& tr, const Vec3& v) { tr.setPosition(v); });
}

Tween moveX(SceneObject& object, float value, float seconds) { return moveAxis(object, 0, value, seconds); }
Tween moveY(SceneObject& object, float value, float seconds) { return moveAxis(object, 1, value, seconds); }
Tween moveZ(SceneObject& object, float value, float seconds) { return moveAxis(object, 2, value, seconds); }

Tween localMoveTo(SceneObject& object, const Vec3& target, float seconds) {
    return transformTween(
        object, target, seconds, [](const Transform& tr) { return tr.localPosition(); },
        [](Transform& tr, const Vec3& v) { tr.setLocalPosition(v); });
}

Tween scaleTo(SceneObject& object, const Vec3& scale, float seconds) {
    return transformTween(
        object, scale, seconds, [](const Transform& tr) { return tr.localScale(); },
        [](Transform& tr, const Vec3& v) { tr.setLocalScale(v); });
}

Tween scaleTo(SceneObject& object, float scale, float seconds) {
    return scaleTo(object, Vec3(scale, scale, scale), seconds);
}

Tween path(SceneObject& object, std::vector<Vec3> waypoints, float seconds, int resolution, PathType type) {
    auto s = makeObjectState(object, seconds);
    auto shape = std::make_shared<PathShape>();
    detail::TweenState* raw = s.get();
    // The object's position becomes the first point, so three waypoints give four points and three
    // segments. Building here instead of in path() means the route starts from where the object is
    // at that moment.
    s->begin = [raw, shape, waypoints = std::move(waypoints), resolution, type] {
        std::vector<Vec3> points;
        points.reserve(waypoints.size() + 1);
        points.push_back(raw->target->transform().position());
        points.insert(points.end(), waypoints.begin(), waypoints.end());
        // A resolution of zero or less is raised to one sample per segment.
        shape->build(points, type == PathType::CatmullRom, std::max(1, resolution));
    };
    s->apply = [raw, shape](float t, bool snap) { raw->target->transform().setPosition(snapped(shape->at(t), snap)); };
    return TweenRunner::current().add(std::move(s));
}

Tween value(float from, float to, float seconds, std::function<void(float)> setter) {
    // Wrapping the number in a lambda selects the getter overload below, since a lambda does not
    // convert to float.
    return value([from] { return from; }, to, seconds, std::move(setter));
}

Tween value(std::function<float()> from, float to, float seconds, std::function<void(float)> setter) {
    // Adapts a setter that takes a float by value to the const reference form valueTween expects.
    return valueTween<float>(std::move(from), to, seconds,
                             [setter = std::move(setter)](const float& v) { setter(v); });
}

Tween value(const Vec2& from, const Vec2& to, float seconds, std::function<void(const Vec2&)> setter) {
    return valueTween<Vec2>([from] { return from; }, to, seconds, std::move(setter));
}

Tween value(const Vec3& from, const Vec3& to, float seconds, std::function<void(const Vec3&)> setter) {
    return valueTween<Vec3>([from] { return from; }, to, seconds, std::move(setter));
}

Tween value(const Vec4& from, const Vec4& to, float seconds, std::function<void(const Vec4&)> setter) {
    return valueTween<Vec4>([from] { return from; }, to, seconds, std::move(setter));
}

} // namespace bt::tween
