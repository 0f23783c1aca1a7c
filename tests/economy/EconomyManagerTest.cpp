/*
 * Drives the souls balance through whole scenes. Each test seeds the in-memory store, loads a menu
 * scene written as JSON, then spends or gains and compares the manager's field, the labels and the
 * stored text. The order matters: the manager takes its balance while the scene loads, so a value
 * stored later goes unseen until another manager loads. A payment also reaches the statistics
 * manager of the same scene, whose total and label are checked beside the balance.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "EconomyWorld.h"

using economytest::EconomyWorld;
using economytest::label;

namespace {

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

// Two soul labels with an empty slot between them, a cape that starts switched off, and the
// statistics beside the economy as in the menu scene.
std::string menu(const std::string& suffix = "") {
    // Every `$` marks the place of the suffix, so menu("2") gives Souls2, Cape2 and Managers2
    // while the references inside the JSON still match their objects. Two menus can then be alive
    // at once without sharing names.
    std::string objects = label("Souls$") + "," + label("MoreSouls$") + "," + label("Spent$") + R"(,
        {"name": "Cape$", "components": [{"type": "LineRenderer", "enabled": false}]},
        {"name": "Managers$", "components": [
            {"type": "EconomyManager", "soulTexts": ["Souls$", null, "MoreSouls$"], "cloak": "Cape$"},
            {"type": "StatManager", "soulsSpentText": "Spent$"}]})";
    // The search resumes where the last replacement was made, so a suffix that itself held a `$`
    // would be found again and the loop would never end.
    for (std::size_t at = objects.find('$'); at != std::string::npos; at = objects.find('$', at))
        objects.replace(at, 1, suffix);
    return objects;
}

class Economy : public ::testing::Test {
protected:
    EconomyWorld w;
    // Seeding comes before the load because that is when the balance is read. An empty argument
    // leaves the key absent, which is a fresh player and not a stored zero. The returned reference
    // lasts only as long as the loaded scene.
    EconomyManager& open(const std::string& storedSouls = {}) {
        if (!storedSouls.empty()) w.store->setString("souls", storedSouls);
        w.load("menu", menu());
        return w.component<EconomyManager>("Managers");
    }
    // The fallback is a word no balance can produce, so a key that was never written is told apart
    // from one holding "0".
    std::string stored(const char* key) { return w.store->getString(key, "absent"); }
};

TEST_F(Economy, FreshPlayerHasNothingAndEveryLabelSaysSoAndWearsTheCape) {
    EconomyManager& economy = open();
    EXPECT_EQ(EconomyManager::instance.get(), &economy);
    EXPECT_EQ(economy.souls, 0);
    EXPECT_EQ(w.text("Souls"), "0");
    EXPECT_EQ(w.text("MoreSouls"), "0");
    // The scene authors the cape disabled, so finding it enabled shows that loading switched it
    // on.
    EXPECT_TRUE(w.component<engine::LineRenderer>("Cape").enabled());
    EXPECT_EQ(stored("souls"), "absent") << "loading writes nothing";
}

TEST(EconomyLoad, StoredBalanceIsShownAndADamagedOneReadsAsZero) {
    const struct {
        // A function for each row, because one row must store an integer where the others store
        // text.
        void (*store)(engine::Prefs&);
        std::int64_t souls;
        const char* shown;
    } cases[] = {
        {[](engine::Prefs& p) { p.setString("souls", "-123456789012"); }, -123456789012, "-123B"},
        {[](engine::Prefs& p) { p.setString("souls", "999999"); }, 999999, "999,999"},
        {[](engine::Prefs& p) { p.setString("souls", "12 souls"); }, 0, "0"},
        {[](engine::Prefs& p) { p.setString("souls", "99999999999999999999"); }, 0, "0"},
        // An integer where the text belongs is not a balance either.
        {[](engine::Prefs& p) { p.setInt("souls", 500); }, 0, "0"},
    };
    // The twenty-digit row does not fit in 64 bits and reads as zero; it is not clamped to the top
    // of the range.
    for (const auto& c : cases) {
        // One world at a time: a live manager of another world would keep the instance.
        EconomyWorld w;
        c.store(*w.store);
        w.load("menu", menu());
        EXPECT_EQ(w.component<EconomyManager>("Managers").souls, c.souls) << c.shown;
        EXPECT_EQ(w.text("Souls"), c.shown);
        EXPECT_EQ(w.text("MoreSouls"), c.shown);
    }
}

TEST_F(Economy, PayingOneMoreThanTheBalanceIsRefusedAndTouchesNothing) {
    EconomyManager& economy = open("100");
    // Overwritten by hand so that a refresh during a refusal would show. Against "100" a rewrite
    // of the same number could not be told from no write at all.
    w.component<engine::Label>("Souls").setText("untouched");
    EXPECT_FALSE(economy.trySpendSouls(101, true));
    EXPECT_FALSE(economy.trySpendSouls(-5, true)) << "a negative price would hand out souls";
    EXPECT_EQ(economy.souls, 100);
    EXPECT_EQ(w.text("Souls"), "untouched");
    EXPECT_EQ(stored("souls"), "100");
    EXPECT_EQ(stored("soulsSpent"), "absent");
    EXPECT_EQ(StatManager::instance->soulsSpent, 0);
    EXPECT_EQ(w.text("Spent"), "0");
}

TEST_F(Economy, PayingExactlyTheBalanceLeavesZeroEverywhere) {
    EconomyManager& economy = open("100");
    EXPECT_TRUE(economy.trySpendSouls(100, true));
    EXPECT_EQ(economy.souls, 0);
    EXPECT_EQ(w.text("Souls"), "0");
    EXPECT_EQ(w.text("MoreSouls"), "0");
    EXPECT_EQ(stored("souls"), "0");
    EXPECT_EQ(stored("soulsSpent"), "100");
    EXPECT_EQ(w.text("Spent"), "100");
}

TEST_F(Economy, SpendingIsCountedBeforeTheBalanceChanges) {
    // One label serves as both the soul label and the souls-spent label, so whichever manager
    // writes it last wins: the balance must.
    w.store->setString("souls", "70");
    w.load("menu", label("Shared") + R"(,
        {"name": "Managers", "components": [
            {"type": "StatManager", "soulsSpentText": "Shared"},
            {"type": "EconomyManager", "soulTexts": ["Shared"]}]})");
    // 70 - 30 leaves 40 as the balance, while the souls-spent total is 30. The shared label reads
    // 40 only if the balance is written second.
    EXPECT_TRUE(w.component<EconomyManager>("Managers").trySpendSouls(30, true));
    EXPECT_EQ(w.text("Shared"), "40");
    EXPECT_EQ(stored("soulsSpent"), "30");
}

TEST_F(Economy, NegativeGainsCanSinkTheBalanceAndPaymentsWaitUntilItRecovers) {
    EconomyManager& economy = open("10");
    // 10 - 30 = -20: a gain may be negative and is not held at zero, whereas a negative price is
    // refused.
    economy.gainSouls(-30, true);
    EXPECT_EQ(economy.souls, -20);
    EXPECT_EQ(w.text("Souls"), "-20");
    EXPECT_EQ(stored("souls"), "-20");
    EXPECT_FALSE(economy.trySpendSouls(0, true)) << "not even nothing is affordable in debt";
    EXPECT_FALSE(economy.trySpendSouls(25, true));

    // Kill income shows at once but reaches the store only when the run saves it.
    economy.gainSouls(45, false);
    // -20 + 45 = 25 in memory and on the labels, with the store still at -20.
    EXPECT_EQ(w.text("MoreSouls"), "25");
    EXPECT_EQ(stored("souls"), "-20");
    // An unsaved payment waits like unsaved income: memory goes to 25 - 25 = 0 and the store keeps
    // -20 until saveSouls writes the difference away.
    EXPECT_TRUE(economy.trySpendSouls(25, false));
    EXPECT_EQ(stored("souls"), "-20");
    economy.saveSouls();
    EXPECT_EQ(stored("souls"), "0");
}

// A credit or a payment saved while a run's income waits stores its own amount only; the
// income reaches the store with saveSouls, at the run's end.
TEST_F(Economy, ASavedChangeBesideUnsavedIncomeStoresOnlyItsOwnAmount) {
    EconomyManager& economy = open("100");
    economy.gainSouls(30, false);
    economy.gainSouls(50, true);
    // Memory holds 100 + 30 + 50 = 180, but the store took only the saved 50 and reads 150. The
    // gap of 30 is the income still waiting.
    EXPECT_EQ(economy.souls, 180);
    EXPECT_EQ(w.text("Souls"), "180");
    EXPECT_EQ(stored("souls"), "150");
    // The price comes off both sides, 180 - 120 = 60 in memory and 150 - 120 = 30 in the store, so
    // the gap stays 30.
    EXPECT_TRUE(economy.trySpendSouls(120, true));
    EXPECT_EQ(economy.souls, 60);
    EXPECT_EQ(stored("souls"), "30");
    EXPECT_EQ(stored("soulsSpent"), "120");
    economy.gainSouls(-10, true);
    EXPECT_EQ(stored("souls"), "20");
    // Memory is at 60 - 10 = 50 and the store at 20; saving closes the gap, after which a saved
    // gain of 5 moves both to 55.
    economy.saveSouls();
    EXPECT_EQ(stored("souls"), "50");
    economy.gainSouls(5, true);
    EXPECT_EQ(stored("souls"), "55") << "nothing waits any more";
}

TEST_F(Economy, GainsStopAtTheBoundsOfTheBalance) {
    EconomyManager& economy = open(std::to_string(kMax64 - 1));
    // The true sum would be four past the maximum, so the gain is cut short at the bound instead
    // of wrapping to a negative balance.
    economy.gainSouls(5, true);
    EXPECT_EQ(economy.souls, kMax64);
    EXPECT_EQ(stored("souls"), "9223372036854775807");
    EXPECT_TRUE(economy.trySpendSouls(kMax64, true));
    EXPECT_EQ(economy.souls, 0);

    // From 0, adding the minimum would land exactly on the bound and prove nothing. Starting at -1
    // makes the sum pass it by one.
    economy.gainSouls(-1, false);
    economy.gainSouls(kMin64, true);
    EXPECT_EQ(economy.souls, kMin64);
    EXPECT_EQ(w.text("Souls"), "-9.2Qi");
    // Here the balance minus the price does not fit in 64 bits, and the payment must still come
    // out as refused.
    EXPECT_FALSE(economy.trySpendSouls(kMax64, true));
}

TEST_F(Economy, SecondManagerBesideALiveOneStaysInertUntilTheFirstGoes) {
    EconomyManager& first = open("5");
    w.store->setString("souls", "9");
    // OnTop keeps the first scene alive, so both managers exist together. The store already says
    // 9, so a second manager that loaded would not stay at 0.
    w.load("extra", menu("2"), engine::LoadMode::OnTop);
    EconomyManager& second = w.component<EconomyManager>("Managers2");
    EXPECT_EQ(EconomyManager::instance.get(), &first);
    EXPECT_EQ(second.souls, 0) << "it must not load";
    EXPECT_EQ(w.text("Souls2"), "");
    EXPECT_FALSE(w.component<engine::LineRenderer>("Cape2").enabled());
    EXPECT_EQ(first.souls, 5);

    // Reloading the menu destroys the registered manager; the new one takes over and loads.
    w.load("menu", menu());
    // `first` belonged to the replaced scene and must not be used from here on. The 9 below shows
    // that the new manager read the store afresh.
    EconomyManager& next = w.component<EconomyManager>("Managers");
    EXPECT_EQ(EconomyManager::instance.get(), &next);
    EXPECT_EQ(next.souls, 9);
    EXPECT_EQ(w.text("Souls"), "9");
}

}  // namespace
