#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "interface/UIPopup.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class Image;
class Label;
}  // namespace engine

// The upgrade popup of the shop's centred item: its name and picture, and one row per
// upgradable property, with what the next level gives, its level bar, the price of the next
// level and a button that buys it. The weapon popup and the hat popup are both this, told apart
// by isHat. It stays open after a purchase, so the player can buy on.
class UpgradeItemPopup : public UIPopup {
public:
    // The popups that serve weapons and hats; the newest of each kind, while it lives.
    static engine::Ref<UpgradeItemPopup> weaponInstance;
    static engine::Ref<UpgradeItemPopup> hatInstance;

    bool isHat = false;
    std::array<engine::Ref<engine::Label>, 3> prices;  // grouped digits, or "MAXED"
    std::array<engine::Ref<engine::Image>, 3> fills;   // level / 5
    engine::Ref<engine::Label> itemName;
    engine::Ref<engine::Image> itemPicture;
    std::array<engine::Ref<engine::Label>, 3> gains;  // what the next level gives
    std::array<engine::Ref<engine::Image>, 3> buys;   // the row buttons' faces

    // The item the popup sells: its name and the path of its picture.
    void showItem(const std::string& name, const std::string& spritePath);
    // Row `row` shows `gain`, `cost` (kMaxedUpgradeCost: "MAXED", and no button) and a bar
    // filled to `level` / 5; its button looks pressable only when `affordable`.
    void showRow(int row, std::int64_t cost, std::int32_t level, const std::string& gain,
                 bool affordable);

    // The row buttons.
    void upgradeWeaponStat(int index);
    void upgradeHatStat(int index);

protected:
    void onCreate() override;
};
