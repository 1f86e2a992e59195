#pragma once
// How long a benchmark runs. Timed runs go for a stretch of time; `make bench-count` runs each
// benchmark under callgrind twice with a fixed number of iterations (BLUETIDE_BENCH_ITERATIONS)
// so that the difference of the two instruction totals is the cost of the extra frames alone.
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace bench {

// The iterations asked through BLUETIDE_BENCH_ITERATIONS, or 0 when timing.
inline long fixedIterations() {
    const char* text = std::getenv("BLUETIDE_BENCH_ITERATIONS");
    if (!text) return 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && n > 0 ? n : 0;
}

// Use as ->Apply(bench::paced<3>): `seconds` of minimum time, or the fixed iterations.
template <int seconds>
void paced(benchmark::internal::Benchmark* b) {
    if (const long n = fixedIterations()) b->Iterations(n);
    else b->MinTime(seconds);
}

// Use as ->Apply(bench::countable): Google Benchmark's own pacing, or the fixed iterations.
inline void countable(benchmark::internal::Benchmark* b) {
    if (const long n = fixedIterations()) b->Iterations(n);
}

} // namespace bench
