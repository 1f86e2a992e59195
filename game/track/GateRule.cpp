#include "game/track/GateRule.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

int clampToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT_MAX)); }

// Count fighters more; zero or a negative Count adds nobody.
std::int64_t add(std::int64_t crowd, std::int64_t amount) { return crowd + std::max<std::int64_t>(amount, 0); }

// Multiple times the crowd; a Multiple of 1 or less adds nobody and removes nobody.
std::int64_t multiply(std::int64_t crowd, std::int64_t amount) { return amount > 1 ? crowd * amount : crowd; }

// Count fighters fewer; a crowd of Count or fewer is wiped out, a negative Count takes nobody.
std::int64_t subtract(std::int64_t crowd, std::int64_t amount) {
    return std::max<std::int64_t>(0, crowd - std::max<std::int64_t>(amount, 0));
}

// The crowd divided by Multiple, rounded down; a crowd smaller than Multiple keeps one fighter
// (dividing never wipes a crowd out), and a Multiple of 1 or less takes nobody.
std::int64_t divide(std::int64_t crowd, std::int64_t amount) {
    if (amount <= 1 || crowd <= 0) return crowd;
    return std::max<std::int64_t>(1, crowd / amount);
}

constexpr GateKind kKinds[] = {
    {AddMan::AddType::Add, "Add", "+", "Count", &AddMan::Count, add},
    {AddMan::AddType::Multiple, "Multiple", "x", "Multiple", &AddMan::Multiple, multiply},
    {AddMan::AddType::Subtract, "Subtract", "-", "Count", &AddMan::Count, subtract},
    {AddMan::AddType::Divide, "Divide", "÷", "Multiple", &AddMan::Multiple, divide},
};

} // namespace

namespace GateRule {

std::span<const GateKind> kinds() { return kKinds; }

const GateKind& kind(AddMan::AddType type) {
    for (const GateKind& k : kKinds)
        if (k.type == type) return k;
    throw std::logic_error("gate kind " + std::to_string(static_cast<int>(type)) + " has no entry in the gate table");
}

int wanted(AddMan::AddType type, int amount, int crowd) { return clampToInt(kind(type).through(crowd, amount) - crowd); }

int lost(AddMan::AddType type, int amount, int crowd) {
    return static_cast<int>(std::clamp<std::int64_t>(crowd - kind(type).through(crowd, amount), 0, std::max(crowd, 0)));
}

int countThrough(AddMan::AddType type, int amount, int crowd, int slots) {
    const int gained = std::min(wanted(type, amount, crowd), std::max(0, slots - crowd));
    return crowd + gained - lost(type, amount, crowd);
}

} // namespace GateRule
