/*
 * Checks the hat side of the shop: which hat is selected at start, how browsing changes the
 * displayed fighter, what the upgrades do to recovery time and block chances, and how levels are
 * bought. Each test writes its hats and stored values first and opens the shop afterwards, because
 * the manager takes its state from both when it starts. Browsing must leave the store alone, while
 * a paid upgrade must be written and survive reopening.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ShopWorld.h"
#include "items/ItemFight.h"
#include "items/UpgradeCost.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using itemstest::ItemWorld;
using itemstest::ShopWorld;

// Bald (no hat), a plain cap of tier 0 and a crown of tier 1.
void threeHats(ShopWorld& shop) {
    shop.hat("Bald", "Index: 0\nU2: 0\n");
    shop.hat("Cap", "Index: 1\nU2: 0\n");
    shop.hat("Crown", "Index: 2\nU2: 1\n");
}

TEST(HatSelection, AStoredNameThatNamesNoHatFallsBackAndTheStoreKeepsIt) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        bool withBald;
        std::string expected;
    };
    // The stored name is used if a hat has it, otherwise Bald, and without Bald the hat with the
    // lowest index, here Cap with 1.
    const Case cases[] = {
        {"a hat of the catalogue", "Crown", true, "Crown"},
        {"nothing stored", std::nullopt, true, "Bald"},
        {"a hat taken out of the game", "Sombrero", true, "Bald"},
        {"no Bald either: the lowest index", "Sombrero", false, "Cap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopWorld shop;
        if (c.withBald) shop.hat("Bald", "Index: 0\n");
        shop.hat("Cap", "Index: 1\n");
        shop.hat("Crown", "Index: 2\n");
        if (c.stored) shop.prefs->setString("selectedHat", *c.stored);
        HatManager& hats = shop.open().hats;

        EXPECT_EQ(hats.selectedHat(), c.expected);
        EXPECT_EQ(hats.viewedHat(), c.expected);
        // The fallback is not written back, so a hat that returns to the game would be selected
        // again.
        EXPECT_EQ(shop.stored("selectedHat"), c.stored.value_or("<none>"));
    }
}

TEST(HatSelection, TheDisplayFighterWearsTheViewedHatAndCyclingWraps) {
    ShopWorld shop;
    threeHats(shop);
    shop.prefs->setString("selectedHat", "Crown");
    // make() is used here instead of open(), so that the renderer can be attached before start()
    // dresses it.
    ItemWorld& items = shop.make();
    auto& renderer = items.world.createObject("DisplayHat").addComponent<engine::SpriteRenderer>();
    items.hats.viewedHatSprite = &renderer;
    items.start();

    ASSERT_TRUE(renderer.sprite);
    EXPECT_EQ(renderer.sprite->path, "Hats/Sprites/Crown");
    // A weak pointer does not keep the sprite alive, so it can show later whether anything else
    // still does.
    const std::weak_ptr<engine::Sprite> crown = renderer.sprite;

    // Three hats have indexes 0 to 2, so one step forward from Crown at 2 wraps to Bald at 0, and
    // the step back below wraps the other way.
    items.hats.changeViewedHat(true);  // from the last index to the first
    EXPECT_EQ(items.hats.selectedHat(), "Bald");
    EXPECT_EQ(renderer.sprite->path, "Hats/Sprites/Bald");
    EXPECT_TRUE(crown.expired()) << "the loader let go of the sprite no one shows";
    items.hats.changeViewedHat(false);
    EXPECT_EQ(items.hats.viewedHat(), "Crown");
    // An integer picks an index and is not a direction: one step forward from Crown would give
    // Bald, but the hat at index 1 is expected.
    items.hats.changeViewedHat(1);
    EXPECT_EQ(items.hats.selectedHat(), "Cap");
    EXPECT_EQ(shop.stored("selectedHat"), "Crown") << "browsing writes nothing";

    engine::SpriteRenderer& boss =
        items.world.createObject("BossHat").addComponent<engine::SpriteRenderer>();
    items.hats.updateBossHat(&boss);
    ASSERT_TRUE(boss.sprite);
    EXPECT_EQ(boss.sprite->path, "Hats/Sprites/Cap");
    // Once the player's hat has dropped, the boss has no hat to copy and its sprite is cleared.
    items.hats.dropHat(ItemFight{});
    items.hats.updateBossHat(&boss);
    EXPECT_EQ(boss.sprite, nullptr);
}

TEST(HatPowers, RecoveryShortensWithItsLevel) {
    struct Case {
        int level;
        float seconds;
    };
    // Each level takes a twelfth of a second off 0.75 s, so level 3 gives 0.75 - 0.25 = 0.5 s.
    // Levels outside 0..5 count as the nearest end: 9 acts as 5 and -4 as 0.
    const Case cases[] = {{0, 0.75f},      {1, 0.6666667f}, {2, 0.5833333f}, {3, 0.5f},
                          {4, 0.4166667f}, {5, 1.0f / 3},   {9, 1.0f / 3},   {-4, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ShopWorld shop;
        shop.hat("Cap", "Index: 0\n");
        shop.prefs->setString("selectedHat", "Cap");
        shop.prefs->setInt("Cap_upgrade1", c.level);
        EXPECT_NEAR(shop.open().hats.getRecoveryTime(), c.seconds, 1e-6f);
    }
    // With no hats in the catalogue the recovery time is that of level 0.
    ShopWorld empty;
    EXPECT_FLOAT_EQ(empty.open().hats.getRecoveryTime(), 0.75f) << "no hat at all";
}

TEST(HatPowers, TheBlockChancesComeFromTheTierTheBonusAndTheLightningLevel) {
    struct Case {
        const char* tier;
        int lightning, bonus;
        float block, lightningBlock;
    };
    // The expected block chance is 20 times the tier plus the bonus, and the lightning chance is
    // 20 times the lightning level plus the same bonus. For tier 1, lightning 2 and bonus 3 that
    // is 20 + 3 = 23 and 40 + 3 = 43. The last row shows that a chance may go above 100 without
    // being cut.
    const Case cases[] = {
        {"0", 0, 0, 0, 0},     // never blocks
        {"0.5", 0, 0, 10, 0},  // blocks when the draw is below 10
        {"1", 2, 3, 23, 43},
        {"2", 5, 5, 45, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tier);
        ShopWorld shop;
        shop.hat("Cap", std::string("Index: 0\nU2: ") + c.tier + "\n");
        shop.prefs->setString("selectedHat", "Cap");
        shop.prefs->setInt("Cap_upgrade0", c.lightning);
        shop.prefs->setInt("Cap_upgrade2", c.bonus);
        const HatManager& hats = shop.open().hats;
        EXPECT_FLOAT_EQ(hats.blockChance(), c.block);
        EXPECT_FLOAT_EQ(hats.blockLightningChance(), c.lightningBlock);
    }
}

TEST(HatUpgrades, APaidLevelIsStoredAndReadBackAndRefusalsChangeNothing) {
    ShopWorld shop;
    threeHats(shop);
    shop.prefs->setString("selectedHat", "Crown");
    shop.prefs->setInt("Crown_upgrade0", 4);
    HatManager* hats = &shop.open(1000).hats;
    // For this tier the price starts at 300 and triples with each level owned: level 0 costs 300,
    // level 1 costs 900 and level 4 costs 300 * 81 = 24300.
    EXPECT_EQ(hats->getUpgradeCost(2), 300);
    EXPECT_EQ(hats->getUpgradeCost(0), 24300);

    // A refusal must leave both the souls and the stored level as they were.
    EXPECT_FALSE(hats->upgradeHatProperty(0)) << "24300 souls are not there";
    EXPECT_EQ(shop.souls(), 1000);
    EXPECT_EQ(shop.prefs->getInt("Crown_upgrade0", -1), 4);

    EXPECT_TRUE(hats->upgradeHatProperty(2));
    EXPECT_EQ(shop.souls(), 700);
    EXPECT_EQ(shop.prefs->getInt("Crown_upgrade2", -1), 1);
    EXPECT_EQ(hats->getUpgradeCost(2), 900);

    // Opening again loads the levels from the store, which proves that the purchase was saved. The
    // pointer is set anew, so that the checks below ask the newly opened manager.
    hats = &shop.open(30000).hats;
    EXPECT_EQ(hats->hatInfos().at("Crown").upgradableValues, (UpgradeLevels{4, 0, 1}));
    EXPECT_TRUE(hats->upgradeHatProperty(0));
    // At the top level there is no next price, and -1 says so.
    EXPECT_EQ(hats->getUpgradeCost(0), -1);
    EXPECT_FALSE(hats->upgradeHatProperty(0)) << "level 5 is the top";
    // Only the successful purchase is charged; the refused one at level 5 costs nothing.
    EXPECT_EQ(shop.souls(), 30000 - 24300);
    EXPECT_EQ(shop.prefs->getInt("Crown_upgrade0", -1), 5);
}

}  // namespace
