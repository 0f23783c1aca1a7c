#pragma once

#include <string_view>

// The names that the item rules rely on, each written once; the stored keys are in
// saves/StoredKeys.h.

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
