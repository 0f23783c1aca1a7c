#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <memory>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "OnDisk.h"
#include "TempDir.h"
#include "platform/log/Warn.h"
#include "platform/prefs/Prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::onDisk;
using test::Rows;

std::unique_ptr<Prefs> openClean(const fs::path& file) {
    std::string message;
    auto prefs = Prefs::open(file, message);
    EXPECT_EQ(message, "");
    return prefs;
}

// Three keys that belong together, as a run's balance and statistics do.
void writeTogether(Prefs& prefs, int round) {
    Prefs::Batch outer(prefs);
    prefs.setString("souls", std::to_string(100 * round));
    {
        Prefs::Batch inner(prefs);  // joins the outer one: its end commits nothing
        prefs.setInt("deaths", round);
    }
    prefs.setString("soulsCollected", std::to_string(100 * round));
    prefs.deleteKey("old");
}

Rows roundRows(int round) {
    return {{"deaths", std::to_string(round)},
            {"souls", std::to_string(100 * round)},
            {"soulsCollected", std::to_string(100 * round)}};
}

TEST(PrefsBatch, WritesReachTheFileTogetherWhenTheOutermostBatchEnds) {
    test::TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    auto prefs = openClean(file);
    ASSERT_TRUE(prefs->setInt("old", 1));
    {
        Prefs::Batch outer(*prefs);
        prefs->setString("souls", "100");
        {
            Prefs::Batch inner(*prefs);
            prefs->setInt("deaths", 1);
            prefs->deleteKey("old");
        }
        EXPECT_EQ(onDisk(file), (Rows{{"old", "1"}})) << "the inner batch's end commits nothing";
        // Reads inside see the pending writes, the deletion included.
        EXPECT_EQ(prefs->getString("souls", ""), "100");
        EXPECT_EQ(prefs->getInt("souls", -1), -1) << "a text read as an int is the default";
        EXPECT_EQ(prefs->getInt("deaths", 0), 1);
        EXPECT_FALSE(prefs->hasKey("old"));
        EXPECT_EQ(prefs->entries(), (std::vector<Prefs::Entry>{{"deaths", "1"}, {"souls", "100"}}));
        EXPECT_TRUE(prefs->hasPendingWrites());
    }
    EXPECT_FALSE(prefs->hasPendingWrites());
    EXPECT_EQ(onDisk(file), (Rows{{"deaths", "1"}, {"souls", "100"}}));

    Prefs::Batch early(*prefs);
    prefs->setInt("deaths", 2);
    EXPECT_TRUE(early.commit());
    EXPECT_EQ(onDisk(file).at("deaths"), "2");
    EXPECT_TRUE(early.commit()) << "a second commit has nothing left to do";
}

