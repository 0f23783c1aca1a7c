/*
 * Puts one weapon's or hat's data on a shop entry and forwards its button clicks to the matching
 * manager. The wheel calls show once for each entry it creates; that fills labels and bars through
 * setText and fillBar and stores the catalogue index the wheel later reports when the entry is
 * centred.
 */
#include "items/CarouselShopItem.h"

#include "items/HatInfo.h"
#include "items/HatManager.h"
#include "items/WeaponInfo.h"
#include "items/WeaponManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {

const auto itemRegistration =
    engine::registerComponent<CarouselItem>("CarouselItem").field("index", &CarouselItem::index);

const auto shopItemRegistration = engine::registerComponent<CarouselShopItem>("CarouselShopItem")
                                      .base<CarouselItem>()
                                      .field("title", &CarouselShopItem::title)
                                      .field("name", &CarouselShopItem::name)
                                      .field("lockObject", &CarouselShopItem::lockObject)
                                      .field("stars", &CarouselShopItem::stars)
                                      .field("prop1", &CarouselShopItem::prop1)
                                      .field("prop2", &CarouselShopItem::prop2)
                                      .field("prop3", &CarouselShopItem::prop3)
                                      .field("prop4", &CarouselShopItem::prop4)
                                      .field("prop5", &CarouselShopItem::prop5)
                                      .field("prop6", &CarouselShopItem::prop6)
                                      .field("price", &CarouselShopItem::price)
                                      .operation("weaponButton", &CarouselShopItem::weaponButton)
                                      .operation("hatButton", &CarouselShopItem::hatButton);

// A weapon's reach runs up to about 16.7 world units and a tier up to 5: both fill a bar.
constexpr float kFullReach = 16.7f;
// Also the full mark for the second bar of a hat, so tiers compare across both kinds.
constexpr float kFullTier = 5.0f;
// A hat's first fixed value is marked out of 5.
constexpr float kFullHatValue = 5.0f;

// An unset label is passed over, so a template may do without it.
void setText(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (engine::Label* l = label.get()) l->setText(text);
}

}  // namespace

void CarouselShopItem::fillBar(int bar, float amount) {
    // The sign is tested before the cast, as a negative number would turn into a huge unsigned
    // one.
    if (bar < 0 || static_cast<std::size_t>(bar) >= stars.size()) return;
    if (engine::Image* image = stars[static_cast<std::size_t>(bar)].get())
        image->setFillAmount(amount);
}

void CarouselShopItem::show(const WeaponInfo& info) {
    setText(title, info.category.value_or(""));
    setText(name, info.name);
    // The raw value is divided by its full mark to give the fill: a reach of 8.35 makes half a
    // bar.
    fillBar(0, info.nonUpgradableValues[0] / kFullReach);
    fillBar(1, info.nonUpgradableValues[1] / kFullTier);
    // Levels count out of 5, so level 3 fills its bar to 0.6.
    showLevels(info.upgradableValues);
    if (engine::GameObject* lock = lockObject.get()) lock->setActive(false);
    // Without this the entry would keep index 0 and report the wrong item when centred.
    index = info.index;
}

void CarouselShopItem::show(const HatInfo& info) {
    // Cleared explicitly, or the template's own text would stay on a hat's entry.
    setText(title, "");
    setText(name, info.name);
    fillBar(0, info.nonUpgradableValues[0] / kFullHatValue);
    fillBar(1, info.nonUpgradableValues[1] / kFullTier);
    showLevels(info.upgradableValues);
    if (engine::GameObject* lock = lockObject.get()) lock->setActive(false);
    index = info.index;
}

// The click passes no index, so what it acts on is up to the manager; without a manager it does
// nothing.
void CarouselShopItem::weaponButton() {
    if (WeaponManager* weapons = WeaponManager::instance.get()) weapons->OnWeaponButtonClicked();
}

void CarouselShopItem::hatButton() {
    if (HatManager* hats = HatManager::instance.get()) hats->OnHatButtonClicked();
}
