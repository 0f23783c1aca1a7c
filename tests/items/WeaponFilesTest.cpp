/*
 * Writes small definition and sound files into a temporary folder, has a weapon manager read them,
 * and checks the tables that result. The worlds here are never started, so each loader runs on its
 * own and fills only what the test asks for. Files therefore have to be written before the loader
 * call that should see them, and the folder is declared before the world so that it outlives it.
 * The number parser behind the definition lines is also called directly, without any files.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ItemWorld.h"
#include "items/DefinitionLines.h"
#include "platform/audio/SoundClip.h"
#include "platform/resources/ContentError.h"
#include "support/TempContent.h"

namespace {

using itemstest::ItemWorld;
using testsupport::TempContent;

// Both folders are relative to the content root and end in a slash, because the tests append the
// bare file name to them.
const std::string kWeapons = "Weapons/Definitions/Weapons/";
const std::string kCategories = "Weapons/Definitions/Categories/";

TEST(WeaponFiles, LinesAreTrimmedTakenAnywhereAndTheLastOneWins) {
    TempContent content;
    // One file gathers the odd layouts: blanks around a line, carriage returns, lines of nothing
    // but blanks, a repeated key word, a key word in mid-line and a line with no key word at all.
    content.write(kWeapons + "Katana.txt",
                  "  Name: Katana  \r\n"
                  "The Category: Blades\r\n"
                  " \t \r\n"
                  "\n"
                  "Price: 2500\r\n"
                  "U1: 8\r\n"
                  "U2: 2\r\n"
                  "Index: 1\r\n"
                  "Type:Blade\r\n"
                  "U1: 11.5\r\n"
                  "notes without a key word\r\n");
    ItemWorld items(content.root());
    items.weapons.loadWeaponsFromFile();

    ASSERT_EQ(items.weapons.weaponInfos().size(), 1u);
    const WeaponInfo& katana = items.weapons.weaponInfos().at("Katana");
    EXPECT_EQ(katana.name, "Katana");
    EXPECT_EQ(katana.spritePath, "Weapons/Sprites/Katana");
    // The key word is cut out and the text on both sides stays: "The Category: Blades" without
    // "Category: " leaves "The Blades".
    EXPECT_EQ(katana.category, "The Blades");
    EXPECT_EQ(katana.price, 2500);
    // The file gives U1 twice, 8 and then 11.5, and the later line replaces the earlier. The same
    // number also becomes the range, so both fields are checked.
    EXPECT_FLOAT_EQ(katana.nonUpgradableValues[0], 11.5f);
    EXPECT_FLOAT_EQ(katana.range, 11.5f);
    EXPECT_FLOAT_EQ(katana.nonUpgradableValues[1], 2.0f);
    EXPECT_EQ(katana.index, 1);
    // Without the blank after its colon the key word is not cut out.
    EXPECT_EQ(katana.type, "Type:Blade");
    EXPECT_EQ(items.weapons.weaponInfoIndexes(),
              (std::map<std::int32_t, std::string>{{1, "Katana"}}));
    // Blank lines and the line of notes are passed over silently; only a key word with a bad value
    // counts as a problem.
    EXPECT_TRUE(items.weapons.definitionProblems().empty());
}

TEST(WeaponFiles, ALineGoesToTheKeyWordTestedFirstAndMissingTextIsNone) {
    TempContent content;
    // The second line holds two key words. Category is tested before Type, so the line becomes the
    // category "Type: Blade" and the type gets nothing.
    content.write(kWeapons + "Odd.txt", "Name: Odd\nCategory: Type: Blade\n");
    ItemWorld items(content.root());
    items.weapons.loadWeaponsFromFile();

    const WeaponInfo& odd = items.weapons.weaponInfos().at("Odd");
    EXPECT_EQ(odd.category, "Type: Blade");
    EXPECT_EQ(odd.type, std::nullopt) << "no type line, which differs from an empty type";
    // Numbers with no line of their own stay at zero, so a missing index cannot be told from a
    // written 0, unlike the type above.
    EXPECT_EQ(odd.index, 0);
    EXPECT_FLOAT_EQ(odd.range, 0.0f);
}

TEST(WeaponFiles, AnUnreadableNumberIsLeftOutAndReportedWhileReadingGoesOn) {
    TempContent content;
    content.write(kWeapons + "Dagger.txt",
                  "Name: Dagger\n"
                  "U1: 9\n"
                  "U1: nine\n"
                  "Index: 1.0\n"
                  "Type: Blade\n");
    ItemWorld items(content.root());
    items.weapons.loadWeaponsFromFile();

    const WeaponInfo& dagger = items.weapons.weaponInfos().at("Dagger");
    // The failed "nine" does not wipe out the 9 read one line earlier.
    EXPECT_FLOAT_EQ(dagger.range, 9.0f);
    // The index is read as a whole number, and "1.0" does not pass as one, so the field keeps its
    // zero.
    EXPECT_EQ(dagger.index, 0);
    EXPECT_EQ(dagger.type, "Blade");
    const auto& problems = items.weapons.definitionProblems();
    ASSERT_EQ(problems.size(), 2u);
    // Searching backwards from position 0 can only match at the start, so this tests a prefix and
    // leaves the rest of the message free. The prefix is the path without its extension, then the
    // line counted from 1.
    EXPECT_EQ(problems[0].rfind("Weapons/Definitions/Weapons/Dagger:3: \"U1:\"", 0), 0u)
        << problems[0];
    EXPECT_EQ(problems[1].rfind("Weapons/Definitions/Weapons/Dagger:4: \"Index:\"", 0), 0u)
        << problems[1];
}

TEST(DefinitionNumbers, AreReadOnlyWhenDecimalWholeAndInRange) {
    struct Case {
        const char* text;
        std::optional<float> asFloat;
        std::optional<std::int32_t> asInt32;
        std::optional<std::int64_t> asInt64;
    };
    // Empty braces mean that no number is read. 2147483648 is one more than a 32-bit integer
    // holds, and 9223372036854775808 one more than a 64-bit one, yet a float takes both; 1e39 is
    // beyond even the float.
    const Case cases[] = {
        {"12", 12.0f, 12, 12},
        {"-3", -3.0f, -3, -3},
        {"+4", 4.0f, 4, 4},
        {"1.5", 1.5f, {}, {}},
        {".5", 0.5f, {}, {}},
        {"2e1", 20.0f, {}, {}},
        {"2147483648", 2147483648.0f, {}, 2147483648},
        {"9223372036854775808", 9223372036854775808.0f, {}, {}},
        {"1e39", {}, {}, {}},
        {"1,5", {}, {}, {}},
        {"12 units", {}, {}, {}},
        {"0x10", {}, {}, {}},
        {"+-1", {}, {}, {}},
        {"", {}, {}, {}},
        {"inf", {}, {}, {}},
        {"nan", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseDefinitionNumber<float>(c.text), c.asFloat);
        EXPECT_EQ(parseDefinitionNumber<std::int32_t>(c.text), c.asInt32);
        EXPECT_EQ(parseDefinitionNumber<std::int64_t>(c.text), c.asInt64);
    }
}

TEST(WeaponFiles, AFileWithoutANameLineIsSkippedAndTheLastFileReadWins) {
    TempContent content;
    // The expectations need A read before B and D. B then takes index 0 from A, and D replaces A's
    // entry for "First", which brings the price of 7. C has no name, so its index 1 never enters
    // the map.
    content.write(kWeapons + "A.txt", "Name: First\nIndex: 0\n");
    content.write(kWeapons + "B.txt", "Name: Second\nIndex: 0\n");
    content.write(kWeapons + "C.txt", "Category: Blades\nIndex: 1\nType: Blade\n");
    content.write(kWeapons + "D.txt", "Name: First\nIndex: 2\nPrice: 7\n");
    ItemWorld items(content.root());
    items.weapons.loadWeaponsFromFile();

    EXPECT_EQ(items.weapons.weaponInfos().size(), 2u);
    EXPECT_EQ(items.weapons.weaponInfos().at("First").price, 7);
    EXPECT_EQ(items.weapons.weaponInfoIndexes().at(0), "Second");
    EXPECT_FALSE(items.weapons.weaponInfoIndexes().contains(1));
}

TEST(CategoryFiles, TheStateWalkReadsMovesAndTheIdleLine) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::pair<std::string, std::string>> moves;
        std::optional<std::string> idle;
    };
    // A Hit: line is held until a GotHit: line completes the move. With Hit: a, Hit: b, GotHit:
    // b_hit, Hit: c, the b overwrites the waiting a, the pair b and b_hit is added, and c is
    // dropped because nothing completes it.
    const Case cases[] = {
        {"well formed, with carriage returns",
         "  Name: Blades \r\nAnimations:\r\nHit: slash_1\r\nGotHit: slashed_1\r\n"
         "Hit: slash_2\r\nGotHit: slashed_2\r\nIdle: idle_blades\r\n",
         {{"slash_1", "slashed_1"}, {"slash_2", "slashed_2"}},
         "idle_blades"},
        {"a Hit: line without its GotHit: adds no move",
         "Name: Blades\nAnimations:\nHit: a\nHit: b\nGotHit: b_hit\nHit: c\nIdle: idle\n",
         {{"b", "b_hit"}},
         "idle"},
        {"a line of blanks after the idle line empties it",
         "Name: Blades\nAnimations:\nHit: a\nGotHit: a_hit\nIdle: idle\n   \n",
         {{"a", "a_hit"}},
         ""},
        {"an empty line after the idle line is no line at all",
         "Name: Blades\nAnimations:\nHit: a\nGotHit: a_hit\nIdle: idle\n\n",
         {{"a", "a_hit"}},
         "idle"},
        {"any line after the idle line replaces it",
         "Name: Blades\nAnimations:\nIdle: idle\nHit: late\nIdle: other idle\n",
         {},
         "other idle"},
        {"lines before the list and further name lines are ignored",
         "Name: Blades\nHit: x\nGotHit: x_hit\nIdle: early\nAnimations: Hit: y\n"
         "Name: Other\nHit: a\nGotHit: a_hit\n",
         {{"a", "a_hit"}},
         std::nullopt},
        {"a GotHit: line before any Hit: line adds a move without a strike",
         "Name: Blades\nAnimations:\nGotHit: g\nIdle: idle\n",
         {{"", "g"}},
         "idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder and manager, so no category from an earlier case can
        // satisfy the checks.
        TempContent content;
        content.write(kCategories + "Blades.txt", c.text);
        ItemWorld items(content.root());
        items.weapons.loadCategoriesFromFile();

        ASSERT_EQ(items.weapons.categoryInfos().size(), 1u);
        const CategoryInfo& blades = items.weapons.categoryInfos().at("Blades");
        EXPECT_EQ(blades.name, "Blades");
        std::vector<std::pair<std::string, std::string>> moves;
        for (const Move& m : blades.moves)
            moves.emplace_back(m.hitName, m.gotHitName);
        EXPECT_EQ(moves, c.moves);
        // Comparing optionals keeps an emptied idle line apart from one that was never read; the
        // cases contain both.
        EXPECT_EQ(blades.idle, c.idle);
    }
}

TEST(CategoryFiles, AFileWithoutANameLineIsSkipped) {
    TempContent content;
    // This file is complete except for its name, while the next has a name but no moves: the name
    // alone decides whether a category is kept.
    content.write(kCategories + "A.txt", "Animations:\nHit: a\nGotHit: a_hit\nIdle: idle\n");
    content.write(kCategories + "B.txt", "Name: Unarmed\nAnimations:\nIdle: idle\n");
    ItemWorld items(content.root());
    items.weapons.loadCategoriesFromFile();

    ASSERT_EQ(items.weapons.categoryInfos().size(), 1u);
    EXPECT_TRUE(items.weapons.categoryInfos().contains("Unarmed"));
}

TEST(WeaponSounds, EveryClipUnderTheFolderIsKeptByItsNameAndAReloadReplacesTheTable) {
    TempContent content;
    const char* recipe = "wave noise\nlength 0.05\n";
    // The returned path is kept so that the file can be deleted before the reload.
    const auto blade = content.write("Weapons/Sounds/blade_01.sound", recipe);
    // The clip in the subfolder is later found as "s_blade_01": the folder is no part of the key,
    // nor is the extension.
    content.write("Weapons/Sounds/Swings/s_blade_01.sound", recipe);
    content.write("Weapons/Sounds/notes.txt", "not a sound");
    ItemWorld items(content.root());
    items.weapons.loadSoundsFromFile();

    EXPECT_TRUE(items.weapons.sound("blade_01"));
    EXPECT_TRUE(items.weapons.sound("s_blade_01"));
    EXPECT_FALSE(items.weapons.sound("notes"));
    EXPECT_FALSE(items.weapons.sound("Blade_01")) << "names match exactly";

    std::filesystem::remove(blade);
    content.write("Weapons/Sounds/fist_01.sound", recipe);
    items.weapons.loadSoundsFromFile();
    EXPECT_FALSE(items.weapons.sound("blade_01"));
    EXPECT_TRUE(items.weapons.sound("fist_01"));

    // Broken content stops the game at start-up; the table read before stays whole.
    content.write("Weapons/Sounds/broken.sound", "wave noise\n");
    EXPECT_THROW(items.weapons.loadSoundsFromFile(), engine::ContentError);
    EXPECT_TRUE(items.weapons.sound("fist_01"));
    EXPECT_TRUE(items.weapons.sound("s_blade_01"));
}

}  // namespace
