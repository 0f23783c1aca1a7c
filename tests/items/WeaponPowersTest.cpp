#include <gtest/gtest.h>

#include "items/ItemEvents.h"
#include "items/ItemWorld.h"
#include "items/Move.h"
#include "items/PowerTable.h"
#include "platform/time/Random.h"

namespace {

using itemstest::ItemWorld;

// Counts the berserks the weapon announces, which a fight would carry out.
struct QuietFight {
    int struck = 0;
    engine::Subscription berserk = ItemEvents::berserk.connect([this] { ++struck; });
};

Move move(const char* hitName) {
    Move m;
    m.hitName = hitName;
    return m;
}

void setLevels(ItemWorld& w, int weaponLevel, int hatLevel) {
    for (int& level : w.weapons.catalogue().infos.at(w.weapons.selectedWeapon()).upgradableValues)
        level = weaponLevel;
    for (int& level : w.hats.catalogue().infos.at(w.hats.selectedHat()).upgradableValues)
        level = hatLevel;
}

// One roll of `power` for the selected weapon: whether it fired.
bool rolled(ItemWorld& w, WeaponPower power, QuietFight& fight) {
    switch (power) {
        case kSoulDrain: {
            const WeaponInfo& weapon = w.weapons.weaponInfos().at(w.weapons.selectedWeapon());
            return w.weapons.drainSouls(true) ==
                   2 * WeaponManager::tierSouls(weapon.nonUpgradableValues[1]);
        }
        case kBerserk: {
            const int before = fight.struck;
            w.weapons.checkBerserk();
            return fight.struck > before;
        }
        case kSlowTime: {
            w.weapons.checkSlowTime();
            const bool fired = w.weapons.isSequenceRunning("timeSlow");
            w.weapons.endEffects();
            return fired;
        }
    }
    return false;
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
    w.hats.catalogue().selected = "Crown";
    QuietFight fight;
    setLevels(w, 0, 0);
    const std::int64_t base = w.weapons.drainSouls(true);
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(w.weapons.drainSouls(true), base);
        w.weapons.checkBerserk();
        w.weapons.checkSlowTime();
    }
    EXPECT_EQ(fight.struck, 0);
    EXPECT_FALSE(w.weapons.isSequenceRunning("timeSlow"));

    setLevels(w, 5, 5);  // 30, 15 and 10 percentage points
    int drains = 0;
    for (int i = 0; i < 4000; ++i) {
        if (w.weapons.drainSouls(true) == 2 * base) ++drains;
        w.weapons.checkBerserk();
    }
    EXPECT_NEAR(drains / 4000.0, 0.30, 0.03);
    EXPECT_NEAR(fight.struck / 4000.0, 0.15, 0.03);
}

TEST(WeaponPowers, TwoSlowingsEndTwoSecondsOfGameTimeAfterTheSecond) {
    ItemWorld w(SIDESTRIKE_SOURCE_CONTENT);
    w.start();
    w.weapons.catalogue().selected = "Katana";
    w.hats.catalogue().selected = "Crown";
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

// The shop's figures and the fight's rolls read one table. At both ends of the weapon's level and
// of the hat's bonus, each power's chance is the table's, and a roll fires exactly when the draw
// it takes is below that chance.
TEST(WeaponPowers, AtTheCapsEachChanceIsTheTablesAndARollFiresExactlyBelowIt) {
    struct Case {
        WeaponPower power;
        int level, hatBonus;
        float chance;
    };
    constexpr Case kCases[] = {
        {kSoulDrain, 0, 0, 0},  {kSoulDrain, 0, 5, 5}, {kSoulDrain, 5, 0, 25},
        {kSoulDrain, 5, 5, 30}, {kBerserk, 0, 0, 0},   {kBerserk, 0, 5, 5},
        {kBerserk, 5, 0, 10},   {kBerserk, 5, 5, 15},  {kSlowTime, 0, 0, 0},
        {kSlowTime, 0, 5, 5},   {kSlowTime, 5, 0, 5},  {kSlowTime, 5, 5, 10},
    };
    ItemWorld w(SIDESTRIKE_SOURCE_CONTENT);
    w.start();
    w.weapons.catalogue().selected = "Katana";
    w.hats.catalogue().selected = "Crown";
    QuietFight fight;
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "power " << c.power << ", level " << c.level
                                        << ", hat bonus " << c.hatBonus);
        EXPECT_FLOAT_EQ(weaponPowerChance(c.power, c.level, hatBonusPoints(c.hatBonus)), c.chance);
        UpgradeLevels levels{};
        levels[c.power] = c.level;
        w.weapons.catalogue().infos.at("Katana").upgradableValues = levels;
        w.hats.catalogue().infos.at("Crown").upgradableValues = {0, 0, c.hatBonus};
        // The rolls are the only draws here, so a copy of the source foretells each of them.
        engine::Random foretold = w.world.random();
        int fired = 0, mismatched = 0;
        for (int i = 0; i < 1000; ++i) {
            const bool expected = static_cast<float>(foretold.range(0, 100)) < c.chance;
            const bool actual = rolled(w, c.power, fight);
            fired += actual ? 1 : 0;
            mismatched += actual != expected ? 1 : 0;
        }
        EXPECT_EQ(mismatched, 0) << fired << " of 1000 fired";
        if (c.chance > 0) {
            EXPECT_GT(fired, 0);
        }
    }
}
