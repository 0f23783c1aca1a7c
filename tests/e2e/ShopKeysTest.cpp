#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "e2e/MenuKeys.h"
#include "e2e/ShopWheel.h"
#include "items/Carousel.h"
#include "items/CarouselShopItem.h"
#include "items/UpgradeItemPopup.h"
#include "items/WeaponManager.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {

using e2e::atRest;
using e2e::Device;
using e2e::focused;
using e2e::GameSession;
using e2e::key;
using e2e::settledOn;
using e2e::wheel;
using engine::Key;

std::string viewed() {
    return WeaponManager::instance->viewedWeapon();
}
// What the display fighter holds.
std::string held() {
    const engine::SpriteRenderer* r = WeaponManager::instance->viewedWeaponSprite.get();
    return r && r->sprite ? r->sprite->path : "";
}

// Presses `k`, then lets the wheel come to rest; the weapons viewed on the way, each once.
std::vector<std::string> turn(GameSession& s, Key k) {
    std::vector<std::string> seen{viewed()};
    s.input().queueKey(k);
    // The glide takes a share of the way each frame: well under a second brings it to rest.
    for (int i = 0; i < 45; ++i) {
        s.frames(1);
        if (viewed() != seen.back()) seen.push_back(viewed());
    }
    EXPECT_TRUE(atRest(s));
    return seen;
}

using Seen = std::vector<std::string>;

TEST(ShopKeys, TheArrowsTurnTheWheelAnEntryAtATimeAndReturnBuysFromTheCentre) {
    Device phone;
    GameSession s(phone, 1, SIDESTRIKE_SOURCE_CONTENT,
                  [](engine::Prefs& p) { p.setString("souls", "1000"); });
    ASSERT_TRUE(settledOn(s, "MainScreen"));
    key(s, Key::Down);
    key(s, Key::Down);
    key(s, Key::Down);
    ASSERT_EQ(focused(s), "Shop");
    key(s, Key::Return);
    ASSERT_TRUE(settledOn(s, "ShopScreen"));
    ASSERT_TRUE(s.until([&] { return atRest(s); }));
    EXPECT_EQ(focused(s), "ItemType");
    ASSERT_EQ(viewed(), "Unarmed");

    // Each arrow glides one entry to its side, with one new-item step on the way; the
    // focus goes to the wheel, and the display fighter takes up what is in the middle.
    EXPECT_EQ(turn(s, Key::Right), (Seen{"Unarmed", "Dagger"}));
    EXPECT_EQ(focused(s), "carouselItemDagger");
    EXPECT_EQ(held(), "Weapons/Sprites/Dagger");
    EXPECT_EQ(turn(s, Key::Right), (Seen{"Dagger", "Katana"}));
    EXPECT_EQ(held(), "Weapons/Sprites/Katana");
    // On to the last entry, and beyond it nothing further; then back to the katana.
    const auto& names = WeaponManager::instance->weaponInfoIndexes();
    const int count = static_cast<int>(names.size());
    for (int i = 3; i < count; ++i)
        EXPECT_EQ(turn(s, Key::Right), (Seen{names.at(i - 1), names.at(i)}));
    EXPECT_EQ(turn(s, Key::Right), (Seen{names.at(count - 1)}))
        << "the last entry: nothing further";
    EXPECT_EQ(wheel(s).currentIndex, 0);
    for (int i = count - 1; i > 2; --i)
        turn(s, Key::Left);
    EXPECT_EQ(turn(s, Key::Left), (Seen{"Katana", "Dagger"}));
    EXPECT_EQ(held(), "Weapons/Sprites/Dagger");
    EXPECT_EQ(focused(s), "carouselItemDagger");
    EXPECT_EQ(turn(s, Key::Left), (Seen{"Dagger", "Unarmed"}));
    EXPECT_EQ(turn(s, Key::Left), (Seen{"Unarmed"})) << "the first entry: nothing further";

    // Two keys in quick succession: the second steps on from where the first is headed.
    s.input().queueKey(Key::Right);
    s.frames(1);
    EXPECT_EQ(turn(s, Key::Right), (Seen{"Unarmed", "Dagger", "Katana"}));
    EXPECT_EQ(turn(s, Key::Left), (Seen{"Katana", "Dagger"}));

    // Up and Tab leave the wheel for the shop's buttons; Down comes back to it.
    key(s, Key::Up);
    EXPECT_EQ(focused(s), "ItemType");
    key(s, Key::Down);
    EXPECT_EQ(focused(s), "carouselItemDagger");
    key(s, Key::Tab);
    EXPECT_EQ(focused(s), "Back") << "the wheel is last in Tab's round";
    key(s, Key::Tab);
    key(s, Key::Tab);
    EXPECT_EQ(focused(s), "carouselItemDagger");

    // Return on the wheel opens the centred entry's popup, whose first row buys by Return.
    key(s, Key::Return);
    ASSERT_TRUE(settledOn(s, "UpgradeWeaponPopup"));
    EXPECT_EQ(focused(s), "Buy");
    key(s, Key::Right);
    s.frames(30);
    EXPECT_EQ(viewed(), "Dagger") << "the popup over the shop keeps the wheel still";
    key(s, Key::Return);
    EXPECT_EQ(EconomyManager::instance->souls, 800) << "a tier-1 weapon's first level is 200";
    EXPECT_EQ(s.prefs->getInt("Dagger_upgrade0", -1), 1);
    EXPECT_FLOAT_EQ(wheel(s).currentShopItem()->stars[3]->fillAmount, 0.2f);
    EXPECT_EQ(UpgradeItemPopup::weaponInstance->prices[0]->text, "400");
    key(s, Key::Back);
    ASSERT_TRUE(settledOn(s, "ShopScreen"));
    EXPECT_EQ(turn(s, Key::Left), (Seen{"Dagger", "Unarmed"})) << "the shop takes the keys again";

    // Back to the main menu and into a fight, where the arrows strike.
    key(s, Key::Back);
    ASSERT_TRUE(settledOn(s, "MainScreen"));
    key(s, Key::Return);
    ASSERT_TRUE(s.until([&] { return s.game().state() == GameState::Playing && s.player(); }));
    ASSERT_TRUE(s.until([&] { return s.nearest(-1) < 40 || s.nearest(1) < 40; }));
    key(s, Key::Right);
    EXPECT_NE(s.player()->playerState(), PlayerState::Standing);
}

}  // namespace
