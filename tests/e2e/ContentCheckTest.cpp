/*
 * Copies the game's content into a temporary folder, breaks something in the copy and compares
 * what the content check reports with the faults expected. Content owns the copy and edits it on
 * disk; its faults() starts an engine on it and returns the checker's lines. The first test shows
 * that the untouched copy and the added items give no faults, and the table of broken contents
 * rests on that, since each row compares the number of faults as well as their text. The last test
 * runs the game's executable on such a copy and checks its exit status and output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ContentCheck.h"
#include "app/GameInfo.h"
#include "platform/engine/Engine.h"
#include "support/GameProcess.h"
#include "support/TempContent.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary, so the text comes back byte for byte; a file that cannot be opened gives an
// empty string, not an error.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The game's real content, copied so that a test can break one thing in it. The additions
// below make well-formed items out of what the real content has, so that a test breaks only
// what it means to.
class Content {
public:
    // The root may exist already: a recursive copy of a folder into an existing one merges them,
    // and overwrite_existing keeps a file already there from making the copy throw.
    Content() {
        fs::copy(SIDESTRIKE_SOURCE_CONTENT, root(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    const fs::path& root() const { return content_.root(); }

    // Replaces the first `from` in `path` (a file under content/) with `to`.
    void replace(const std::string& path, const std::string& from, const std::string& to) const {
        std::string text = readText(root() / path);
        const std::size_t at = text.find(from);
        // A failed assertion leaves this function but not the test that called it, which goes on
        // with the file unchanged. Without it, a change in the real content's wording could leave
        // a test breaking nothing.
        ASSERT_NE(at, std::string::npos) << path << " has no \"" << from << '"';
        text.replace(at, from.size(), to);
        content_.write(path, text);
    }
    void remove(const std::string& path) const { ASSERT_TRUE(fs::remove(root() / path)) << path; }
    void write(const std::string& path, const std::string& text) const {
        content_.write(path, text);
    }

    // Counts the entries of the folder, one file per weapon. As indices start at 0, the count is
    // also the next free index: files numbered 0 to 9 make it 10.
    std::size_t weaponCount() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(root() / "Weapons/Definitions/Weapons"), {}));
    }

    // A weapon of the default's category and sound type, with a sprite, at the next index
    // unless `index` says otherwise.
    void addWeapon(const std::string& name, const std::string& tier = "1",
                   std::string index = "") const {
        // Counted before the new file is written, so the weapon does not count itself.
        if (index.empty()) index = std::to_string(weaponCount());
        const std::string unarmed = readText(root() / "Weapons/Definitions/Weapons/Unarmed.txt");
        // The order of these lines matters to the expected faults, which give line numbers:
        // category on 2, price on 3, tier (U2) on 5, index on 6 and sound type on 7.
        write("Weapons/Definitions/Weapons/" + name + ".txt",
              "Name: " + name + "\nCategory: Unarmed\nPrice: 100\nU1: 6\nU2: " + tier +
                  "\nIndex: " + index + "\n" + lineOf(unarmed, "Type:") + "\n");
        // Sprites go by the weapon's name, so the new one needs its own. copy_file throws when the
        // target exists, so a name can be added once per Content.
        fs::copy_file(root() / "Weapons/Sprites/Unarmed.svg",
                      root() / ("Weapons/Sprites/" + name + ".svg"));
    }

    // A strike state of the fighter's controller with a clip of its own, whose events are
    // `events` ({"Hit", 0.3} ...), and its struck state.
    void addStrike(const std::string& name,
                   const std::vector<std::pair<std::string, double>>& events) const {
        const fs::path controllerFile = root() / "Animations/Fighter/Fighter.controller.json";
        // The controller is read back from the copy on each call, so states added earlier are
        // kept. Its comments are skipped in parsing and are gone once it is written again.
        nlohmann::json controller = nlohmann::json::parse(readText(controllerFile), nullptr, true,
                                                          /*ignore_comments=*/true);
        nlohmann::json clip = {{"length", 0.6}, {"curves", nlohmann::json::array()}};
        // Made an array before the loop, so that a strike without events still has an empty list.
        clip["events"] = nlohmann::json::array();
        for (const auto& [operation, time] : events) {
            clip["events"].push_back(
                {{"time", time}, {"component", "RigCommands"}, {"operation", operation}});
        }
        write("Animations/Fighter/" + name + ".json", clip.dump());
        // A state names its clip without the .json ending that the file on disk has.
        controller["states"].push_back({{"name", name}, {"clip", "Animations/Fighter/" + name}});
        // The struck state shares the strike's clip, so one file serves both.
        controller["states"].push_back(
            {{"name", name + "_struck"}, {"clip", "Animations/Fighter/" + name}});
        write("Animations/Fighter/Fighter.controller.json", controller.dump(2));
    }

    // Two strikes, `prefix`_1 with `events` and `prefix`_2 with good ones, in a category of
    // their own named after them.
    void addStrikes(const std::string& prefix,
                    const std::vector<std::pair<std::string, double>>& events) const {
        addStrike(prefix + "_1", events);
        addStrike(prefix + "_2", {{"Hit", 0.3}, {"HitComplete", 0.5}});
        addCategory(prefix + "s", "Hit: " + prefix + "_1\nGotHit: " + prefix + "_1_struck\nHit: " +
                                      prefix + "_2\nGotHit: " + prefix + "_2_struck\n");
    }

    // A category of the given "Hit:" / "GotHit:" lines, idle as the default category's.
    void addCategory(const std::string& name, const std::string& moveLines) const {
        const std::string unarmed = readText(root() / "Weapons/Definitions/Categories/Unarmed.txt");
        write("Weapons/Definitions/Categories/" + name + ".txt",
              "Name: " + name + "\nAnimations:\n" + moveLines + lineOf(unarmed, "Idle:") + "\n");
    }

    // Each call builds a new engine on the copy as it is on disk now, so one Content can be
    // checked, changed and checked again.
    std::vector<std::string> faults() const {
        engine::EngineSettings settings;
        settings.contentRoot = root();
        settings.app = sidestrike::gameInfo();
        engine::Engine engine(settings);
        return sidestrike::checkContent(engine.world()).faults;
    }

