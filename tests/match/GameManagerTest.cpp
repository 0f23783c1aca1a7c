/*
 * Drives GameManager together with the economy, stat, weapon and hat managers in a real engine,
 * and checks scoring, saving, the migration of old keys, the camera size and the state changes. A
 * test may first fill or replace the store, then calls start(), and after that acts on the game
 * directly or steps the engine. Results are read from the game, from the managers' static
 * instances and from the store, so a figure can be compared both in memory and as saved. The last
 * tests feed extreme figures to the soul and background arithmetic.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "app/GameInfo.h"
#include "economy/EconomyManager.h"
#include "economy/StatManager.h"
#include "items/HatManager.h"
#include "items/UpgradeCost.h"
#include "items/WeaponManager.h"
#include "match/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"
#include "platform/render/Camera.h"
#include "support/StatePrinters.h"

namespace {

// The managers of the menu scene over the real catalogue, with an in-memory store that a test
// fills before the managers start.
struct Managers {
    // The engine is handed a raw pointer to this store. It is declared first so that it outlives
    // the engine, and it may be replaced only before start().
    std::unique_ptr<engine::Prefs> store = engine::Prefs::inMemory();
    std::unique_ptr<engine::Engine> engine;
    GameManager* game = nullptr;

    void start() {
        engine::EngineSettings s;
        s.contentRoot = SIDESTRIKE_SOURCE_CONTENT;
        s.prefs = store.get();
        s.app = sidestrike::gameInfo();
        engine = std::make_unique<engine::Engine>(s);
        engine::World& w = engine->world();
        w.createObject("EconomyManager").addComponent<EconomyManager>();
        w.createObject("StatManager").addComponent<StatManager>();
        w.createObject("WeaponManager").addComponent<WeaponManager>();
        w.createObject("HatManager").addComponent<HatManager>();
        game = &w.createObject("GameManager").addComponent<GameManager>();
        // One step lets the managers start up, so the balance and any migrated keys can be read as
        // soon as start() returns.
        engine->step();
    }
    // Goes through the static instance, so it can be called only after start().
    std::int64_t souls() const { return EconomyManager::instance->souls; }
};

TEST(GameManager, AKillRaisesTheDifficultyAndPaysSixTimesTheBaseSouls) {
    Managers m;
    m.start();
    ASSERT_EQ(WeaponManager::instance->selectedWeapon(), "Unarmed") << "tier 0: one base soul";
    m.game->enemyKilled(false);
    EXPECT_EQ(m.game->soulsCollected, 6);
    EXPECT_EQ(m.souls(), 6);
    // 3.0225 cubed is about 27.61; a tenth of that truncates to 2, and less 1 leaves 1.
    EXPECT_EQ(m.game->currentScore, 1) << "trunc(3.0225^3 / 10) - 1";
    EXPECT_FLOAT_EQ(m.game->difficulty, 3.0225f);
    EXPECT_EQ(m.game->minionsKilled, 1);
    EXPECT_EQ(m.store->getString("souls", "none"), "none") << "the balance is saved at game over";

    // One kill is already counted, so this adds 133. At 0.0225 a kill from 3, 133 kills give
    // 5.9925, and the 134th would give 6.015 without the cap.
    for (int i = 1; i < 134; ++i)
        m.game->enemyKilled(false);
    EXPECT_FLOAT_EQ(m.game->difficulty, 6.0f) << "capped after 134 kills";
    const std::int32_t before = m.game->currentScore;
    m.game->enemyKilled(false);
    EXPECT_FLOAT_EQ(m.game->difficulty, 6.0f);
    // At the cap, 6 cubed is 216; a tenth of it truncates to 21, and less 1 makes 20 points a
    // kill.
    EXPECT_EQ(m.game->currentScore - before, 20);
    EXPECT_EQ(m.souls(), 135 * 6);
}

// The commits that the player must never lose to a power cut ask for the disk: the end of a
// run, a purchase, a credit. Each is on the disk soon after, with no scene load to help.
TEST(GameManager, TheRunsEndAPurchaseAndACreditReachTheDisk) {
    const struct {
        const char* name;
        std::function<void(Managers&)> save;
    } cases[] = {
        {"game over",
         [](Managers& m) {
             m.game->loadGame();
             m.game->enemyKilled(false);
             m.game->gameOver();
         }},
        {"purchase",
         [](Managers& m) {
             EconomyManager::instance->gainSouls(100, false);
             // The purchase is funded with the flag false, whereas the credit case passes true to
             // have the gain saved.
             UpgradeLevels levels{};
             ASSERT_TRUE(buyUpgrade(m.engine->world(), "Katana", levels, 0, 10));
         }},
        {"credit", [](Managers&) { EconomyManager::instance->gainSouls(25, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the managers, so the database is closed before its directory object is
        // destroyed.
        engine::test::TempDir dir;
        std::string message;
        Managers m;
        m.store = engine::Prefs::open(dir / "prefs.sqlite", message);
        ASSERT_TRUE(m.store->persistent()) << message;
        m.start();
        // Counted after start(), so that commits made during start-up cannot pass for the one
        // under test.
        const std::uint64_t before = m.store->commits();
        c.save(m);
        ASSERT_GT(m.store->commits(), before);
        // A commit is counted before it is known to be on the disk, so this waits up to five
        // seconds for the latest one.
        EXPECT_TRUE(m.store->waitOnDisk(m.store->commits(), std::chrono::seconds(5)));
    }
}

struct MigrationCase {
    const char* name;
    // An empty optional leaves the key out of the store, which is a different case from storing 0.
    std::optional<std::int32_t> converted, coin;
    std::optional<std::string> souls;
    std::int64_t balance;
    std::string storedSouls;  // "" when the key stays absent
};

class Migration : public testing::TestWithParam<MigrationCase> {};

TEST_P(Migration, OldCoinsReplaceTheBalanceOnce) {
    const MigrationCase& c = GetParam();
    Managers m;
    if (c.converted) m.store->setInt("converted", *c.converted);
    if (c.coin) m.store->setInt("coin", *c.coin);
    if (c.souls) m.store->setString("souls", *c.souls);
    m.start();
    EXPECT_EQ(m.souls(), c.balance);
    EXPECT_EQ(m.store->getString("souls", ""), c.storedSouls);
    // An absent marker must end up as 1, even when there were no coins to convert, while a stored
    // one such as 7 is left as it was.
    EXPECT_EQ(m.store->getInt("converted", 0), c.converted.value_or(1));
    if (c.coin) {
        EXPECT_EQ(m.store->getInt("coin", -1), *c.coin) << "coin is never cleared";
    }
}

// The first case shows that coins replace the balance and are not added to it: 250 over a stored
// 40 gives 250, not 290.
INSTANTIATE_TEST_SUITE_P(
    OldKeys, Migration,
    testing::Values(MigrationCase{"CoinReplacesSouls", {}, 250, "40", 250, "250"},
                    MigrationCase{"FreshInstall", {}, {}, {}, 0, ""},
                    MigrationCase{"ZeroCoin", {}, 0, "40", 40, "40"},
                    MigrationCase{"AlreadyConverted", 7, 250, "40", 40, "40"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

TEST(GameManager, TheViewWidensToItsFightSizeAndIsHeldThere) {
    // One view starts too narrow and has 34 frames to gain 14 units; the other starts too wide and
    // must come down to 34.
    for (const auto& [start, frames] : {std::pair{20.0f, 34}, std::pair{40.0f, 1}}) {
        Managers m;
        m.start();
        engine::GameObject& cam = m.engine->world().createObject("Main Camera");
        cam.tag = "MainCamera";
        auto& camera = cam.addComponent<engine::Camera>();
        camera.orthographicSize = start;
        for (int i = 0; i < frames; ++i)
            m.engine->step();
        // Only a lower bound is checked here, as the widening may overshoot; the step after it
        // must settle on the exact size.
        EXPECT_GE(camera.orthographicSize, 34.0f) << start << ": wide enough after " << frames;
        m.engine->step();
        EXPECT_FLOAT_EQ(camera.orthographicSize, 34.0f) << start;
    }
}

TEST(GameManager, TheLayoutChangesTheStateByItsText) {
    Managers m;
    m.start();
    EXPECT_EQ(m.game->state(), GameState::UI);
    for (const char* text :
         {"loading", "playing", "bossFight", "bossFightClosing", "bossFightLost", "UI"}) {
        m.game->changeState(text);
        EXPECT_EQ(name(m.game->state()), text);
    }
    // Starts from a state other than the initial UI, so an unknown text that reset the game would
    // be noticed.
    m.game->changeState("bossFight");
    for (const char* text : {"", "Playing", "playing ", "boss"}) {
        m.game->changeState(text);
        EXPECT_EQ(m.game->state(), GameState::BossFight) << "\"" << text << "\" names no state";
    }
}

}  // namespace

namespace {

constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();

// An odd authored tier takes the souls of a kill past 32 bits and then past 64: they are held at
// the largest 64-bit figure, and the balance, the run's souls and what game over saves agree.
TEST(GameManager, TheSoulsOfAHugeTierAreHeldAtTheTopAndNeverTurnNegative) {
    // The gain is 6 times 2 to the power of the tier, and a drain doubles it, so tier 28 drained
    // equals tier 29 undrained. At tier 60, 6 << 60 still fits in 64 bits, but its double does not
    // and is held at kMost.
    const struct {
        float tier;
        bool drain;
        std::int64_t gain;
    } cases[] = {
        {28, true, std::int64_t{6} << 29},
        {29, false, std::int64_t{6} << 29},
        {31, false, std::int64_t{6} << 31},
        {60, false, std::int64_t{6} << 60},
        {60, true, kMost},
        {63, false, kMost},
        {1000, true, kMost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tier " << c.tier << (c.drain ? " drained" : ""));
        Managers m;
        m.start();
        WeaponInfo& fist = WeaponManager::instance->catalogue().infos.at("Unarmed");
        fist.nonUpgradableValues[1] = c.tier;
        fist.upgradableValues[0] = c.drain ? 20 : 0;  // a drain chance of 100 or 0 points
        m.game->loadGame();
        // The loop is bounded, so a load that never reaches Playing fails the assertion below
        // instead of hanging.
        for (int i = 0; i < 600 && m.game->state() != GameState::Playing; ++i)
            m.engine->step();
        ASSERT_EQ(m.game->state(), GameState::Playing);

        m.game->enemyKilled(false);
        m.game->enemyKilled(false);
        // Compares with half the limit before doubling, so the expected figure cannot overflow
        // itself: 6 << 31 doubles to 25769803776, while 6 << 60 is over half and becomes kMost.
        const std::int64_t both = c.gain > kMost / 2 ? kMost : 2 * c.gain;
        EXPECT_EQ(m.game->soulsCollected, both);
        EXPECT_EQ(m.souls(), both);
        m.game->gameOver();
        EXPECT_EQ(m.store->getString("souls", ""), std::to_string(both));
        EXPECT_EQ(m.store->getString("soulsCollected", ""), std::to_string(both));
    }
}

// A damaged stored background level (it is only ever 0 or 1) still alternates without
// overflowing.
TEST(GameManager, AnyStoredBackgroundLevelPicksABackgroundAndFlips) {
    // The next levels fit (stored + 1) % 2 worked out without overflow. A C++ remainder takes the
    // sign of the dividend, so the smallest value gives -2147483647 % 2, which is -1.
    const struct {
        std::int32_t stored;
        const char* background;
        std::int32_t next;
    } cases[] = {{0, "Urban", 1},
                 {1, "Forest", 0},
                 {std::numeric_limits<std::int32_t>::max(), "Forest", 0},
                 {std::numeric_limits<std::int32_t>::min(), "Forest", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Managers m;
        m.store->setInt("currentLevel", c.stored);
        m.start();
        m.game->loadGame();
        for (int i = 0; i < 600 && m.game->state() != GameState::Playing; ++i)
            m.engine->step();
        ASSERT_TRUE(m.game->backgroundObject);
        EXPECT_EQ(m.game->backgroundObject->name, c.background);
        // The fallback of 7 matches none of the expected levels, so a missing key cannot pass.
        EXPECT_EQ(m.store->getInt("currentLevel", 7), c.next);
    }
}

}  // namespace
