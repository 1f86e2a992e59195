#include "engine/core/Random.h"

namespace bt {

std::uint64_t Random::freshSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

Random& random() {
    static Random shared;
    return shared;
}

} // namespace bt
