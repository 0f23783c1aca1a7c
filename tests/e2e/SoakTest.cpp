#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "app/BotPurchases.h"
#include "e2e/GameSession.h"
#include "economy/HTTPManager.h"
#include "economy/StatManager.h"

// Thousands of the bot's runs on one device, with upgrades bought between them, checked after
// every run against a ledger the test keeps itself. SIDESTRIKE_SOAK_RUNS sets the runs (a few
// hundred in a sanitised build, fewer in others).

namespace {

using e2e::Device;
using e2e::GameSession;

// Launches of the game: a new one every so many runs, so that what was stored is read back.
constexpr int kRunsPerLaunch = 40;
// What the setup reply of every launch credits.
constexpr std::int64_t kCredit = 250;

// What the test expects the store and the managers to hold, from what it saw happen.
struct Ledger {
    std::int64_t balance = 0;  // start + gains + credits - payments
    std::int64_t collected = 0;
    std::int64_t spent = 0;
    std::int64_t minionKills = 0;
    std::int64_t bossKills = 0;
    std::int64_t hatBlocks = 0;
    std::int64_t deaths = 0;
    std::int64_t highestScore = 0;
    std::int64_t levelsBought = 0;
};

// The store's values, read past the game with a connection of the test's own.
std::map<std::string, std::string> stored(const Device& device) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(device.prefsFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

std::int64_t number(const std::map<std::string, std::string>& values, const std::string& key) {
    const auto it = values.find(key);
    return it == values.end() ? 0 : std::strtoll(it->second.c_str(), nullptr, 10);
}

// The levels bought so far: every stored upgrade level, summed.
std::int64_t storedLevels(const std::map<std::string, std::string>& values) {
    std::int64_t sum = 0;
    for (const auto& [key, value] : values) {
        if (key.find("_upgrade") != std::string::npos)
            sum += std::strtoll(value.c_str(), nullptr, 10);
    }
    return sum;
}

// Resident memory of this process now and at its peak, kilobytes.
std::pair<long, long> memoryKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    long now = 0, peak = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) now = std::strtol(line.c_str() + 6, nullptr, 10);
        if (line.rfind("VmHWM:", 0) == 0) peak = std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return {now, peak};
}

// Every figure of the ledger, in the managers and in the store; empty when they all agree.
std::string disagreement(const Ledger& l, const Device& device) {
    std::string out;
    const auto expect = [&](const char* what, std::int64_t want, std::int64_t got) {
        if (want != got)
            out += std::string(what) + " " + std::to_string(got) + " (ledger " +
                   std::to_string(want) + "); ";
    };
    const StatManager& stats = *StatManager::instance;
    expect("balance", l.balance, EconomyManager::instance->souls);
    expect("souls collected", l.collected, stats.soulsCollected);
    expect("souls spent", l.spent, stats.soulsSpent);
    expect("minion kills", l.minionKills, stats.minionKills);
    expect("boss kills", l.bossKills, stats.bossKills);
    expect("hat blocks", l.hatBlocks, stats.hatBlocks);
    expect("deaths", l.deaths, stats.deaths);
    expect("highest score", l.highestScore, stats.highestScore);
    const auto values = stored(device);
    expect("stored souls", l.balance, number(values, "souls"));
    expect("stored souls collected", l.collected, number(values, "soulsCollected"));
    expect("stored souls spent", l.spent, number(values, "soulsSpent"));
    expect("stored minion kills", l.minionKills, number(values, "minionKills"));
    expect("stored boss kills", l.bossKills, number(values, "bossKills"));
    expect("stored hat blocks", l.hatBlocks, number(values, "hatBlocks"));
    expect("stored deaths", l.deaths, number(values, "deaths"));
    expect("stored highest score", l.highestScore, number(values, "highestScore"));
    expect("stored upgrade levels", l.levelsBought, storedLevels(values));
    return out;
}

