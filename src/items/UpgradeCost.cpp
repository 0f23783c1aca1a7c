#include "items/UpgradeCost.h"

#include <cmath>
#include <limits>
#include <utility>

#include "economy/EconomyManager.h"
#include "events/GameEvents.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "saves/StoredKeys.h"

std::int64_t upgradeCost(std::int32_t level, float tier, int tierOffset) {
    if (level == kMaxUpgradeLevel) return kMaxedUpgradeCost;
    // Double throughout: a float power of 8 or more would already be off by whole souls.
    const double base = std::trunc(static_cast<double>(tier) + tierOffset);
    const double power = std::trunc(std::pow(base, static_cast<double>(level) + 1.0));
    constexpr std::int64_t kMostPower = std::numeric_limits<std::int64_t>::max() / 100;
    // Compared in double, where the bound rounds up, so anything at it or past it is held to it.
    // No finite tier gives NaN, but an unaffordable price is the safe reading of one.
    if (std::isnan(power) || power >= static_cast<double>(kMostPower)) return kMostPower * 100;
    if (power <= -static_cast<double>(kMostPower)) return -kMostPower * 100;
    return static_cast<std::int64_t>(power) * 100;
}

const std::int32_t* upgradeLevelOf(const UpgradeLevels& levels, int property) {
    if (property < 0 || static_cast<std::size_t>(property) >= levels.size()) return nullptr;
    return &levels[static_cast<std::size_t>(property)];
}

std::int32_t* upgradeLevelOf(UpgradeLevels& levels, int property) {
    return const_cast<std::int32_t*>(upgradeLevelOf(std::as_const(levels), property));
}

bool buyUpgrade(engine::World& world, const std::string& name, UpgradeLevels& levels, int property,
                std::int64_t cost) {
    std::int32_t* level = upgradeLevelOf(levels, property);
    if (!level || *level >= kMaxUpgradeLevel) return false;
    EconomyManager* economy = EconomyManager::instance.get();
    // The price and the new level are saved together or not at all, and reach the disk soon.
    engine::Prefs::Batch batch(world.hasPrefs() ? &world.prefs() : nullptr,
                               engine::Prefs::Durability::kPowerCut);
    if (!economy || !economy->trySpendSouls(cost, true)) {
        GameEvents::upgradeRefused.raise();
        return false;
    }
    ++*level;
    if (world.hasPrefs()) {
        world.prefs().setInt(storedkeys::upgradeKey(name, static_cast<std::size_t>(property)),
                             *level);
    }
    GameEvents::upgradeBought.raise();
    return true;
}