private:
    // The first line that contains keyWord anywhere, without its line break; empty when there is
    // none.
    static std::string lineOf(const std::string& text, const std::string& keyWord) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line))
            if (line.find(keyWord) != std::string::npos) return line;
        return {};
    }

    testsupport::TempContent content_;
};

// Empty for no faults, so comparing it with "" both checks that there are none and prints those
// there are.
std::string joined(const std::vector<std::string>& faults) {
    std::string all;
    for (const std::string& fault : faults)
        all += "\n  " + fault;
    return all;
}

// The check before the additions tells a fault of the real content from one brought in by
// addWeapon or addStrikes.
TEST(ContentCheck, TheRealContentHasNoFaultsAndWellFormedAdditionsAddNone) {
    const Content content;
    EXPECT_EQ(joined(content.faults()), "");
    content.addWeapon("Zweihander");
    content.addStrikes("chop", {{"Hit", 0.3}, {"HitComplete", 0.5}});
    EXPECT_EQ(joined(content.faults()), "");
}

struct Broken {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* what;
    std::function<void(const Content&)> breakIt;
    std::vector<std::string> faults;  // each is part of one fault, and there are no others
};

class BrokenContent : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenContent, EachFaultIsOneLineThatNamesTheFileAndLine) {
    const Content content;
    // The change is made on disk before faults() starts the engine that reads it.
    GetParam().breakIt(content);
    const std::vector<std::string> faults = content.faults();
    for (const std::string& expected : GetParam().faults) {
        EXPECT_TRUE(std::ranges::any_of(
            faults, [&](const std::string& f) { return f.find(expected) != std::string::npos; }))
            << "no fault with \"" << expected << "\" among:" << joined(faults);
    }
    // The search above would let an unexpected extra fault pass; the count does not. It also gives
    // a string repeated in the list its meaning: one more fault of that kind.
    EXPECT_EQ(faults.size(), GetParam().faults.size()) << joined(faults);
    for (const std::string& fault : faults)
        EXPECT_EQ(fault.find('\n'), std::string::npos);
}

// Relative to the content root and ending in a slash, so a file name can follow directly. The same
// prefix opens the expected faults, where a definition's name comes without .txt.
const std::string kWeapons = "Weapons/Definitions/Weapons/";
const std::string kCategories = "Weapons/Definitions/Categories/";

