#include "engine/core/Input.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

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
    std::stable_sort(scripted_.begin(), scripted_.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
}

std::vector<InputEvent> InputQueue::take(std::int64_t frame) {
    std::vector<InputEvent> out;
    while (!scripted_.empty() && scripted_.front().frame <= frame) {
        out.push_back(std::move(scripted_.front()));
        scripted_.pop_front();
    }
    while (!pending_.empty()) {
        out.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
    lastFrame_ = frame;
    for (InputEvent& e : out) {
        e.frame = frame;
        if (e.type == InputEvent::Type::Key) {
            if (e.down) {
                held_.insert(e.key);
                pressedAt_[e.key] = frame;
            } else {
                held_.erase(e.key);
            }
        }
        if (recording_) recorded_.push_back(e);
    }
    return out;
}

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
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        nlohmann::json j;
        try {
            j = nlohmann::json::parse(line);
        } catch (const nlohmann::json::parse_error&) {
            return bad("not a JSON object");
        }
        if (!j.is_object()) return bad("not a JSON object");
        InputEvent e;
        if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<std::int64_t>() < 0)
            return bad("\"frame\" must be a whole number of 0 or more");
        e.frame = j["frame"].get<std::int64_t>();
        if (!j.contains("type") || !j["type"].is_string()) return bad("\"type\" is missing");
        const std::string type = j["type"];
        auto number = [&](const char* key, float& out) {
            if (!j.contains(key) || !j[key].is_number()) return false;
            out = j[key].get<float>();
            return true;
        };
        if (type == "down" || type == "move" || type == "up") {
            e.type = type == "down" ? InputEvent::Type::Down
                     : type == "move" ? InputEvent::Type::Move
                                      : InputEvent::Type::Up;
            if (!number("x", e.position.x) || !number("y", e.position.y))
                return bad("\"" + type + "\" needs numbers \"x\" and \"y\"");
        } else if (type == "click") {
            e.type = InputEvent::Type::Click;
            if (!j.contains("target") || !j["target"].is_string() || j["target"].get<std::string>().empty())
                return bad("\"click\" needs a \"target\" path");
            e.target = j["target"];
        } else if (type == "key") {
            e.type = InputEvent::Type::Key;
            if (!j.contains("key") || !j["key"].is_string()) return bad("\"key\" needs a \"key\" name");
            e.key = j["key"];
            e.down = j.value("down", true);
        } else {
            return bad("unknown type \"" + type + "\" (down, move, up, click or key)");
        }
        events.push_back(std::move(e));
    }
    return events;
}

std::string formatInputScript(const std::vector<InputEvent>& events) {
    std::string out;
    for (const InputEvent& e : events) {
        nlohmann::ordered_json j;
        j["frame"] = e.frame;
        j["type"] = std::string(inputTypeName(e.type));
        switch (e.type) {
        case InputEvent::Type::Click: j["target"] = e.target; break;
        case InputEvent::Type::Key:
            j["key"] = e.key;
            j["down"] = e.down;
            break;
        default:
            j["x"] = e.position.x;
            j["y"] = e.position.y;
        }
        out += j.dump() + "\n";
    }
    return out;
}

} // namespace bt
