#pragma once

#include <array>
#include <string>

#include "items/CarouselItem.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class Image;
class Label;
}  // namespace engine

struct HatInfo;
struct WeaponInfo;

// A shop entry of the wheel: the item's name, category and picture, a figure under it, and the
// bars. Bars 0 and 1 show what the item's fixed values do in the rules (a weapon's reach and
// tier, a hat's guard and tier), bars 3 to 5 the levels of its three upgradable properties; bar
// 2 shows nothing and may be absent. The captions belong to the template and are never changed.
class CarouselShopItem : public CarouselItem {
public:
    engine::Ref<engine::Label> title;  // the weapon's category; empty for hats
    engine::Ref<engine::Label> name;
    engine::Ref<engine::GameObject> lockObject;  // hidden: every item is owned
    std::array<engine::Ref<engine::Image>, 6> stars;
    engine::Ref<engine::Label> prop1, prop2, prop3, prop4, prop5, prop6, price;
    engine::Ref<engine::Image> picture;  // the item's own picture
    engine::Ref<engine::Label> figure;   // under the picture: a weapon's souls, a hat's guard

    // Fills the labels and bars from `info` and hides the lock.
    void show(const WeaponInfo& info);
    void show(const HatInfo& info);
    // Bar `bar` filled to `amount` (0 to 1); nothing for a bar that does not exist.
    void fillBar(int bar, float amount);
    // The "TAP TO UPGRADE" line shows on the centred entry alone: a side entry does not sell.
    void showCentred(bool centred);
    // Bars 3 to 5 from the three upgrade levels.
    template <class Levels>
    void showLevels(const Levels& levels) {
        for (int i = 0; i < 3; ++i)
            fillBar(i + 3, static_cast<float>(levels[static_cast<std::size_t>(i)]) / 5.0f);
    }

    // The entry's button: the centred weapon entry opens the weapon upgrade popup, the hat
    // entry the hat one; a side entry turns the wheel to itself.
    void weaponButton();
    void hatButton();

private:
    void showPicture(const std::string& spritePath);
    // A side entry sends the wheel to itself; whether it did.
    bool turnsWheel();
};
