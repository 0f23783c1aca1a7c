/*
 * Runs the local leaderboard client and the score store through sign-in, reporting, ranking and
 * reopening from disk. A client must be started and then authenticated before it accepts a report,
 * while reading a board needs just the start. Callbacks store their answer in local variables that
 * are read on the next line, so they must run before the call returns. Time comes from a clock the
 * test sets by hand, which makes the dates on the rows predictable. The last test covers which
 * registered screen callback is shown.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "../prefs/TempDir.h"
#include "platform/log/Warn.h"
#include "platform/services/GameServices.h"
#include "platform/services/ScoreStore.h"

namespace {

using engine::GameServices;
using engine::LeaderboardEntry;
using namespace std::chrono;

// A clock the test moves by hand, from 30 December 2026, 23:59:30 UTC.
struct HandClock {
    // Thirty seconds before midnight, so a step of one minute lands on 00:00:30 of the next day.
    system_clock::time_point now =
        sys_days{year{2026} / 12 / 30} + hours{23} + minutes{59} + seconds{30};
    GameServices::Now fn() {
        // The function reads this object through a captured pointer, so the clock must outlive the
        // client and stay where it is. Later changes to now are seen without handing the function
        // over again.
        return [this] { return now; };
    }
};

std::vector<std::int64_t> scores(const std::vector<LeaderboardEntry>& rows) {
    std::vector<std::int64_t> out;
    for (const auto& r : rows)
        out.push_back(r.score);
    return out;
}

TEST(GameServices, NothingIsKeptBeforeSignInAndSignInNeedsAStartedClient) {
    GameServices client;
    // It starts as true so that a callback that never ran would fail the check below, just like a
    // wrong answer.
    bool told = true;
    client.authenticate([&](bool ok) { told = ok; });
    EXPECT_FALSE(told) << "not started yet";
    EXPECT_FALSE(client.isAuthenticated());

    client.start();
    bool kept = true;
    client.reportScore(50, "score", [&](bool ok) { kept = ok; });
    EXPECT_FALSE(kept) << "signed out: refused";
    client.authenticate([&](bool ok) { told = ok; });
    EXPECT_TRUE(told);
    EXPECT_TRUE(client.loadScores("score", 10).empty()) << "the refused report is not kept later";
    // The attempt made before start() counts too, although it failed.
    EXPECT_EQ(client.signInAttempts(), 2);
}

TEST(GameServices, ABoardShowsItsBestTenBestFirstWithTheirDaysAndThePlayersBestMarked) {
    HandClock clock;
    GameServices client({}, clock.fn());
    client.start();
    client.authenticate({});
    // Twelve reports over two days (the clock crosses midnight after the third), a tie among
    // them, and one report on the other board.
    const std::vector<std::int64_t> reported{40, 7, 90, 7, 120, 0, 65, 300, 12, 90, 1, 55};
    for (std::size_t i = 0; i < reported.size(); ++i) {
        // The clock moves before the fourth report is sent, so 40, 7 and 90 are dated the 30th and
        // the other nine the 31st.
        if (i == 3) clock.now += minutes{1};
        client.reportScore(reported[i], "score");
    }
    client.reportScore(999, "kills");

    const std::vector<LeaderboardEntry> rows = client.loadScores("score", 10);
    // Sorted, the twelve scores end in 7, 7, 1, 0. The limit of ten cuts off the 1 and the 0 and
    // keeps both sevens.
    EXPECT_EQ(scores(rows), (std::vector<std::int64_t>{300, 120, 90, 90, 65, 55, 40, 12, 7, 7}));
    EXPECT_EQ(rows.front().rank, 1);
    EXPECT_EQ(rows.back().rank, 10);
    // The first 90 was reported on the 30th, the second on the 31st: equal scores keep their
    // order of arrival.
    EXPECT_EQ(rows[2].date, "2026-12-30");
    EXPECT_EQ(rows[3].date, "2026-12-31");
    EXPECT_EQ(rows[0].date, "2026-12-31");
    // Counting the marks over all rows catches a second marked row, which a look at the first row
    // alone would miss.
    int marked = 0;
    for (const auto& r : rows)
        marked += r.playersBest ? 1 : 0;
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(rows.front().playersBest);
    EXPECT_EQ(scores(client.loadScores("kills", 10)), (std::vector<std::int64_t>{999}));
    EXPECT_TRUE(client.loadScores("nothing", 10).empty());
}

TEST(GameServices, BoardsLastAcrossLaunchesInTheirOwnFileBesideThePreferences) {
    engine::test::TempDir dir;
    EXPECT_EQ(GameServices::fileBeside(dir / "prefs.sqlite"), dir / "prefs.scores.sqlite");
    const auto file = GameServices::fileBeside(dir / "prefs.sqlite");
    {
        // The inner scope destroys the first client before the second one opens the same file, so
        // the scores must come from disk and not from shared memory.
        GameServices first(file);
        first.start();
        first.authenticate({});
        first.reportScore(8, "score");
        // Names are data, never SQL.
        first.reportScore(3, "x'); DROP TABLE scores; --");
    }
    GameServices second(file);
    second.start();
    // The second client has not signed in, yet it can read what the first one stored.
    EXPECT_EQ(scores(second.loadScores("score", 10)), (std::vector<std::int64_t>{8}));
    EXPECT_EQ(scores(second.loadScores("x'); DROP TABLE scores; --", 10)),
              (std::vector<std::int64_t>{3}));
}

TEST(GameServices, AFileThatIsNoStoreLeavesThePlayerSignedOutAndIsLeftAsItWas) {
    engine::test::TempDir dir;
    const auto file = dir / "prefs.scores.sqlite";
    // A SQLite database begins with a fixed header, so 4096 letters x cannot be taken for one.
    const std::string junk(4096, 'x');
    std::ofstream(file, std::ios::binary) << junk;

    engine::WarningCapture warnings;
    GameServices client(file);
    client.start();
    bool told = true;
    client.authenticate([&](bool ok) { told = ok; });
    EXPECT_FALSE(told);
    EXPECT_FALSE(client.started());
    // Both start() and authenticate() run against the bad file, but the player's log gets a single
    // warning.
    EXPECT_EQ(warnings.count("prefs.scores.sqlite"), 1);
    EXPECT_EQ(engine::test::readBytes(file), junk);
}

TEST(ScoreStore, ABoardKeepsOnlyItsBestReports) {
    std::string error;
    auto store = engine::ScoreStore::open({}, error);
    ASSERT_TRUE(store) << error;
    // Scores run from 0 to n - 1, five more than a board holds. Scores 0 to 4 must go, which
    // leaves 5 as the lowest.
    const int n = engine::ScoreStore::kKeptPerBoard + 5;
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(store->add("b", {"local", i, "2026-01-01"}, error)) << error;
    // A score of -1 is below everything on board "b", so trimming across boards would remove this
    // row first.
    ASSERT_TRUE(store->add("other", {"local", -1, "2026-01-01"}, error));
    // Asking for n rows, more than the store keeps, shows that the store sets the size of the
    // result and not the request.
    const auto all = store->top("b", n);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(engine::ScoreStore::kKeptPerBoard));
    EXPECT_EQ(all.front().score, n - 1);
    EXPECT_EQ(all.back().score, 5) << "the five worst went";
    EXPECT_EQ(store->top("other", 10).size(), 1u) << "trimming one board leaves the others";
    EXPECT_TRUE(store->top("b", 0).empty());
}

TEST(GameServices, TheScreenIsTheOneRegisteredLastAndGoesWithItsOwner) {
    GameServices client;
    int first = 0, second = 0;
    client.showLeaderboards();  // nothing registered: nothing happens
    // The two ints lend their addresses as owner keys. Their values are equal, so just the address
    // can tell the owners apart.
    const int a = 0, b = 0;
    client.setLeaderboardScreen(&a, [&] { ++first; });
    client.setLeaderboardScreen(&b, [&] { ++second; });
    client.clearLeaderboardScreen(&a);  // a screen already replaced takes nothing away
    client.showLeaderboards();
    client.clearLeaderboardScreen(&b);
    client.showLeaderboards();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

}  // namespace
