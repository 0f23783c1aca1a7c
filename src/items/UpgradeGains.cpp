/*
 * Writes the shop's text for what one more level of a weapon or hat property gives. shownGain
 * supplies a weapon with the current hat bonus and passes on to upgradeGain, which reads a clamped
 * level and hands gain a small function that turns a level into its figure. Both the present and
 * the next figure come from that one function, so they cannot follow different formulas.
 */
#include "items/UpgradeGains.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "items/HatInfo.h"
#include "items/HatManager.h"
#include "items/PowerTable.h"
#include "items/UpgradeCost.h"
#include "items/WeaponInfo.h"

namespace {

// Hat properties by their place in HatInfo::upgradableValues.
enum HatProperty : int { kBlockLightning, kRecovery, kBonus };

std::string seconds(float s) {
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.2fs", static_cast<double>(s));
    return buffer.data();
}

template <class Figure>
std::string gain(const char* name, std::int32_t level, Figure figure) {
    std::string text = std::string(name) + " " + figure(level);
    // Berserk at level 2 without a hat bonus reads 4%, then 6% after the arrow; at level 5 there
    // is no next figure to add.
    if (level < kMaxUpgradeLevel) text += " \u2192 " + figure(level + 1);
    return text;
}

std::int32_t levelOf(const UpgradeLevels& levels, int property) {
    const std::int32_t* level = upgradeLevelOf(levels, property);
    // The clamp keeps level + 1 within the top level for the next figure, and a property number
    // without a level counts as 0.
    return level ? std::clamp(*level, 0, kMaxUpgradeLevel) : 0;
}

}  // namespace

std::string percentText(float points) {
    std::array<char, 32> buffer{};
    // The %g format drops trailing zeros, so 15.0 gives "15%" while 2.5 keeps its fraction.
    std::snprintf(buffer.data(), buffer.size(), "%g%%", static_cast<double>(points));
    return buffer.data();
}

std::string upgradeGain(const WeaponInfo& weapon, int property, float hatBonus) {
    static constexpr std::array<const char*, 3> kNames{"DRAIN", "BERSERK", "SLOW"};
    // Must come before the cast and the kNames lookup, which both rely on a property from 0 to 2.
    if (property < 0 || property >= 3) return "";
    const auto power = static_cast<WeaponPower>(property);
    return gain(kNames[static_cast<std::size_t>(property)],
                levelOf(weapon.upgradableValues, property),
                [&](std::int32_t l) { return percentText(weaponPowerChance(power, l, hatBonus)); });
}

std::string upgradeGain(const HatInfo& hat, int property) {
    // Read for every property, because the lightning chance includes the hat's own bonus: bonus
    // level 3 and lightning level 1 show 23%, then 43%.
    const std::int32_t bonusLevel = levelOf(hat.upgradableValues, kBonus);
    const std::int32_t level = levelOf(hat.upgradableValues, property);
    switch (property) {
        case kBlockLightning:
            return gain("LIGHTNING", level, [&](std::int32_t l) {
                return percentText(hatBlockLightningChance(l, hatBonusPoints(bonusLevel)));
            });
        case kRecovery:
            return gain("RECOVERY", level,
                        [](std::int32_t l) { return seconds(hatRecoveryTime(l)); });
        case kBonus:
            return gain("BONUS", level,
                        [](std::int32_t l) { return "+" + percentText(hatBonusPoints(l)); });
        default:
            return "";
    }
}

std::string shownGain(const WeaponInfo& weapon, int property) {
    const HatManager* hats = HatManager::instance.get();
    return upgradeGain(weapon, property, hats ? hats->bonus() : 0.0f);
}

std::string shownGain(const HatInfo& hat, int property) {
    return upgradeGain(hat, property);
}
