#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "e2e/GameSession.h"
#include "e2e/MenuKeys.h"
#include "e2e/ShopWheel.h"
#include "events/GameEvents.h"
#include "interface/AudioManager.h"
#include "items/Carousel.h"
#include "items/CarouselShopItem.h"
#include "items/UpgradeItemPopup.h"
#include "items/WeaponManager.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {

using e2e::atRest;
using e2e::Device;
using e2e::GameSession;
using e2e::key;
using e2e::settledOn;
using e2e::wheel;
using engine::Key;

int clicks() {
    int n = 0;
    for (const AudioManager::Started& started : AudioManager::instance->recentStarts)
        n += started.clip == "scroll" ? 1 : 0;
    return n;
}
engine::Button& button(GameSession& s, const std::string& path) {
    return *s.world().find("Canvas")->findChild(path)->getComponent<engine::Button>();
}
// The shop, opened from the main screen with its keys, the wheel at rest on the viewed weapon.
bool openShop(GameSession& s) {
    if (!settledOn(s, "MainScreen")) return false;
    button(s, "MainScreen/Panel/Shop").click();
    return settledOn(s, "ShopScreen") && s.until([&] { return atRest(s); });
}
// Turns the wheel with the arrow `k` until it rests again.
void turn(GameSession& s, Key k) {
    s.input().queueKey(k);
    s.frames(45);
}

TEST(ShopWheel, AResizeKeepsTheCentredWeaponSilentlyAndSpacesTheWheelAnew) {
    Device phone;
    GameSession s(phone);
    ASSERT_TRUE(openShop(s));
    turn(s, Key::Right);
    turn(s, Key::Right);
    ASSERT_EQ(WeaponManager::instance->viewedWeapon(), "Katana");
    Carousel& w = wheel(s);
    const int centred = w.currentIndex;
    const int clicksBefore = clicks();
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{2400, 1080},
                                        std::pair{800, 600}, std::pair{1280, 720}}) {
        SCOPED_TRACE(width);
        s.engine->render().useOffscreen(width, height);
        s.input().setScreenSize({static_cast<float>(width), static_cast<float>(height)});
        s.frames(30);
        EXPECT_FLOAT_EQ(w.spacing(), 200.0f * static_cast<float>(width) / 950.0f);
        EXPECT_EQ(w.currentIndex, centred);
        EXPECT_TRUE(atRest(s));
        EXPECT_EQ(WeaponManager::instance->selectedWeapon(), "Katana");
        EXPECT_EQ(clicks(), clicksBefore) << "a resize is no turn of the wheel";
    }
}

TEST(ShopWheel, ThePopupIsForTheCentredWeaponAndHoldsTheWheelWhileOpen) {
    // Right and Return in the same frame, then in the next: the popup names and sells the
    // weapon in the middle when it opened, never the one the wheel was on its way to.
    for (const int gap : {0, 1}) {
        SCOPED_TRACE(gap);
        Device phone;
        GameSession s(phone, 1, SIDESTRIKE_SOURCE_CONTENT,
                      [](engine::Prefs& p) { p.setString("souls", "1000"); });
        ASSERT_TRUE(openShop(s));
        key(s, Key::Right);  // the focus onto the wheel: the first arrow turns it
        s.frames(45);
        turn(s, Key::Left);
        ASSERT_EQ(WeaponManager::instance->viewedWeapon(), "Unarmed");
        Carousel& w = wheel(s);
        const int centred = w.currentIndex;
        s.input().queueKey(Key::Right);
        if (gap) s.frames(gap);
        s.input().queueKey(Key::Return);
        ASSERT_TRUE(settledOn(s, "UpgradeWeaponPopup"));
        UpgradeItemPopup& popup = *UpgradeItemPopup::weaponInstance;
        EXPECT_EQ(popup.itemName->text, "Unarmed");
        EXPECT_EQ(popup.prices[0]->text, "100");
        const float standing = w.contentPosition();
        s.frames(60);
        EXPECT_EQ(w.currentIndex, centred) << "the wheel is held while the popup is open";
        EXPECT_FLOAT_EQ(w.contentPosition(), standing);
        EXPECT_EQ(WeaponManager::instance->viewedWeapon(), "Unarmed");
        button(s, "UpgradeWeaponPopup/Panel/Card/Row0/Buy").click();
        s.frames(2);
        EXPECT_EQ(s.prefs->getInt("Unarmed_upgrade0", 0), 1);
        EXPECT_EQ(s.prefs->getInt("Dagger_upgrade0", 0), 0);
        EXPECT_EQ(EconomyManager::instance->souls, 900);
        // Closed, the wheel comes back to rest on the same weapon.
        key(s, Key::Back);
        ASSERT_TRUE(settledOn(s, "ShopScreen"));
        s.frames(45);
        EXPECT_EQ(w.currentIndex, centred);
        EXPECT_TRUE(atRest(s));
    }
}

