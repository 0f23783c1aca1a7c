// Preference writes as the frame thread makes them, each timed on its own, against the same writes
// into a std::map in the same run: 10,000 writes, ints and strings over 200 keys, to a store in a
// new file in the temporary folder.
//
//   ninja -C <build> bench_PrefsBench && <build>/bench/bench_PrefsBench
//
// The summary gives the median, 99th percentile and largest single write in microseconds, and the
// store's figures over the map's. Targets: median under 50 us, no write over 1 ms.
//
// Then the end of a run as the game commits it (a batch of two writes), 200 times: asking for no
// sync, asking for the power-cut sync (what the frame thread waits, and how long the background
// sync takes to put the commit on the disk), and, for scale, the same commit synced on the
// calling thread (SQLite's synchronous = FULL), which is what the frame would wait without the
// background thread. Target: the frame's share of a synced commit well inside a 60 Hz frame's
// 16.7 ms, no commit over 1 ms.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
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

constexpr int kRunEnds = 200;

// A new folder for one benchmark, removed when it ends.
class Folder {
public:
    Folder() : path_((std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string()) {
        ok_ = mkdtemp(path_.data()) != nullptr;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    bool ok() const { return ok_; }
    std::filesystem::path file() const { return std::filesystem::path(path_) / "prefs.sqlite"; }

private:
    std::string path_;
    bool ok_ = false;
};

Latencies lastRunEnd, lastSyncedRunEnd, lastToDisk, lastFullSync;

void runEnd(engine::Prefs& prefs, int i, engine::Prefs::Durability durability, bool& ok) {
    engine::Prefs::Batch batch(prefs, durability);
    prefs.setInt("stats/deaths", i);
    prefs.setString("souls", std::to_string(i * 17));
    ok &= batch.commit();
}

double microsecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

void RunEnds(benchmark::State& state) {
    const bool synced = state.range(0) != 0;
    for (auto _ : state) {
        Folder folder;
        std::string message;
        auto prefs = folder.ok() ? engine::Prefs::open(folder.file(), message) : nullptr;
        if (!prefs || !prefs->persistent()) {
            state.SkipWithError("no store file");
            break;
        }
        const auto durability =
            synced ? engine::Prefs::Durability::kPowerCut : engine::Prefs::Durability::kKill;
        bool ok = true;
        std::vector<double> frame, toDisk;
        for (int i = 0; i < kRunEnds; ++i) {
            const auto start = std::chrono::steady_clock::now();
            runEnd(*prefs, i, durability, ok);
            frame.push_back(microsecondsSince(start));
            if (!synced) continue;
            // Off the frame's clock: the game never waits for this.
            ok &= prefs->waitOnDisk(prefs->commits(), std::chrono::seconds(5));
            toDisk.push_back(microsecondsSince(start));
        }
        if (!ok) state.SkipWithError("a commit failed or never reached the disk");
        (synced ? lastSyncedRunEnd : lastRunEnd) = benchsupport::summarize(frame);
        if (synced) lastToDisk = benchsupport::summarize(toDisk);
        report(state, benchsupport::summarize(frame));
    }
}

void FullSyncRunEnds(benchmark::State& state) {
    for (auto _ : state) {
        Folder folder;
        sqlite3* db = nullptr;
        if (!folder.ok() || sqlite3_open(folder.file().c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db,
                         "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; "
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value ANY) WITHOUT ROWID",
                         nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            state.SkipWithError("no database");
            break;
        }
        bool ok = true;
        lastFullSync = benchsupport::timeCalls(kRunEnds, [&](int i) {
            const std::string sql = "BEGIN; INSERT OR REPLACE INTO prefs VALUES('stats/deaths', " +
                                    std::to_string(i) +
                                    "); INSERT OR REPLACE INTO prefs VALUES('souls', '" +
                                    std::to_string(i * 17) + "'); COMMIT";
            ok &= sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        });
        sqlite3_close(db);
        if (!ok) state.SkipWithError("a commit failed");
        report(state, lastFullSync);
    }
}

BENCHMARK(PrefsWrites)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MapWrites)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RunEnds)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FullSyncRunEnds)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    if (lastRunEnd.total > 0 && lastSyncedRunEnd.total > 0 && lastFullSync.total > 0) {
        std::printf(
            "\n%d run ends (a batch of 2 writes), microseconds: median      p99      max  "
            "over 1 ms\n",
            kRunEnds);
        const auto row = [](const char* name, const Latencies& l) {
            std::printf("  %-37s %8.1f %8.1f %8.1f  %9d\n", name, l.median, l.p99, l.max, l.overMs);
        };
        row("no sync asked, frame thread", lastRunEnd);
        row("power-cut sync asked, frame thread", lastSyncedRunEnd);
        row("  until on the disk (background)", lastToDisk);
        row("synced on the frame (synchronous=FULL)", lastFullSync);
        std::printf(
            "  targets: frame's share of a synced commit, max < 1000 us (%s); against a "
            "16.7 ms frame: %.1f%% at the max\n",
            lastSyncedRunEnd.max < 1000 ? "met" : "missed", 100 * lastSyncedRunEnd.max / 16667);
    }
    benchmark::Shutdown();
    return 0;
}
