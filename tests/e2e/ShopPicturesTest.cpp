// Pictures of the shop as a player sees it, for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "e2e/GameSession.h"
#include "e2e/PictureFolder.h"
#include "items/Carousel.h"
#include "items/CarouselShopItem.h"

namespace {

using e2e::Device;
using e2e::GameSession;

class ShopPictures : public e2e::PictureTest {
protected:
    // `path` is relative to the canvas and must name an existing object with a Button, as each
    // lookup is dereferenced directly.
    static engine::Button& button(GameSession& s, const std::string& path) {
        return *s.world().find("Canvas")->findChild(path)->getComponent<engine::Button>();
    }
};

}  // namespace

TEST_F(ShopPictures, TheWheelAndThePopupAtTwoSizes) {
    // Each size comes with its own balance: the first covers the purchase, the second falls short,
    // so the "popup-bought" picture shows the refusal there.
    for (const auto& [width, height, souls] :
         {std::tuple{1280, 720, "1000000000"}, std::tuple{2400, 1080, "250"}}) {
        Device phone;
        const std::string balance = souls;
        GameSession s(
            phone, 1, SIDESTRIKE_SOURCE_CONTENT,
            [&](engine::Prefs& p) {
                p.setString("souls", balance);
                p.setInt("Katana_upgrade0", 2);
                p.setInt("Katana_upgrade1", 5);
                p.setString("selectedWeapon", "Katana");
            },
            width, height);
        // The width goes into each file name, so the second round does not overwrite the first
        // one's pictures.
        const std::string size = std::to_string(width);
        ASSERT_TRUE(
            s.until([&] { return s.screen() == "MainScreen" && s.ui().currentScreen->isOpen; }));
        s.frames(30);
        shoot(s, "main-" + size);
        button(s, "MainScreen/Panel/Shop").click();
        s.frames(90);
        shoot(s, "shop-" + size);
        auto& wheel = *dynamic_cast<Carousel*>(s.ui().carousel.get());
        wheel.currentShopItem()->weaponButton();
        s.frames(60);
        shoot(s, "popup-" + size);
        button(s, "UpgradeWeaponPopup/Panel/Card/Row0/Buy").click();
        s.frames(60);
        shoot(s, "popup-bought-" + size);
        // Back from the refusal (where the balance fell short), then from the popup.
        ASSERT_TRUE(s.until([&] {
            if (s.screen() == "ShopScreen") return true;
            s.input().queueKey(engine::Key::Back);
            s.frames(40);
            return false;
        }));
        button(s, "ShopScreen/Panel/ItemType").click();
        s.frames(60);
        shoot(s, "hats-" + size);
    }
}
