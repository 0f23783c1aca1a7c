/*
 * Shows one item's upgrades and passes button presses on to the managers. The same class serves
 * weapons and hats: isHat decides which static instance a popup claims, and each kind has its own
 * button operation. Callers push the content in through showItem and showRow; the popup stores no
 * level or price of its own, so after a purchase its rows stay as they were until showRow is
 * called again.
 */
#include "items/UpgradeItemPopup.h"

#include "economy/WideNumbers.h"
#include "items/HatManager.h"
#include "items/UpgradeCost.h"
#include "items/WeaponManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/render/Sprite.h"
#include "platform/resources/Resources.h"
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
                              .field("itemName", &UpgradeItemPopup::itemName)
                              .field("itemPicture", &UpgradeItemPopup::itemPicture)
                              .field("gains", &UpgradeItemPopup::gains)
                              .field("buys", &UpgradeItemPopup::buys)
                              .operation("upgradeWeaponStat", &UpgradeItemPopup::upgradeWeaponStat)
                              .operation("upgradeHatStat", &UpgradeItemPopup::upgradeHatStat);

// A price fits its place beside the button.
constexpr std::size_t kPriceWidth = 7;
// The button's face when it buys, and when the balance falls short of the price.
constexpr engine::Color kBuyColor{0.184f, 0.561f, 0.306f, 1};
constexpr engine::Color kShortColor{0.227f, 0.251f, 0.298f, 1};
constexpr engine::Color kBuyCaption{1, 1, 1, 1};
constexpr engine::Color kShortCaption{0.55f, 0.58f, 0.64f, 1};
}  // namespace

void UpgradeItemPopup::onCreate() {
    UIPopup::onCreate();
    // isHat is read only here, so it must hold its value before onCreate runs; changing it later
    // would not move the popup to the other instance.
    engine::claimNewestInstance(isHat ? hatInstance : weaponInstance, this);
}

void UpgradeItemPopup::showItem(const std::string& name, const std::string& spritePath) {
    if (engine::Label* label = itemName.get()) label->setText(name);
    if (engine::Image* picture = itemPicture.get())
        picture->sprite = world().resources().load<engine::Sprite>(spritePath);
}

// Each call sets the price, bar, gain and button afresh, so a row keeps nothing from the item
// shown before it.
void UpgradeItemPopup::showRow(int row, std::int64_t cost, std::int32_t level,
                               const std::string& gain, bool affordable) {
    // The row arrays all have three entries, so this one check makes the index valid for each of
    // them.
    if (row < 0 || row >= static_cast<int>(prices.size())) return;
    const auto r = static_cast<std::size_t>(row);
    const bool maxed = cost == kMaxedUpgradeCost;
    if (engine::Label* label = prices[r].get())
        label->setText(maxed ? "MAXED" : fittedText(cost, kPriceWidth));
    // Level 3 fills the bar to 0.6. The division is done in float, since whole numbers would give
    // 0 for every level below the top.
    if (engine::Image* bar = fills[r].get())
        bar->setFillAmount(static_cast<float>(level) / static_cast<float>(kMaxUpgradeLevel));
    if (engine::Label* label = gains[r].get()) label->setText(gain);
    if (engine::Image* face = buys[r].get()) {
        // Called with true as well as false, so a button hidden for a maxed property comes back
        // when the row next shows one that can still be raised.
        face->gameObject().setActive(!maxed);
        face->color = affordable ? kBuyColor : kShortColor;
        // The caption is looked up on the same object as the face; a button without a label there
        // just keeps its face colour.
        if (auto* caption = face->gameObject().getComponent<engine::Label>())
            caption->color = affordable ? kBuyCaption : kShortCaption;
    }
}

void UpgradeItemPopup::upgradeWeaponStat(int index) {
    // The returned result is dropped, as the popup itself does nothing different after a refusal.
    if (WeaponManager* weapons = WeaponManager::instance.get())
        (void)weapons->upgradeWeaponProperty(index);
}

void UpgradeItemPopup::upgradeHatStat(int index) {
    if (HatManager* hats = HatManager::instance.get()) (void)hats->upgradeHatProperty(index);
}
