#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/GameSession.h"
#include "interface/AudioManager.h"
#include "interface/CameraManager.h"
#include "interface/FloatingText.h"
#include "items/HatManager.h"
#include "items/WeaponManager.h"
#include "lightning/BranchLightning.h"
#include "lightning/DemoScript.h"

namespace {

using e2e::Device;
using e2e::GameSession;

// The real game, wearing the katana and the crown, with the chances of the powers forced
// through their levels: a chance of 100 points or more always fires, 0 never does.
struct PoweredGame {
    explicit PoweredGame(const Device& phone) : s(phone) {
        WeaponManager& weapons = *WeaponManager::instance;
        HatManager& hats = *HatManager::instance;
        weapons.changeViewedWeapon(weapons.weaponInfos().at("Katana").index);
        hats.changeViewedHat(hats.hatInfos().at("Crown").index);
        hats.catalogue().infos.at("Crown").upgradableValues = {0, 0, 0};
    }
    void weaponLevels(int drain, int berserk, int slow) {
        WeaponManager::instance->catalogue().infos.at("Katana").upgradableValues = {drain, berserk,
                                                                                    slow};
    }
    std::uint64_t starts(std::size_t slot) {
        return UIManager::instance->floatingText[slot].get()->starts;
    }
    // Where each live branch lightning runs: +1 to the right, -1 to the left, in firing order.
    std::vector<int> branchDirections() {
        std::vector<int> out;
        for (const auto& b : DemoScript::instance->branchesObj) {
            const BranchLightning* branch = b.get();
            if (branch) out.push_back(branch->End.x > branch->Start.x ? 1 : -1);
        }
        return out;
    }
    GameSession s;
};

}  // namespace

TEST(Powers, ABerserkKillsTheFacingSideByLightningAndCountsEveryKillOnce) {
    Device phone;
    PoweredGame g(phone);
    g.weaponLevels(20, 50, 100);  // 100 points each: every chance fires
    ASSERT_TRUE(g.s.startRun());
    ASSERT_TRUE(g.s.until([&] { return DemoScript::instance->branchesObj.empty(); }));
    // Three or more enemies coming from the right, while the left side has some too.
    ASSERT_TRUE(g.s.until([&] {
        return g.s.enemies(-1).size() >= 3 && !g.s.enemies(1).empty() && g.s.nearest(-1) < 20;
    }));
    const std::size_t left = g.s.enemies(1).size();
    const auto drains = g.starts(4), slowings = g.starts(3), souls = g.starts(0);
    const std::int64_t balance = EconomyManager::instance->souls;
    g.s.input().queueKey(engine::Key::Right);
    ASSERT_TRUE(g.s.until([&] { return g.s.game().minionsKilled > 0; }, 120));
    const std::size_t chain = g.branchDirections().size();
    EXPECT_GE(chain, 2u);
    EXPECT_EQ(g.s.game().minionsKilled, static_cast<std::int32_t>(chain + 1));
    EXPECT_TRUE(g.s.enemies(-1).empty());
    EXPECT_EQ(g.s.enemies(1).size(), left) << "the other side is never touched";
    EXPECT_EQ(g.branchDirections(), std::vector<int>(chain, 1));
    // Every kill drains; only the blow's shows its picture; only the blow slows time.
    EXPECT_EQ(g.starts(0) - souls, chain + 1);
    // The chain's kills come in one frame: the text that stays up reads what they all gained.
    EXPECT_EQ(UIManager::instance->floatingText[0]->recentTexts.back(),
              "+" + std::to_string(EconomyManager::instance->souls - balance) + " SOULS");
    EXPECT_EQ(g.starts(4) - drains, 1u);
    EXPECT_EQ(g.starts(3) - slowings, 1u);
    EXPECT_FLOAT_EQ(g.s.world().clock().timeScale(), 0.6f);
}

TEST(Powers, PausingInSlowedTimeKeepsThePauseAndResumingSlowsAgain) {
    Device phone;
    PoweredGame g(phone);
    g.weaponLevels(0, 0, 100);
    ASSERT_TRUE(g.s.startRun());
    ASSERT_TRUE(g.s.until([&] { return g.s.nearest(-1) < 20; }));
    g.s.input().queueKey(engine::Key::Right);
    ASSERT_TRUE(g.s.until([&] { return g.s.game().minionsKilled > 0; }, 120));
    EXPECT_FLOAT_EQ(g.s.world().clock().timeScale(), 0.6f);
    EXPECT_TRUE(CameraManager::instance->tintShown()) << "slowed time washes the game green";
    EXPECT_EQ(AudioManager::instance->recentStarts.back().clip, "slow");
    g.s.ui().pause();
    g.s.frames(5);
    EXPECT_FLOAT_EQ(g.s.world().clock().timeScale(), 0.0001f);
    g.s.ui().unPause();
    EXPECT_FLOAT_EQ(g.s.world().clock().timeScale(), 1.0f);
    g.s.frames(1);
    EXPECT_FLOAT_EQ(g.s.world().clock().timeScale(), 0.6f);
    // Two seconds of game time later, the game runs at full speed again.
    const double end = g.s.world().clock().time() + 2.0;
    ASSERT_TRUE(g.s.until([&] { return g.s.world().clock().time() > end; }, 400));
    EXPECT_FLOAT_EQ(g.s.world().clock().timeScale(), 1.0f);
    EXPECT_FALSE(CameraManager::instance->tintShown());
}

TEST(Powers, ABlockWithLightningKillsTheRightSideFirstAndTheTouchingEnemyOnce) {
    Device phone;
    PoweredGame g(phone);
    g.weaponLevels(0, 0, 0);
    HatInfo& crown = HatManager::instance->catalogue().infos.at("Crown");
    crown.nonUpgradableValues[1] = 5;    // a block chance of 100
    crown.upgradableValues = {5, 0, 0};  // and lightning with every block
    ASSERT_TRUE(g.s.startRun());
    ASSERT_TRUE(g.s.until([&] { return DemoScript::instance->branchesObj.empty(); }));
    ASSERT_TRUE(g.s.until([&] { return !g.s.enemies(1).empty() && !g.s.enemies(-1).empty(); }));
    ASSERT_TRUE(g.s.until([&] { return g.s.game().minionsKilled > 0; }, 600));
    const std::vector<int> directions = g.branchDirections();
    ASSERT_GE(directions.size(), 2u);
    EXPECT_TRUE(std::is_sorted(directions.rbegin(), directions.rend()))
        << "every bolt to the right before any to the left";
    EXPECT_EQ(directions.front(), 1);
    EXPECT_EQ(directions.back(), -1);
    EXPECT_EQ(g.s.game().minionsKilled, static_cast<std::int32_t>(directions.size()));
    EXPECT_EQ(g.s.game().hatBlocks(), 1);
    EXPECT_NE(g.s.player()->playerState(), PlayerState::Dying);
}
