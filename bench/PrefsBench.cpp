// Preference writes as the frame thread makes them, each timed on its own, against the same writes
// into a std::map in the same run: 10,000 writes, ints and strings over 200 keys, to a store in a
// new file in the temporary folder.
//
//   ninja -C <build> bench_PrefsBench && <build>/bench/bench_PrefsBench
//
// The summary gives the median, 99th percentile and largest single write in microseconds, and the
// store's figures over the map's. Targets: median under 50 us, no write over 1 ms.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/prefs/Prefs.h"
#include "support/Latencies.h"

namespace {

constexpr int kWrites = 10000;
constexpr int kKeys = 200;

using benchsupport::Latencies;
using benchsupport::report;

// Write `i` sets keys[i]: an int (i) when i is even, texts[i] when odd. Made before the clock runs.
struct Workload {
    std::vector<std::string> keys, texts;
    Workload() {
        for (int i = 0; i < kWrites; ++i) {
            keys.push_back("options/slot" + std::to_string(i % kKeys));
            texts.push_back("fighter-" + std::to_string(i) + "-palette-blue");
        }
    }
};
const Workload& workload() {
    static const Workload w;
    return w;
}

Latencies timeWrites(const std::function<void(int)>& write) {
    return benchsupport::timeCalls(kWrites, write);
}

Latencies lastPrefs, lastMap;

void PrefsWrites(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    for (auto _ : state) {
        std::string message;
        auto prefs = engine::Prefs::open(std::filesystem::path(folder) / "prefs.sqlite", message);
        if (!prefs->persistent()) {
            state.SkipWithError(message.c_str());
            break;
        }
        const Workload& w = workload();
        bool ok = true;
        lastPrefs = timeWrites([&](int i) {
            ok &= i % 2 ? prefs->setString(w.keys[i], w.texts[i]) : prefs->setInt(w.keys[i], i);
        });
        if (!ok) state.SkipWithError(prefs->lastError().c_str());
        report(state, lastPrefs);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void MapWrites(benchmark::State& state) {
    for (auto _ : state) {
        const Workload& w = workload();
        std::map<std::string, std::string> map;
        lastMap =
            timeWrites([&](int i) { map[w.keys[i]] = i % 2 ? w.texts[i] : std::to_string(i); });
        benchmark::DoNotOptimize(map);
        report(state, lastMap);
    }
}

BENCHMARK(PrefsWrites)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MapWrites)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (lastPrefs.total > 0 && lastMap.total > 0) {
        std::printf("\n%d writes, microseconds each:      median      p99      max  over 1 ms\n",
                    kWrites);
        std::printf("  preference store              %8.2f %8.2f %8.2f  %9d\n", lastPrefs.median,
                    lastPrefs.p99, lastPrefs.max, lastPrefs.overMs);
        std::printf("  std::map                      %8.2f %8.2f %8.2f  %9d\n", lastMap.median,
                    lastMap.p99, lastMap.max, lastMap.overMs);
        std::printf("  store / map                   %8.1f %8.1f %8.1f   (all writes: %.1f)\n",
                    lastPrefs.median / lastMap.median, lastPrefs.p99 / lastMap.p99,
                    lastPrefs.max / lastMap.max, lastPrefs.total / lastMap.total);
        std::printf("  targets: median < 50 us (%s), max < 1000 us (%s)\n",
                    lastPrefs.median < 50 ? "met" : "missed",
                    lastPrefs.max < 1000 ? "met" : "missed");
    }
    benchmark::Shutdown();
    return 0;
}
