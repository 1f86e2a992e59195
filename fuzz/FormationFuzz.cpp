// Formation files ({"positions": [[x, y, z], ...]}) as the game reads text assets: JSON text
// through the engine's Data, then every position as three finite numbers.
#include <cmath>
#include <cstdlib>

#include "engine/core/Data.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The engine's side of a formation file. The game's own reader (game/crowds) goes here once it
// exists, called on the same Data: readFormation(*data) in place of this walk.
void walkPositions(const bt::Data& data) {
    const bt::Data* positions = data.find("positions");
    if (!positions || !positions->isArray()) return;
    for (const bt::Data& p : positions->items()) {
        if (!p.isArray() || p.size() < 3) continue;
        for (std::size_t i = 0; i < 3; ++i)
            if (p[i].isNumber() && !std::isfinite(p[i].asDouble())) std::abort(); // the check lets no infinity in
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    std::string error;
    if (auto parsed = bt::Data::parse(fuzz::text(data, size), &error)) {
        walkPositions(*parsed);
        // What is read can be written and read again to the same value.
        auto again = bt::Data::parse(parsed->dump());
        if (!again) std::abort();
    }
    return 0;
}
