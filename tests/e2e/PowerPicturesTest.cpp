// Pictures of the powers as a player sees them, for a person to look at: written only when
// SIDESTRIKE_PICTURES names a folder, skipped otherwise.
#include <gtest/gtest.h>

#include <string>

#include "e2e/GameSession.h"
#include "e2e/PictureFolder.h"
#include "items/HatManager.h"
#include "items/WeaponManager.h"
#include "lightning/DemoScript.h"

namespace {

using e2e::Device;
using e2e::GameSession;

class PowerPictures : public e2e::PictureTest {
protected:
    // Katana and crown, with the powers' levels forced (100 points or more always fires).
    static void arm(int drain, int berserk, int slow, int block, int blockLightning,
                    const char* weapon = "Katana") {
        // Both managers are reached through their singletons, so a GameSession must already be
        // alive when this runs, and the levels must be set before startRun for the run to be
        // played with them. An unknown weapon name makes at() throw.
        WeaponManager& weapons = *WeaponManager::instance;
        HatManager& hats = *HatManager::instance;
        weapons.changeViewedWeapon(weapons.weaponInfos().at(weapon).index);
        hats.changeViewedHat(hats.hatInfos().at("Crown").index);
        weapons.catalogue().infos.at(weapon).upgradableValues = {drain, berserk, slow};
        HatInfo& crown = hats.catalogue().infos.at("Crown");
        // The hat's two powers sit in different arrays: the block chance in the second fixed
        // value, its lightning in the first upgradable one.
        crown.nonUpgradableValues[1] = block;
        crown.upgradableValues = {blockLightning, 0, 0};
    }
};

}  // namespace

TEST_F(PowerPictures, BerserkChainStrikeAndSlowedTime) {
    Device phone;
    GameSession s(phone);
    // Points per level differ between powers: a berserk level of 50 and a slow level of 100 each
    // come to 100 points.
    arm(0, 50, 100, 0, 0);
    ASSERT_TRUE(s.startRun());
    ASSERT_TRUE(s.until([&] { return DemoScript::instance->branchesObj.empty(); }));
    // Side -1 holds the enemies coming from the right, hence the Right key below. With three of
    // them present, the blow takes one and leaves at least two for the chain.
    ASSERT_TRUE(s.until([&] { return s.enemies(-1).size() >= 3 && s.nearest(-1) < 24; }));
    s.input().queueKey(engine::Key::Right);
    s.frames(2);
    shoot(s, "thrust");
    ASSERT_TRUE(s.until([&] { return s.game().minionsKilled > 0; }, 120));
    s.frames(3);
    shoot(s, "berserk-chain");
    s.frames(40);
    shoot(s, "slowed-time");
}

TEST_F(PowerPictures, SoulDrainWithSlowedTime) {
    Device phone;
    GameSession s(phone);
    arm(100, 0, 100, 0, 0);
    ASSERT_TRUE(s.startRun());
    ASSERT_TRUE(s.until([&] { return DemoScript::instance->branchesObj.empty(); }));
    ASSERT_TRUE(s.until([&] { return s.nearest(-1) < 24; }));
    s.input().queueKey(engine::Key::Right);
    ASSERT_TRUE(s.until([&] { return s.game().minionsKilled > 0; }, 120));
    s.frames(20);
    shoot(s, "drain-slowed");
}

TEST_F(PowerPictures, HatBlockStrike) {
    Device phone;
    GameSession s(phone);
    arm(0, 0, 0, 5, 5);
    ASSERT_TRUE(s.startRun());
    ASSERT_TRUE(s.until([&] { return DemoScript::instance->branchesObj.empty(); }));
    ASSERT_TRUE(s.until([&] { return !s.enemies(1).empty() && !s.enemies(-1).empty(); }));
    // No key is queued in this test, so the first kill comes from the hat's block and not from a
    // strike. Enemies stand on both sides by then, giving the lightning targets both ways.
    ASSERT_TRUE(s.until([&] { return s.game().minionsKilled > 0; }, 600));
    s.frames(3);
    shoot(s, "hat-block");
}

TEST_F(PowerPictures, SweepToTheLeft) {
    Device phone;
    GameSession s(phone);
    arm(0, 0, 0, 0, 0, "Unarmed");
    ASSERT_TRUE(s.startRun());
    ASSERT_TRUE(s.until([&] { return s.nearest(1) < 24; }));
    s.input().queueKey(engine::Key::Left);
    for (int frame = 1; frame <= 8; ++frame) {
        s.frames(1);
        // The sweep is sampled every second frame, giving sweep-2, sweep-4, sweep-6 and sweep-8.
        if (frame % 2 == 0) shoot(s, "sweep-" + std::to_string(frame));
    }
}