int soakRuns() {
    const char* runs = std::getenv("SIDESTRIKE_SOAK_RUNS");
    return runs ? std::max(1, std::atoi(runs)) : SIDESTRIKE_SOAK_DEFAULT_RUNS;
}

TEST(Soak, EveryRunAndPurchaseKeepsTheLedger) {
    const int total = soakRuns();
    Device device;
    Ledger ledger;
    std::int64_t purchases = 0;
    std::int64_t credits = 0;
    int runs = 0;
    long memoryAt100 = 0, peakAt100 = 0;
    for (int launch = 0; runs < total; ++launch) {
        GameSession s(device, static_cast<std::uint64_t>(launch) + 1);
        // What was stored is what the managers read back.
        ASSERT_EQ(disagreement(ledger, device), "") << "at launch " << launch;
        // The setup reply, as the server's would arrive: credited and saved at once.
        ASSERT_TRUE(HTTPManager::instance);
        HTTPManager::instance->OnSetupComplete(R"({"souls": )" + std::to_string(kCredit) + "}");
        ledger.balance += kCredit;
        ++credits;
        ASSERT_EQ(disagreement(ledger, device), "") << "after the credit of launch " << launch;
        s.bot.emplace(static_cast<std::uint64_t>(launch) + 1);
        sidestrike::BotPurchases shop(static_cast<std::uint64_t>(launch) + 1);
        std::string purchaseProblem;
        shop.bought = [&](const sidestrike::BotPurchase& p) {
            ledger.balance -= p.cost;
            ledger.spent += p.cost;
            ledger.levelsBought += 1;
            ++purchases;
            const std::string wrong = disagreement(ledger, device);
            if (!wrong.empty() && purchaseProblem.empty())
                purchaseProblem = "after purchase " + std::to_string(purchases) + ": " + wrong;
        };
        for (int inLaunch = 0; inLaunch < kRunsPerLaunch && runs < total; ++inLaunch) {
            const int before = GameManager::finishedRuns;
            // A run of the bot's lasts well under a minute of game time.
            int frames = 0;
            for (; GameManager::finishedRuns == before && frames < 60 * 600; ++frames) {
                shop.act();
                s.frames(1);
            }
            ASSERT_NE(GameManager::finishedRuns, before) << "run " << runs << " never ended";
            ASSERT_EQ(purchaseProblem, "");
            const GameManager& game = s.game();
            ledger.balance += game.soulsCollected;
            ledger.collected += game.soulsCollected;
            ledger.minionKills += game.minionsKilled;
            ledger.bossKills += game.bossesKilled;
            ledger.hatBlocks += game.hatBlocks();
            ledger.deaths += 1;
            ledger.highestScore = std::max<std::int64_t>(ledger.highestScore, game.currentScore);
            ++runs;
            ASSERT_EQ(disagreement(ledger, device), "") << "after run " << runs;
            if (runs == 100) std::tie(memoryAt100, peakAt100) = memoryKb();
        }
    }
    const auto [memoryAtEnd, peakAtEnd] = memoryKb();
    std::printf(
        "soak: %d runs, %lld purchases (%lld souls paid), %lld credits, balance %lld, %lld souls "
        "collected; "
        "resident memory at run 100 %ld kB (peak %ld kB), at run %d %ld kB (peak %ld kB)\n",
        runs, static_cast<long long>(purchases), static_cast<long long>(ledger.spent),
        static_cast<long long>(credits), static_cast<long long>(ledger.balance),
        static_cast<long long>(ledger.collected), memoryAt100, peakAt100, runs, memoryAtEnd,
        peakAtEnd);
    // The soak buys something, or it would not hold the shop to the ledger.
    EXPECT_GT(purchases, 0);
    // A leak of a few hundred bytes a run shows over thousands of runs; the peak of the first
    // hundred holds every scene the game has, so later runs stay near it.
    if (runs >= 1000) {
        EXPECT_LT(peakAtEnd, peakAt100 + peakAt100 / 4);
    }
}

}  // namespace
