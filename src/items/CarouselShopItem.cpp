/*
 * Fills one card of the shop wheel from a weapon's or a hat's info and decides what a tap on it
 * does. The wheel calls show() on a new entry before its first layout, and later hands the index
 * set there to the weapon or hat manager when the card is centred. Each layout pass of a visible
 * wheel then calls showCentred, so the price line shows on the centred card alone. A tap on a side
 * card turns the wheel to it; a tap on the centred one goes on to the manager.
 */
#include "items/CarouselShopItem.h"

#include "economy/WideNumbers.h"
#include "items/Carousel.h"
#include "items/HatInfo.h"
#include "items/HatManager.h"
#include "items/PowerTable.h"
#include "items/UpgradeGains.h"
#include "items/WeaponInfo.h"
#include "items/WeaponManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/render/Sprite.h"
#include "platform/resources/Resources.h"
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
                                      .field("picture", &CarouselShopItem::picture)
                                      .field("figure", &CarouselShopItem::figure)
                                      .operation("weaponButton", &CarouselShopItem::weaponButton)
                                      .operation("hatButton", &CarouselShopItem::hatButton);

// A weapon's reach runs up to about 16.7 world units and a tier up to 5: both fill a bar.
constexpr float kFullReach = 16.7f;
constexpr float kFullTier = 5.0f;
// A hat's guard is a chance: a full bar always blocks.
constexpr float kFullGuard = 100.0f;

// A label the card leaves unset is skipped, so a card can do without some of the texts.
void setText(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (engine::Label* l = label.get()) l->setText(text);
}

}  // namespace

// A bar number outside `stars`, or an empty entry in it, changes nothing. The amount is a share of
// the full bar and is passed on as it comes, with no clamp here.
void CarouselShopItem::fillBar(int bar, float amount) {
    if (bar < 0 || static_cast<std::size_t>(bar) >= stars.size()) return;
    if (engine::Image* image = stars[static_cast<std::size_t>(bar)].get())
        image->setFillAmount(amount);
}

void CarouselShopItem::showCentred(bool centred) {
    if (engine::Label* line = price.get()) line->gameObject().setActive(centred);
}

void CarouselShopItem::showPicture(const std::string& spritePath) {
    if (engine::Image* image = picture.get())
        image->sprite = world().resources().load<engine::Sprite>(spritePath);
}

void CarouselShopItem::show(const WeaponInfo& info) {
    setText(title, info.category.value_or(""));
    setText(name, info.name);
    showPicture(info.spritePath);
    setText(figure,
            "SOULS \u00d7" + groupedText(WeaponManager::tierSouls(info.nonUpgradableValues[1])));
    fillBar(0, info.nonUpgradableValues[0] / kFullReach);
    // The tier also gives the souls figure above. Tier 3 fills 3 / 5 = 0.6 of the bar.
    fillBar(1, info.nonUpgradableValues[1] / kFullTier);
    showLevels(info.upgradableValues);
    if (engine::GameObject* lock = lockObject.get()) lock->setActive(false);
    // Needed before the wheel is laid out: centring a new slot passes this index on, and an unset
    // one would select item 0.
    index = info.index;
}

void CarouselShopItem::show(const HatInfo& info) {
    setText(title, "");
    setText(name, info.name);
    showPicture(info.spritePath);
    // The guard the rules roll: the tier's block chance and the hat's own bonus.
    const float guard =
        hatBlockChance(info.nonUpgradableValues[1], hatBonusPoints(info.upgradableValues[2]));
    // The guard is in percent, so 25 fills a quarter of the bar, and the text below shows the same
    // number.
    fillBar(0, guard / kFullGuard);
    setText(figure, "GUARD " + percentText(guard));
    fillBar(1, info.nonUpgradableValues[1] / kFullTier);
    showLevels(info.upgradableValues);
    if (engine::GameObject* lock = lockObject.get()) lock->setActive(false);
    index = info.index;
}

// True when the tap is used up by a side card, even if a frozen wheel then refuses to turn. With
// slot 2 centred, a tap on slot 3 asks for turnTo(3) and returns true. A card outside a wheel, or
// in none of its slots, returns false, and its tap goes to the manager.
bool CarouselShopItem::turnsWheel() {
    Carousel* wheel = getComponentInParent<Carousel>();
    if (!wheel) return false;
    const int slot = wheel->slotOf(*this);
    if (slot < 0 || slot == wheel->currentIndex) return false;
    // A side card is a way to that card, never a purchase of the centred one.
    wheel->turnTo(slot);
    return true;
}

// The manager's call is not told which card was tapped, so a side card's tap has to stop here.
void CarouselShopItem::weaponButton() {
    if (turnsWheel()) return;
    if (WeaponManager* weapons = WeaponManager::instance.get()) weapons->OnWeaponButtonClicked();
}

void CarouselShopItem::hatButton() {
    if (turnsWheel()) return;
    if (HatManager* hats = HatManager::instance.get()) hats->OnHatButtonClicked();
}
