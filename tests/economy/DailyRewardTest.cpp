#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "EconomyWorld.h"
#include "economy/DailyReward.h"
#include "saves/StoredKeys.h"

using economytest::EconomyWorld;

namespace {

// Three slots that all pay, unlike the shipped popup whose third slot pays nothing: only the
// first two positions may add their souls to the day's thousand, whatever the third holds.
constexpr const char* kSlots = R"(
    {"name": "Managers", "components": [{"type": "EconomyManager"}]},
    {"name": "Day2", "components": [{"type": "DailyRewardButton", "day": 2, "souls": 500}]},
    {"name": "Day3", "components": [{"type": "DailyRewardButton", "day": 3, "souls": 1000}]},
    {"name": "Day4", "components": [{"type": "DailyRewardButton", "day": 4, "souls": 2000}]},
    {"name": "DailyReward", "components": [
        {"type": "DailyReward", "dailyRewardSlots": ["Day2", "Day3", "Day4"]}]})";

TEST(DailyReward, OnlyTheFirstTwoSlotsPayTheirSoulsEvenWhenTheThirdHasSome) {
    const struct {
        std::int32_t countBefore;
        std::int64_t paid;
    } cases[] = {
        {1, 1000 + 500},   // day 2: the first slot
        {2, 1000 + 1000},  // day 3: the second slot
        {3, 1000},         // day 4: the third slot's 2000 is not paid
    };
    for (const auto& c : cases) {
        // One world at a time: a live manager of another world would keep the instance.
        EconomyWorld w;
        // Day 1 of the year is never the test's day, so the reward always counts one more.
        w.store->setInt(storedkeys::kDailyRewardLastShown, 1);
        w.store->setInt(storedkeys::kDailyRewardCount, c.countBefore);
        w.load("menu", kSlots);
        w.component<DailyReward>("DailyReward").giveDailyReward("2026-03-02 12:00:00");
        EXPECT_EQ(w.store->getInt(storedkeys::kDailyRewardCount, 0), c.countBefore + 1);
        EXPECT_EQ(w.store->getString(storedkeys::kSouls, "absent"), std::to_string(c.paid))
            << "day " << c.countBefore + 1;
    }
}

}  // namespace
