/*
 * Checks how score reports are kept until they are settled, and how the game server's answers are
 * read. Reports go through the preferences store as one queue, which keeps its order, drops the
 * oldest past a bound and reads as empty when damaged. The status of an answer decides whether a
 * report leaves that queue, and a board reply is either accepted in shape or refused as a whole.
 */
#include "economy/ScoreQueue.h"

#include <gtest/gtest.h>

#include "economy/GameServer.h"
#include "platform/prefs/Prefs.h"
#include "saves/StoredKeys.h"

namespace {

// Puts n in both numbers so that a report can be recognised by its place in the queue; the key is
// new on each call.
QueuedReport reportOf(int n) {
    return {newReportKey(), n, n, {30.5, 3.54f, "Katana"}};
}

TEST(ScoreQueue, ReportsSurviveTheSaveInOrderAndTheOldestGiveWayPastTheBound) {
    auto prefs = engine::Prefs::inMemory();
    EXPECT_TRUE(loadScoreQueue(*prefs).empty());
    std::vector<QueuedReport> queue;
    // Five more than the bound, so reports 0 to 4 are dropped and number 5 comes back at the front
    // with its own key.
    for (int i = 0; i < static_cast<int>(kMostQueuedReports) + 5; ++i)
        queue.push_back(reportOf(i));
    ASSERT_TRUE(saveScoreQueue(*prefs, queue));
    const std::vector<QueuedReport> back = loadScoreQueue(*prefs);
    ASSERT_EQ(back.size(), kMostQueuedReports);
    EXPECT_EQ(back.front().score, 5);
    EXPECT_EQ(back.front().key, queue[5].key);
    EXPECT_EQ(back.back().summary.weapon, "Katana");
    EXPECT_FLOAT_EQ(back.back().summary.difficulty, 3.54f);
}

TEST(ScoreQueue, ADamagedQueueReadsAsEmpty) {
    // The texts fail at different depths: no JSON, a root that is no array, an element that is no
    // object, a key that is no string, and bare nesting.
    for (const char* stored : {"", "not json", "{}", "[1]", "[{\"key\": 5}]", "[[[[[[[]]]]]]]"}) {
        auto prefs = engine::Prefs::inMemory();
        prefs->setString(storedkeys::kScoreQueue, stored);
        EXPECT_TRUE(loadScoreQueue(*prefs).empty()) << stored;
    }
}

TEST(ScoreQueue, KeysAreTheServersFormAndNeverRepeat) {
    const std::string a = newReportKey(), b = newReportKey();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
}

TEST(GameServer, OnlyAnAnswerThatSettlesAReportTakesItOffTheQueue) {
    // A refusal such as 400, 413 or 422 settles a report, since sending the same one again would
    // not help. Answers that may change with time, such as 408, 429 and 503, keep it queued, as
    // does 0, which is no HTTP status.
    const struct {
        long status;
        bool settled;
    } cases[] = {{0, false},   {200, true},  {204, true},  {400, true},  {413, true}, {422, true},
                 {408, false}, {429, false}, {500, false}, {503, false}, {302, false}};
    for (const auto& c : cases)
        EXPECT_EQ(reportSettled(c.status), c.settled) << c.status;
}

TEST(GameServer, ABoardReplyOfAnotherShapeIsNoBoard) {
    const auto board = readGlobalBoard(
        R"({"board":"score","rows":[{"rank":1,"player":"ABCDEF","value":88,"you":false},)"
        R"({"rank":2,"player":"123456","value":50,"you":true}],"you":{"rank":2,"player":"123456","value":50}})");
    ASSERT_TRUE(board);
    ASSERT_EQ(board->rows.size(), 2u);
    EXPECT_TRUE(board->rows[1].you);
    EXPECT_EQ(board->you->rank, 2);
    for (const char* bad : {"", "null", "[]", R"({"rows":{}})", R"({"rows":[{"rank":"1"}]})",
                            R"({"rows":[],"you":{"rank":1}})", R"({"rows":[[[[[[]]]]]]})"})
        EXPECT_FALSE(readGlobalBoard(bad)) << bad;
    // An explicit null for `you` still makes a board, while the partial object in the list above
    // does not.
    EXPECT_TRUE(readGlobalBoard(R"({"rows":[],"you":null})"));
}

}  // namespace
