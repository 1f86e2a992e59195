#include "engine/core/Random.h"

namespace bt {

std::uint64_t Random::freshSeed() {
    std::random_device device;
    // Kept below 2^63 so that it reads the same wherever it is shown as a signed number.
    return ((static_cast<std::uint64_t>(device()) << 32) ^ device()) >> 1;
}

Random& random() {
    static Random shared;
    return shared;
}

} // namespace bt
