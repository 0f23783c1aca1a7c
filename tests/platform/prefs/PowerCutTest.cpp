#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "CrashVfs.h"
#include "TempDir.h"
#include "platform/log/Warn.h"
#include "platform/prefs/Prefs.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

constexpr int kCuts = 300;
// Far more runs than the changes before any cut allow: every loop ends with the power.
constexpr int kMaxRuns = 5000;

struct Outcome {
    int played = 0;    // runs whose commit returned true
    int promised = 0;  // the latest run the store said was on the disk
    int found = -1;    // the run the file holds after the cut; -1 when it is damaged
    bool whole = false;
    bool reopenedClean = false;
};

// A run's end as the game writes it: the run count and a balance that goes with it.
bool endRun(Prefs& prefs, int run, Prefs::Durability durability) {
    Prefs::Batch batch(prefs, durability);
    prefs.setInt("runs", run);
    prefs.setString("souls", std::to_string(run * 17));
    return batch.commit();
}

// Plays runs until the power goes after a random number of changes to the files, then looks at
// what the disk kept through SQLite's own layer.
Outcome playUntilCut(std::uint32_t seed, Prefs::Durability durability, bool pauses) {
    // The failed saves after the cut are told, as they should be.
    WarningCapture quiet;
    test::TempDir dir;
    const auto file = dir / "prefs.sqlite";
    std::mt19937 random(seed);
    Outcome outcome;
    {
        test::CrashVfs vfs(std::uniform_int_distribution<std::uint64_t>(1, 400)(random), seed);
        {
            std::string message;
            auto prefs = Prefs::open(file, message);
            std::map<std::uint64_t, int> runOfCommit;
            for (int run = 1; run <= kMaxRuns && !vfs.cut(); ++run) {
                // A setting changed between runs, a commit of its own that asks for no sync.
                prefs->setInt("options/volume", run % 10);
                if (!endRun(*prefs, run, durability)) break;
                outcome.played = run;
                runOfCommit[prefs->commits()] = run;
                // The game-over screen stays up a while: the sync may land before the next run.
                if (pauses && random() % 3 == 0) prefs->waitOnDisk(prefs->commits(), 20ms);
            }
            const std::uint64_t onDisk = prefs->commitsOnDisk();
            for (const auto& [commit, run] : runOfCommit) {
                if (commit <= onDisk) outcome.promised = run;
            }
        }
        vfs.restoreAfterCut();
    }

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        const bool ok =
            sqlite3_step(check) == SQLITE_ROW &&
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
        sqlite3_finalize(check);
        if (ok) outcome.found = 0;
    }
    sqlite3_close(db);
    if (outcome.found < 0) return outcome;

    std::string message;
    auto prefs = Prefs::open(file, message);
    outcome.reopenedClean = message.empty();
    outcome.found = prefs->getInt("runs", 0);
    outcome.whole = prefs->getString("souls", "0") == std::to_string(outcome.found * 17);
    return outcome;
}

// Every run the store called safe from a power cut is there after one, whole, in a file SQLite
// finds sound, wherever the power goes: during a commit, during the background sync, during the
// store's opening.
TEST(PowerCutTest, KeepsEveryRunTheStoreSaidWasOnTheDisk) {
    int promised = 0;
    int found = 0;
    int cutsWithPromise = 0;
    for (int cut = 0; cut < kCuts; ++cut) {
        const Outcome outcome =
            playUntilCut(static_cast<std::uint32_t>(cut), Prefs::Durability::kPowerCut, true);
        SCOPED_TRACE("seed " + std::to_string(cut));
        ASSERT_GE(outcome.found, 0) << "damaged";
        EXPECT_TRUE(outcome.reopenedClean);
        EXPECT_TRUE(outcome.whole);
        EXPECT_GE(outcome.found, outcome.promised);
        EXPECT_LE(outcome.found, outcome.played + 1);
        promised += outcome.promised;
        found += outcome.found;
        cutsWithPromise += outcome.promised > 0;
    }
    std::printf(
        "%d power cuts: %d runs said to be on the disk, %d runs found (%d cuts after a "
        "run was on the disk)\n",
        kCuts, promised, found, cutsWithPromise);
    // Most cuts must come after a sync, or the test proves little.
    EXPECT_GT(cutsWithPromise, kCuts / 2);
}

// The layer truly drops what was not synced: commits that only survive a kill are lost to some
// cuts, which is why the end of a run asks for more.
TEST(PowerCutTest, CommitsThatWaitForNoSyncAreLostToSomeCuts) {
    int lost = 0;
    for (int cut = 0; cut < 100; ++cut) {
        const Outcome outcome =
            playUntilCut(static_cast<std::uint32_t>(cut), Prefs::Durability::kKill, false);
        SCOPED_TRACE("seed " + std::to_string(cut));
        ASSERT_GE(outcome.found, 0) << "damaged";
        EXPECT_TRUE(outcome.whole);
        lost += outcome.found < outcome.played;
    }
    EXPECT_GT(lost, 0);
}

}  // namespace
}  // namespace engine
