#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "items/UpgradeLevels.h"

// One hat of the catalogue, from its definition file and the stored upgrade levels. Held by
// HatManager for as long as it lives. A field whose line the file lacks keeps the value below.
struct HatInfo {
    std::string name;                            // a record exists only for a file with a name line
    std::int32_t index = 0;                      // place in the shop wheel and in the cycling order
    std::int32_t price = 0;                      // souls, as listed; no rule of the game uses it
    std::int32_t level = 0;                      // sum of upgradableValues when read; never redone
    std::array<float, 2> nonUpgradableValues{};  // [0] the "U1:" value, [1] tier
    UpgradeLevels upgradableValues{};            // block lightning, quicker recovery, bonus chance
    std::string spritePath;                      // "Hats/Sprites/" followed by the name
};