// Expected texts stop short where the rest depends on the real content, such as the name of the
// weapon at index 0 or the highest index allowed.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenContent,
    ::testing::Values(
        Broken{"DuplicateIndex",
               [](const Content& c) { c.addWeapon("Zweihander", "1", "0"); },
               {kWeapons + "Zweihander:6: index 0 of \"Zweihander\" is also \"",
                "no weapon has index"}},
        Broken{"Gap",
               [](const Content& c) { c.addWeapon("Zweihander", "1", "1000"); },
               {kWeapons + "Zweihander:6: index 1000 of \"Zweihander\" is outside 0 to",
                "no weapon has index"}},
        Broken{"DuplicateName",
               [](const Content& c) {
                   c.addWeapon("Zweihander");
                   // The copy repeats the index as well as the name, hence three faults: with 10
                   // weapons at first, both files say 10, and among the 12 files none has 11.
                   c.write(kWeapons + "Zweihander2.txt",
                           readText(c.root() / (kWeapons + "Zweihander.txt")));
               },
               {kWeapons + "Zweihander2:1: weapon \"Zweihander\" again, first at " + kWeapons +
                    "Zweihander:1",
                "is also \"Zweihander\"'s", "no weapon has index"}},
        Broken{"CategoryWithOneMove",
               [](const Content& c) {
                   // The strikes exist in the controller, so the number of moves is all that is
                   // wrong with "Lone".
                   c.addStrikes("chop", {{"Hit", 0.3}, {"HitComplete", 0.5}});
                   c.addCategory("Lone", "Hit: chop_1\nGotHit: chop_1_struck\n");
               },
               {kCategories + "Lone: category \"Lone\" has 1 move"}},
        Broken{"HitWithoutGotHit",
               [](const Content& c) {
                   c.addStrikes("chop", {{"Hit", 0.3}, {"HitComplete", 0.5}});
                   c.addCategory("Lone",
                                 "Hit: chop_1\nGotHit: chop_1_struck\nHit: chop_3\n"
                                 "Hit: chop_2\nGotHit: chop_2_struck\n");
               },
               {kCategories + "Lone:5: \"Hit: chop_3\" has no \"GotHit:\" line after it"}},
        Broken{"UnknownCategory",
               [](const Content& c) {
                   c.addWeapon("Zweihander");
                   c.replace(kWeapons + "Zweihander.txt", "Category: Unarmed", "Category: Axes");
               },
               {kWeapons + "Zweihander:2: no category \"Axes\""}},
        Broken{"MissingDefaultWeapon",
               [](const Content& c) {
                   c.replace(kWeapons + "Unarmed.txt", "Name: Unarmed", "Name: Bare");
                   c.replace(kWeapons + "Unarmed.txt", "Category: Unarmed", "Category: Nothing");
                   // The sprite follows the new name; left behind, it would add a missing sprite
                   // to the faults. The definition keeps its file name, so the category's fault is
                   // still reported at "Unarmed:2".
                   fs::rename(c.root() / "Weapons/Sprites/Unarmed.svg",
                              c.root() / "Weapons/Sprites/Bare.svg");
               },
               {"no weapon \"Unarmed\"", kWeapons + "Unarmed:2: no category \"Nothing\""}},
        Broken{"MissingDefaultHat",
               [](const Content& c) {
                   c.replace("Hats/Definitions/Bald.txt", "Name: Bald", "Name: Bare");
                   // Renamed with the hat, so that the missing default is the one fault.
                   fs::rename(c.root() / "Hats/Sprites/Bald.svg",
                              c.root() / "Hats/Sprites/Bare.svg");
               },
               {"Hats/Definitions: no hat \"Bald\""}},
        Broken{"CategoryWithoutMoves",
               [](const Content& c) {
                   // A weapon has to use the empty category without a second fault of its own, so
                   // it starts as a well-formed one.
                   c.addWeapon("Zweihander");
                   c.replace(kWeapons + "Zweihander.txt", "Category: Unarmed", "Category: Empty");
                   c.addCategory("Empty", "");
               },
               {kCategories + "Empty: category \"Empty\" has no move, so its weapons have nothing "
                              "to strike with"}},
        Broken{"MissingScenes",
               [](const Content& c) {
                   c.remove("scenes/menu.json");
                   c.remove("scenes/fight.json");
               },
               {"scenes/menu.json: no such scene file", "scenes/fight.json: no such scene file"}},
        Broken{"StateTheControllerLacks",
               [](const Content& c) {
                   c.addStrikes("chop", {{"Hit", 0.3}, {"HitComplete", 0.5}});
                   c.addCategory("Odd",
                                 "Hit: chop_1\nGotHit: chop_1_struck\nHit: uppercut_1\n"
                                 "GotHit: chop_1_struck\n");
               },
               {kCategories + "Odd:5: the fighter's controller Animations/Fighter/Fighter"
                              ".controller.json has no state \"uppercut_1\""}},
        Broken{"MissingClip",
               [](const Content& c) {
                   c.addStrikes("chop", {{"Hit", 0.3}, {"HitComplete", 0.5}});
                   // Both chop_1 and chop_1_struck play this clip, but its absence is expected to
                   // be reported once.
                   c.remove("Animations/Fighter/chop_1.json");
               },
               {"chop_1"}},
        Broken{"StrikeWithTwoHitsAndNoHitComplete",
               [](const Content& c) {
                   // Two faults in one clip: the number of "Hit" events and the number of
                   // "HitComplete" events are judged separately.
                   c.addStrikes("chop", {{"Hit", 0.3}, {"Hit", 0.4}});
               },
               {"Animations/Fighter/chop_1.json: /events: 2 \"Hit\" events",
                "Animations/Fighter/chop_1.json: /events: 0 \"HitComplete\" events"}},
        Broken{"HitCompleteBeforeHit",
               [](const Content& c) {
                   // One event of each kind, so the counts are right and the order alone is wrong.
                   c.addStrikes("chop", {{"HitComplete", 0.2}, {"Hit", 0.4}});
               },
               {"chop_1.json: /events: \"HitComplete\" comes before \"Hit\" (the strike "
                "\"chop_1\" of " +
                kCategories + "chops:3)"}},
        Broken{"TierOf40",
               [](const Content& c) { c.addWeapon("Zweihander", "40"); },
               {kWeapons + "Zweihander:5: tier 40 of \"Zweihander\" gives kills so rich that the "
                           "souls balance overflows; the highest tier it holds is 28"}},
        Broken{"TierBelowZero",
               [](const Content& c) { c.addWeapon("Zweihander", "-1"); },
               {kWeapons + "Zweihander:5: tier -1 of \"Zweihander\" is below 0"}},
        Broken{"HatTierWhoseUpgradesNoBalanceHolds",
               [](const Content& c) {
                   c.write("Hats/Definitions/Bald.txt",
                           "Name: Bald\nPrice: 0\nU1: 0\nU2: 5000\nIndex: 0\n");
               },
               {"Hats/Definitions/Bald:4: tier 5000 of \"Bald\" makes its upgrades cost more"}},
        Broken{"UnreadableNumber",
               [](const Content& c) {
                   c.addWeapon("Zweihander");
                   c.replace(kWeapons + "Zweihander.txt", "Price: 100", "Price: lots");
               },
               {kWeapons + "Zweihander:3: \"Price:\" wants a number, not \"lots\""}},
        Broken{
            "MissingSpriteAndSound",
            [](const Content& c) {
                c.addWeapon("Zweihander");
                c.remove("Weapons/Sprites/Zweihander.svg");
                // Just the key is matched, so the old type stays on behind "Axe" and the expected
                // sound names stop after "axe". Nine faults are expected: the sprite, three sounds
                // beginning with axe and five with s_axe.
                c.replace(kWeapons + "Zweihander.txt", "Type: ", "Type: Axe");
            },
            {kWeapons + "Zweihander:1: no sprite \"Weapons/Sprites/Zweihander\"",
             kWeapons + "Zweihander:7: no sound \"Weapons/Sounds/axe", "/Sounds/axe", "/Sounds/axe",
             "/Sounds/s_axe", "/Sounds/s_axe", "/Sounds/s_axe", "/Sounds/s_axe", "/Sounds/s_axe"}}),
    [](const ::testing::TestParamInfo<Broken>& param) { return std::string(param.param.what); });

