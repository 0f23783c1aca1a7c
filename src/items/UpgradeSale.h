#pragma once

#include <cstdint>

#include "economy/EconomyManager.h"
#include "events/GameEvents.h"
#include "items/Carousel.h"
#include "items/CarouselShopItem.h"
#include "items/ItemCatalogue.h"
#include "items/NotEnoughSoulsPopup.h"
#include "items/UpgradeCost.h"
#include "items/UpgradeGains.h"
#include "items/UpgradeItemPopup.h"

namespace engine {
class World;
}

// What the shop shows of a catalogue's upgrades, the same for weapons and hats.

// Fills `popup` from the viewed item of `catalogue`: its name, its picture and every row, each
// button pressable-looking only where the balance covers the price.
template <class Info>
void showUpgrades(const ItemCatalogue<Info>& catalogue, UpgradeItemPopup& popup) {
    const Info* info = catalogue.viewedInfo();
    if (info) popup.showItem(info->name, info->spritePath);
    const EconomyManager* economy = EconomyManager::instance.get();
    for (int i = 0; i < 3; ++i) {
        const std::int32_t* level = info ? upgradeLevelOf(info->upgradableValues, i) : nullptr;
        const std::int64_t cost = catalogue.upgradeCost(i);
        popup.showRow(i, cost, level ? *level : 0, info ? shownGain(*info, i) : "",
                      economy && cost >= 0 && economy->souls >= cost);
    }
}

// Fills every row of `popup` from the viewed item of `catalogue`, then opens it.
template <class Info>
void openUpgradePopup(const ItemCatalogue<Info>& catalogue, UpgradeItemPopup* popup) {
    if (!popup) return;
    showUpgrades(catalogue, *popup);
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
    if (!level || *level >= kMaxUpgradeLevel) {
        // A maxed row has no button; a key or a stale tap on it still hears that it is refused.
        GameEvents::upgradeRefused.raise();
        return false;
    }
    const std::int64_t cost = catalogue.upgradeCost(property);
    if (!catalogue.buyUpgrade(world, property)) {
        if (NotEnoughSoulsPopup* refusal = NotEnoughSoulsPopup::instance.get())
            refusal->openFor(cost);
        return false;
    }
    // The whole entry: a hat's bonus raises its guard as well as its own bar.
    if (CarouselShopItem* entry = wheel ? wheel->currentShopItem() : nullptr) entry->show(*info);
    // The balance has changed for every row, not only the one bought.
    if (popup) showUpgrades(catalogue, *popup);
    return true;
}
