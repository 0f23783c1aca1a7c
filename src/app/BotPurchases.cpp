#include "app/BotPurchases.h"

#include <iterator>

#include "economy/EconomyManager.h"
#include "interface/UIManager.h"
#include "interface/UIScreen.h"
#include "items/HatManager.h"
#include "items/UpgradeCost.h"
#include "items/WeaponManager.h"
#include "match/GameManager.h"
#include "platform/core/GameObject.h"

namespace sidestrike {

namespace {

// The share of screen openings at which the bot goes shopping.
constexpr float kShopChance = 0.35f;
// The share of visits on which it first turns the wheel to another item, so that purchases go on
// once the first items are maxed.
constexpr float kBrowseChance = 0.3f;

// A random index of `indexes` (a catalogue's index-to-name map), or nothing when it is empty.
template <class Map>
const int* randomIndex(const Map& indexes, engine::Random& random) {
    if (indexes.empty()) return nullptr;
    auto it = indexes.begin();
    std::advance(it, random.range(0, static_cast<int>(indexes.size())));
    return &it->first;
}

}  // namespace

BotPurchases::BotPurchases(std::uint64_t seed) : random_(seed ^ 0x51ed270b27a1f3c5ull) {}

void BotPurchases::act() {
    const GameManager* game = GameManager::instance.get();
    const UIManager* ui = UIManager::instance.get();
    const UIScreen* screen = ui ? ui->currentScreen.get() : nullptr;
    if (!game || game->state() != GameState::UI || !screen || !screen->isOpen || screen->isPopup) {
        screenSeen_ = false;
        return;
    }
    if (screenSeen_) return;
    screenSeen_ = true;
    if (random_.range(0.0f, 1.0f) < kShopChance) tryOne();
}

void BotPurchases::tryOne() {
    EconomyManager* economy = EconomyManager::instance.get();
    if (!economy) return;
    BotPurchase p;
    p.hat = random_.range(0, 2) == 1;
    p.property = random_.range(0, 3);
    WeaponManager* weapons = WeaponManager::instance.get();
    HatManager* hats = HatManager::instance.get();
    if (p.hat ? !hats : !weapons) return;
    if (random_.range(0.0f, 1.0f) < kBrowseChance) {
        if (p.hat) {
            if (const int* index = randomIndex(hats->hatInfoIndexes(), random_))
                hats->changeViewedHat(*index);
        } else if (const int* index = randomIndex(weapons->weaponInfoIndexes(), random_)) {
            weapons->changeViewedWeapon(*index);
        }
    }
    p.cost = p.hat ? hats->upgradeCost(p.property) : weapons->upgradeCost(p.property);
    // A maxed property or one the balance does not cover would only bring up a refusal.
    if (p.cost == kMaxedUpgradeCost || p.cost < 0 || p.cost > economy->souls) return;
    const bool sold =
        p.hat ? hats->upgradeHatProperty(p.property) : weapons->upgradeWeaponProperty(p.property);
    if (!sold) return;
    ++purchases;
    paid += p.cost;
    if (bought) bought(p);
}

}  // namespace sidestrike
