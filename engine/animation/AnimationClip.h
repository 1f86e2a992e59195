#pragma once
// A keyframed clip (asset, JSON; format in docs/animation.md): curves that move, turn, scale,
// show or hide the animated object and its named descendants or set animated properties of their
// behaviours, and events that call an operation by name at a time in the clip.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace bt {

enum class ClipProperty {
    Position, // local position
    Rotation, // local Euler angles, degrees
    Scale,    // local scale
    Active,   // the object's active flag
    Custom,   // Behaviour::setAnimatedProperty(name, value) on the object's behaviours
};

struct ClipCurve {
    std::string path; // relative path from the animated object ("" = the object itself)
    ClipProperty property = ClipProperty::Position;
    std::string name; // the property's name as written ("position", "alpha", ...)
    int width = 3;    // numbers per key (1 to 4)
    bool step = false; // hold each key until the next instead of blending
    std::vector<float> times;
    std::vector<Vec4> values;

    // The value at `time`: the first key before it, the last after it, blended between.
    Vec4 sample(float time) const;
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

private:
    std::string name_;
    float length_ = 0;
    std::vector<ClipCurve> curves_;
    std::vector<ClipEvent> events_;
};

} // namespace bt
