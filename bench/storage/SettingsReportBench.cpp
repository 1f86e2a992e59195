// The run report's "stored" section: every stored setting read in one pass and listed as report
// data. Linear in the number of keys; the reference builds the same object by looking each key
// up among those before it (what the report did before, quadratic).
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <variant>

#include "bench/support/ScratchFolder.h"
#include "engine/core/Log.h"
#include "engine/storage/SettingsData.h"
#include "engine/storage/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

struct FilledStore {
    explicit FilledStore(int keys) {
        bt::log::setConsoleLevel(bt::log::Level::Error);
        dir = bench::scratchFolder("report");
        store = std::make_unique<bt::SettingsStore>(dir / "settings.db");
        bt::SettingChanges changes;
        for (int i = 0; i < keys; ++i) changes.push_back({"key" + std::to_string(i), bt::SettingValue(i)});
        store->commit(changes);
    }
    ~FilledStore() {
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::unique_ptr<bt::SettingsStore> store;
};

void BM_StoredSettingsAsReportData(benchmark::State& state) {
    FilledStore filled(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(bt::settingsData(filled.store->entries()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoredSettingsAsReportData)->Arg(1000)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_StoredSettingsLookedUpOneByOne(benchmark::State& state) {
    FilledStore filled(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bt::Data stored = bt::Data::object();
        for (const auto& [key, value] : filled.store->entries())
            stored[key] = std::visit([](const auto& v) { return bt::Data(v); }, value);
        benchmark::DoNotOptimize(stored);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoredSettingsLookedUpOneByOne)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
