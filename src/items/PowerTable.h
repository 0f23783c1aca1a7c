#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {
class Random;
}

// Every number of the item powers' rules. A chance is in percentage points: it fires when a whole
// number drawn from 0 to 99 is below it, so 100 or more always fires and 0 or less never does.
// The rolls of the fight and the shop's figures read these same functions.

// The weapon's three powers, by their place in WeaponInfo::upgradableValues.
enum WeaponPower : std::size_t { kSoulDrain, kBerserk, kSlowTime };

// Percentage points each level of a weapon power's property adds to its chance.
inline constexpr float kPowerPointsPerLevel[] = {5.0f, 2.0f, 1.0f};  // drain, berserk, slowed time

// The chance of `power` with its property at `level`, raised by the worn hat's bonus (see
// hatBonusPoints): 30, 15 and 10 at level 5 with a hat bonus of 5.
constexpr float weaponPowerChance(WeaponPower power, std::int32_t level, float hatBonus) {
    return hatBonus + kPowerPointsPerLevel[power] * static_cast<float>(level);
}

// The worn hat's bonus to every power's chance: one percentage point for each level of its bonus
// property.
inline constexpr float kHatBonusPointsPerLevel = 1.0f;
constexpr float hatBonusPoints(std::int32_t bonusLevel) {
    return kHatBonusPointsPerLevel * static_cast<float>(bonusLevel);
}

// The chance that the worn hat blocks a fatal blow: 20 points for each step of its tier, plus
// its bonus.
inline constexpr float kBlockPointsPerTier = 20.0f;
constexpr float hatBlockChance(float tier, float hatBonus) {
    return tier * kBlockPointsPerTier + hatBonus;
}

// The chance that a block also sends lightning through every enemy: the hat's bonus plus 20
// points for each level of its lightning property.
inline constexpr float kBlockLightningPointsPerLevel = 20.0f;
constexpr float hatBlockLightningChance(std::int32_t lightningLevel, float hatBonus) {
    return hatBonus + kBlockLightningPointsPerLevel * static_cast<float>(lightningLevel);
}

// The stagger after a miss with the worn hat's recovery property at `level` (0 to 5), seconds of
// game time: from 0.75 down by a twelfth of a second a level.
constexpr float hatRecoveryTime(std::int32_t level) {
    return 0.75f - static_cast<float>(level) / 12.0f;
}

// Slowed time: the speed of the game while it lasts, and how long it lasts in seconds of game
// time. A second slowing starts the duration anew.
inline constexpr float kSlowAmount = 0.6f;
inline constexpr double kSlowDuration = 2.0;

// One draw of `random`: whether a chance of `percent` percentage points fires.
bool chanceFires(engine::Random& random, float percent);
