/*
 * Checks what happens when a worn hat stops a blow: whether it blocks, which events it raises and
 * in what order, and where the hat's object ends up. The hat manager only announces through
 * ItemEvents, so a small recorder plays the part of the fight and takes over the fallen hat.
 * Upgrade values are chosen to make each chance either 0 or 100, which keeps the random draws from
 * affecting the result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ShopWorld.h"
#include "items/ItemEvents.h"
#include "items/ItemFight.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using itemstest::ShopWorld;

// A fight that writes down what the hat announces to it, in order.
struct RecordingFight {
    // Must be set before the first blow, because the itemFell handler hands the fallen hat over to
    // this object.
    engine::GameObject* root = nullptr;
    std::vector<std::string> asked;
    // The handlers capture `this`, so the recorder has to stay where it was built for as long as
    // events can reach it.
    engine::Subscription fell = ItemEvents::itemFell.connect([this](engine::GameObject& item) {
        asked.emplace_back("fallen");
        item.setParent(root, true);
    });
    engine::Subscription blocked =
        ItemEvents::hatBlocked.connect([this] { asked.emplace_back("blocked"); });
    engine::Subscription lightning =
        ItemEvents::lightningOnEveryEnemy.connect([this] { asked.emplace_back("lightning"); });
};

TEST(HatBlock, AHatBlocksAtMostOnceAGameAndTheFightCarriesOutTheRest) {
    struct Case {
        const char* what;
        const char* hat;
        const char* lines;
        int lightningLevel;
        bool blocks;
        std::vector<std::string> asked;
    };
    // Tier 5 makes the block chance 100, lightning level 5 the lightning chance 100.
    const Case cases[] = {
        {"tier 0 and no bonus never block", "Cap", "Index: 1\nU2: 0\n", 0, false, {}},
        {"a plain block", "Aegis", "Index: 1\nU2: 5\n", 0, true, {"fallen", "blocked"}},
        {"a block with lightning",
         "Aegis",
         "Index: 1\nU2: 5\n",
         5,
         true,
         {"fallen", "blocked", "lightning"}},
        {"Bald blocks but throws nothing off", "Bald", "Index: 0\nU2: 5\n", 0, true, {"blocked"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopWorld shop;
        shop.hat(c.hat, c.lines);
        shop.prefs->setString("selectedHat", c.hat);
        // Slot 0 holds the lightning level. It is stored before open(), so that the manager finds
        // it when it loads.
        shop.prefs->setInt(std::string(c.hat) + "_upgrade0", c.lightningLevel);
        HatManager& hats = shop.open().hats;
        engine::World& world = shop.items->world;
        RecordingFight recorded;
        recorded.root = &world.createObject("Fight");
        ItemFight fight;
        // A player side of -1 means that a thrown hat must fly towards positive x, as checked
        // below.
        fight.playerSide = -1;
        auto& head = world.createObject("Head").addComponent<engine::SpriteRenderer>();
        hats.updateSelectedHat(&head, fight);

        // Only blow 0 may be blocked. The other 49 show that a used hat stays used, and for the
        // case without a chance that no draw ever succeeds.
        for (int blow = 0; blow < 50; ++blow)
            EXPECT_EQ(hats.blockProc(fight), c.blocks && blow == 0) << "blow " << blow;

        EXPECT_EQ(recorded.asked, c.asked);
        EXPECT_EQ(hats.dropped(), c.blocks);
        // A rigid body on the head shows that the hat was thrown off; Bald blocks without getting
        // one.
        const auto* body = head.gameObject().getComponent<engine::RigidBody2D>();
        ASSERT_EQ(body != nullptr, c.blocks && std::string(c.hat) != "Bald");
        if (body) {
            EXPECT_GT(body->velocity().x, 0) << "away from the side the player faces";
            EXPECT_EQ(head.gameObject().parent(), recorded.root);
        }

        // The old head may have fallen into the fight by now, so the new game is given a fresh
        // renderer to dress.
        hats.newGame();
        EXPECT_FALSE(hats.dropped());
        auto& nextHead = world.createObject("NextHead").addComponent<engine::SpriteRenderer>();
        hats.updateSelectedHat(&nextHead, fight);
        EXPECT_EQ(hats.blockProc(fight), c.blocks) << "a new game's hat may block again";
    }
}

}  // namespace
