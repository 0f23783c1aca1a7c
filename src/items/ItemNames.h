#pragma once

#include <string_view>

// The names that the item rules and the preference store rely on, each written once.

// The preference keys of the two selections, and the ending that, after an item's name and
// before the property number, keys a stored upgrade level ("Katana_upgrade0").
inline constexpr std::string_view kSelectedWeaponKey = "selectedWeapon";
inline constexpr std::string_view kSelectedHatKey = "selectedHat";
inline constexpr std::string_view kUpgradeKeyPart = "_upgrade";

// The default selections: fighting with no weapon and wearing no hat. "Unarmed" never flies off
// a killed player, and "Bald" throws nothing off.
inline constexpr std::string_view kUnarmed = "Unarmed";
inline constexpr std::string_view kBald = "Bald";

// Long weapons are drawn in front of the fighter's arm, the others behind it.
inline constexpr std::string_view kSpearCategory = "Spear";
// The category whose every move plays the sweep effect, whatever the move is called.
inline constexpr std::string_view kUnarmedCategory = "Unarmed";

// Every text under the first is one weapon category; every clip under the second is a weapon
// sound, named as WeaponSounds.h says.
inline constexpr std::string_view kCategoryFolder = "Weapons/Definitions/Categories";
inline constexpr std::string_view kWeaponSoundFolder = "Weapons/Sounds";
