#pragma once

#include <cstdint>
#include <string>

#include "items/UpgradeLevels.h"

namespace engine {
class World;
}

// The highest level of an upgradable property; a property there costs kMaxedUpgradeCost.
inline constexpr std::int32_t kMaxUpgradeLevel = 5;
inline constexpr std::int64_t kMaxedUpgradeCost = -1;

// The souls that raise a property from `level` to the next: the item's tier plus `tierOffset`,
// cut to a whole number, to the power level + 1, cut again and times 100. Weapons add 1 to the
// tier and hats 2, so a hat climbs one step dearer than a weapon of the same tier.
// kMaxedUpgradeCost at kMaxUpgradeLevel. An odd authored tier can make the power huge, so it is
// held within what times 100 still fits in 64 bits.
std::int64_t upgradeCost(std::int32_t level, float tier, int tierOffset);

// The level of `property` (0, 1 or 2) in `levels`, or none for any other property number, which
// only a wrongly bound button can ask for.
const std::int32_t* upgradeLevelOf(const UpgradeLevels& levels, int property);
std::int32_t* upgradeLevelOf(UpgradeLevels& levels, int property);

// Raises `property` of the item `name` by one level when it is below the top and the economy
// takes `cost` (saving the balance), then stores the new level under the item's key. Returns
// whether the level rose; otherwise nothing changes.
bool buyUpgrade(engine::World& world, const std::string& name, UpgradeLevels& levels, int property,
                std::int64_t cost);
