// The leaderboard reports of a finished run (two, each its own transaction in the boards' file)
// against the saves the same run end already makes (the balance and the statistics, one batch of
// the preference store), both timed run end by run end in the same run: 2,000 run ends, to files
// in a new folder in the temporary folder.
//
//   ninja -C <build> bench_ScoreReportBench && <build>/bench/bench_ScoreReportBench
//
// The summary gives the median, 99th percentile and largest run end in microseconds, how many
// took over 1 ms, and the reports' figures over the saves'. Targets: a median under 50 us; run ends
// over 1 ms only where SQLite copies its log back into the file (once per 1000 log pages, about
// one run end in 150), which syncs the disk.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/prefs/Prefs.h"
#include "platform/services/GameServices.h"
#include "support/Latencies.h"

namespace {

constexpr int kRunEnds = 2000;

using benchsupport::Latencies;
using benchsupport::report;

Latencies timeRunEnds(const std::function<void(int)>& runEnd) {
    return benchsupport::timeCalls(kRunEnds, runEnd);
}

// A folder of the run's own, removed afterwards.
struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string name =
            (std::filesystem::temp_directory_path() / "scores-bench-XXXXXX").string();
        if (mkdtemp(name.data())) path = name;
    }
    ~Folder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

Latencies lastReports, lastSaves;

void RunEndReports(benchmark::State& state) {
    Folder folder;
    for (auto _ : state) {
        engine::GameServices services(folder.path / "prefs.scores.sqlite");
        services.start();
        services.authenticate({});
        if (!services.isAuthenticated()) {
            state.SkipWithError("the boards cannot be opened");
            break;
        }
        lastReports = timeRunEnds([&](int i) {
            services.reportScore(i * 7 % 500, "score");
            services.reportScore(i % 90, "kills");
        });
        report(state, lastReports);
    }
}

void RunEndSaves(benchmark::State& state) {
    Folder folder;
    static const char* const keys[] = {"souls",  "highestScore", "minionKills",   "bossKills",
                                       "deaths", "hatBlocks",    "soulsCollected"};
    for (auto _ : state) {
        std::string message;
        auto prefs = engine::Prefs::open(folder.path / "prefs.sqlite", message);
        if (!prefs->persistent()) {
            state.SkipWithError(message.c_str());
            break;
        }
        lastSaves = timeRunEnds([&](int i) {
            engine::Prefs::Batch batch(*prefs);
            for (const char* key : keys)
                prefs->setString(key, std::to_string(i * 31));
        });
        report(state, lastSaves);
    }
}

BENCHMARK(RunEndReports)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RunEndSaves)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (lastReports.total > 0 && lastSaves.total > 0) {
        std::printf("\n%d run ends, microseconds each:    median      p99      max  over 1 ms\n",
                    kRunEnds);
        std::printf("  two leaderboard reports       %8.2f %8.2f %8.2f  %9d\n", lastReports.median,
                    lastReports.p99, lastReports.max, lastReports.overMs);
        std::printf("  the run end's saves           %8.2f %8.2f %8.2f  %9d\n", lastSaves.median,
                    lastSaves.p99, lastSaves.max, lastSaves.overMs);
        const double ratio = lastReports.median / lastSaves.median;
        std::printf("  reports / saves               %8.2f %8.2f %8.2f\n", ratio,
                    lastReports.p99 / lastSaves.p99, lastReports.max / lastSaves.max);
        // Each report writes about three pages of the log; a checkpoint comes every 1000.
        const int checkpoints = kRunEnds * 2 * 3 / 1000 + 1;
        std::printf("  targets: median < 50 us (%s), at most %d run ends over 1 ms (%s)\n",
                    lastReports.median < 50 ? "met" : "missed", checkpoints,
                    lastReports.overMs <= checkpoints ? "met" : "missed");
    }
    benchmark::Shutdown();
    return 0;
}
