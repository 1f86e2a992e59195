#pragma once
// What a gate does to the blue crowd, one entry per gate kind (AddMan::AddType). The gate itself
// (AddMan), the autoplay bot's plan, the level checker and tools/make-levels (through
// `bluetide --print-rules` and `--gate-counts`) all take a gate's arithmetic from this table, so
// a new kind of gate is one enum value and one entry here.
#include <cstdint>
#include <span>

#include "game/track/AddMan.h"

struct GateKind {
    AddMan::AddType type;
    const char* name;     // as templates write `addType`
    const char* sign;     // the label's prefix before the gate's number: "+10", "x2"
    const char* amountField; // the field that holds the gate's number, as templates write it
    int AddMan::*amount;
    // The crowd a gate with `amount` makes of a crowd of `crowd`, before the formation's slots
    // bound it: more than `crowd` asks for fighters, fewer takes fighters away.
    std::int64_t (*through)(std::int64_t crowd, std::int64_t amount);
};

namespace GateRule {

// Every gate kind, in the order of their enum values.
std::span<const GateKind> kinds();
// The entry of `type`; every AddType has one.
const GateKind& kind(AddMan::AddType type);
// The fighters a gate of `type` and `amount` asks a crowd of `crowd` to gain: never below 0 and
// never beyond what an int holds.
int wanted(AddMan::AddType type, int amount, int crowd);
// The fighters it takes from that crowd: never below 0 nor more than the crowd has.
int lost(AddMan::AddType type, int amount, int crowd);
// The crowd's count once through that gate, when its formation has `slots` places: a crowd gains
// only as many fighters as it has free slots, and loses at most all it has.
int countThrough(AddMan::AddType type, int amount, int crowd, int slots);

} // namespace GateRule
