// What one preference write costs on this machine, and the worst single write
// in a long run: a write must never cost a frame. Goals: median setInt under
// 50 us; no write in a run of 10,000 slower than 2 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "platform/sqlite_preference_store.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using convoy::platform::SqlitePreferenceStore;
using convoy::testing::TempDir;
using Clock = std::chrono::steady_clock;

// The keys a session writes, so the table holds what a real store holds.
constexpr std::array<const char*, 8> kKeys = {"score",         "LevelsUnlockeds1", "carselection",
                                              "LEVEL_NO",      "LEVEL_IS_NEXT",    "T1ISUNLOCKED_",
                                              "T2ISUNLOCKED_", "TRUCK_CONTROL"};

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void reportSpread(benchmark::State& state, std::vector<double>& samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    state.counters["max_us"] = samples.back();
}

void BM_SetInt(benchmark::State& state) {
    TempDir dir;
    convoy::engine::Log log;
    SqlitePreferenceStore store(log, dir / "prefs.sqlite3");
    if (!store.persistent()) {
        state.SkipWithError("the store fell back to memory");
        return;
    }
    std::vector<double> samples;
    std::int32_t value = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        store.setInt(kKeys[static_cast<std::size_t>(value) % kKeys.size()], value);
        samples.push_back(microseconds(Clock::now() - start));
        ++value;
    }
    reportSpread(state, samples);
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

// One uninterrupted run of writes with no checkpoint in between, the longest
// stretch a session could produce: the log only grows.
void BM_TenThousandWrites(benchmark::State& state) {
    constexpr int kWrites = 10'000;
    std::vector<double> samples;
    samples.reserve(kWrites * 4);
    for (auto _ : state) {
        state.PauseTiming();
        {
            TempDir dir;
            convoy::engine::Log log;
            SqlitePreferenceStore store(log, dir / "prefs.sqlite3");
            state.ResumeTiming();
            for (int i = 0; i < kWrites; ++i) {
                const auto start = Clock::now();
                store.setInt(kKeys[static_cast<std::size_t>(i) % kKeys.size()], i);
                samples.push_back(microseconds(Clock::now() - start));
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["writes"] = static_cast<double>(samples.size());
    reportSpread(state, samples);
}
BENCHMARK(BM_TenThousandWrites)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the game pays at a scene load: a checkpoint after a scene's worth of writes.
void BM_CheckpointAfterWrites(benchmark::State& state) {
    TempDir dir;
    convoy::engine::Log log;
    SqlitePreferenceStore store(log, dir / "prefs.sqlite3");
    std::int32_t value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < state.range(0); ++i, ++value) {
            store.setInt(kKeys[static_cast<std::size_t>(value) % kKeys.size()], value);
        }
        state.ResumeTiming();
        store.checkpoint();
    }
}
BENCHMARK(BM_CheckpointAfterWrites)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// Reads come from memory: they are what a frame may touch.
void BM_GetInt(benchmark::State& state) {
    TempDir dir;
    convoy::engine::Log log;
    SqlitePreferenceStore store(log, dir / "prefs.sqlite3");
    for (std::size_t i = 0; i < kKeys.size(); ++i) store.setInt(kKeys[i], static_cast<std::int32_t>(i));
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt(kKeys[i++ % kKeys.size()]));
}
BENCHMARK(BM_GetInt);

}  // namespace

BENCHMARK_MAIN();
