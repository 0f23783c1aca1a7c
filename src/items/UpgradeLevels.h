#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {
class World;
}

// Every weapon and every hat has three upgradable properties, each at a level from 0 to 5, kept
// in the preference store under storedkeys::upgradeKey.
using UpgradeLevels = std::array<std::int32_t, 3>;

// The stored levels of `itemName`: 0 for an absent key, and all 0 in a world without a
// preference store. A stored value above 5 counts as 5, one below 0 as 0 (the store keeps it).
UpgradeLevels storedUpgradeLevels(const engine::World& world, std::string_view itemName);

// The sum of the levels, held within the 32-bit range so that odd stored values cannot overflow.
std::int32_t upgradeLevelSum(const UpgradeLevels& levels);
