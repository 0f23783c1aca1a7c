#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "items/UpgradeLevels.h"

// One weapon of the catalogue, from its definition file and the stored upgrade levels. Held by
// WeaponManager for as long as it lives. A field whose line the file lacks keeps the value below;
// "none" for a text is not the same as an empty text.
struct WeaponInfo {
    std::string name;                            // a record exists only for a file with a name line
    std::optional<std::string> category;         // the CategoryInfo whose moves and idle it uses
    std::int32_t index = 0;                      // place in the shop wheel and in the cycling order
    std::int64_t price = 0;                      // souls, as listed; no rule of the game uses it
    std::int32_t level = 0;                      // sum of upgradableValues when read; never redone
    float range = 0;                             // reach in world units, nonUpgradableValues[0]
    std::optional<std::string> type;             // the sound family, see WeaponSounds.h
    std::array<float, 2> nonUpgradableValues{};  // [0] reach in world units, [1] tier
    UpgradeLevels upgradableValues{};            // soul drain, berserk lightning, slowed time
    std::string spritePath;                      // "Weapons/Sprites/" followed by the name
};
