/*
 * Keeps one 32-bit mask per layer and writes each pair into both layers' masks, so meet(a, b) and
 * meet(b, a) agree. Loading first lets every layer meet every layer, then clears the listed pairs.
 */
#include "engine/physics/LayerMatrix.h"

#include "engine/core/Data.h"
#include "engine/core/Log.h"

namespace bt {

void LayerMatrix::setMeet(int a, int b, bool meet) {
    const std::uint32_t bitA = 1u << index(a);
    const std::uint32_t bitB = 1u << index(b);
    // Bumped even if the bits already have the wanted value: a holder of copied masks may refresh
    // needlessly but does not miss a change.
    ++version_;
    if (meet) {
        meetMasks_[index(a)] |= bitB;
        meetMasks_[index(b)] |= bitA;
    } else {
        meetMasks_[index(a)] &= ~bitB;
        meetMasks_[index(b)] &= ~bitA;
    }
}

namespace {
bool readLayer(const Data& v, int& out) {
    if (!v.isInt()) return false;
    const std::int64_t n = v.asInt();
    // Checked before the number reaches index(), which wraps: 32 & 31 is 0, so layer 32 would pass
    // for layer 0.
    if (n < 0 || n >= LayerMatrix::kLayers) return false;
    out = static_cast<int>(n);
    return true;
}
} // namespace

void LayerMatrix::load(const Data& physics, const std::string& source) {
    ++version_;
    meetMasks_.fill(~0u);
    const Data* ignore = physics.find("ignoreLayerPairs");
    if (!ignore) return;
    const std::string where = source + ": physics.ignoreLayerPairs";
    if (!ignore->isArray()) {
        log::error(where + " must be an array of [layer, layer] pairs; every layer meets every layer");
        return;
    }
    for (std::size_t i = 0; i < ignore->size(); ++i) {
        const Data& pair = (*ignore)[i];
        int a = 0;
        int b = 0;
        if (!pair.isArray() || pair.size() != 2 || !readLayer(pair[0], a) || !readLayer(pair[1], b)) {
            log::error(where + "[" + std::to_string(i) + "]: expected [layer, layer] with layers 0..31, got " +
                       pair.dump() + "; entry skipped");
            continue;
        }
        setMeet(a, b, false);
    }
}

} // namespace bt
