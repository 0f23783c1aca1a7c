#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/GameSession.h"
#include "interface/AudioManager.h"
#include "interface/FloatingText.h"
#include "interface/ToastManager.h"
#include "items/Carousel.h"
#include "items/CarouselShopItem.h"
#include "items/HatManager.h"
#include "items/NotEnoughSoulsPopup.h"
#include "items/UpgradeItemPopup.h"
#include "items/WeaponManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"

namespace {

using e2e::ContentCopy;
using e2e::Device;
using e2e::GameSession;
namespace fs = std::filesystem;

// The shop of one launch, reached from the main menu as a player reaches it.
class Shop {
public:
    explicit Shop(GameSession& session) : s(session) {}

    Carousel& wheel() { return *dynamic_cast<Carousel*>(s.ui().carousel.get()); }
    engine::GameObject& canvas() { return *s.world().find("Canvas"); }
    engine::Button& button(const std::string& path) {
        return *canvas().findChild(path)->getComponent<engine::Button>();
    }
    std::string text(const std::string& path) {
        return canvas().findChild(path)->getComponent<engine::Label>()->text;
    }

    // The horizontal screen position of the entry in `slot`, pixels.
    float entryX(int slot) {
        const engine::GameObject& entry = *wheel().items[static_cast<std::size_t>(slot)].button;
        const auto* rect = entry.getComponent<engine::UiRect>();
        const engine::ScreenRect at = rect->currentScreenRect();
        return at.x + rect->pivot.x * at.width;
    }
    float entryScale(int slot) {
        return wheel().items[static_cast<std::size_t>(slot)].button->localScale().x;
    }
    bool shown(int slot) {
        return wheel().items[static_cast<std::size_t>(slot)].button->activeSelf();
    }
    // The wheel's content stands where the centred slot rests.
    bool atRest() {
        Carousel& w = wheel();
        return std::abs(w.contentPosition() - w.origin() -
                        w.spacing() * static_cast<float>(w.currentIndex)) < 0.01f;
    }
    // Puts the content at slot `slot`'s rest, one slot at a time: the centre moves on only to
    // a neighbour of the slot centred before.
    bool goTo(int slot) {
        Carousel& w = wheel();
        while (w.currentIndex != slot) {
            const int next = w.currentIndex + (slot > w.currentIndex ? 1 : -1);
            w.setContentPosition(w.origin() + w.spacing() * static_cast<float>(next));
            if (!settled(s.screen()) || w.currentIndex != next) return false;
        }
        return true;
    }
    bool open() {
        if (!s.until([&] { return s.screen() == "MainScreen" && s.ui().currentScreen->isOpen; }))
            return false;
        button("MainScreen/Panel/Shop").click();
        return settled("ShopScreen");
    }
    bool settled(const std::string& screen) {
        return s.until(
            [&] { return s.screen() == screen && s.ui().currentScreen->isOpen && atRest(); }, 600);
    }

