#pragma once

#include <string>
#include <string_view>

// A weapon's sound clips are named after its type in lower case: for the type "Blade" the hit
// clips "blade_01" to "blade_03" and the swing clips "s_blade_01" to "s_blade_05", all under
// "Weapons/Sounds".
inline constexpr int kHitClipCount = 3;
inline constexpr int kSwingClipCount = 5;

// `number` from 1 to kHitClipCount.
std::string hitClipName(std::string_view type, int number);
// `number` from 1 to kSwingClipCount.
std::string swingClipName(std::string_view type, int number);
