/*
 * Checks which run reports server::implausibility lets through: it returns an empty optional for a
 * run it accepts and a filled one for a run it refuses. One test feeds it consistent runs, one
 * finds the lowest score accepted at the capped difficulty and follows it as kills grow, and one
 * spoils a single value at a time.
 */
#include "Plausibility.h"

#include <gtest/gtest.h>

namespace {

server::RunReport run(std::int64_t score, std::int64_t kills, double duration, double difficulty) {
    return {"", "", score, kills, duration, difficulty, "Unarmed"};
}

// Runs the bot played (seed 1 and seed 3 with purchases): what the game really reports.
TEST(Plausibility, RunsTheGamePlayedAreAccepted) {
    // Each difficulty here is 3.0 plus 0.0225 a kill, within float rounding: 24 kills give 3.54
    // and 126 give 5.835.
    const server::RunReport played[] = {
        run(0, 0, 6.3, 3.0),
        run(4, 4, 10.9, 3.0900001525878906),
        run(50, 24, 29.45, 3.5400009155273438),
        run(296, 70, 65.18, 4.575002670288086),
        run(1020, 126, 95.78, 5.835004806518555),
        run(586, 98, 79.81, 5.20500373840332),
    };
    for (const server::RunReport& r : played)
        EXPECT_EQ(server::implausibility(r), std::nullopt) << r.score << " for " << r.kills;
}

TEST(Plausibility, CappedDifficultyIsWorthTwentyAKill) {
    // 134 kills reach 6.0; every kill past them adds 20.
    const server::RunReport base = run(0, 134, 1000, 6.0);
    // Lowest score accepted for 134 kills, found by trying each from 0 up; it is the edge the next
    // step measures from.
    std::int64_t low = 0;
    for (std::int64_t s = 0; s < 100000; ++s) {
        server::RunReport r = base;
        r.score = s;
        if (!server::implausibility(r)) {
            low = s;
            break;
        }
    }
    // 1000 more kills must move that edge by exactly 20000: low + 20000 passes and one point less
    // does not. The duration grows too, so that the kill rate stays believable.
    server::RunReport more = run(low + 20 * 1000, 1134, 5000, 6.0);
    EXPECT_EQ(server::implausibility(more), std::nullopt);
    more.score -= 1;
    EXPECT_NE(server::implausibility(more), std::nullopt);
}

// Each case is a run accepted above with one value changed, so that value alone can be the cause
// of the refusal.
TEST(Plausibility, ImpossibleRunsAreRefused) {
    const struct {
        const char* what;
        server::RunReport run;
    } cases[] = {
        {"a difficulty the kills do not give", run(50, 24, 29.45, 4.0)},
        {"a start difficulty with kills", run(4, 4, 10.9, 3.0)},
        {"more points than the kills can earn", run(5000, 24, 29.45, 3.5400009155273438)},
        {"fewer points than the kills earn", run(10, 24, 29.45, 3.5400009155273438)},
        {"a run shorter than its game over", run(0, 0, 2.5, 3.0)},
        {"kills faster than waves come", run(1020, 126, 4.0, 5.835004806518555)},
    };
    for (const auto& c : cases)
        EXPECT_NE(server::implausibility(c.run), std::nullopt) << c.what;
}

}  // namespace
