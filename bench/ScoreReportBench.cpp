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

namespace {

constexpr int kRunEnds = 2000;

struct Latencies {
    double median = 0, p99 = 0, max = 0, total = 0;  // microseconds
    int overMs = 0;                                  // run ends that took over a millisecond
};

Latencies timeRunEnds(const std::function<void(int)>& runEnd) {
    std::vector<double> us;
    us.reserve(kRunEnds);
    for (int i = 0; i < kRunEnds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        runEnd(i);
        const auto end = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    Latencies l;
    for (double u : us) {
        l.total += u;
        l.overMs += u > 1000;
    }
    std::sort(us.begin(), us.end());
    l.median = us[us.size() / 2];
    l.p99 = us[us.size() * 99 / 100];
    l.max = us.back();
    return l;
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

void report(benchmark::State& state, const Latencies& l) {
    state.SetIterationTime(l.total / 1e6);
    state.counters["median_us"] = l.median;
    state.counters["p99_us"] = l.p99;
    state.counters["max_us"] = l.max;
}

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
