#pragma once
// The engine's random source. One generator, seeded once (`--seed`), so a run with the same
// seed and the same input repeats exactly.
#include <cstdint>
#include <random>

namespace bt {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed) {
        seed_ = seed;
        engine_.seed(seed);
    }
    std::uint64_t seed() const { return seed_; }
    // Uniform integer in [min, max); min when the range is empty.
    int range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(engine_);
    }
    // Uniform float in [min, max).
    float range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, max)(engine_);
    }
    float value01() { return range(0.0f, 1.0f); }
    std::mt19937_64& engine() { return engine_; }

    // A seed from the operating system, for runs that did not ask for one.
    static std::uint64_t freshSeed();

private:
    std::uint64_t seed_ = 1;
    std::mt19937_64 engine_;
};

// The running engine's generator.
Random& random();

} // namespace bt
