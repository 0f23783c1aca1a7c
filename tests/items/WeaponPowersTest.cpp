#include <gtest/gtest.h>

#include "items/ItemFight.h"
#include "items/ItemWorld.h"
#include "items/Move.h"

namespace {

using itemstest::ItemWorld;

class QuietFight final : public ItemFight {
public:
    int spared = 0, struck = 0;
    int playerSide() const override { return 1; }
    engine::BoxCollider2D* reachBox() const override { return nullptr; }
    std::optional<engine::PhysicsMaterial2D> fallenItemMaterial() const override {
        return std::nullopt;
    }
    void takeFallenItem(engine::GameObject&) override {}
    void hatBlocked() override {}
    void lightningOnEveryEnemy() override {}
    void sparePlayerNextMiss() override { ++spared; }
    void lightningOnFacingEnemies() override { ++struck; }
};

Move move(const char* hitName) {
    Move m;
    m.hitName = hitName;
    return m;
}

void setLevels(ItemWorld& w, int weaponLevel, int hatLevel) {
    for (int& level : w.weapons.catalogue().infos.at(w.weapons.selectedWeapon()).upgradableValues)
        level = weaponLevel;
    for (int& level : w.hats.hatInfos.at(w.hats.selectedHat).upgradableValues)
        level = hatLevel;
}

}  // namespace

TEST(WeaponEffects, TheFirstOfPierceBashOrSlashInAMoveNameChoosesItsEffect) {
    ItemWorld w(SIDESTRIKE_SOURCE_CONTENT);
    w.start();
    w.weapons.catalogue().selected = "Katana";  // a blade: its moves choose by name
    EXPECT_EQ(w.weapons.effectFor(move("spear_pierce_slash")), 0);
    EXPECT_EQ(w.weapons.effectFor(move("sword_slash_pierce")), 1);
    EXPECT_EQ(w.weapons.effectFor(move("pierce_1")), 0);
    EXPECT_EQ(w.weapons.effectFor(move("piercing_1")), 1) << "only a whole piece counts";
    EXPECT_EQ(w.weapons.effectFor(move("bash")), 1);
    EXPECT_EQ(w.weapons.effects().effectMap.at("spear_pierce_slash_Blades"), 0);
    // The cache answers for a key it holds, whatever the name would say now.
    w.weapons.effects().effectMap["pierce_1_Blades"] = 1;
    EXPECT_EQ(w.weapons.effectFor(move("pierce_1")), 1);

    w.weapons.catalogue().selected = "Unarmed";
    for (const char* name : {"punch_1", "kick_1", "x_pierce_1"})
        EXPECT_EQ(w.weapons.effectFor(move(name)), 1) << name;
}

TEST(WeaponPowers, AtLevelZeroNoPowerEverFiresAndAtTheCapsTheyFireAsOftenAsTheirChance) {
    ItemWorld w(SIDESTRIKE_SOURCE_CONTENT);
    w.start();
    w.weapons.catalogue().selected = "Katana";
    w.hats.selectedHat = "Crown";
    QuietFight fight;
    setLevels(w, 0, 0);
    const std::int64_t base = w.weapons.drainSouls(true);
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(w.weapons.drainSouls(true), base);
        w.weapons.checkBerserk(fight);
        w.weapons.checkSlowTime();
    }
    EXPECT_EQ(fight.struck, 0);
    EXPECT_FALSE(w.weapons.isSequenceRunning("timeSlow"));

    setLevels(w, 5, 5);  // 30, 15 and 10 percentage points
    int drains = 0;
    for (int i = 0; i < 4000; ++i) {
        if (w.weapons.drainSouls(true) == 2 * base) ++drains;
        w.weapons.checkBerserk(fight);
    }
    EXPECT_NEAR(drains / 4000.0, 0.30, 0.03);
    EXPECT_NEAR(fight.struck / 4000.0, 0.15, 0.03);
    EXPECT_EQ(fight.spared, fight.struck) << "every berserk spares the dash a miss";
}

TEST(WeaponPowers, TwoSlowingsEndTwoSecondsOfGameTimeAfterTheSecond) {
    ItemWorld w(SIDESTRIKE_SOURCE_CONTENT);
    w.start();
    w.weapons.catalogue().selected = "Katana";
    w.hats.selectedHat = "Crown";
    setLevels(w, 5, 5);
    engine::Clock& clock = w.world.clock();
    // Within one frame the game clock stands still, so however many of these 200 draws fire
    // (all but never none, at 10 % each), the slowing ends two seconds after this moment.
    const auto slowNow = [&] {
        for (int i = 0; i < 200; ++i)
            w.weapons.checkSlowTime();
        return clock.time();
    };
    slowNow();
    ASSERT_TRUE(w.weapons.isSequenceRunning("timeSlow"));
    EXPECT_FLOAT_EQ(clock.timeScale(), 0.6f);
    for (int i = 0; i < 60; ++i)
        w.engine->step();
    const double second = slowNow();
    while (w.weapons.isSequenceRunning("timeSlow")) {
        EXPECT_FLOAT_EQ(clock.timeScale(), 0.6f);
        w.engine->step();
    }
    EXPECT_FLOAT_EQ(clock.timeScale(), 1.0f);
    EXPECT_GE(clock.time(), second + 2.0);
    EXPECT_LT(clock.time(), second + 2.0 + 0.6 / 60.0 + 1e-9);
}
