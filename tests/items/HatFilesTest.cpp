/*
 * Checks how hat files and stored upgrade levels become item records. The first test writes
 * awkward definition files and looks at the fields, the reported problems and the index table. The
 * second fills an in-memory store before loading weapons and hats, then checks that levels are
 * held to their range while the store stays untouched, and that loading also works with no store
 * at all.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "ItemWorld.h"
#include "platform/prefs/Prefs.h"
#include "support/TempContent.h"

namespace {

using itemstest::ItemWorld;
using testsupport::TempContent;

TEST(HatFiles, LinesGiveTheRecordAndTheLaterOfRankAndIndexWins) {
    TempContent content;
    // The tab, the trailing space and the CRLF endings must not end up in the name. The Category
    // line means nothing to a hat, yet it is not reported as a problem.
    content.write("Hats/Definitions/Cap.txt",
                  "\tName: Cap \r\nPrice: 400\r\nU1: 1.5\r\nU2: 1\r\nRank: 2\r\nIndex: 1\r\n"
                  "Category: Blades\r\n");
    // Rank and Index set the same field and the last line counts: Crown ends with 2, while Cap,
    // with the lines the other way round, ends with 1.
    content.write("Hats/Definitions/Crown.txt", "Name: Crown\nIndex: 0\nRank: 2\n");
    // Without a name there is no record, so its index 3 does not compete with Helm's.
    content.write("Hats/Definitions/Nameless.txt", "Price: 1\nIndex: 3\n");
    // The price is above 2147483647, the largest 32-bit value, so the line is reported and the
    // price stays 0. The file also shows that subfolders are read.
    content.write("Hats/Definitions/Old/Helm.txt", "Name: Helm\nPrice: 3000000000\nIndex: 3\n");
    ItemWorld items(content.root());
    items.hats.loadHatsFromFile();

    ASSERT_EQ(items.hats.hatInfos().size(), 3u);
    const HatInfo& cap = items.hats.hatInfos().at("Cap");
    EXPECT_EQ(cap.spritePath, "Hats/Sprites/Cap");
    EXPECT_EQ(cap.price, 400);
    // U1 fills slot 0 and U2 fills slot 1.
    EXPECT_FLOAT_EQ(cap.nonUpgradableValues[0], 1.5f);
    EXPECT_FLOAT_EQ(cap.nonUpgradableValues[1], 1.0f);
    EXPECT_EQ(cap.index, 1);
    EXPECT_EQ(items.hats.hatInfos().at("Crown").index, 2);
    // A hat's price is a 32-bit number.
    EXPECT_EQ(items.hats.hatInfos().at("Helm").price, 0);
    ASSERT_EQ(items.hats.definitionProblems().size(), 1u);
    // rfind with position 0 tests for a prefix: the message must begin with the file's path and
    // the number of the bad line, here the second.
    EXPECT_EQ(items.hats.definitionProblems()[0].rfind("Hats/Definitions/Old/Helm:2:", 0), 0u);
    EXPECT_EQ(items.hats.hatInfoIndexes(),
              (std::map<std::int32_t, std::string>{{1, "Cap"}, {2, "Crown"}, {3, "Helm"}}));
}

TEST(UpgradeLevels, StoredLevelsAreMergedInHeldToZeroToFiveAndAbsentOnesReadAsZero) {
    TempContent content;
    content.write("Weapons/Definitions/Weapons/Katana.txt", "Name: Katana\n");
    content.write("Weapons/Definitions/Weapons/Dagger.txt", "Name: Dagger\n");
    content.write("Weapons/Definitions/Weapons/Odd.txt", "Name: Odd\n");
    content.write("Hats/Definitions/Cap.txt", "Name: Cap\n");
    content.write("Hats/Definitions/Crown.txt", "Name: Crown\n");
    const auto prefs = engine::Prefs::inMemory();
    prefs->setInt("Katana_upgrade0", 2);
    prefs->setInt("Katana_upgrade2", 5);
    prefs->setInt("Cap_upgrade1", 3);
    prefs->setString("Crown_upgrade0", "4");  // a text is not a level
    // The largest and the negative value check that each level is held to 0..5 before the sum is
    // taken: 5 + 5 + 0 gives level 10.
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    prefs->setInt("Odd_upgrade0", most);
    prefs->setInt("Odd_upgrade1", 6);
    prefs->setInt("Odd_upgrade2", -3);
    ItemWorld items(content.root(), prefs.get());
    items.weapons.loadWeaponsFromFile();
    items.hats.loadHatsFromFile();

    const WeaponInfo& katana = items.weapons.weaponInfos().at("Katana");
    // The missing slot 1 reads as 0, and the item's level is the sum of its slots: 2 + 0 + 5 = 7.
    EXPECT_EQ(katana.upgradableValues, (UpgradeLevels{2, 0, 5}));
    EXPECT_EQ(katana.level, 7);
    const WeaponInfo& dagger = items.weapons.weaponInfos().at("Dagger");
    EXPECT_EQ(dagger.upgradableValues, (UpgradeLevels{0, 0, 0}));
    EXPECT_EQ(dagger.level, 0);
    EXPECT_EQ(items.weapons.weaponInfos().at("Odd").upgradableValues, (UpgradeLevels{5, 5, 0}));
    EXPECT_EQ(items.weapons.weaponInfos().at("Odd").level, 10);
    EXPECT_EQ(items.hats.hatInfos().at("Cap").upgradableValues, (UpgradeLevels{0, 3, 0}));
    EXPECT_EQ(items.hats.hatInfos().at("Cap").level, 3);
    EXPECT_EQ(items.hats.hatInfos().at("Crown").upgradableValues, (UpgradeLevels{0, 0, 0}));
    // The seven entries are those set above: two for Katana, one each for Cap and Crown, three for
    // Odd.
    EXPECT_EQ(prefs->entries().size(), 7u) << "reading writes nothing";
    EXPECT_EQ(prefs->getInt("Odd_upgrade0", 0), most) << "nor mends the stored values";

    ItemWorld withoutStore(content.root());
    withoutStore.weapons.loadWeaponsFromFile();
    withoutStore.hats.loadHatsFromFile();
    EXPECT_EQ(withoutStore.weapons.weaponInfos().at("Katana").upgradableValues,
              (UpgradeLevels{0, 0, 0}));
    EXPECT_EQ(withoutStore.hats.hatInfos().at("Cap").level, 0);
}

}  // namespace