TEST(ContentCheck, TheFlagSaysGoodOnOneLineOrListsTheFaultsAndFails) {
    const Content content;
    // Gives the run a preferences file of its own inside the temporary content.
    const std::string prefs = "--prefs " + (content.root() / "prefs.sqlite").string();
    const std::string flags = "--check-content --content " + content.root().string() + " " + prefs;
    const testsupport::GameRun good = testsupport::runGame(SIDESTRIKE_EXE, flags);
    EXPECT_EQ(good.status, 0) << good.output;
    // rfind from position 0 can match at the very start and nowhere else, so this asks whether the
    // output begins with these words.
    EXPECT_EQ(good.output.rfind("content at ", 0), 0u) << good.output;
    EXPECT_EQ(std::ranges::count(good.output, '\n'), 1) << good.output;

    // A kill pays two to the power of the weapon's tier: 268,435,456 souls at tier 28, but over a
    // trillion at 40. The flags are unchanged, so the second run reads the same folder with this
    // weapon added.
    content.addWeapon("Zweihander", "40");
    const testsupport::GameRun broken = testsupport::runGame(SIDESTRIKE_EXE, flags);
    // Faults in the content end the run with status 1, which lets a script tell them from a good
    // check without reading the output.
    EXPECT_EQ(broken.status, 1) << broken.output;
    EXPECT_NE(broken.output.find("Zweihander:5: tier 40"), std::string::npos) << broken.output;
    EXPECT_NE(broken.output.find("1 fault in the content"), std::string::npos) << broken.output;
}

}  // namespace
