#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Every key of the save file, each written once. The strings are the file's format: a save made
// by an earlier version must load, so a key is never renamed, only added. A balance or a count
// that may outgrow 32 bits is kept as decimal text; the switches are 1 for on and 0 for off.
namespace storedkeys {

// The player's balance of souls, decimal text.
inline constexpr std::string_view kSouls = "souls";
// The balance of the versions before souls, an int; read once, by the migration into kSouls.
inline constexpr std::string_view kOldCoin = "coin";
// 1 once the migration from kOldCoin has run.
inline constexpr std::string_view kConverted = "converted";
// The background of the next run: 0 the urban one, anything else the forest.
inline constexpr std::string_view kCurrentLevel = "currentLevel";

// The options' switches.
inline constexpr std::string_view kSoundOn = "soundOn";
inline constexpr std::string_view kMusicOn = "musicOn";
inline constexpr std::string_view kTutorialOn = "tutorialOn";

// The statistics: the best score, kills of minions and of bosses, deaths and hits a hat took
// for the player, ints; every soul ever collected and ever spent, decimal text.
inline constexpr std::string_view kHighestScore = "highestScore";
inline constexpr std::string_view kMinionKills = "minionKills";
inline constexpr std::string_view kBossKills = "bossKills";
inline constexpr std::string_view kDeaths = "deaths";
inline constexpr std::string_view kHatBlocks = "hatBlocks";
inline constexpr std::string_view kSoulsCollected = "soulsCollected";
inline constexpr std::string_view kSoulsSpent = "soulsSpent";

// Finished runs counted towards the rating prompt, and 1 once the prompt has been shown.
inline constexpr std::string_view kRateUsCount = "rateus";
inline constexpr std::string_view kAlreadyRated = "alreadyRated";

// The day of the year the daily reward last counted, and how many days it has counted.
inline constexpr std::string_view kDailyRewardLastShown = "dailyRewardLastShown";
inline constexpr std::string_view kDailyRewardCount = "dailyRewardCount";

// The finished runs' reports still to reach the game server, oldest first: a JSON array of
// objects with "key", "score", "kills", "duration", "difficulty" and "weapon".
inline constexpr std::string_view kScoreQueue = "scoreQueue";

// The names of the weapon and the hat the player has chosen.
inline constexpr std::string_view kSelectedWeapon = "selectedWeapon";
inline constexpr std::string_view kSelectedHat = "selectedHat";

// The level (0 to 5) of an item's upgradable property (0, 1 or 2): "Katana_upgrade0". Weapons
// and hats share the pattern, which is why no weapon may be named like a hat.
inline constexpr std::string_view kUpgradePart = "_upgrade";
inline std::string upgradeKey(std::string_view itemName, std::size_t property) {
    std::string key(itemName);
    key += kUpgradePart;
    key += std::to_string(property);
    return key;
}

}  // namespace storedkeys
