#pragma once

#include <string>

struct HatInfo;
struct WeaponInfo;

// What the next level of an item's upgradable property gives, as the shop's row says it, from
// the same table the fight's rolls read: "DRAIN 10% → 15%", or the figure alone at the top level
// ("DRAIN 30%"). A weapon's chances count the worn hat's bonus, `hatBonus` points, as the rolls
// do.
std::string upgradeGain(const WeaponInfo& weapon, int property, float hatBonus);
std::string upgradeGain(const HatInfo& hat, int property);

// The same, with the worn hat's bonus as the shop finds it now.
std::string shownGain(const WeaponInfo& weapon, int property);
std::string shownGain(const HatInfo& hat, int property);

// A chance in percentage points as the shop writes it: "15%", "2.5%".
std::string percentText(float points);
