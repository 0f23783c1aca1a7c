#pragma once

#include <array>
#include <cstdint>

#include "interface/UIPopup.h"
#include "platform/core/Handle.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

// The upgrade popup of the shop's centred item: one row per upgradable property, with its level
// bar, the price of the next level and a button that buys it. The weapon popup and the hat popup
// are both this, told apart by isHat. It stays open after a purchase, so the player can buy on.
class UpgradeItemPopup : public UIPopup {
public:
    // The popups that serve weapons and hats; the newest of each kind, while it lives.
    static engine::Ref<UpgradeItemPopup> weaponInstance;
    static engine::Ref<UpgradeItemPopup> hatInstance;

    bool isHat = false;
    std::array<engine::Ref<engine::Label>, 3> prices;  // decimal digits, or "MAXED"
    std::array<engine::Ref<engine::Image>, 3> fills;   // level / 5

    // Row `row` shows `cost` (kMaxedUpgradeCost: "MAXED") and a bar filled to `level` / 5.
    void showRow(int row, std::int64_t cost, std::int32_t level);

    // The row buttons.
    void upgradeWeaponStat(int index);
    void upgradeHatStat(int index);

protected:
    void onCreate() override;
};
