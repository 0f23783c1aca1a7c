/*
 * Exercises the lifetime statistics by seeding the store, loading a scene whose seven labels are
 * wired to the manager, and comparing store and labels after runs and payments. The two kinds of
 * change differ: a finished run goes to the store and leaves the labels alone until a scene is
 * loaded again, while a payment updates both at once. The two soul totals are stored as decimal
 * text and the other figures as integers. A newer manager takes over the shared instance even
 * while the older one lives.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "EconomyWorld.h"

using economytest::EconomyWorld;
using economytest::label;

namespace {

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

// The statistics labels, in the order of the statistics screen.
const std::vector<std::string> kFields = {
    "highestScoreText", "minionKillsText",    "bossKillsText", "deathsText",
    "hatBlockText",     "soulsCollectedText", "soulsSpentText"};

// Each entry of kFields serves both as the manager's JSON field and, with the suffix, as the name
// of the label it points to.
std::string statisticsScene(const std::string& suffix = "") {
    std::string objects;
    std::string fields;
    for (const std::string& field : kFields) {
        objects += label(field + suffix) + ",";
        fields += R"(, ")" + field + R"(": ")" + field + suffix + R"(")";
    }
    // Each label leaves a comma behind it, so the manager's object has to come last; each field
    // begins with a comma because it follows "type".
    return objects + R"({"name": "Stats)" + suffix + R"(", "components": [{"type": "StatManager")" +
           fields + "}]}";
}

class Statistics : public ::testing::Test {
protected:
    EconomyWorld w;
    StatManager& open(const std::string& suffix = "") {
        // Only the empty suffix replaces what is loaded. open("2") adds its scene on top, which
        // keeps the first manager alive beside the second.
        w.load("menu" + suffix, statisticsScene(suffix),
               suffix.empty() ? engine::LoadMode::Alone : engine::LoadMode::OnTop);
        return w.component<StatManager>("Stats" + suffix);
    }
    // The texts come back in the order of kFields, and the expected lists in the tests depend on
    // that order.
    std::vector<std::string> shown(const std::string& suffix = "") {
        std::vector<std::string> texts;
        for (const std::string& field : kFields)
            texts.push_back(w.text(field + suffix));
        return texts;
    }
    using Texts = std::vector<std::string>;
};

TEST_F(Statistics, FreshInstallationShowsSevenZeros) {
    open();
    EXPECT_EQ(shown(), Texts(7, "0"));
    EXPECT_TRUE(w.store->entries().empty()) << "loading writes nothing";
}

TEST_F(Statistics, StoredFiguresAreShownAndDamagedSoulFiguresReadAsZero) {
    w.store->setInt("highestScore", 812);
    w.store->setInt("minionKills", 40000);
    w.store->setInt("bossKills", 3);
    w.store->setInt("deaths", 77);
    w.store->setInt("hatBlocks", 5);
    w.store->setString("soulsCollected", "123456789012345");
    w.store->setString("soulsSpent", "lots");
    StatManager& stats = open();
    EXPECT_EQ(shown(), (Texts{"812", "40,000", "3", "77", "5", "123T", "0"}));
    EXPECT_EQ(stats.soulsCollected, 123456789012345);
    EXPECT_EQ(stats.soulsSpent, 0);
}

TEST_F(Statistics, FinishedRunIsStoredButShownOnlyAfterTheMenuIsLoadedAgain) {
    w.store->setString("soulsCollected", "1000");
    StatManager& stats = open();
    // The fresh best is 0, so a scoreless run is no new best and writes no best score.
    stats.saveOnDeath(0, 4, 1, 60, 2);
    EXPECT_FALSE(w.store->hasKey("highestScore"));
    // The two runs add up: minions 4 + 6 = 10, bosses 1 + 0 = 1, hat blocks 2 + 0 = 2, souls 1000
    // + 60 + 30 = 1090, and one death for each call.
    stats.saveOnDeath(1, 6, 0, 30, 0);
    EXPECT_EQ(w.store->getInt("highestScore", -1), 1);
    EXPECT_EQ(w.store->getInt("minionKills", -1), 10);
    EXPECT_EQ(w.store->getInt("bossKills", -1), 1);
    EXPECT_EQ(w.store->getInt("deaths", -1), 2);
    EXPECT_EQ(w.store->getInt("hatBlocks", -1), 2);
    EXPECT_EQ(w.store->getString("soulsCollected", ""), "1090");
    EXPECT_EQ(shown(), (Texts{"0", "0", "0", "0", "0", "1,000", "0"}));

    // Written past the live manager, so it counts only because the scene is loaded again right
    // after.
    w.store->setInt("highestScore", 50);
    w.load("menu", statisticsScene());
    StatManager& reloaded = w.component<StatManager>("Stats");
    reloaded.saveOnDeath(50, 0, 0, 0, 0);
    EXPECT_EQ(reloaded.highestScore, 50);
    EXPECT_EQ(shown(), (Texts{"50", "10", "1", "2", "2", "1,090", "0"}));
    reloaded.saveOnDeath(51, 0, 0, 0, 0);
    EXPECT_EQ(w.store->getInt("highestScore", -1), 51);
    // Two deaths from before the reload and two after it: a run that brings nothing else still
    // counts as a death.
    EXPECT_EQ(w.store->getInt("deaths", -1), 4);
}

TEST_F(Statistics, EveryPaymentRaisesSoulsSpentAtOnce) {
    StatManager& stats = open();
    stats.spendSoul(300);
    EXPECT_EQ(w.text("soulsSpentText"), "300");
    // 300 + 1200 = 1500, grouped on the label but plain in the store. Spending leaves the
    // collected total alone.
    stats.spendSoul(1200);
    EXPECT_EQ(w.text("soulsSpentText"), "1,500");
    EXPECT_EQ(w.store->getString("soulsSpent", ""), "1500");
    EXPECT_EQ(w.text("soulsCollectedText"), "0");
}

TEST_F(Statistics, CountersStopAtTheirBounds) {
    for (const char* key : {"minionKills", "bossKills", "deaths", "hatBlocks"})
        w.store->setInt(key, kMax32);
    // One below the top, so adding 9 must fill the last step and stop there, while the spent total
    // starts on its bound and must stay.
    w.store->setString("soulsCollected", std::to_string(kMax64 - 1));
    w.store->setString("soulsSpent", std::to_string(kMax64));
    StatManager& stats = open();
    // The best score is not seeded, so kMax32 beats the fresh 0 and is stored, which is why
    // highestScore can join the list checked below.
    stats.saveOnDeath(kMax32, 9, 9, 9, 9);
    stats.spendSoul(kMax64);
    for (const char* key : {"highestScore", "minionKills", "bossKills", "deaths", "hatBlocks"})
        EXPECT_EQ(w.store->getInt(key, 0), kMax32) << key;
    EXPECT_EQ(w.store->getString("soulsCollected", ""), "9223372036854775807");
    EXPECT_EQ(w.store->getString("soulsSpent", ""), "9223372036854775807");
}

TEST_F(Statistics, NewestManagerTakesOverAndLoadsAgain) {
    StatManager& first = open();
    EXPECT_EQ(StatManager::instance.get(), &first);
    first.spendSoul(25);
    // The payment of 25 is already in the store, so the second manager starts from it although the
    // first is still alive.
    StatManager& second = open("2");
    EXPECT_EQ(StatManager::instance.get(), &second);
    EXPECT_EQ(second.soulsSpent, 25);
    EXPECT_EQ(w.text("soulsSpentText2"), "25");
}

}  // namespace
