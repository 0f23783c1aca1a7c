/*
 * Runs the weapon manager through what the shop and the fight ask of it: choosing and browsing
 * weapons, dressing the display fighter, drawing moves and sounds, and paying for upgrades. Files
 * and stored preferences have to be written before the world is opened, because the manager reads
 * them when it starts. Opening the shop again destroys the earlier world but keeps the content and
 * the store, which is how the tests see what was really saved. References into the earlier world
 * are invalid from then on. The index stepping and the price formula are also checked directly, as
 * free functions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "ShopWorld.h"
#include "interface/UIPlayerChaser.h"
#include "items/ItemSelection.h"
#include "items/UpgradeCost.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/SoundClip.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using itemstest::ItemWorld;
using itemstest::ShopWorld;

const std::string kCategories = "Weapons/Definitions/Categories/";

// Unarmed, a blade and a spear, the blade with a tier of 1 and the spear of 2.
void threeWeapons(ShopWorld& shop) {
    // Only the blade has a Type line, so of these three weapons it alone can be used to test
    // sounds.
    shop.weapon("Unarmed", "Category: Fists\nIndex: 0\nU2: 0\n");
    shop.weapon("Katana", "Category: Blades\nIndex: 1\nU2: 1\nType: Blade\n");
    shop.weapon("Pike", "Category: Spear\nIndex: 2\nU2: 2\n");
    // The categories have one, three and two moves. The test of repeated strikes depends on these
    // counts, as each gives a different pattern, so change them together.
    shop.content.write(kCategories + "Fists.txt",
                       "Name: Fists\nAnimations:\nHit: punch\nGotHit: punched\nIdle: idle_fists\n");
    shop.content.write(kCategories + "Blades.txt",
                       "Name: Blades\nAnimations:\nHit: slash_1\nGotHit: slashed_1\n"
                       "Hit: slash_2\nGotHit: slashed_2\nHit: slash_3\nGotHit: slashed_3\n"
                       "Idle: idle_blades\n");
    shop.content.write(kCategories + "Spear.txt",
                       "Name: Spear\nAnimations:\nHit: thrust_1\nGotHit: thrust_hit_1\n"
                       "Hit: thrust_2\nGotHit: thrust_hit_2\nIdle: idle_spear\n");
}

TEST(WeaponSelection, AStoredNameThatNamesNoWeaponFallsBackAndTheStoreKeepsIt) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        bool withUnarmed;
        std::string expected;
    };
    // In the last case the catalogue holds only the indexes 1 and 2, so the fallback lands on
    // Katana at 1.
    const Case cases[] = {
        {"a weapon of the catalogue", "Pike", true, "Pike"},
        {"nothing stored", std::nullopt, true, "Unarmed"},
        {"a weapon taken out of the game", "Moonfury", true, "Unarmed"},
        {"an empty name", "", true, "Unarmed"},
        {"no Unarmed either: the lowest index", "Moonfury", false, "Katana"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopWorld shop;
        if (c.withUnarmed) shop.weapon("Unarmed", "Category: Fists\nIndex: 0\n");
        shop.weapon("Katana", "Category: Blades\nIndex: 1\n");
        shop.weapon("Pike", "Category: Spear\nIndex: 2\n");
        // An absent value leaves the key unset, which is a different case from storing an empty
        // name.
        if (c.stored) shop.prefs->setString("selectedWeapon", *c.stored);
        WeaponManager& weapons = shop.open().weapons;

        EXPECT_EQ(weapons.selectedWeapon(), c.expected);
        EXPECT_EQ(weapons.viewedWeapon(), c.expected);
        EXPECT_EQ(shop.stored("selectedWeapon"), c.stored.value_or("<none>"));
    }
}

TEST(WeaponSelection, OnlyTheFirstManagerRegistersAndInitialises) {
    ShopWorld shop;
    threeWeapons(shop);
    ItemWorld& first = shop.open();
    ASSERT_EQ(WeaponManager::instance.get(), &first.weapons);

    // Built beside the shop instead of through open(), which would first destroy the world that
    // holds the registered manager.
    ItemWorld second(shop.content.root(), shop.prefs.get());
    second.start();
    EXPECT_EQ(WeaponManager::instance.get(), &first.weapons);
    EXPECT_TRUE(second.weapons.weaponInfos().empty()) << "a second manager stays inert";
    EXPECT_EQ(HatManager::instance.get(), &first.hats);

    // A fresh menu scene: the old managers are gone, so the new ones take over.
    ItemWorld& third = shop.open();
    // The second world is still alive here, but it never registered, so it does not stand in the
    // way. The reference to the first world is dangling by now and must not be used.
    EXPECT_EQ(WeaponManager::instance.get(), &third.weapons);
    EXPECT_EQ(third.weapons.weaponInfos().size(), 3u);
}

TEST(WeaponSelection, TheDisplayFighterIsDressedAndTheReplacedSpriteReleased) {
    ShopWorld shop;
    threeWeapons(shop);
    shop.prefs->setString("selectedWeapon", "Katana");
    // make() leaves the managers uncreated, which gives the test time to hand over the renderer
    // and animator. They have to be set before start(), since the first dressing happens there.
    ItemWorld& items = shop.make();
    engine::GameObject& figure = items.world.createObject("DisplayFighter");
    auto& renderer = figure.addComponent<engine::SpriteRenderer>();
    auto& animator = figure.addComponent<engine::Animator>();
    auto controller = std::make_shared<engine::AnimatorController>();
    // The controller needs a state for each idle name in the category files, so that the animator
    // has something to switch to for every weapon viewed.
    for (const char* state : {"idle_fists", "idle_blades", "idle_spear"}) {
        engine::AnimatorState idle;
        idle.name = state;
        controller->states.push_back(idle);
    }
    animator.controller = controller;
    items.weapons.viewedWeaponSprite = &renderer;
    items.weapons.viewedPlayerAnimator = &animator;
    items.start();

    ASSERT_TRUE(renderer.sprite);
    EXPECT_EQ(renderer.sprite->path, "Weapons/Sprites/Katana");
    EXPECT_EQ(renderer.sortingOrder, 0);
    EXPECT_EQ(animator.currentStateName(), "idle_blades");
    EXPECT_EQ(items.weapons.getIdleAnimationString(true), "idle_blades");

    // A weak pointer watches the sprite without keeping it alive. A shared pointer here would
    // itself hold the sprite and make the later check for its release fail.
    const std::weak_ptr<engine::Sprite> katana = renderer.sprite;
    items.weapons.changeViewedWeapon(2);
    EXPECT_EQ(items.weapons.selectedWeapon(), "Pike");
    // Viewing a weapon by its index also selects it; there is no separate step to confirm the
    // choice.
    EXPECT_EQ(items.weapons.viewedWeapon(), "Pike");
    ASSERT_TRUE(renderer.sprite);
    EXPECT_EQ(renderer.sprite->path, "Weapons/Sprites/Pike");
    EXPECT_EQ(renderer.sortingOrder, 1) << "a spear is drawn in front";
    EXPECT_EQ(animator.currentStateName(), "idle_spear");
    EXPECT_TRUE(katana.expired()) << "the loader let go of the sprite no one shows";
    EXPECT_EQ(shop.stored("selectedWeapon"), "Katana") << "browsing writes nothing";

    items.weapons.changeViewedWeapon(7);  // no weapon has that index
    EXPECT_EQ(items.weapons.selectedWeapon(), "Pike");
}

// Long weapons reach past the display fighter: the chaser that keeps it under its place on the
// canvas moves it right by as much.
TEST(WeaponSelection, ViewingALongWeaponShiftsTheDisplayFighterRight) {
    ShopWorld shop;
    shop.weapon("Unarmed", "Category: Fists\nIndex: 0\n");
    shop.weapon("Pike", "Category: Spear\nIndex: 1\n");
    shop.weapon("Moonfury", "Category: Blades\nIndex: 2\n");
    shop.weapon("Naginata", "Category: Blades\nIndex: 3\n");
    shop.weapon("Thunderstorm", "Category: Blades\nIndex: 4\n");
    shop.weapon("Katana", "Category: Blades\nIndex: 5\n");
    ItemWorld& items = shop.make();
    auto& chaser = items.world.createObject("FigureSpot").addComponent<UIPlayerChaser>();
    items.start();
    // Indexed by the weapon's Index line: 5 for Pike, Moonfury and Naginata, 3 for Thunderstorm, 0
    // for Unarmed and Katana.
    const float expected[] = {0, 5, 5, 5, 3, 0};
    // The mixed order shows that the offset is set anew for each weapon and not added up: 5 for
    // Pike is followed by 3 for Thunderstorm and then by 0 for Unarmed.
    for (int i : {1, 4, 0, 2, 5, 3}) {
        items.weapons.changeViewedWeapon(i);
        EXPECT_EQ(chaser.offset, expected[i]) << items.weapons.viewedWeapon();
    }
}

TEST(WeaponSelection, CyclingWrapsAroundAndStepsOverGaps) {
    ShopWorld shop;
    threeWeapons(shop);
    WeaponManager& weapons = shop.open().weapons;
    weapons.changeViewedWeapon(2);
    // The argument's type picks the overload: a number views the weapon with that index, while
    // true steps forward and false steps back. Forward from Pike, the last at 2, wraps to Unarmed
    // at 0.
    weapons.changeViewedWeapon(true);
    EXPECT_EQ(weapons.viewedWeapon(), "Unarmed");
    weapons.changeViewedWeapon(false);
    EXPECT_EQ(weapons.viewedWeapon(), "Pike");
    weapons.changeViewedWeapon(false);
    EXPECT_EQ(weapons.selectedWeapon(), "Katana");

    const std::map<std::int32_t, std::string> gapped{{0, "a"}, {2, "b"}, {5, "c"}};
    struct Case {
        std::optional<std::int32_t> from;
        bool next;
        std::optional<std::int32_t> to;
    };
    // A start that is not in the map does not continue to its neighbour: from 3, next gives the
    // lowest index 0 and not 5. With no start at all, stepping back gives the highest.
    const Case cases[] = {
        {0, true, 2},
        {2, true, 5},
        {5, true, 0},
        {0, false, 5},
        {5, false, 2},
        {3, true, 0},
        {std::nullopt, false, 5},
    };
    for (const Case& c : cases) {
        // The -1 only labels the trace when there is no start; the function itself receives the
        // empty optional.
        SCOPED_TRACE(testing::Message() << c.from.value_or(-1) << (c.next ? " next" : " back"));
        EXPECT_EQ(cycledIndex(gapped, c.from, c.next), c.to);
    }
    // With no weapons there is nothing to step to, so the result is empty even though a start was
    // given.
    EXPECT_EQ(cycledIndex({}, 0, true), std::nullopt);
}

TEST(WeaponMoves, NoStrikeRepeatsTheOneBeforeAndTheStruckMoveMatchesIt) {
    ShopWorld shop;
    threeWeapons(shop);
    shop.prefs->setString("selectedWeapon", "Katana");
    WeaponManager& weapons = shop.open().weapons;
    const std::map<std::string, std::string> struck{
        {"slash_1", "slashed_1"}, {"slash_2", "slashed_2"}, {"slash_3", "slashed_3"}};

    // Empty matches no move name, so the first strike passes the comparison with the one before.
    std::string before;
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        const std::string hit = weapons.getHitAnimationString();
        ASSERT_TRUE(struck.contains(hit)) << hit;
        EXPECT_NE(hit, before);
        // The struck move belongs to the strike drawn last, so it has to be asked for after the
        // strike and before the next one.
        EXPECT_EQ(weapons.getGotHitAnimationString(), struck.at(hit));
        seen.insert(hit);
        before = hit;
    }
    // Without this, a manager that merely alternated between two of the three moves would pass the
    // loop.
    EXPECT_EQ(seen.size(), 3u);

    std::set<std::string> randomStruck;
    // These draws are not tied to a strike: no new strike is drawn in this loop, yet all three
    // struck moves turn up.
    for (int i = 0; i < 60; ++i)
        randomStruck.insert(weapons.getRandomGotHitString());
    EXPECT_EQ(randomStruck, (std::set<std::string>{"slashed_1", "slashed_2", "slashed_3"}));

    weapons.changeViewedWeapon(2);  // two moves: the strikes alternate
    const std::string first = weapons.getHitAnimationString();
    for (int i = 0; i < 6; ++i) {
        const std::string hit = weapons.getHitAnimationString();
        // The strike kept in "first" came before the loop, so i = 0 must give the other move and i
        // = 1 the first again: equal exactly when i is odd.
        EXPECT_EQ(hit == first, i % 2 == 1);
    }
    weapons.changeViewedWeapon(0);  // one move: always that move
    EXPECT_EQ(weapons.getHitAnimationString(), "punch");
    EXPECT_EQ(weapons.getHitAnimationString(), "punch");
}

TEST(WeaponMoves, ACategoryWithoutMovesOrAWeaponWithoutOneFallsBackToTheIdle) {
    ShopWorld shop;
    shop.weapon("Unarmed", "Category: Fists\nIndex: 0\n");
    // Stick has no Category line, so there is no category to take an idle from and its animation
    // names come out empty. Unarmed has a category without moves, and there the idle stands in for
    // the strike and for the struck move.
    shop.weapon("Stick", "Index: 1\n");
    shop.content.write(kCategories + "Fists.txt", "Name: Fists\nAnimations:\nIdle: idle_fists\n");
    WeaponManager& weapons = shop.open().weapons;
    EXPECT_EQ(weapons.getHitAnimationString(), "idle_fists");
    EXPECT_EQ(weapons.getRandomGotHitString(), "idle_fists");

    weapons.changeViewedWeapon(1);
    EXPECT_EQ(weapons.getHitAnimationString(), "");
    EXPECT_EQ(weapons.getIdleAnimationString(false), "");
    EXPECT_EQ(weapons.getHitSound(), nullptr) << "no type, no sound";
}

TEST(WeaponSounds, TheClipsComeFromTheSelectedWeaponsType) {
    ShopWorld shop;
    threeWeapons(shop);
    const char* recipe = "wave noise\nlength 0.05\n";
    // For the type "Blade" the clip names are in lower case: blade_01 to blade_03 for hits, and
    // s_blade_01 to s_blade_05 for swings. Clip names match exactly, so the case matters.
    for (int i = 1; i <= 3; ++i)
        shop.content.write("Weapons/Sounds/blade_0" + std::to_string(i) + ".sound", recipe);
    for (int i = 1; i <= 5; ++i)
        shop.content.write("Weapons/Sounds/s_blade_0" + std::to_string(i) + ".sound", recipe);
    shop.prefs->setString("selectedWeapon", "Katana");
    WeaponManager& weapons = shop.open().weapons;

    std::set<std::string> hits, swings;
    for (int i = 0; i < 80; ++i) {
        const auto hit = weapons.getHitSound();
        const auto swing = weapons.getSwingSound();
        // Both pointers are checked with an assertion that ends the test, because the next lines
        // read through them.
        ASSERT_TRUE(hit && swing);
        hits.insert(hit->name);
        swings.insert(swing->name);
    }
    EXPECT_EQ(hits, (std::set<std::string>{"blade_01", "blade_02", "blade_03"}));
    EXPECT_EQ(swings.size(), 5u);

    // The clips are still on disk and Katana is still selected, yet after the unloading no hit
    // sound is given.
    weapons.unloadCategory();
    EXPECT_EQ(weapons.getHitSound(), nullptr);
}

TEST(UpgradeCosts, GrowWithTheTierAndStopAtTheTopLevel) {
    struct Case {
        float tier;
        int tierOffset;
        std::int64_t costs[6];
    };
    // The price is 100 times a base raised to level + 1, where the base is tier plus offset
    // without its fraction. Tier 1 with offset 1 gives base 2: 200 at level 0 and 100 * 32 = 3200
    // at level 4. A tier of 0.5 gives base 1, so the price stays at 100. Level 5 is the top and
    // answers -1, meaning not for sale.
    const Case cases[] = {
        {1, 1, {200, 400, 800, 1600, 3200, -1}},    // a weapon of tier 1
        {2, 1, {300, 900, 2700, 8100, 24300, -1}},  // a weapon of tier 2
        {0.5f, 1, {100, 100, 100, 100, 100, -1}},   // the fraction is cut off
        {0, 2, {200, 400, 800, 1600, 3200, -1}},    // a hat of tier 0
        {1, 2, {300, 900, 2700, 8100, 24300, -1}},  // a hat of tier 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tier " << c.tier << " + " << c.tierOffset);
        // The cost arrays have six entries, for levels 0 to 5. Raising kMaxUpgradeLevel without
        // extending them would read past their end.
        for (std::int32_t level = 0; level <= kMaxUpgradeLevel; ++level)
            EXPECT_EQ(upgradeCost(level, c.tier, c.tierOffset), c.costs[level]) << level;
    }
    // An absurd authored tier stays a price no balance covers instead of wrapping around.
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    // The bound accepts a result up to 99 below the largest 64-bit value, so the price need not
    // hit the limit exactly.
    EXPECT_GT(upgradeCost(4, 1e30f, 1), most - 100);
    // This tier still fits into 64 bits, but 100 times it does not, so here it is the
    // multiplication that must not wrap to a negative price.
    EXPECT_GT(upgradeCost(0, 3e18f, 1), 0);
    EXPECT_EQ(upgradeCost(7, 1, 1), 25600) << "a stored level past 5 is not the maximum";
}

TEST(WeaponUpgrades, APaidLevelIsStoredAndReadBackAndARefusalChangesNothing) {
    ShopWorld shop;
    threeWeapons(shop);
    shop.prefs->setString("selectedWeapon", "Katana");
    // A pointer and not a reference, because the shop is opened again below and the variable must
    // then point to the new manager.
    WeaponManager* weapons = &shop.open(250).weapons;
    EXPECT_EQ(weapons->getUpgradeCost(1), 200);

    EXPECT_TRUE(weapons->upgradeWeaponProperty(1));
    EXPECT_EQ(shop.souls(), 50);
    EXPECT_EQ(shop.stored("souls"), "50") << "the balance is saved with the purchase";
    // The key is the weapon's name, "_upgrade" and the property number. The default of -1 tells a
    // missing entry from a stored level 0.
    EXPECT_EQ(shop.prefs->getInt("Katana_upgrade1", -1), 1);
    EXPECT_EQ(weapons->getUpgradeCost(1), 400);

    EXPECT_FALSE(weapons->upgradeWeaponProperty(1)) << "400 souls are not there";
    EXPECT_EQ(shop.souls(), 50);
    EXPECT_EQ(shop.prefs->getInt("Katana_upgrade1", -1), 1);
    // The refused purchase leaves property 1 at the level paid for before, and the other two
    // properties were never touched.
    EXPECT_EQ(weapons->weaponInfos().at("Katana").upgradableValues, (UpgradeLevels{0, 1, 0}));

    // The properties are numbered 0 to 2, so these are the nearest wrong values on either side.
    // Both are refused, and a price asked for such a number is -1.
    for (const int wrong : {-1, 3})
        EXPECT_FALSE(weapons->upgradeWeaponProperty(wrong));
    EXPECT_EQ(weapons->getUpgradeCost(3), -1);

    // Opening again sets the balance to 500 but leaves the stored levels alone. The new manager
    // has only the store to learn level 1 from, and so asks 400 for the next.
    weapons = &shop.open(500).weapons;
    EXPECT_EQ(weapons->weaponInfos().at("Katana").upgradableValues, (UpgradeLevels{0, 1, 0}));
    EXPECT_EQ(weapons->getUpgradeCost(1), 400);
    EXPECT_TRUE(weapons->upgradeWeaponProperty(1));
    EXPECT_EQ(shop.prefs->getInt("Katana_upgrade1", -1), 2);
}

TEST(WeaponUpgrades, ThePropertyAtTheTopLevelIsRefusedWithoutPaying) {
    ShopWorld shop;
    threeWeapons(shop);
    shop.prefs->setString("selectedWeapon", "Pike");
    shop.prefs->setInt("Pike_upgrade0", 4);
    shop.prefs->setInt("Pike_upgrade2", 9);  // edited by hand
    WeaponManager& weapons = shop.open(1'000'000).weapons;

    // Pike has tier 2, so its base is 3, and the step from level 4 to 5 costs 100 * 3^5 = 24300.
    EXPECT_EQ(weapons.getUpgradeCost(0), 24300);
    EXPECT_TRUE(weapons.upgradeWeaponProperty(0));
    EXPECT_EQ(shop.souls(), 1'000'000 - 24300);
    EXPECT_EQ(weapons.getUpgradeCost(0), -1);
    EXPECT_FALSE(weapons.upgradeWeaponProperty(0));
    EXPECT_FALSE(weapons.upgradeWeaponProperty(2));
    // Exactly one payment has been made: neither of the two refusals took any souls.
    EXPECT_EQ(shop.souls(), 1'000'000 - 24300);
    EXPECT_EQ(shop.prefs->getInt("Pike_upgrade0", -1), 5);
    // The out-of-range level stays in the store as it was; neither start-up nor the refused
    // upgrade writes a corrected value over it.
    EXPECT_EQ(shop.prefs->getInt("Pike_upgrade2", -1), 9);
}

}  // namespace
