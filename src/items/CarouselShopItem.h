#pragma once

#include <array>

#include "items/CarouselItem.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class Image;
class Label;
}  // namespace engine

struct HatInfo;
struct WeaponInfo;

// A shop entry of the wheel: the item's name and category, and six bars. Bars 0 and 1 show the
// item's fixed values, bars 3 to 5 the levels of its three upgradable properties; bar 2 keeps
// the template's own fill. The captions belong to the template and are never changed.
class CarouselShopItem : public CarouselItem {
public:
    engine::Ref<engine::Label> title;  // the weapon's category; empty for hats
    engine::Ref<engine::Label> name;
    engine::Ref<engine::GameObject> lockObject;  // hidden: every item is owned
    std::array<engine::Ref<engine::Image>, 6> stars;
    engine::Ref<engine::Label> prop1, prop2, prop3, prop4, prop5, prop6, price;

    // Fills the labels and bars from `info` and hides the lock.
    void show(const WeaponInfo& info);
    void show(const HatInfo& info);
    // Bar `bar` filled to `amount` (0 to 1); nothing for a bar that does not exist.
    void fillBar(int bar, float amount);
    // Bars 3 to 5 from the three upgrade levels.
    template <class Levels>
    void showLevels(const Levels& levels) {
        for (int i = 0; i < 3; ++i)
            fillBar(i + 3, static_cast<float>(levels[static_cast<std::size_t>(i)]) / 5.0f);
    }

    // The entry's button: the weapon entry opens the weapon upgrade popup, the hat entry the
    // hat one.
    void weaponButton();
    void hatButton();
};
