/*
 * Keeps a process-wide list of named callbacks and turns it into name and value pairs on request.
 * The list is a vector, so sections come out in insertion order.
 */
#include "engine/core/Report.h"

#include <algorithm>

namespace bt::report {

namespace {
std::vector<std::pair<std::string, std::function<Data()>>>& sections() {
    static std::vector<std::pair<std::string, std::function<Data()>>> s;
    return s;
}
} // namespace

void addSection(const std::string& name, std::function<Data()> fill) {
    auto& s = sections();
    for (auto& [n, f] : s)
        if (n == name) {
            // Replacing in place keeps the section's position in the report.
            f = std::move(fill);
            return;
        }
    s.emplace_back(name, std::move(fill));
}

void removeSection(const std::string& name) {
    auto& s = sections();
    s.erase(std::remove_if(s.begin(), s.end(), [&](const auto& e) { return e.first == name; }), s.end());
}

std::vector<std::pair<std::string, Data>> collect() {
    std::vector<std::pair<std::string, Data>> out;
    // An empty function gives a default Data instead of throwing.
    for (const auto& [n, f] : sections()) out.emplace_back(n, f ? f() : Data());
    return out;
}

} // namespace bt::report
