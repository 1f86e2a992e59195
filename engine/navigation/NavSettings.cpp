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
    // Bounds as the message writes them: a float 0.1 is a little more than the 0.1 of a file, which
    // would refuse 0.1 while saying that 0.1 is allowed.
    double min, max;
};
struct IntKey {
    const char* name;
    int NavSettings::*member;
    int min, max;
};

// Ranges keep Recast inside what it can build: a tile plus its border must fit 255 cells.
constexpr FloatKey kFloatKeys[] = {
    {"agentRadius", &NavSettings::agentRadius, 0, 10},
    {"agentHeight", &NavSettings::agentHeight, 0.1, 20},
    {"agentMaxClimb", &NavSettings::agentMaxClimb, 0, 10},
    {"agentMaxSlope", &NavSettings::agentMaxSlope, 0, 89},
    {"cellSize", &NavSettings::cellSize, 0.02, 2},
    {"cellHeight", &NavSettings::cellHeight, 0.01, 2},
    {"maxSimplificationError", &NavSettings::maxSimplificationError, 0.1, 5},
    {"snapDistance", &NavSettings::snapDistance, 0, 100},
    {"destinationSnapDistance", &NavSettings::destinationSnapDistance, 0, 1000},
    {"warpDistance", &NavSettings::warpDistance, 0, 1000},
};
constexpr IntKey kIntKeys[] = {
    {"tileSize", &NavSettings::tileSize, 8, 192},
    // Every place is taken when the mesh is built (about 1.7 KB each): 16,384 is 28 MB, room for
    // every crowd of a level at the fighter limit; the crowd still doubles past it when it must.
    {"agentCapacity", &NavSettings::agentCapacity, 1, 16384},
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
