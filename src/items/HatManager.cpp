/*
 * Loads the hats, keeps the display fighter in step with the shop's choice, and turns the selected
 * hat's record into the numbers the fight uses. Creation claims the single instance first, then
 * loads the records, and only then takes the stored selection, because that name is checked
 * against them. The chance and recovery getters look the record up on each call, so a change of
 * hat counts at once. Without a record they answer as for a hat with no levels or no chance.
 */
#include "items/HatManager.h"

#include <algorithm>
#include <optional>

#include "items/Carousel.h"
#include "items/PowerTable.h"
#include "items/UpgradeSale.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

engine::Ref<HatManager> HatManager::instance;

namespace {

// The cast picks the bool overload of changeViewedHat, as the bare name would be ambiguous.
const auto registration =
    engine::registerComponent<HatManager>("HatManager")
        .field("viewedHatSprite", &HatManager::viewedHatSprite)
        .field("itemBuyCarousel", &HatManager::itemBuyCarousel)
        .operation("OnHatButtonClicked", &HatManager::OnHatButtonClicked)
        .operation("changeViewedHat",
                   static_cast<void (HatManager::*)(bool)>(&HatManager::changeViewedHat));

// The three upgradable properties of a hat, by their place in upgradableValues.
enum HatProperty : std::size_t { kBlockLightning, kRecovery, kBonus };

}  // namespace

HatManager::HatManager() = default;

void HatManager::onCreate() {
    if (engine::claimFirstInstance(instance, this)) Initialize();
}

void HatManager::Initialize() {
    // Loading adds to the maps, so without this a repeated run would keep hats that no file
    // defines any more.
    catalogue_.clear();
    loadHatsFromFile();
    catalogue_.takeStoredSelection(world());
    updateViewedHat();
}

void HatManager::loadHatsFromFile() {
    catalogue_.load(world());
}

void HatManager::changeViewedHat(int index) {
    if (catalogue_.view(index)) updateViewedHat();
}

// Goes through the index overload, so cycling and direct choice update the display the same way.
void HatManager::changeViewedHat(bool next) {
    if (const std::optional<std::int32_t> index = catalogue_.cycled(next))
        changeViewedHat(static_cast<int>(*index));
}

void HatManager::updateViewedHat() {
    engine::SpriteRenderer* renderer = viewedHatSprite.get();
    const HatInfo* info = catalogue_.viewedInfo();
    if (renderer && info) showItemSprite(world(), *renderer, info->spritePath);
}

bool HatManager::isOwned(const std::string& hatName) const {
    return catalogue_.isOwned(hatName);
}

// Unlike updateViewedHat, this clears the sprite when there is no record.
void HatManager::updateBossHat(engine::SpriteRenderer* hatRenderer) {
    if (!hatRenderer) return;
    const HatInfo* info = catalogue_.selectedInfo();
    hatRenderer->sprite =
        dropped_ || !info ? nullptr : world().resources().load<engine::Sprite>(info->spritePath);
}

float HatManager::getRecoveryTime() const {
    const HatInfo* info = catalogue_.selectedInfo();
    // A stored level of 7 counts as 5 and gives a third of a second; no record counts as level 0
    // and gives 0.75.
    const std::int32_t level =
        info ? std::clamp(info->upgradableValues[kRecovery], 0, kMaxUpgradeLevel) : 0;
    return hatRecoveryTime(level);
}

// The tier is the file's "U2:" value: tier 2 with a bonus of 5 gives 45.
float HatManager::blockChance() const {
    const HatInfo* info = catalogue_.selectedInfo();
    if (!info) return 0;
    return hatBlockChance(info->nonUpgradableValues[1], bonus());
}

float HatManager::bonus() const {
    const HatInfo* info = catalogue_.selectedInfo();
    return info ? hatBonusPoints(info->upgradableValues[kBonus]) : 0.0f;
}

// Lightning level 3 with a bonus of 5 gives 65, rolled only after a block has succeeded.
float HatManager::blockLightningChance() const {
    const HatInfo* info = catalogue_.selectedInfo();
    if (!info) return 0;
    return hatBlockLightningChance(info->upgradableValues[kBlockLightning], bonus());
}

std::int64_t HatManager::getUpgradeCost(int index) const {
    return catalogue_.upgradeCost(index);
}

bool HatManager::upgradeHatProperty(int index) {
    return sellUpgrade(catalogue_, world(), index, itemBuyCarousel.get(),
                       UpgradeItemPopup::hatInstance.get());
}

void HatManager::OnHatButtonClicked() {
    openUpgradePopup(catalogue_, UpgradeItemPopup::hatInstance.get());
}

// Uses a temporary catalogue, so the check needs no manager and leaves no records behind.
void HatManager::requireBald(engine::World& world) {
    HatCatalogue().requireDefaultItem(world, "hat");
}