TEST(ShopWheel, ATapOnASideCardTurnsTheWheelToItAndBuysNothing) {
    Device phone;
    GameSession s(phone, 1, SIDESTRIKE_SOURCE_CONTENT,
                  [](engine::Prefs& p) { p.setString("souls", "1000"); });
    ASSERT_TRUE(openShop(s));
    Carousel& w = wheel(s);
    const int centred = w.currentIndex;
    const int clicksBefore = clicks();
    auto* side = dynamic_cast<CarouselShopItem*>(
        w.items[static_cast<std::size_t>(centred - 1)].carouselItem.get());
    ASSERT_NE(side, nullptr);
    side->gameObject().getComponent<engine::Button>()->click();
    s.frames(45);
    EXPECT_EQ(s.screen(), "ShopScreen") << "no popup for a side card";
    EXPECT_EQ(w.currentIndex, centred - 1);
    EXPECT_TRUE(atRest(s));
    EXPECT_EQ(WeaponManager::instance->viewedWeapon(), "Dagger");
    EXPECT_EQ(clicks() - clicksBefore, 1);
    EXPECT_EQ(EconomyManager::instance->souls, 1000);
    // Now in the middle, the same card opens its popup.
    side->gameObject().getComponent<engine::Button>()->click();
    ASSERT_TRUE(settledOn(s, "UpgradeWeaponPopup"));
    EXPECT_EQ(UpgradeItemPopup::weaponInstance->itemName->text, "Dagger");
}

TEST(ShopWheel, TheTypeSwitchClicksWhenItsCentreIsInAnotherSlot) {
    Device phone;
    GameSession s(phone);
    ASSERT_TRUE(openShop(s));
    Carousel& w = wheel(s);
    // Unarmed in the last of the weapons' slots, Bald in the last of the hats': a catalogue of
    // another length puts them in other slots.
    ASSERT_NE(static_cast<std::size_t>(w.count), HatManager::instance->hatInfoIndexes().size());
    int before = clicks();
    button(s, "ShopScreen/Panel/ItemType").click();
    s.frames(2);
    EXPECT_EQ(clicks() - before, 1);
    before = clicks();
    button(s, "ShopScreen/Panel/ItemType").click();
    s.frames(2);
    EXPECT_EQ(clicks() - before, 1);
    EXPECT_EQ(WeaponManager::instance->viewedWeapon(), "Unarmed");
}

}  // namespace

namespace {

TEST(ShopWheel, RowsSayWhatTheyGiveAndBuyLooksPressableOnlyWhenItIs) {
    Device phone;
    GameSession s(phone, 1, SIDESTRIKE_SOURCE_CONTENT, [](engine::Prefs& p) {
        p.setString("souls", "2000");
        p.setString("selectedWeapon", "Katana");
        p.setInt("Katana_upgrade0", 1);
        p.setInt("Katana_upgrade1", 5);
    });
    ASSERT_TRUE(openShop(s));
    wheel(s).currentShopItem()->weaponButton();
    ASSERT_TRUE(settledOn(s, "UpgradeWeaponPopup"));
    UpgradeItemPopup& popup = *UpgradeItemPopup::weaponInstance;
    const auto row = [&](int i) {
        const auto r = static_cast<std::size_t>(i);
        return std::tuple{popup.gains[r]->text, popup.prices[r]->text,
                          popup.buys[r]->gameObject().activeSelf()};
    };
    // The chances the fight rolls with the bald head's bonus of 0: 5 points a drain level, 2 a
    // berserk level, 1 a slowing level. Katana's tier 2 prices the levels at 3^(level+1) x 100.
    EXPECT_EQ(row(0), (std::tuple{std::string("DRAIN 5% \u2192 10%"), std::string("900"), true}));
    EXPECT_EQ(row(1), (std::tuple{std::string("BERSERK 10%"), std::string("MAXED"), false}))
        << "a maxed row has no button";
    EXPECT_EQ(row(2), (std::tuple{std::string("SLOW 0% \u2192 1%"), std::string("300"), true}));
    const auto lit = [&](int i) { return popup.buys[static_cast<std::size_t>(i)]->color.g > 0.5f; };
    EXPECT_TRUE(lit(0));
    EXPECT_TRUE(lit(2));
    EXPECT_EQ(popup.itemName->text, "Katana");
    ASSERT_NE(popup.itemPicture->sprite, nullptr);
    EXPECT_EQ(popup.itemPicture->sprite->path, "Weapons/Sprites/Katana");

    // One purchase leaves 1,100: the next drain level (2,700) is out of reach, slowing still in.
    int refused = 0;
    const engine::Subscription heard = GameEvents::upgradeRefused.connect([&] { ++refused; });
    button(s, "UpgradeWeaponPopup/Panel/Card/Row0/Buy").click();
    s.frames(2);
    EXPECT_EQ(row(0),
              (std::tuple{std::string("DRAIN 10% \u2192 15%"), std::string("2,700"), true}));
    EXPECT_FALSE(lit(0));
    EXPECT_TRUE(lit(2));
    // A press on the maxed row (by a key, say) is refused and heard as refused.
    popup.upgradeWeaponStat(1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(EconomyManager::instance->souls, 1100);
}

TEST(ShopWheel, EveryBalanceTheStoreCanHoldFitsTheBadges) {
    for (const auto& [stored, shown] :
         {std::pair{"0", "0"}, std::pair{"999999", "999,999"}, std::pair{"1000000000", "1B"},
          std::pair{"9223372036854775807", "9.2Qi"}}) {
        Device phone;
        const std::string balance = stored;
        GameSession s(phone, 1, SIDESTRIKE_SOURCE_CONTENT,
                      [&](engine::Prefs& p) { p.setString("souls", balance); });
        for (const char* badge :
             {"MainScreen/Panel/SoulBadge/Souls", "ShopScreen/Panel/SoulBadge/Souls",
              "UpgradeWeaponPopup/Panel/Card/Balance"}) {
            const auto* label =
                s.world().find("Canvas")->findChild(badge)->getComponent<engine::Label>();
            EXPECT_EQ(label->text, shown) << badge;
        }
    }
}

}  // namespace
