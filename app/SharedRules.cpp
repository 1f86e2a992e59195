/*
 * Turns rule tables and constants that the game itself uses into a JSON tree, and works out gate
 * counts on request. sharedRules() builds the tree from the layer, gate, steering and finish rules
 * plus one spacing value looked up in the main scene, and printRules() dumps it to standard
 * output. answerGateCounts() passes each non-blank input line to gateCount(), which checks every
 * field before GateRule::countThrough() does the sum. Nothing is kept from one call or line to the
 * next.
 */
#include "app/SharedRules.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "app/BuiltInAssets.h"
#include "app/SceneFile.h"
#include "game/crowds/FinishRule.h"
#include "game/foundation/ConstVal.h"
#include "game/foundation/Layers.h"
#include "game/track/GateRule.h"
#include "game/track/SteeringStep.h"

namespace app {

namespace {

// A float as the shortest decimal that reads back as it (0.01, not 0.00999999977).
double decimal(float v) {
    char buf[32];
#if defined(__cpp_lib_to_chars)
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    // to_chars writes no terminating null, so the string built from the range up to `end` supplies
    // the one strtod needs.
    return std::strtod(std::string(buf, end).c_str(), nullptr);
#else
    // A library without floating-point to_chars (the browser's): the fewest digits that read
    // back as the same float, which is what to_chars gives.
    for (int digits = 1; digits < 9; ++digits) {
        // For 0.1f one digit is enough: it prints "0.1", strtof reads that as the same float, and
        // the double 0.1 is returned instead of 0.10000000149.
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) return std::strtod(buf, nullptr);
    }
    // Nine significant digits tell any two floats apart, so this covers values that eight could
    // not. A NaN also ends here, since it never equals itself in the loop.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return std::strtod(buf, nullptr);
#endif
}

bt::Data layers() {
    bt::Data list = bt::Data::array();
    for (const Layers::Entry& e : Layers::table()) {
        bt::Data d = bt::Data::object();
        d["layer"] = e.layer;
        d["name"] = e.name;
        d["meaning"] = e.meaning;
        list.push(std::move(d));
    }
    return list;
}

bt::Data gates() {
    bt::Data list = bt::Data::array();
    for (const GateKind& k : GateRule::kinds()) {
        bt::Data d = bt::Data::object();
        d["addType"] = k.name;
        d["value"] = static_cast<int>(k.type);
        d["sign"] = k.sign;
        d["amountField"] = k.amountField;
        list.push(std::move(d));
    }
    return list;
}

// The main scene's ConstVal.ReQueueSpace, or its default when the scene leaves it.
double reQueueSpace(const std::vector<std::string>& resourceRoots) {
    std::vector<std::filesystem::path> roots(resourceRoots.begin(), resourceRoots.end());
    roots.push_back(builtInAssets());
    std::string error;
    const auto fields = componentFields(roots, "scene/Main", "ConstVal", error);
    const bt::Data* space = fields ? fields->find("ReQueueSpace") : nullptr;
    // The scene's own number is passed on as a double, while the float default goes through
    // decimal() first. A failed lookup and an absent field both end in the default.
    return space ? space->asDouble() : decimal(ConstVal::DefaultReQueueSpace);
}

std::optional<AddMan::AddType> gateType(const std::string& name) {
    for (const GateKind& k : GateRule::kinds())
        if (name == k.name) return k.type;
    return std::nullopt;
}

std::string gateTypeNames() {
    std::string names;
    for (const GateKind& k : GateRule::kinds()) names += (names.empty() ? "" : ", ") + std::string(k.name);
    return names;
}

// One line of --gate-counts: the count, or why the line is refused.
std::optional<int> gateCount(const std::string& line, std::string& error) {
    const auto data = bt::Data::parse(line, &error);
    if (!data) return std::nullopt;
    if (!data->isObject()) {
        error = "expected an object {\"addType\", \"amount\", \"crowd\", \"slots\"}";
        return std::nullopt;
    }
    const bt::Data* type = data->find("addType");
    const auto kind = type && type->isString() ? gateType(type->asString()) : std::nullopt;
    if (!kind) {
        error = "\"addType\" must be one of " + gateTypeNames();
        return std::nullopt;
    }
    // The order here is the argument order of countThrough() below: amount, crowd, slots.
    int values[3] = {0, 0, 0};
    const char* names[3] = {"amount", "crowd", "slots"};
    for (int i = 0; i < 3; ++i) {
        const bt::Data* v = data->find(names[i]);
        // Only the amount may be negative; crowd and slots start at 0. The range is checked on the
        // 64-bit value, so the later cast to int cannot change it: 3000000000 is refused, not
        // wrapped.
        const std::int64_t low = i == 0 ? INT_MIN : 0;
        if (!v || !v->isInt() || v->asInt() < low || v->asInt() > INT_MAX) {
            error = "\"" + std::string(names[i]) + "\" must be a whole number from " + std::to_string(low) + " to " +
                    std::to_string(INT_MAX);
            return std::nullopt;
        }
        values[i] = static_cast<int>(v->asInt());
    }
    return GateRule::countThrough(*kind, values[0], values[1], values[2]);
}

} // namespace

bt::Data sharedRules(const std::vector<std::string>& resourceRoots) {
    bt::Data d = bt::Data::object();
    d["layers"] = layers();
    d["gates"] = gates();
    bt::Data steering = bt::Data::object();
    steering["metresPerPixel"] = decimal(SteeringStep::MetresPerPixel);
    steering["keyPixelsPerFrame"] = decimal(SteeringStep::KeyPixelsPerFrame);
    d["steering"] = std::move(steering);
    bt::Data finish = bt::Data::object();
    finish["columns"] = FinishRule::Columns;
    finish["spacing"] = reQueueSpace(resourceRoots);
    finish["ballsPerSlot"] = FinishRule::BallsPerSlot;
    d["finish"] = std::move(finish);
    return d;
}

} // namespace app

namespace app {

int printRules(const std::vector<std::string>& resourceRoots) {
    std::cout << sharedRules(resourceRoots).dump(2) << "\n";
    return std::cout.good() ? 0 : 1;
}

int answerGateCounts(std::istream& in, std::ostream& out, std::ostream& err) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Blank lines get no answer but still count, so the number in an error matches the input.
        // The \r covers lines with Windows endings.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string error;
        const auto count = gateCount(line, error);
        if (!count) {
            err << "bluetide: --gate-counts: line " << number << ": " << error << "\n";
            // The first bad line stops the loop; answers already written for earlier lines stand.
            return 2;
        }
        out << "{\"count\": " << *count << "}" << std::endl;
    }
    return 0;
}

} // namespace app
