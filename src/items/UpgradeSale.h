#pragma once

#include <cstdint>

#include "items/Carousel.h"
#include "items/CarouselShopItem.h"
#include "items/ItemCatalogue.h"
#include "items/NotEnoughSoulsPopup.h"
#include "items/UpgradeCost.h"
#include "items/UpgradeItemPopup.h"

namespace engine {
class World;
}

// What the shop shows of a catalogue's upgrades, the same for weapons and hats.

// Fills every row of `popup` from the viewed item of `catalogue`, then opens it.
template <class Info>
void openUpgradePopup(const ItemCatalogue<Info>& catalogue, UpgradeItemPopup* popup) {
    if (!popup) return;
    const Info* info = catalogue.viewedInfo();
    for (int i = 0; i < 3; ++i) {
        const std::int32_t* level = info ? upgradeLevelOf(info->upgradableValues, i) : nullptr;
        popup->showRow(i, catalogue.upgradeCost(i), level ? *level : 0);
    }
    popup->open();
}

// Sells one level of `property` of the viewed item. At the top level nothing happens and
// nothing shows. Bought: the centred wheel entry's bar, the popup's row and the stored level
// show the new level. Refused: the not-enough-souls popup tells the price and nothing changes.
template <class Info>
bool sellUpgrade(ItemCatalogue<Info>& catalogue, engine::World& world, int property,
                 Carousel* wheel, UpgradeItemPopup* popup) {
    const Info* info = catalogue.viewedInfo();
    const std::int32_t* level = info ? upgradeLevelOf(info->upgradableValues, property) : nullptr;
    if (!level || *level >= kMaxUpgradeLevel) return false;
    const std::int64_t cost = catalogue.upgradeCost(property);
    if (!catalogue.buyUpgrade(world, property)) {
        if (NotEnoughSoulsPopup* refusal = NotEnoughSoulsPopup::instance.get())
            refusal->openFor(cost);
        return false;
    }
    const float filled = static_cast<float>(*level) / static_cast<float>(kMaxUpgradeLevel);
    if (CarouselShopItem* entry = wheel ? wheel->currentShopItem() : nullptr)
        entry->fillBar(property + 3, filled);
    if (popup) popup->showRow(property, catalogue.upgradeCost(property), *level);
    return true;
}
