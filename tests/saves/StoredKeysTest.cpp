/*
 * Pins the strings under which saves store their values, both the fixed keys and those built for
 * upgrades, by comparing them with literals.
 */
#include "saves/StoredKeys.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Written out by hand, so that renaming a constant cannot quietly change the file: saves made by
// earlier versions hold exactly these keys.
TEST(StoredKeys, EveryKeyIsTheOneEarlierSavesHold) {
    using namespace storedkeys;
    // The right column follows the file and not the constant's name: kOldCoin is "coin" and
    // kRateUsCount is "rateus". A key is checked only if it has a row here.
    const struct {
        std::string_view key;
        std::string_view inTheFile;
    } keys[] = {
        {kSouls, "souls"},
        {kOldCoin, "coin"},
        {kConverted, "converted"},
        {kCurrentLevel, "currentLevel"},
        {kSoundOn, "soundOn"},
        {kMusicOn, "musicOn"},
        {kTutorialOn, "tutorialOn"},
        {kHighestScore, "highestScore"},
        {kMinionKills, "minionKills"},
        {kBossKills, "bossKills"},
        {kDeaths, "deaths"},
        {kHatBlocks, "hatBlocks"},
        {kSoulsCollected, "soulsCollected"},
        {kSoulsSpent, "soulsSpent"},
        {kRateUsCount, "rateus"},
        {kAlreadyRated, "alreadyRated"},
        {kDailyRewardLastShown, "dailyRewardLastShown"},
        {kDailyRewardCount, "dailyRewardCount"},
        {kSelectedWeapon, "selectedWeapon"},
        {kSelectedHat, "selectedHat"},
    };
    for (const auto& k : keys)
        EXPECT_EQ(k.key, k.inTheFile);
}

// The number follows "_upgrade" directly, so "Crown" and 2 give "Crown_upgrade2". The item's name
// is part of the key: under a new name, a level saved earlier would not be found.
TEST(StoredKeys, AnUpgradeLevelIsKeyedByTheItemsNameAndTheProperty) {
    EXPECT_EQ(storedkeys::upgradeKey("Katana", 0), "Katana_upgrade0");
    EXPECT_EQ(storedkeys::upgradeKey("Crown", 2), "Crown_upgrade2");
}

}  // namespace
