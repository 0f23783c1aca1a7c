#include <gtest/gtest.h>

#include <memory>

#include "economy/EconomyManager.h"
#include "economy/StatManager.h"
#include "items/HatManager.h"
#include "items/WeaponManager.h"
#include "match/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "support/StatePrinters.h"

namespace {

// The managers of the menu scene over the real catalogue, with an in-memory store that a test
// fills before the managers start.
struct Managers {
    std::unique_ptr<engine::Prefs> store = engine::Prefs::inMemory();
    std::unique_ptr<engine::Engine> engine;
    GameManager* game = nullptr;

    void start() {
        engine::EngineSettings s;
        s.contentRoot = SIDESTRIKE_SOURCE_CONTENT;
        s.prefs = store.get();
        engine = std::make_unique<engine::Engine>(s);
        engine::World& w = engine->world();
        w.createObject("EconomyManager").addComponent<EconomyManager>();
        w.createObject("StatManager").addComponent<StatManager>();
        w.createObject("WeaponManager").addComponent<WeaponManager>();
        w.createObject("HatManager").addComponent<HatManager>();
        game = &w.createObject("GameManager").addComponent<GameManager>();
        engine->step();
    }
    std::int64_t souls() const { return EconomyManager::instance->souls; }
};

TEST(GameManager, AKillRaisesTheDifficultyAndPaysSixTimesTheBaseSouls) {
    Managers m;
    m.start();
    ASSERT_EQ(WeaponManager::instance->selectedWeapon, "Unarmed") << "tier 0: one base soul";
    m.game->enemyKilled(false);
    EXPECT_EQ(m.game->soulsCollected, 6);
    EXPECT_EQ(m.souls(), 6);
    EXPECT_EQ(m.game->currentScore, 1) << "trunc(3.0225^3 / 10) - 1";
    EXPECT_FLOAT_EQ(m.game->difficulty, 3.0225f);
    EXPECT_EQ(m.game->minionsKilled, 1);
    EXPECT_EQ(m.store->getString("souls", "none"), "none") << "the balance is saved at game over";

    for (int i = 1; i < 134; ++i)
        m.game->enemyKilled(false);
    EXPECT_FLOAT_EQ(m.game->difficulty, 6.0f) << "capped after 134 kills";
    const std::int32_t before = m.game->currentScore;
    m.game->enemyKilled(false);
    EXPECT_FLOAT_EQ(m.game->difficulty, 6.0f);
    EXPECT_EQ(m.game->currentScore - before, 20);
    EXPECT_EQ(m.souls(), 135 * 6);
}

struct MigrationCase {
    const char* name;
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
    EXPECT_EQ(m.store->getInt("converted", 0), c.converted.value_or(1));
    if (c.coin) {
        EXPECT_EQ(m.store->getInt("coin", -1), *c.coin) << "coin is never cleared";
    }
}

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
    for (const auto& [start, frames] : {std::pair{20.0f, 34}, std::pair{40.0f, 1}}) {
        Managers m;
        m.start();
        engine::GameObject& cam = m.engine->world().createObject("Main Camera");
        cam.tag = "MainCamera";
        auto& camera = cam.addComponent<engine::Camera>();
        camera.orthographicSize = start;
        for (int i = 0; i < frames; ++i)
            m.engine->step();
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
    m.game->changeState("bossFight");
    for (const char* text : {"", "Playing", "playing ", "boss"}) {
        m.game->changeState(text);
        EXPECT_EQ(m.game->state(), GameState::BossFight) << "\"" << text << "\" names no state";
    }
}

}  // namespace
