/*
 * Reads an item's three property levels from the preference store and adds levels up, keeping both
 * results within bounds whatever the store holds.
 */
#include "items/UpgradeLevels.h"

#include <algorithm>
#include <limits>

#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "saves/StoredKeys.h"

UpgradeLevels storedUpgradeLevels(const engine::World& world, std::string_view itemName) {
    UpgradeLevels levels{};
    // Returns the zeroed levels before prefs() is asked for.
    if (!world.hasPrefs()) return levels;
    const engine::Prefs& prefs = world.prefs();
    // A damaged store may hold anything; a level only ever means 0 to 5.
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = std::clamp(prefs.getInt(storedkeys::upgradeKey(itemName, i), 0), 0, 5);
    return levels;
}

std::int32_t upgradeLevelSum(const UpgradeLevels& levels) {
    // Three 32-bit values cannot overflow a 64-bit sum, so only the final narrowing needs a clamp.
    std::int64_t sum = 0;
    for (const std::int32_t level : levels)
        sum += level;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
