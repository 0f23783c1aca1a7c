/*
 * Draws the rows of the upgrade popup and hands presses of its buttons to the weapon or hat
 * manager. openUpgradePopup fills the rows before opening, and after a purchase sellUpgrade calls
 * showRow again for the row that changed.
 */
#include "items/UpgradeItemPopup.h"

#include <string>

#include "items/HatManager.h"
#include "items/UpgradeCost.h"
#include "items/WeaponManager.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

engine::Ref<UpgradeItemPopup> UpgradeItemPopup::weaponInstance;
engine::Ref<UpgradeItemPopup> UpgradeItemPopup::hatInstance;

namespace {
const auto registration = engine::registerComponent<UpgradeItemPopup>("UpgradeItemPopup")
                              .base<UIPopup>()
                              .field("isHat", &UpgradeItemPopup::isHat)
                              .field("prices", &UpgradeItemPopup::prices)
                              .field("fills", &UpgradeItemPopup::fills)
                              .operation("upgradeWeaponStat", &UpgradeItemPopup::upgradeWeaponStat)
                              .operation("upgradeHatStat", &UpgradeItemPopup::upgradeHatStat);
}  // namespace

void UpgradeItemPopup::onCreate() {
    UIPopup::onCreate();
    // isHat must hold its final value by now: it picks the slot, and changing it later would not
    // move the popup to the other one.
    engine::claimNewestInstance(isHat ? hatInstance : weaponInstance, this);
}

void UpgradeItemPopup::showRow(int row, std::int64_t cost, std::int32_t level) {
    if (row < 0 || row >= static_cast<int>(prices.size())) return;
    const auto r = static_cast<std::size_t>(row);
    if (engine::Label* label = prices[r].get())
        label->setText(cost == kMaxedUpgradeCost ? "MAXED" : std::to_string(cost));
    // Both sides are cast because whole-number division would give 0 below the top level; level 2
    // fills 2 / 5 = 0.4.
    if (engine::Image* bar = fills[r].get())
        bar->setFillAmount(static_cast<float>(level) / static_cast<float>(kMaxUpgradeLevel));
}

// The result can be dropped: sellUpgrade has already redrawn the row or opened the refusal popup.
void UpgradeItemPopup::upgradeWeaponStat(int index) {
    if (WeaponManager* weapons = WeaponManager::instance.get())
        (void)weapons->upgradeWeaponProperty(index);
}

void UpgradeItemPopup::upgradeHatStat(int index) {
    if (HatManager* hats = HatManager::instance.get()) (void)hats->upgradeHatProperty(index);
}
