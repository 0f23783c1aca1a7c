/*
 * Loads the game's real weapon, category, sound and hat files and checks what the rest of the code
 * takes for granted about them. The fixture loads everything anew for each test through the same
 * manager calls, and the tests compare the resulting records with the files, with the index tables
 * and with the sprites and sounds they name. A failure here normally means that a content file
 * needs mending, so the messages name the item concerned.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ItemWorld.h"
#include "items/WeaponSounds.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"

namespace {

// The game trusts its item files without checking them; this is where they are checked.
class ContentCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        items.weapons.loadWeaponsFromFile();
        items.weapons.loadCategoriesFromFile();
        items.weapons.loadSoundsFromFile();
        items.hats.loadHatsFromFile();
    }

    // Counts the text files under a folder by loading them as resources, independently of the
    // managers that parse them.
    std::size_t fileCount(const char* folder) {
        return items.world.resources().loadAll<engine::TextAsset>(folder).size();
    }

    // Every index from 0 to the count less one names an item whose own index it is.
    template <class Infos>
    static void expectIndexesCountUp(const std::map<std::int32_t, std::string>& indexes,
                                     const Infos& infos) {
        // Two items with the same index share one key, which leaves the table smaller than the
        // records; the size shows that. The map is walked in rising order, so a gap shows in the
        // count: indexes 0, 1, 3 fail at 3, where 2 is expected.
        EXPECT_EQ(indexes.size(), infos.size());
        std::int32_t expected = 0;
        for (const auto& [index, name] : indexes) {
            EXPECT_EQ(index, expected++);
            const auto info = infos.find(name);
            // An ASSERT in a helper leaves only the helper, and it must come before the iterator
            // is dereferenced.
            ASSERT_NE(info, infos.end()) << name;
            EXPECT_EQ(info->second.index, index) << name << " is listed under another index";
        }
    }

    // No store is passed, so the checks concern the files alone and no saved upgrade levels.
    itemstest::ItemWorld items{std::filesystem::path(SIDESTRIKE_SOURCE_CONTENT)};
};

TEST_F(ContentCatalogue, EveryLineIsReadableAndEveryFileGivesOneItemOfItsOwnName) {
    EXPECT_EQ(items.weapons.definitionProblems(), std::vector<std::string>{});
    EXPECT_EQ(items.hats.definitionProblems(), std::vector<std::string>{});
    // A file without a name line, or a name used twice, would leave fewer records than files.
    EXPECT_EQ(items.weapons.weaponInfos().size(), fileCount("Weapons/Definitions/Weapons"));
    EXPECT_EQ(items.weapons.categoryInfos().size(), fileCount("Weapons/Definitions/Categories"));
    EXPECT_EQ(items.hats.hatInfos().size(), fileCount("Hats/Definitions/"));
    // Upgrade levels are stored under the item's name, as in "Katana_upgrade0", with nothing in
    // the key to tell a weapon from a hat.
    for (const auto& [name, weapon] : items.weapons.weaponInfos()) {
        EXPECT_FALSE(items.hats.hatInfos().contains(name))
            << name << " is a weapon and a hat; their upgrade keys would be shared";
    }
    // requireUnarmed and requireBald refuse to start the game without these two records.
    EXPECT_TRUE(items.weapons.weaponInfos().contains("Unarmed"));
    EXPECT_TRUE(items.hats.hatInfos().contains("Bald"));
}

TEST_F(ContentCatalogue, IndexesRunFromZeroWithoutGapsOrRepeats) {
    {
        // Both calls fail on the same lines of the helper, so the trace tells which catalogue was
        // meant.
        SCOPED_TRACE("weapons");
        expectIndexesCountUp(items.weapons.weaponInfoIndexes(), items.weapons.weaponInfos());
    }
    {
        SCOPED_TRACE("hats");
        expectIndexesCountUp(items.hats.hatInfoIndexes(), items.hats.hatInfos());
    }
}

TEST_F(ContentCatalogue, EveryWeaponHasACategoryOfAtLeastTwoWholeMoves) {
    for (const auto& [name, weapon] : items.weapons.weaponInfos()) {
        // The category is optional, so it is asserted before the next line dereferences it.
        ASSERT_TRUE(weapon.category) << name;
        EXPECT_TRUE(items.weapons.categoryInfos().contains(*weapon.category))
            << name << ": no category " << *weapon.category;
    }
    for (const auto& [name, category] : items.weapons.categoryInfos()) {
        SCOPED_TRACE(name);
        // The move choice never picks the first move, so one move would never be struck.
        EXPECT_GE(category.moves.size(), 2u);
        // insert() reports false for a name already in the set, which is how a repeated strike
        // within one category is found.
        std::set<std::string> strikes;
        for (const Move& move : category.moves) {
            EXPECT_NE(move.hitName, "") << "a GotHit: line without its Hit: line";
            EXPECT_NE(move.gotHitName, "");
            EXPECT_TRUE(strikes.insert(move.hitName).second)
                << move.hitName << " twice: two GotHit: lines after one Hit: line?";
        }
        EXPECT_TRUE(category.idle && !category.idle->empty()) << "the idle line must come last";
    }
}

TEST_F(ContentCatalogue, EverySpriteAndEverySoundOfTheItemsExists) {
    engine::Resources& resources = items.world.resources();
    for (const auto& [name, weapon] : items.weapons.weaponInfos()) {
        EXPECT_TRUE(resources.load<engine::Sprite>(weapon.spritePath)) << weapon.spritePath;
        // The clip names below are built from the type, so an item without one has to end the test
        // here.
        ASSERT_TRUE(weapon.type) << name << " has no type";
        // Clip numbers start at 1 and include the count itself.
        for (int i = 1; i <= kHitClipCount; ++i) {
            EXPECT_TRUE(items.weapons.sound(hitClipName(*weapon.type, i)))
                << name << ": " << hitClipName(*weapon.type, i);
        }
        for (int i = 1; i <= kSwingClipCount; ++i) {
            EXPECT_TRUE(items.weapons.sound(swingClipName(*weapon.type, i)))
                << name << ": " << swingClipName(*weapon.type, i);
        }
    }
    for (const auto& [name, hat] : items.hats.hatInfos()) {
        EXPECT_TRUE(resources.load<engine::Sprite>(hat.spritePath)) << hat.spritePath;
    }
}

}  // namespace
