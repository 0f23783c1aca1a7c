/*
 * Checks the store's own rules without HTTP: a report counts once per player and key, each board
 * keeps a player's best, ties go to the earlier run, and data survives reopening. Tests add runs
 * through addRun and read them back through top, playerRow and runCount, on each kind of store.
 * The last test is for SQLite alone and asks its query planner how the board statements would be
 * carried out.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <thread>

#include "Store.h"
#include "StoreSql.h"
#include "TestDatabase.h"

namespace {

using server::Board;
using server::StoredRun;

// Only the player, key, score and kills matter to these tests; the rest is the same in every run.
StoredRun runOf(const std::string& player, const std::string& key, std::int64_t score,
                std::int64_t kills) {
    return {player, key, score, kills, 30.0, 3.5, "Katana", "2027-01-04"};
}

class StoreTest : public testing::TestWithParam<std::string> {};

TEST_P(StoreTest, AReportKeptOnceRaisesOnlyItsPlayersBest) {
    servertest::TestDatabase db(GetParam());
    SKIP_WITHOUT_STORE(db);
    auto store = db.open();
    EXPECT_TRUE(store->addRun(runOf("p1", "k1", 50, 24)));
    EXPECT_FALSE(store->addRun(runOf("p1", "k1", 50, 24)));  // the same report again
    EXPECT_TRUE(store->addRun(runOf("p2", "k1", 60, 10)));   // another player's key may match
    EXPECT_TRUE(store->addRun(runOf("p1", "k2", 40, 30)));   // a worse score, more kills
    EXPECT_EQ(store->runCount(), 3);

    const auto scores = store->top(Board::Score, 10);
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0].player, "p2");
    EXPECT_EQ(scores[1].player, "p1");
    EXPECT_EQ(scores[1].value, 50);  // the better run stays the best
    // The boards keep their bests apart: p1's 30 kills come from k2, while its best score still
    // comes from k1.
    const auto kills = store->top(Board::Kills, 10);
    ASSERT_EQ(kills.size(), 2u);
    EXPECT_EQ(kills[0].player, "p1");
    EXPECT_EQ(kills[0].value, 30);
}

TEST_P(StoreTest, RanksCountTheRowsAboveAndEqualBestsGoByWhoReachedThemFirst) {
    servertest::TestDatabase db(GetParam());
    SKIP_WITHOUT_STORE(db);
    auto store = db.open();
    // "early" and "late" tie at 100 and differ only in the order they were added, which must
    // decide their ranks.
    store->addRun(runOf("early", "a", 100, 1));
    store->addRun(runOf("top", "b", 200, 1));
    store->addRun(runOf("late", "c", 100, 1));
    store->addRun(runOf("low", "d", 5, 1));
    const struct {
        const char* player;
        std::int64_t rank;
    } expected[] = {{"top", 1}, {"early", 2}, {"late", 3}, {"low", 4}};
    const auto rows = store->top(Board::Score, 10);
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].player, expected[i].player);
        EXPECT_EQ(rows[i].rank, expected[i].rank);
        // playerRow must agree with the row's place in top. For "late", one run above and one
        // equal but earlier give rank 3.
        EXPECT_EQ(store->playerRow(Board::Score, expected[i].player)->rank, expected[i].rank);
    }
    EXPECT_EQ(store->playerRow(Board::Score, "nobody"), std::nullopt);
    EXPECT_EQ(store->top(Board::Score, 2).size(), 2u);
}

TEST_P(StoreTest, ReopeningKeepsTheRunsAndTheSchemaVersion) {
    servertest::TestDatabase db(GetParam());
    SKIP_WITHOUT_STORE(db);
    {
        // The inner block closes the first store before the second opens, so what is read
        // afterwards comes from the database and not from memory.
        auto store = db.open();
        EXPECT_EQ(store->schemaVersion(), 1);
        store->addRun(runOf("p", "k", 1, 1));
    }
    auto again = db.open();
    EXPECT_EQ(again->schemaVersion(), 1);
    EXPECT_EQ(again->runCount(), 1);
}

TEST_P(StoreTest, ConcurrentReportsOfOneKeyAreKeptOnce) {
    servertest::TestDatabase db(GetParam());
    SKIP_WITHOUT_STORE(db);
    // As many connections as threads, so the calls can truly overlap in the database.
    auto store = db.open(8);
    std::atomic<int> kept{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // All 8 threads send the same 20 keys, 160 calls in all, and just one call per key may
            // return true. The score equals i, so the best is 19 whichever thread wins.
            for (int i = 0; i < 20; ++i)
                if (store->addRun(runOf("p", "key" + std::to_string(i), i, i))) ++kept;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(kept, 20);
    EXPECT_EQ(store->runCount(), 20);
    EXPECT_EQ(store->top(Board::Score, 1)[0].value, 19);
}

TEST_P(StoreTest, NamesAndValuesGoInAsValues) {
    servertest::TestDatabase db(GetParam());
    SKIP_WITHOUT_STORE(db);
    auto store = db.open();
    // Pasted into a statement, the quote would end the text early and the rest would run as SQL.
    // Bound as a value it is just an odd name, and the runs table is still there to be counted.
    const std::string hostile = "x'); DROP TABLE runs; --";
    EXPECT_TRUE(store->addRun(runOf(hostile, hostile, 7, 7)));
    EXPECT_EQ(store->playerRow(Board::Score, hostile)->value, 7);
    EXPECT_EQ(store->runCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, testing::ValuesIn(servertest::kStoreKinds),
                         [](const auto& kind) { return kind.param; });

// The board's order and every rank come from its index, never a walk of the table.
TEST(SqliteStore, RanksAndTopRowsAreReadFromTheBoardsIndex) {
    servertest::TestDatabase db("sqlite");
    // The store is closed again at once; opening it is what creates the file and the index
    // inspected below.
    db.open();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((db.folder() / "runs.sqlite").c_str(), &raw), SQLITE_OK);
    // The very statements the store runs, their parameters unbound.
    const char* queries[] = {server::sql::kTop, server::sql::kAbove, server::sql::kTiedBefore};
    for (const char* q : queries) {
        std::string plan;
        sqlite3_stmt* s = nullptr;
        // EXPLAIN QUERY PLAN makes SQLite describe its plan instead of running the statement, so
        // no rows are needed.
        ASSERT_EQ(sqlite3_prepare_v2(raw, (std::string("EXPLAIN QUERY PLAN ") + q).c_str(), -1, &s,
                                     nullptr),
                  SQLITE_OK);
        // Column 3 of each plan row is the readable description; the steps are joined into one
        // text to search.
        while (sqlite3_step(s) == SQLITE_ROW)
            plan += reinterpret_cast<const char*>(sqlite3_column_text(s, 3)) + std::string("; ");
        sqlite3_finalize(s);
        EXPECT_NE(plan.find("best_order"), std::string::npos) << q << ": " << plan;
        // "TEMP B-TREE" appears when SQLite has to sort rows itself, which would mean the index
        // does not supply the order.
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << q << ": " << plan;
    }
    sqlite3_close(raw);
}

}  // namespace
