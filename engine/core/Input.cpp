/*
 * Queues input events by frame and converts them to and from JSON Lines scripts. Events from
 * parseInputScript wait in the queue through schedule(), live ones arrive through push(), and
 * take() merges both, stamps them with the frame, updates the key state and hands them to the
 * recorder. Key state changes only inside take(), so it has to run before keys are queried in a
 * frame. formatInputEvent writes the same keys that the parser accepts for each type.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/JsonCheck.h"
#include "engine/core/KeyNames.h"

namespace bt {

std::string_view inputTypeName(InputEvent::Type type) {
    switch (type) {
    case InputEvent::Type::Down: return "down";
    case InputEvent::Type::Move: return "move";
    case InputEvent::Type::Up: return "up";
    case InputEvent::Type::Click: return "click";
    case InputEvent::Type::Key: return "key";
    }
    return "down";
}

void InputQueue::schedule(std::vector<InputEvent> events) {
    for (auto& e : events) scripted_.push_back(std::move(e));
    // take() stops at the first event that isn't due, so the queue must stay sorted. Stability
    // matters too: a "down" and an "up" both on frame 10 keep their script order.
    std::stable_sort(scripted_.begin(), scripted_.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
}

std::vector<InputEvent> InputQueue::take(std::int64_t frame) {
    std::vector<InputEvent> out;
    // Overdue events are taken as well, so a skipped frame loses nothing: events for frames 5 and
    // 7 both come out of take(8), stamped 8. Scripted events go ahead of live ones.
    while (!scripted_.empty() && scripted_.front().frame <= frame) {
        out.push_back(std::move(scripted_.front()));
        scripted_.pop_front();
    }
    // Live events are drained whatever their own frame says.
    while (!pending_.empty()) {
        out.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
    // Set even when nothing was taken; otherwise keyPressed() would go on reporting an old press.
    lastFrame_ = frame;
    for (InputEvent& e : out) {
        e.frame = frame;
        if (e.type == InputEvent::Type::Key) {
            if (e.down) {
                held_.insert(e.key);
                pressedAt_[e.key] = frame;
            } else {
                // pressedAt_ is left alone on release, which is how a press and release within one
                // frame still counts as pressed.
                held_.erase(e.key);
            }
        }
        if (recorder_) recorder_(e);
    }
    return out;
}

void InputQueue::refuse(const InputEvent& e, const std::string& why) {
    if (refusal_) return;
    refusal_ = (e.line > 0 ? "line " + std::to_string(e.line) + ": " : std::string()) + why;
}

namespace {

// The keys each event type may have; anything else is a typing error in the script.
bool allowedKey(const std::string& type, const std::string& key) {
    if (key == "frame" || key == "type") return true;
    if (type == "click") return key == "target" || key == "optional";
    if (type == "key") return key == "key" || key == "down";
    // Any type other than click and key lands here, so the caller must have rejected unknown types
    // beforehand.
    return key == "x" || key == "y";
}

// Parses one line, refusing a key given twice in one object (the parser would keep the last
// one silently, so `{"x": 1, "x": 900}` would mean 900 without a word). `duplicate` names it.
nlohmann::json parseLine(const std::string& line, std::string& duplicate) {
    // One key list per nesting level, so the same name in an outer and an inner object isn't taken
    // for a duplicate.
    std::vector<std::vector<std::string>> open; // keys of each object being read, innermost last
    auto watch = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start) open.emplace_back();
        else if (event == Event::object_end && !open.empty()) open.pop_back();
        else if (event == Event::key && !open.empty()) {
            std::vector<std::string>& keys = open.back();
            const std::string key = parsed.get<std::string>();
            if (std::find(keys.begin(), keys.end(), key) != keys.end() && duplicate.empty()) duplicate = key;
            keys.push_back(key);
        }
        // Returning false would make the parser discard the value just read.
        return true;
    };
    return nlohmann::json::parse(line, watch);
}

} // namespace

bool InputQueue::keyPressed(std::string_view key) const {
    auto it = pressedAt_.find(key);
    return it != pressedAt_.end() && it->second == lastFrame_;
}

std::optional<std::vector<InputEvent>> parseInputScript(std::string_view text, std::string& error) {
    std::vector<InputEvent> events;
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNo = 0;
    auto bad = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // Blank lines are skipped but still counted, so reported line numbers match the script.
        // "\r" is in the set for files with Windows line ends.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (auto problem = checkJsonText(line)) {
            // One line of text: "line 1, column C" is column C of this script line.
            error = "line " + std::to_string(lineNo) + problem->substr(problem->find(','));
            return std::nullopt;
        }
        nlohmann::json j;
        std::string duplicate;
        try {
            j = parseLine(line, duplicate);
        } catch (const nlohmann::json::exception&) {
            return bad("not a JSON object");
        }
        if (!j.is_object()) return bad("not a JSON object");
        if (!duplicate.empty()) return bad("the key \"" + duplicate + "\" is given twice");
        InputEvent e;
        e.line = lineNo;
        const auto frame = j.find("frame");
        // 3.0 is refused, as the parser stores it as a float. The sign is tested only for signed
        // values, since an unsigned one can't be negative.
        if (frame == j.end() || !frame->is_number_integer() ||
            (!frame->is_number_unsigned() && frame->get<std::int64_t>() < 0))
            return bad("\"frame\" must be a whole number of 0 or more");
        // A larger value, such as 9223372036854775808, would turn negative when read as a signed
        // integer below.
        if (frame->is_number_unsigned() && frame->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            return bad("\"frame\" is too large");
        e.frame = frame->get<std::int64_t>();
        if (!j.contains("type") || !j["type"].is_string()) return bad("\"type\" is missing");
        const std::string type = j["type"];
        if (type != "down" && type != "move" && type != "up" && type != "click" && type != "key")
            return bad("unknown type \"" + type + "\" (down, move, up, click or key)");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!allowedKey(type, it.key())) return bad("unknown key \"" + it.key() + "\" for \"" + type + "\"");
        auto number = [&](const char* key, float& out) {
            const auto v = j.find(key);
            if (v == j.end() || !v->is_number()) return false;
            const double d = v->get<double>();
            // Checked before the cast, because converting a double beyond the float range is
            // undefined; 1e300 is refused here.
            if (!fitsFloat(d)) return false;
            out = static_cast<float>(d);
            return true;
        };
        if (type == "down" || type == "move" || type == "up") {
            e.type = type == "down" ? InputEvent::Type::Down
                     : type == "move" ? InputEvent::Type::Move
                                      : InputEvent::Type::Up;
            if (!number("x", e.position.x) || !number("y", e.position.y))
                return bad("\"" + type + "\" needs numbers \"x\" and \"y\" (within the range of a float)");
        } else if (type == "click") {
            e.type = InputEvent::Type::Click;
            if (!j.contains("target") || !j["target"].is_string() || j["target"].get<std::string>().empty())
                return bad("\"click\" needs a \"target\" path");
            e.target = j["target"];
            // When the key is absent, the event keeps its default of false and the target is
            // required.
            if (j.contains("optional")) {
                if (!j["optional"].is_boolean()) return bad("\"optional\" must be true or false");
                e.optional = j["optional"].get<bool>();
            }
        } else {
            e.type = InputEvent::Type::Key;
            if (!j.contains("key") || !j["key"].is_string() || j["key"].get<std::string>().empty())
                return bad("\"key\" needs a \"key\" name");
            e.key = j["key"];
            if (!isKeyName(e.key)) return bad("unknown key name \"" + e.key + "\" (names as the window gives them: Left, Right, Space, A, Escape, PadLeft...)");
            // Without "down" the event is a press, and the key then counts as held until an event
            // with "down": false is taken.
            if (j.contains("down")) {
                if (!j["down"].is_boolean()) return bad("\"down\" must be true or false");
                e.down = j["down"].get<bool>();
            }
        }
        events.push_back(std::move(e));
    }
    // Events are in file order here; schedule() does the sorting. A text with only blank lines
    // gives an empty list, which differs from the nullopt of a bad line, where the events read so
    // far are dropped.
    return events;
}

std::string formatInputEvent(const InputEvent& e) {
    nlohmann::ordered_json j;
    j["frame"] = e.frame;
    j["type"] = std::string(inputTypeName(e.type));
    switch (e.type) {
    case InputEvent::Type::Click:
        j["target"] = e.target;
        // Left out when false, which the parser reads back as the same value.
        if (e.optional) j["optional"] = true;
        break;
    case InputEvent::Type::Key:
        j["key"] = e.key;
        j["down"] = e.down;
        break;
    default:
        // The float is widened to a double, so 0.1f is written as 0.10000000149011612; narrowing
        // it again when parsed gives the same float.
        j["x"] = e.position.x;
        j["y"] = e.position.y;
    }
    return j.dump();
}

std::string formatInputScript(const std::vector<InputEvent>& events) {
    std::string out;
    for (const InputEvent& e : events) out += formatInputEvent(e) + "\n";
    return out;
}

} // namespace bt
