/*
 * Turns clip JSON into curves and events, and samples a curve at a given time. Parsing establishes
 * what sampling relies on: a curve has at least one key, key times never go backwards, and
 * rotation curves have their quaternions and spans worked out. Sampling clamps outside the keys,
 * finds the stretch around the time with the help of a hint the caller keeps, and blends within
 * that stretch.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

#include "engine/animation/AssetJson.h"

namespace bt {

using detail::Json;

std::size_t ClipCurve::keyAfter(float time, std::uint32_t& hint) const {
    // Keys are in time order: with the key before `time` at or before it, the one at `hint` is
    // the first after it.
    const std::size_t n = times.size();
    // Tries the hinted key and the one after it, which covers a play head that stayed in its
    // stretch or just crossed a key. With times 0, 1, 2, 3 and hint 1, time 1.5 fails at i = 1,
    // matches at i = 2 and leaves hint 2. A jump or an outdated hint falls through to the binary
    // search.
    for (std::size_t i = hint; i < n && i <= hint + 1u; ++i)
        if (i > 0 && times[i - 1] <= time && time < times[i]) {
            hint = static_cast<std::uint32_t>(i);
            return i;
        }
    // The first key strictly later than `time`, so among keys of equal time the last one starts
    // the stretch: with times 0, 1, 1, 2, time 1 gives index 3 and blending starts from key 2.
    const auto it = std::upper_bound(times.begin(), times.end(), time);
    const std::size_t i = static_cast<std::size_t>(it - times.begin());
    hint = static_cast<std::uint32_t>(i);
    return i;
}

Vec4 ClipCurve::sample(float time) const {
    // With a hint of 0 only the first stretch is tried before the binary search.
    std::uint32_t hint = 0;
    return sample(time, hint);
}

Quat ClipCurve::sampleRotation(float time) const {
    std::uint32_t hint = 0;
    return sampleRotation(time, hint);
}

Vec4 ClipCurve::sample(float time, std::uint32_t& hint) const {
    if (times.empty()) return Vec4(0);
    // Clamping at both ends leaves keyAfter a time strictly inside the keys, so its result is at
    // least 1 and below the key count, and i - 1 is a valid index.
    if (time <= times.front()) return values.front();
    if (time >= times.back()) return values.back();
    // The value lies between the first key after `time` and the key before.
    const std::size_t i = keyAfter(time, hint);
    if (step) return values[i - 1];
    const float span = times[i] - times[i - 1];
    // Keys of 10 at 1 s and 20 at 3 s, sampled at 1.5 s, give f = 0.25 and the value 12.5.
    const float f = span > 0 ? (time - times[i - 1]) / span : 1.0f;
    return values[i - 1] * (1 - f) + values[i] * f;
}

Quat ClipCurve::sampleRotation(float time, std::uint32_t& hint) const {
    // Quat takes w first, so this is no turn at all. A curve whose keys were filled in without
    // prepareRotations also ends here.
    if (keyRotations.empty()) return Quat(1, 0, 0, 0);
    if (time <= times.front()) return keyRotations.front();
    if (time >= times.back()) return keyRotations.back();
    const std::size_t i = keyAfter(time, hint);
    if (step) return keyRotations[i - 1];
    const RotationSpan& span = spans[i - 1];
    if (span.kind == RotationSpan::Kind::Still) return keyRotations[i - 1];
    const float length = times[i] - times[i - 1];
    const float f = length > 0 ? (time - times[i - 1]) / length : 1.0f;
    // Multiplying on the right turns within the first key's frame, the one span.axis is given in.
    // Scaling the angle keeps spins of more than a full turn: 0 to 720 degrees at f = 0.25 has
    // turned 180, where blending the two key quaternions would show no motion.
    if (span.kind == RotationSpan::Kind::OneAxis)
        return keyRotations[i - 1] * glm::angleAxis(glm::radians(span.degrees * f), span.axis);
    // With two or three angles changing there is no fixed axis to keep, so the blended angles are
    // converted on each call.
    return quatFromEuler(Vec3(values[i - 1] * (1 - f) + values[i] * f));
}

// Rebuilds both lists from `values`, so it must run again after the keys change. n keys give n
// rotations and n - 1 spans, with spans[i - 1] covering the stretch from key i - 1 to key i.
void ClipCurve::prepareRotations() {
    keyRotations.clear();
    spans.clear();
    for (const Vec4& v : values) keyRotations.push_back(quatFromEuler(Vec3(v)));
    for (std::size_t i = 1; i < values.size(); ++i) {
        const Vec3 a(values[i - 1]);
        const Vec3 b(values[i]);
        RotationSpan span;
        int changed = 0;
        int axis = 0;
        // `axis` ends as the last angle that differs, so it means something only when exactly one
        // does.
        for (int k = 0; k < 3; ++k)
            if (a[k] != b[k]) ++changed, axis = k;
        if (changed == 0) {
            span.kind = RotationSpan::Kind::Still;
        } else if (changed == 1) {
            // Euler order y * x * z: a change of one angle is a turn about that angle's axis as
            // the factors right of it carry it into the first key's frame.
            const Quat z = quatAngleAxis(a.z, kForward);
            const Quat right = axis == 2 ? Quat(1, 0, 0, 0) : axis == 0 ? z : quatAngleAxis(a.x, kRight) * z;
            const Vec3 worldAxis = axis == 0 ? kRight : axis == 1 ? kUp : kForward;
            span.kind = RotationSpan::Kind::OneAxis;
            // From (0, 0, 90) to (30, 0, 90) only x changes: `right` is the 90 degree z turn, and
            // the axis is kRight taken back through it, with span.degrees 30. angleAxis expects a
            // unit axis, hence the normalize.
            span.axis = glm::normalize(glm::inverse(right) * worldAxis);
            span.degrees = b[axis] - a[axis];
        }
        // Where more than one angle changed, the span keeps its default kind, Euler. It is pushed
        // in every case so that spans stay aligned with the keys.
        spans.push_back(span);
    }
}

namespace {

struct PropertyKind {
    ClipProperty property;
    int width; // 0: any of 1..4
};

PropertyKind kindOf(const std::string& name) {
    if (name == "position") return {ClipProperty::Position, 3};
    if (name == "rotation") return {ClipProperty::Rotation, 3};
    if (name == "scale") return {ClipProperty::Scale, 3};
    if (name == "active") return {ClipProperty::Active, 1};
    // Any other name is accepted as a custom property, and its width is then set by the curve's
    // first key.
    return {ClipProperty::Custom, 0};
}

// Reads one clip file into variables the caller owns. A failed check leaves them half filled, so
// they are of use only when parse returns normally.
class ClipParser {
public:
    explicit ClipParser(const std::string& source) : in_(source) {}

    void parse(std::string_view text, const std::string& defaultName, std::string& name, float& length,
               std::vector<ClipCurve>& curves, std::vector<ClipEvent>& events) {
        const Json doc = in_.parse(text);
        in_.allowOnly(doc, "", {"name", "length", "curves", "events", "comment"});
        name = doc.contains("name") ? in_.string(doc["name"], "/name") : defaultName;
        float latest = 0;
        if (doc.contains("curves")) {
            const Json& list = in_.array(doc["curves"], "/curves");
            for (std::size_t i = 0; i < list.size(); ++i) {
                curves.push_back(curve(list[i], "/curves/" + std::to_string(i)));
                // back() needs a key to exist, which curve() ensures by refusing an empty list; as
                // keys are in time order, the last one is the latest.
                latest = std::max(latest, curves.back().times.back());
            }
        }
        if (doc.contains("events")) {
            const Json& list = in_.array(doc["events"], "/events");
            for (std::size_t i = 0; i < list.size(); ++i) {
                events.push_back(event(list[i], "/events/" + std::to_string(i)));
                latest = std::max(latest, events.back().time);
            }
        }
        length = latest;
        if (doc.contains("length")) {
            length = in_.number(doc["length"], "/length");
            if (length < 0) in_.fail("/length", "a clip cannot last less than 0 seconds");
            // With a last key at 1.5 s and an event at 2 s the length defaults to 2. A given
            // length of 3 is kept, while 1.8 is refused because the event would lie beyond the
            // end.
            if (length < latest)
                in_.fail("/length", "the clip is " + std::to_string(length) + " s long but has a key or event at " +
                                        std::to_string(latest) + " s");
        }
        // Events, unlike keys, may be written in any order in the file. The sort has to be stable
        // so that events at the same time keep their file order.
        std::stable_sort(events.begin(), events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }

private:
    ClipCurve curve(const Json& j, const std::string& p) {
        in_.object(j, p);
        in_.allowOnly(j, p, {"path", "property", "interpolation", "keys", "comment"});
        ClipCurve c;
        if (j.contains("path")) c.path = in_.string(j["path"], p + "/path");
        c.name = in_.string(in_.require(j, p, "property"), p + "/property");
        if (c.name.empty()) in_.fail(p + "/property", "the property needs a name");
        const PropertyKind kind = kindOf(c.name);
        c.property = kind.property;
        // A flag has nothing between its two values, so it steps even when no interpolation is
        // given.
        c.step = c.property == ClipProperty::Active;
        if (j.contains("interpolation")) {
            const std::string mode = in_.string(j["interpolation"], p + "/interpolation");
            if (mode == "step") c.step = true;
            else if (mode == "linear") {
                if (c.property == ClipProperty::Active) in_.fail(p + "/interpolation", "an active flag cannot blend");
                c.step = false;
            } else in_.fail(p + "/interpolation", "expected \"linear\" or \"step\", got \"" + mode + "\"");
        }
        const Json& keys = in_.array(in_.require(j, p, "keys"), p + "/keys");
        if (keys.empty()) in_.fail(p + "/keys", "a curve needs at least one key");
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::string kp = p + "/keys/" + std::to_string(i);
            in_.object(keys[i], kp);
            in_.allowOnly(keys[i], kp, {"time", "value"});
            const float t = in_.number(in_.require(keys[i], kp, "time"), kp + "/time");
            if (t < 0) in_.fail(kp + "/time", "a key cannot come before 0 s");
            // Equal times pass: two keys at the same time make the value jump there.
            if (!c.times.empty() && t < c.times.back())
                in_.fail(kp + "/time", "keys must be in time order (" + std::to_string(t) + " s after " +
                                           std::to_string(c.times.back()) + " s)");
            int width = 0;
            const Vec4 v = value(in_.require(keys[i], kp, "value"), kp + "/value", c.property, width);
            if (kind.width != 0 && width != kind.width)
                in_.fail(kp + "/value", "\"" + c.name + "\" takes " + std::to_string(kind.width) +
                                            (kind.width == 1 ? " value" : " numbers") + " per key");
            // The first key fixes the width for the rest. This matters for custom properties,
            // whose kind allows any width: [1, 2] followed by a plain 3 is refused.
            if (i == 0) c.width = width;
            else if (width != c.width)
                in_.fail(kp + "/value", "every key of a curve needs the same number of values (" + std::to_string(c.width) +
                                            " before)");
            c.times.push_back(t);
            c.values.push_back(v);
        }
        // Has to wait until all keys are read, since each span needs the key on either side.
        if (c.property == ClipProperty::Rotation) c.prepareRotations();
        return c;
    }

    // Packs a key into a Vec4 with unused components at 0, and reports through `width` how many
    // numbers were given.
    Vec4 value(const Json& j, const std::string& p, ClipProperty property, int& width) {
        if (property == ClipProperty::Active) {
            width = 1;
            return Vec4(in_.boolean(j, p) ? 1.0f : 0.0f, 0, 0, 0);
        }
        if (j.is_number()) {
            width = 1;
            return Vec4(in_.number(j, p), 0, 0, 0);
        }
        if (!j.is_array() || j.empty() || j.size() > 4)
            in_.fail(p, "expected a number or an array of 2 to 4 numbers, got " + detail::AssetJson::typeName(j));
        Vec4 v(0);
        for (std::size_t i = 0; i < j.size(); ++i) v[static_cast<int>(i)] = in_.number(j[i], p + "/" + std::to_string(i));
        width = static_cast<int>(j.size());
        return v;
    }

    ClipEvent event(const Json& j, const std::string& p) {
        in_.object(j, p);
        in_.allowOnly(j, p, {"time", "op", "int", "comment"});
        ClipEvent e;
        e.time = in_.number(in_.require(j, p, "time"), p + "/time");
        if (e.time < 0) in_.fail(p + "/time", "an event cannot come before 0 s");
        e.op = in_.string(in_.require(j, p, "op"), p + "/op");
        if (e.op.empty()) in_.fail(p + "/op", "the operation needs a name");
        // Without "int" the argument stays empty, which differs from an argument of 0.
        if (j.contains("int")) e.arg = in_.integer(j["int"], p + "/int");
        return e;
    }

    detail::AssetJson in_;
};

} // namespace

std::shared_ptr<AnimationClip> AnimationClip::parse(std::string_view json, const std::string& source,
                                                    const std::string& defaultName) {
    auto clip = std::make_shared<AnimationClip>();
    ClipParser(source).parse(json, defaultName, clip->name_, clip->length_, clip->curves_, clip->events_);
    // Settled once from the finished curves: a clip with only position, rotation and scale curves
    // stays false.
    for (const ClipCurve& c : clip->curves_)
        if (c.property == ClipProperty::Active || c.property == ClipProperty::Custom) clip->reachesCode_ = true;
    return clip;
}

} // namespace bt
