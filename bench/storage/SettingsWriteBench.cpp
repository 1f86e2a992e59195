// One durable settings write: the cost the game pays on every stored change (gold, level...).
// Each iteration is one committed write with synchronous=FULL to a file on this disk; the
// "median_ms" counter is the median of the single writes.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/ScratchFolder.h"
#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

void runWrites(benchmark::State& state, bt::JournalMode journal, bool saveAfterEach = false) {
    bt::log::setConsoleLevel(bt::log::Level::Error);
    const fs::path dir = bench::scratchFolder("settings");
    std::vector<double> samples;
    {
        bt::SettingsStore store(dir / "settings.db", journal);
        for (int i = 0; i < 20; ++i) store.set("key" + std::to_string(i), i); // a store in use
        int gold = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            bool ok = store.set("gold", ++gold);
            if (saveAfterEach) ok = store.save() && ok;
            const auto end = std::chrono::steady_clock::now();
            if (!ok) state.SkipWithError("settings write failed");
            samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["median_ms"] = samples[samples.size() / 2];
        state.counters["p95_ms"] = samples[samples.size() * 95 / 100];
    }
}

void BM_SettingsWrite(benchmark::State& state) { runWrites(state, bt::JournalMode::Wal); }
void BM_SettingsWrite_RollbackJournal(benchmark::State& state) { runWrites(state, bt::JournalMode::Rollback); }
// What the game's storage layer does: a write, then an explicit save.
void BM_SettingsWriteAndSave(benchmark::State& state) { runWrites(state, bt::JournalMode::Wal, true); }

} // namespace

BENCHMARK(BM_SettingsWrite)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_SettingsWrite_RollbackJournal)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_SettingsWriteAndSave)->Unit(benchmark::kMillisecond)->Iterations(500);