    GameSession& s;
};

// A copy of the real content with a fourth weapon, so that a drag can cross three entries.
class FourWeapons : public ContentCopy {
public:
    FourWeapons() {
        // The first three weapons of the catalogue and a fourth after them.
        for (const auto& file : fs::directory_iterator(root / "Weapons/Definitions/Weapons")) {
            const std::string stem = file.path().stem().string();
            if (stem != "Unarmed" && stem != "Dagger" && stem != "Katana") fs::remove(file.path());
        }
        std::ofstream(root / "Weapons/Definitions/Weapons/Sabre.txt")
            << "Name: Sabre\nCategory: Blades\nPrice: 900\nU1: 11\nU2: 1\nIndex: 3\nType: Blade\n";
        fs::copy_file(root / "Weapons/Sprites/Dagger.svg", root / "Weapons/Sprites/Sabre.svg");
    }
};

// A finger put down at `x`, `y`, moved `dx` pixels in steps of `step`, and lifted.
void drag(GameSession& s, float x, float y, float dx, float step, std::vector<int>* centred) {
    s.input().queueTouch({0, engine::TouchPhase::Began, {x, y}});
    s.frames(1);
    const int steps = static_cast<int>(std::abs(dx) / step);
    for (int i = 1; i <= steps; ++i) {
        s.input().queueTouch(
            {0, engine::TouchPhase::Moved, {x + dx * static_cast<float>(i) / steps, y}});
        s.frames(1);
        if (centred) centred->push_back(Shop(s).wheel().currentIndex);
    }
    s.input().queueTouch({0, engine::TouchPhase::Ended, {x + dx, y}});
    s.frames(1);
}

TEST(Shop, TheWheelIsSpacedForTheScreenAndOpensCentredOnTheViewedWeapon) {
    for (const auto& [width, height, spacing] :
         {std::tuple{950, 540, 200.0f}, std::tuple{1900, 1080, 400.0f}}) {
        SCOPED_TRACE(width);
        Device phone;
        GameSession s(phone, 1, SIDESTRIKE_SOURCE_CONTENT, {}, width, height);
        Shop shop(s);
        ASSERT_TRUE(shop.open());
        EXPECT_EQ(ToastManager::instance->shownText(), "Click on <Weapons> to open Hats list")
            << "the shop button also gives the tutorial's hint";
        Carousel& w = shop.wheel();
        EXPECT_FLOAT_EQ(w.spacing(), spacing);
        ASSERT_EQ(w.count, static_cast<int>(WeaponManager::instance->weaponInfos().size()));
        ASSERT_GE(w.count, 3);
        EXPECT_EQ(WeaponManager::instance->viewedWeapon(), "Unarmed");
        // Index 0 sits in the last slot, centred and whole; index 1 to its right, smaller by
        // its distance and pulled in as much; index 2, two slots away, is not shown.
        const int last = w.count - 1;
        const auto at = [&](int slot) { return static_cast<std::size_t>(slot); };
        EXPECT_EQ(w.currentIndex, last);
        EXPECT_EQ(w.items[at(last)].button->name, "carouselItemUnarmed");
        EXPECT_EQ(w.items[at(last - 1)].button->name, "carouselItemDagger");
        EXPECT_NEAR(shop.entryX(last), w.origin(), 0.01f);
        EXPECT_FLOAT_EQ(shop.entryScale(last), 1.0f);
        const float f = 1.0f - 200.0f / 1500.0f;
        EXPECT_NEAR(shop.entryScale(last - 1), f, 1e-5f);
        EXPECT_NEAR(shop.entryX(last - 1), w.origin() + f * spacing, 0.01f);
        EXPECT_FALSE(shop.shown(last - 2));
        const engine::GameObject* centre = w.items[at(last)].button.get();
        EXPECT_EQ(&centre->parent()->child(centre->parent()->childCount() - 1), centre)
            << "the centred entry is drawn on top";
        // With a radius of 0.25 a neighbour's factor falls below the smallest drawn scale, so
        // only the centre shows.
        w.radius = 0.25f;
        w.Moving();
        EXPECT_EQ(shop.entryScale(last - 1), 0.0f);
        EXPECT_FLOAT_EQ(shop.entryScale(last), 1.0f);
    }
}

TEST(Shop, TheCentreGoesToAnEntryOnlyWithinHalfASpacing) {
    Device phone;
    GameSession s(phone, 1, SIDESTRIKE_SOURCE_CONTENT, {}, 950, 540);
    Shop shop(s);
    ASSERT_TRUE(shop.open());
    Carousel& w = shop.wheel();
    const float o = w.origin();
    const int last = w.count - 1;
    // The last slot centred; half a spacing toward the one before leaves it there, a hair more
    // hands it over.
    const float half = (static_cast<float>(last) - 0.5f) * 200.0f;
    w.setContentPosition(o + half);
    ASSERT_NEAR(w.contentPosition() - o, half, 0.01f);
    EXPECT_EQ(w.currentIndex, last);
    EXPECT_EQ(WeaponManager::instance->viewedWeapon(), "Unarmed");
    w.setContentPosition(o + half - 0.25f);
    EXPECT_EQ(w.currentIndex, last - 1);
    EXPECT_EQ(WeaponManager::instance->viewedWeapon(), "Dagger");
    // Let go, the wheel glides the new centre to rest.
    ASSERT_TRUE(shop.settled("ShopScreen"));
    EXPECT_NEAR(shop.entryX(last - 1), o, 0.01f);
    EXPECT_TRUE(shop.shown(last - 2) && shop.shown(last - 1) && shop.shown(last));
}

TEST(Shop, ADragAcrossThreeEntriesViewsEachInTurnAndTheSwitchRecentres) {
    Device phone;
    FourWeapons content;
    GameSession s(phone, 1, content.root);
    Shop shop(s);
    ASSERT_TRUE(shop.open());
    Carousel& w = shop.wheel();
    ASSERT_EQ(w.count, 4);
    ASSERT_EQ(w.currentIndex, 3);
    std::vector<int> centred;
    const auto clicks = [] {
        int n = 0;
        for (const AudioManager::Started& started : AudioManager::instance->recentStarts)
            n += started.clip == "scroll" ? 1 : 0;
        return n;
    };
    const int clicksBefore = clicks();
    // Leftwards, three spacings, slowly: the entries to the right come in one by one.
    drag(s, 1100, 310, -3 * w.spacing(), 8, &centred);
    std::vector<int> changes;
    for (std::size_t i = 0; i < centred.size(); ++i) {
        if (i == 0 ? centred[i] != 3 : centred[i] != centred[i - 1]) changes.push_back(centred[i]);
    }
    EXPECT_EQ(changes, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(clicks() - clicksBefore, 3)
        << "one wheel click for each entry that comes to the front";
    ASSERT_TRUE(shop.settled("ShopScreen"));
    EXPECT_EQ(WeaponManager::instance->viewedWeapon(), "Sabre");
    EXPECT_EQ(WeaponManager::instance->selectedWeapon(), "Sabre");

    // Back to Dagger, then hats and weapons again: every entry is made anew and Dagger is
    // centred at rest.
    ASSERT_TRUE(shop.goTo(2));
    ASSERT_EQ(WeaponManager::instance->viewedWeapon(), "Dagger");
    const engine::GameObject* before = w.items[2].button.get();
    shop.button("ShopScreen/Panel/ItemType").click();
    EXPECT_EQ(shop.text("ShopScreen/Panel/ItemType/Caption"), "< HATS >");
    EXPECT_EQ(w.type, "hat");
    EXPECT_EQ(w.items[w.currentIndex].button->name,
              "carouselItem" + HatManager::instance->viewedHat());
    EXPECT_EQ(w.currentShopItem()->title->text, "") << "hats have no category";
    shop.button("ShopScreen/Panel/ItemType").click();
    EXPECT_EQ(shop.text("ShopScreen/Panel/ItemType/Caption"), "< WEAPONS >");
    EXPECT_FALSE(before == w.items[2].button.get() && w.items[2].button) << "made anew";
    EXPECT_EQ(w.currentIndex, 2);
    EXPECT_EQ(w.items[2].button->name, "carouselItemDagger");
    EXPECT_EQ(w.currentShopItem()->title->text, "Blades");
    ASSERT_TRUE(shop.settled("ShopScreen"));
    EXPECT_NEAR(shop.entryX(2), w.origin(), 0.01f);
    EXPECT_EQ(WeaponManager::instance->viewedWeapon(), "Dagger");
}

// The upgrade popup's row `row`: its price and its bar.
std::string price(int row) {
    return UpgradeItemPopup::weaponInstance->prices[static_cast<std::size_t>(row)]->text;
}
float fill(int row) {
    return UpgradeItemPopup::weaponInstance->fills[static_cast<std::size_t>(row)]->fillAmount;
}
float bar(Shop& shop, int bar) {
    return shop.wheel().currentShopItem()->stars[static_cast<std::size_t>(bar)]->fillAmount;
}

TEST(Shop, UpgradesShowTheirPriceBarsAndBalanceAndAreRefusedWithTheShortfall) {
    Device phone;
    GameSession s(phone, 1, SIDESTRIKE_SOURCE_CONTENT, [](engine::Prefs& p) {
        p.setString("souls", "700");
        p.setInt("Unarmed_upgrade1", 4);
        p.setInt("Katana_upgrade0", 1);
    });
    Shop shop(s);
    ASSERT_TRUE(shop.open());
    const std::string row = "UpgradeWeaponPopup/Panel/Card/Row";
    // The fist: tier 0, every level 100 souls.
    shop.wheel().currentShopItem()->weaponButton();
    ASSERT_TRUE(shop.settled("UpgradeWeaponPopup"));
    EXPECT_EQ(price(0), "100");
    EXPECT_EQ(price(1), "100");
    EXPECT_FLOAT_EQ(fill(1), 0.8f);
    EXPECT_FLOAT_EQ(bar(shop, 4), 0.8f);
    for (int i = 0; i < 3; ++i)
        shop.button(row + "0/Buy").click();
    EXPECT_EQ(EconomyManager::instance->souls, 400);
    EXPECT_FLOAT_EQ(bar(shop, 3), 0.6f) << "the centred entry behind the popup";
    EXPECT_FLOAT_EQ(fill(0), 0.6f);
    EXPECT_EQ(price(0), "100");
    EXPECT_EQ(s.prefs->getInt("Unarmed_upgrade0", -1), 3);
    EXPECT_EQ(s.prefs->getString("souls", ""), "400");
    EXPECT_EQ(shop.text("MainScreen/Panel/SoulBadge/Souls"), "400");
    EXPECT_EQ(shop.text("ShopScreen/Panel/SoulBadge/Souls"), "400");

    // Level 4 to 5: the price, then "MAXED" and a full bar, then nothing at all.
    shop.button(row + "1/Buy").click();
    EXPECT_EQ(price(1), "MAXED");
    EXPECT_FLOAT_EQ(fill(1), 1.0f);
    EXPECT_FLOAT_EQ(bar(shop, 4), 1.0f);
    shop.button(row + "1/Buy").click();
    s.frames(30);
    EXPECT_EQ(EconomyManager::instance->souls, 300);
    EXPECT_EQ(s.screen(), "UpgradeWeaponPopup") << "no message for a maxed row";
    EXPECT_EQ(s.prefs->getInt("Unarmed_upgrade1", -1), 5);

    // The popup closes to the shop; on to the katana, whose next drain level costs 900.
    shop.button("UpgradeWeaponPopup/Panel/Card/Close").click();
    ASSERT_TRUE(shop.settled("ShopScreen"));
    ASSERT_TRUE(shop.goTo(shop.wheel().count - 1 -
                          WeaponManager::instance->weaponInfos().at("Katana").index));
    ASSERT_EQ(WeaponManager::instance->viewedWeapon(), "Katana");
    shop.wheel().currentShopItem()->weaponButton();
    ASSERT_TRUE(shop.settled("UpgradeWeaponPopup"));
    EXPECT_EQ(price(0), "900");
    shop.button(row + "0/Buy").click();
    ASSERT_TRUE(shop.settled("NotEnoughSoulsPopup"));
    EXPECT_EQ(NotEnoughSoulsPopup::instance->text->text, "You need 900 Souls to upgrade");
    EXPECT_EQ(EconomyManager::instance->souls, 300);
    EXPECT_EQ(price(0), "900");
    EXPECT_FLOAT_EQ(fill(0), 0.2f);
    EXPECT_EQ(s.prefs->getInt("Katana_upgrade0", -1), 1);
    // OK leaves the upgrade popup open beneath; the back key then closes it too.
    shop.button("NotEnoughSoulsPopup/Panel/Card/Ok").click();
    ASSERT_TRUE(shop.settled("UpgradeWeaponPopup"));
    // Row 1 of the katana costs exactly what is left.
    EXPECT_EQ(price(1), "300");
    shop.button(row + "1/Buy").click();
    EXPECT_EQ(EconomyManager::instance->souls, 0);
    EXPECT_EQ(price(1), "900");
    s.input().queueKey(engine::Key::Back);
    ASSERT_TRUE(shop.settled("ShopScreen"));
    s.input().queueKey(engine::Key::Back);
    EXPECT_TRUE(
        s.until([&] { return s.screen() == "MainScreen" && s.ui().currentScreen->isOpen; }));
}

TEST(Shop, ABoughtWeaponFightsTheNextRun) {
    Device phone;
    GameSession s(phone, 1, SIDESTRIKE_SOURCE_CONTENT,
                  [](engine::Prefs& p) { p.setString("souls", "1000"); });
    Shop shop(s);
    ASSERT_TRUE(
        s.until([&] { return s.screen() == "MainScreen" && s.ui().currentScreen->isOpen; }));
    // Everything by finger on a 1280 by 720 screen: the shop button, a drag one entry to the
    // left, a tap on the centred entry, the slowed-time row's button, close, back, play.
    s.input().queueTap({640, 100});
    ASSERT_TRUE(shop.settled("ShopScreen"));
    drag(s, 1000, 310, -shop.wheel().spacing(), 12, nullptr);
    ASSERT_TRUE(shop.settled("ShopScreen"));
    ASSERT_EQ(WeaponManager::instance->viewedWeapon(), "Dagger");
    s.input().queueTap({shop.wheel().origin(), 310});
    ASSERT_TRUE(shop.settled("UpgradeWeaponPopup"));
    // Row 2's button: the card's centre plus its offsets, in pixels from the bottom-left.
    s.input().queueTap({640 + 320 - 55, 360 + 230 - 110 - 160 - 32});
    s.frames(3);
    EXPECT_EQ(EconomyManager::instance->souls, 800) << "a tier-1 weapon's first level is 200";
    EXPECT_EQ(price(2), "400");
    s.input().queueKey(engine::Key::Back);
    ASSERT_TRUE(shop.settled("ShopScreen"));
    s.input().queueKey(engine::Key::Back);
    s.bot.emplace(1);
    ASSERT_TRUE(s.startRun());
    EXPECT_EQ(s.prefs->getString("selectedWeapon", ""), "Dagger");
    ASSERT_TRUE(s.until([&] { return s.game().minionsKilled >= 1; }));
    const FloatingText* slot0 = s.ui().floatingText[0].get();
    ASSERT_FALSE(slot0->recentTexts.empty());
    EXPECT_EQ(slot0->recentTexts.back(), "+12 SOULS") << "six times 2 to the dagger's tier";
}

}  // namespace
