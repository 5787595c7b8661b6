#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>

#include "platform/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using tolvan::SettingsStore;

// A fresh store file in a folder of its own, removed afterwards.
class BenchStore {
public:
    explicit BenchStore(int keys) {
        static int counter = 0;
        folder_ = fs::temp_directory_path() / fmt::format("tolvan-store-bench-{}-{}", ::getpid(), ++counter);
        fs::remove_all(folder_);
        store_ = SettingsStore::Open(folder_ / "settings.db");
        for (int i = 0; i < keys; ++i) store_->SetInt(fmt::format("Key{}", i), i);
    }
    ~BenchStore() {
        store_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    SettingsStore& store() { return *store_; }
    fs::path file() const { return folder_ / "settings.db"; }
    void Close() { store_.reset(); }

private:
    fs::path folder_;
    std::unique_ptr<SettingsStore> store_;
};

// Goal: under 1 µs. A game reads settings freely, even every frame.
void GetIntOfAnExistingKey(benchmark::State& state) {
    BenchStore bench(200);
    bench.store().SetString("PlayerName", "Ada Lovelace, racing driver");
    for (auto _ : state) benchmark::DoNotOptimize(bench.store().GetInt("Key123"));
}
BENCHMARK(GetIntOfAnExistingKey);

void GetStringOfAnExistingKey(benchmark::State& state) {
    BenchStore bench(200);
    bench.store().SetString("PlayerName", "Ada Lovelace, racing driver");
    for (auto _ : state) benchmark::DoNotOptimize(bench.store().GetString("PlayerName"));
}
BENCHMARK(GetStringOfAnExistingKey);

// Goal: under 100 µs. The value changes each time, so every call is a committed, synced write.
void CommittedSetIntToAFile(benchmark::State& state) {
    BenchStore bench(200);
    int coins = 0;
    for (auto _ : state) bench.store().SetInt("Coins", ++coins);
}
BENCHMARK(CommittedSetIntToAFile)->UseRealTime();

void CommittedSetStringToAFile(benchmark::State& state) {
    BenchStore bench(200);
    int n = 0;
    for (auto _ : state) bench.store().SetString("Livery", fmt::format("red-white-{}", ++n));
}
BENCHMARK(CommittedSetStringToAFile)->UseRealTime();

// Start-up cost: open and load every value.
void OpenWithKeys(benchmark::State& state) {
    BenchStore bench(static_cast<int>(state.range(0)));
    bench.Close();
    for (auto _ : state) benchmark::DoNotOptimize(SettingsStore::Open(bench.file())->size());
}
BENCHMARK(OpenWithKeys)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
