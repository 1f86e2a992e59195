#include "engine/navigation/NavSettings.h"

#include <cmath>
#include <string_view>

#include "engine/core/Data.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace bt {

namespace {

struct FloatKey {
    const char* name;
    float NavSettings::*member;
    float min, max;
};
struct IntKey {
    const char* name;
    int NavSettings::*member;
    int min, max;
};

// Ranges keep Recast inside what it can build: a tile plus its border must fit 255 cells.
constexpr FloatKey kFloatKeys[] = {
    {"agentRadius", &NavSettings::agentRadius, 0.0f, 10.0f},
    {"agentHeight", &NavSettings::agentHeight, 0.1f, 20.0f},
    {"agentMaxClimb", &NavSettings::agentMaxClimb, 0.0f, 10.0f},
    {"agentMaxSlope", &NavSettings::agentMaxSlope, 0.0f, 89.0f},
    {"cellSize", &NavSettings::cellSize, 0.02f, 2.0f},
    {"cellHeight", &NavSettings::cellHeight, 0.01f, 2.0f},
    {"maxSimplificationError", &NavSettings::maxSimplificationError, 0.1f, 5.0f},
    {"snapDistance", &NavSettings::snapDistance, 0.0f, 100.0f},
    {"destinationSnapDistance", &NavSettings::destinationSnapDistance, 0.0f, 1000.0f},
    {"warpDistance", &NavSettings::warpDistance, 0.0f, 1000.0f},
};
constexpr IntKey kIntKeys[] = {
    {"tileSize", &NavSettings::tileSize, 8, 192},
    {"agentCapacity", &NavSettings::agentCapacity, 1, 1 << 20},
    {"obstacleCapacity", &NavSettings::obstacleCapacity, 1, 65535},
    {"tileUpdatesPerFrame", &NavSettings::tileUpdatesPerFrame, 1, 4096},
};

std::string range(double min, double max) {
    std::string lo = std::to_string(min), hi = std::to_string(max);
    auto trim = [](std::string& s) {
        if (s.find('.') == std::string::npos) return;
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    };
    trim(lo);
    trim(hi);
    return lo + " to " + hi;
}

} // namespace

NavSettings NavSettings::fromData(const Data& section, std::vector<std::string>& errors) {
    NavSettings s;
    if (section.isNull()) return s;
    if (!section.isObject()) {
        errors.push_back("expected an object of navigation settings");
        return s;
    }
    for (const auto& [key, value] : section.members()) {
        if (key == "comment") continue;
        bool known = false;
        for (const FloatKey& k : kFloatKeys) {
            if (key != k.name) continue;
            known = true;
            const double v = value.asDouble(NAN);
            if (!value.isNumber() || !(v >= k.min && v <= k.max))
                errors.push_back(key + ": expected a number from " + range(k.min, k.max) + ", got " + value.dump());
            else
                s.*k.member = static_cast<float>(v);
        }
        for (const IntKey& k : kIntKeys) {
            if (key != k.name) continue;
            known = true;
            const std::int64_t v = value.asInt(-1);
            if (!value.isInt() || v < k.min || v > k.max)
                errors.push_back(key + ": expected a whole number from " + range(k.min, k.max) + ", got " + value.dump());
            else
                s.*k.member = static_cast<int>(v);
        }
        if (!known) errors.push_back("unknown key \"" + key + "\"");
    }
    return s;
}

NavSettings NavSettings::fromProject() {
    const auto text = resources().readText("project");
    if (!text) return {};
    std::string parseError;
    const auto doc = Data::parse(*text, &parseError);
    if (!doc) {
        log::error("project settings: " + parseError + "; navigation uses its defaults");
        return {};
    }
    const Data* section = doc->isObject() ? doc->find("navigation") : nullptr;
    if (!section) return {};
    std::vector<std::string> errors;
    NavSettings s = fromData(*section, errors);
    for (const std::string& e : errors) log::error("project settings: /navigation: " + e);
    return s;
}

} // namespace bt
