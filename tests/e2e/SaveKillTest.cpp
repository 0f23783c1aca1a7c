#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "e2e/GameSession.h"
#include "items/WeaponManager.h"

namespace {

using e2e::Device;
using e2e::GameSession;
namespace fs = std::filesystem;

constexpr std::int64_t kStartingSouls = 5000;
// What raising the fist's first property from level 0 costs.
constexpr std::int64_t kFirstUpgrade = 100;

// One visit: an upgrade in the shop, then a run in which the bot kills two enemies and then
// lets the next one through, up to the game over. 0, or above 200 where it went astray.
int visit(const Device& phone, const std::function<bool()>& hook) {
    GameSession s(phone, 1, SIDESTRIKE_SOURCE_CONTENT,
                  [&](engine::Prefs& prefs) { prefs.setStatementHookForTests(hook); });
    if (!WeaponManager::instance->upgradeWeaponProperty(0)) return 201;
    s.bot.emplace(1);
    if (!s.startRun()) return 202;
    if (!s.until([&] { return s.game().minionsKilled >= 2; })) return 203;
    s.bot.reset();
    if (!s.until([&] { return s.game().state() == GameState::UI; })) return 204;
    return 0;
}

// A visit in a child that ends the moment it is about to send its statement number `killAt`
// to the store (exiting with 0), without closing anything. With `killAt` 0 nothing stops it,
// and it exits with the number of statements it sent. A child that went astray exits above 200.
int visitInChild(const Device& phone, int killAt) {
    const pid_t child = fork();
    if (child == 0) {
        int sent = 0;
        const int astray = visit(phone, [&] {
            if (++sent == killAt) _exit(0);
            return true;
        });
        _exit(astray ? astray : killAt == 0 ? sent : 200);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

void freshStore(const Device& phone) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(phone.prefsFile().string() + suffix, ec);
    std::string message;
    engine::Prefs::open(phone.prefsFile(), message)
        ->setString("souls", std::to_string(kStartingSouls));
}

std::string integrity(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
        if (sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

std::int64_t wide(const engine::Prefs& prefs, const char* key) {
    return std::stoll(prefs.getString(key, "0"));
}

// The game killed before each statement it sends to the store during a visit, and once after
// the last: every event that writes several keys (an upgrade, a game over) is in the store
// whole or not at all, and the balance always agrees with the statistics.
TEST(SaveKill, AKillAtAnyWriteOfAVisitLeavesEveryEventWholeOrAbsent) {
    Device phone;
    freshStore(phone);
    const int statements = visitInChild(phone, 0);
    ASSERT_GT(statements, 10);
    ASSERT_LT(statements, 200);
    std::int64_t collected = 0;
    std::int32_t kills = 0, best = 0;
    {
        std::string message;
        const auto whole = engine::Prefs::open(phone.prefsFile(), message);
        ASSERT_EQ(whole->getInt("deaths", 0), 1);
        collected = wide(*whole, "soulsCollected");
        kills = whole->getInt("minionKills", 0);
        best = whole->getInt("highestScore", 0);
        ASSERT_GT(collected, 0);
    }

    int upgradedOnly = 0;  // kills that fell between the upgrade and the game over
    for (int killAt = 1; killAt <= statements; ++killAt) {
        SCOPED_TRACE("killed before statement " + std::to_string(killAt) + " of " +
                     std::to_string(statements));
        freshStore(phone);
        ASSERT_EQ(visitInChild(phone, killAt), 0);
        ASSERT_EQ(integrity(phone.prefsFile()), "ok");

        std::string message;
        const auto prefs = engine::Prefs::open(phone.prefsFile(), message);
        ASSERT_EQ(message, "");
        const bool upgraded = prefs->getInt("Unarmed_upgrade0", 0) == 1;
        EXPECT_EQ(wide(*prefs, "soulsSpent"), upgraded ? kFirstUpgrade : 0);
        EXPECT_EQ(upgraded, prefs->hasKey("Unarmed_upgrade0"));
        const bool over = prefs->getInt("deaths", 0) == 1;
        EXPECT_EQ(over, prefs->hasKey("deaths"));
        for (const char* key :
             {"minionKills", "bossKills", "hatBlocks", "soulsCollected", "highestScore"}) {
            EXPECT_EQ(prefs->hasKey(key), over) << key;
        }
        if (over) {
            EXPECT_TRUE(upgraded);
            EXPECT_EQ(wide(*prefs, "soulsCollected"), collected);
            EXPECT_EQ(prefs->getInt("minionKills", 0), kills);
            EXPECT_EQ(prefs->getInt("highestScore", 0), best);
        }
        EXPECT_EQ(wide(*prefs, "souls"),
                  kStartingSouls + wide(*prefs, "soulsCollected") - wide(*prefs, "soulsSpent"));
        upgradedOnly += upgraded && !over;
    }
    EXPECT_GT(upgradedOnly, 0);
}

}  // namespace