// A child killed before each statement of a batch, and once after it: the file holds the whole
// batch or none of it, and opens cleanly.
TEST(PrefsBatch, AKillAtAnyStatementLeavesAllOrNone) {
    test::TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    {
        auto prefs = openClean(file);
        writeTogether(*prefs, 1);
        prefs->setInt("old", 9);
    }
    // BEGIN, three writes and a deletion, COMMIT; the last child is killed after the commit.
    constexpr int kStatements = 6;
    for (int killAt = 1; killAt <= kStatements + 1; ++killAt) {
        SCOPED_TRACE("killed before statement " + std::to_string(killAt));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string message;
            auto prefs = Prefs::open(file, message);
            int statements = 0;
            prefs->setStatementHookForTests([&] {
                if (++statements == killAt) _exit(0);
                return true;
            });
            writeTogether(*prefs, 2);
            _exit(statements == kStatements ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child went astray";

        const Rows expected =
            killAt <= kStatements
                ? Rows{{"deaths", "1"}, {"old", "9"}, {"souls", "100"}, {"soulsCollected", "100"}}
                : roundRows(2);
        auto prefs = openClean(file);
        Rows got;
        for (const auto& [key, value] : prefs->entries())
            got[key] = value;
        EXPECT_EQ(got, expected);
        // Back to round 1 (with a key for the deletion to take) for the next child.
        writeTogether(*prefs, 1);
        prefs->setInt("old", 9);
    }
}

// A failing save is told once, keeps its value for reads, leaves the file as it was, and goes
// in with the next save point.
TEST(PrefsBatch, AFailedSaveStaysPendingAndIsToldOnce) {
    test::TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    bool diskFull = false;  // declared before the saves: their closing reads it
    auto prefs = openClean(file);
    ASSERT_TRUE(prefs->setInt("deaths", 1));
    diskFull = true;
    prefs->setStatementHookForTests([&] { return !diskFull; });

    auto told = std::make_unique<engine::WarningCapture>();
    EXPECT_FALSE(prefs->setInt("deaths", 2));
    EXPECT_NE(prefs->lastError().find("'deaths'"), std::string::npos) << prefs->lastError();
    {
        Prefs::Batch batch(*prefs);
        prefs->setString("souls", "60");
        prefs->setString("soulsCollected", "60");
        EXPECT_FALSE(batch.commit());
    }
    EXPECT_FALSE(prefs->setInt("minionKills", 4));
    ASSERT_EQ(told->warnings().size(), 1u) << "told once";
    const std::string& message = told->warnings()[0].message;
    EXPECT_EQ(message.find("Could not save preference 'deaths' in '" + file.string()), 0u)
        << message;
    EXPECT_NE(message.find("full"), std::string::npos) << message;
    told.reset();

    EXPECT_EQ(onDisk(file), (Rows{{"deaths", "1"}})) << "nothing half-written";
    EXPECT_EQ(prefs->getInt("deaths", 0), 2) << "the game reads what it wrote";
    EXPECT_EQ(prefs->getString("souls", ""), "60");

    diskFull = false;
    ASSERT_TRUE(prefs->setInt("hatBlocks", 0)) << "the next write takes the pending ones along";
    EXPECT_FALSE(prefs->hasPendingWrites());
    EXPECT_EQ(onDisk(file), (Rows{{"deaths", "2"},
                                  {"hatBlocks", "0"},
                                  {"minionKills", "4"},
                                  {"souls", "60"},
                                  {"soulsCollected", "60"}}));

    // A later spell of failures is told again; a checkpoint (a scene load) is a save point too.
    diskFull = true;
    told = std::make_unique<engine::WarningCapture>();
    EXPECT_FALSE(prefs->setInt("deaths", 3));
    EXPECT_FALSE(prefs->checkpoint());
    EXPECT_FALSE(told->warnings().empty());
    told.reset();
    diskFull = false;
    EXPECT_TRUE(prefs->checkpoint());
    EXPECT_EQ(onDisk(file).at("deaths"), "3");
}

TEST(PrefsBatch, ValuesPendingAtCloseAreSavedThen) {
    test::TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    {
        // The hook reads the flag while the saves close, so the flag must outlive them.
        bool diskFull = true;
        auto prefs = openClean(file);
        prefs->setStatementHookForTests([&] { return !diskFull; });
        engine::WarningCapture quiet;
        EXPECT_FALSE(prefs->setString("souls", "5"));
        diskFull = false;
    }
    EXPECT_EQ(onDisk(file), (Rows{{"souls", "5"}}));
}

// The file system itself refuses to let the file grow (a file size limit stands in for a full
// disk, which needs no privileges): saves fail, are told, stay pending, and all of them reach
// the file once there is room.
TEST(PrefsBatch, ARealFullFileLosesNothingOnceThereIsRoom) {
    test::TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    openClean(file)->setString("souls", "1");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        std::string message;
        auto prefs = Prefs::open(file, message);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit tight{256 * 1024, limit.rlim_max};
        if (setrlimit(RLIMIT_FSIZE, &tight) != 0) _exit(4);
        const std::string big(8 * 1024, 'x');
        int failedAt = -1;
        for (int i = 0; i < 400 && failedAt < 0; ++i) {
            Prefs::Batch batch(*prefs);
            prefs->setString("souls", std::to_string(i));
            prefs->setString("filler" + std::to_string(i), big);
            if (!batch.commit()) failedAt = i;
        }
        if (failedAt < 0) _exit(5);
        if (prefs->getString("souls", "") != std::to_string(failedAt)) _exit(6);
        setrlimit(RLIMIT_FSIZE, &limit);
        if (!prefs->setInt("deaths", 1)) _exit(7);
        // Which round failed, for the parent to check.
        prefs->setInt("failedAt", failedAt);
        prefs.reset();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was killed";
    ASSERT_EQ(WEXITSTATUS(status), 0);

    auto prefs = openClean(file);
    const int failedAt = prefs->getInt("failedAt", -1);
    ASSERT_GT(failedAt, 0);
    EXPECT_EQ(prefs->getString("souls", ""), std::to_string(failedAt));
    EXPECT_EQ(prefs->getInt("deaths", 0), 1);
    for (int i = 0; i <= failedAt; ++i)
        EXPECT_TRUE(prefs->hasKey("filler" + std::to_string(i))) << i;
}

}  // namespace
}  // namespace engine
