#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "e2e/GameSession.h"
#include "items/WeaponManager.h"
#include "match/CharacterController.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace {

using e2e::Device;
using e2e::GameSession;

// The animation states every fighter of the fight is playing.
void noteStates(GameSession& s, std::set<std::string>& player, std::set<std::string>& enemies) {
    for (engine::Scene* scene : s.world().scenes()) {
        for (const auto& root : scene->roots) {
            for (CharacterController* c : root->getComponentsInChildren<CharacterController>()) {
                if (!c->anim) continue;
                (c->isPlayer ? player : enemies).insert(std::string(c->anim->currentStateName()));
            }
        }
    }
}

// The bot fights with a weapon of each category in turn: every strike of the category is
// thrown, every struck clip is played by an enemy, and every kill pays the weapon's tier.
TEST(CatalogueRun, EveryCategorysMovesAreUsedAndEveryKillPays) {
    for (const auto& [weapon, category] :
         {std::pair{"Unarmed", "Unarmed"}, std::pair{"Katana", "Blades"},
          std::pair{"Yari", "Spear"}, std::pair{"Naginata", "Polearms"},
          std::pair{"Thunderstorm", "Hammers"}}) {
        SCOPED_TRACE(weapon);
        Device phone;
        const std::string chosen = weapon;  // clang 14 cannot capture a structured binding
        GameSession s(phone, 7, SIDESTRIKE_SOURCE_CONTENT,
                      [&](engine::Prefs& p) { p.setString("selectedWeapon", chosen); });
        const WeaponManager& weapons = *WeaponManager::instance;
        const WeaponInfo& info = weapons.weaponInfos().at(weapon);
        ASSERT_EQ(info.category, category);
        std::set<std::string> strikes, strucks;
        for (const Move& m : weapons.categoryInfos().at(category).moves) {
            strikes.insert(m.hitName);
            strucks.insert(m.gotHitName);
        }
        ASSERT_GE(strikes.size(), 4u);
        s.bot.emplace(7);
        std::set<std::string> player, enemies;
        const auto allSeen = [&] {
            for (const std::string& n : strikes)
                if (!player.count(n)) return false;
            for (const std::string& n : strucks)
                if (!enemies.count(n)) return false;
            return true;
        };
        const long perKill = static_cast<long>(std::pow(2.0f, info.nonUpgradableValues[1]));
        for (int run = 0; run < 6 && !allSeen(); ++run) {
            ASSERT_TRUE(s.startRun());
            const long soulsBefore = EconomyManager::instance->souls;
            ASSERT_TRUE(s.until(
                [&] {
                    noteStates(s, player, enemies);
                    return s.game().state() != GameState::Playing;
                },
                20000));
            EXPECT_GT(s.game().minionsKilled, 0);
            // The fight's kills paid their tier at least (soul drain may double one).
            EXPECT_GE(EconomyManager::instance->souls - soulsBefore,
                      s.game().minionsKilled * perKill);
            EXPECT_EQ(EconomyManager::instance->souls - soulsBefore, s.game().soulsCollected);
        }
        for (const std::string& n : strikes)
            EXPECT_TRUE(player.count(n)) << n;
        for (const std::string& n : strucks)
            EXPECT_TRUE(enemies.count(n)) << n;
    }
}

}  // namespace
