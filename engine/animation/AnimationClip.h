#pragma once
// A keyframed clip (asset, JSON; format in docs/animation.md): curves that move, turn, scale,
// show or hide the animated object and its named descendants or set animated properties of their
// behaviours, and events that call an operation by name at a time in the clip.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/ClipPoses.h"
#include "engine/core/Math.h"

namespace bt {

enum class ClipProperty {
    Position, // local position
    Rotation, // local Euler angles, degrees
    Scale,    // local scale
    Active,   // the object's active flag
    Custom,   // Behaviour::setAnimatedProperty(name, value) on the object's behaviours
};

// How a rotation curve turns between two keys. The keys are Euler angles blended component by
// component; where only one angle changes (a swing, a spin) that is a turn about one fixed axis
// at an even pace, so the stretch is kept as the first key's rotation and that axis.
struct RotationSpan {
    enum class Kind { Still, OneAxis, Euler } kind = Kind::Euler;
    Vec3 axis{1, 0, 0}; // OneAxis: in the first key's frame
    float degrees = 0;  // OneAxis: the whole turn over the stretch
};

struct ClipCurve {
    std::string path; // relative path from the animated object ("" = the object itself)
    ClipProperty property = ClipProperty::Position;
    std::string name; // the property's name as written ("position", "alpha", ...)
    int width = 3;    // numbers per key (1 to 4)
    bool step = false; // hold each key until the next instead of blending
    std::vector<float> times;
    std::vector<Vec4> values;
    // Rotation curves: every key as a rotation, and one span per stretch between two keys.
    std::vector<Quat> keyRotations;
    std::vector<RotationSpan> spans;

    // The value at `time`: the first key before it, the last after it, blended between.
    Vec4 sample(float time) const;
    // A rotation curve's rotation at `time`: the rotation of sample(time)'s Euler angles.
    Quat sampleRotation(float time) const;
    // The same, looking for the keys around `time` first where `hint` says they were last time
    // (a play head moves on a little each frame), and leaving there where they are now.
    Vec4 sample(float time, std::uint32_t& hint) const;
    Quat sampleRotation(float time, std::uint32_t& hint) const;
    // Works out keyRotations and spans from the keys (the parser does it for rotation curves).
    void prepareRotations();

private:
    // The first key after `time`, for a time strictly inside the keys.
    std::size_t keyAfter(float time, std::uint32_t& hint) const;
};

struct ClipEvent {
    float time = 0;
    std::string op;         // operation called on every component of the animated object that has it
    std::optional<int> arg; // the optional int argument
};

class AnimationClip {
public:
    // Parses clip JSON; throws AnimationAssetError naming `source`. `defaultName` is used when
    // the file gives no "name" (the loader passes the last segment of the resource path).
    static std::shared_ptr<AnimationClip> parse(std::string_view json, const std::string& source,
                                                const std::string& defaultName);

    const std::string& name() const { return name_; }
    // Seconds; the latest key or event unless the file says otherwise.
    float length() const { return length_; }
    const std::vector<ClipCurve>& curves() const { return curves_; }
    // In time order (file order among equal times).
    const std::vector<ClipEvent>& events() const { return events_; }
    // Every curve's value at `time` (ClipPoses::at): worked out once for all who play it there.
    const Vec4* poseAt(float time) const { return poses_->at(*this, time); }
    // Some curve sets an active flag or an animated property: applying it runs game code.
    bool reachesCode() const { return reachesCode_; }

private:
    std::string name_;
    float length_ = 0;
    std::vector<ClipCurve> curves_;
    std::vector<ClipEvent> events_;
    bool reachesCode_ = false;
    // The clip stays as it was loaded; this only keeps what was worked out from it.
    const std::unique_ptr<ClipPoses> poses_ = std::make_unique<ClipPoses>();
};

} // namespace bt
