#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ItemWorld.h"
#include "platform/resources/ContentError.h"
#include "support/TempContent.h"

namespace {

using itemstest::ItemWorld;
using testsupport::TempContent;

struct Catalogue {
    const char* title;
    std::map<std::string, std::string> files;  // content path to text
    const char* missing;                       // a part of the message, or null when it starts
};

void PrintTo(const Catalogue& c, std::ostream* os) {
    *os << c.title;
}

class DefaultItems : public ::testing::TestWithParam<Catalogue> {};

// The game falls back on "Unarmed" and "Bald" wherever a selection names nothing; without them
// the first run cannot end, so start-up refuses the content.
TEST_P(DefaultItems, StartUpRefusesACatalogueWithoutThem) {
    TempContent content;
    for (const auto& [path, text] : GetParam().files)
        content.write(path, text);
    ItemWorld items(content.root());
    const auto check = [&] {
        WeaponManager::requireUnarmed(items.world);
        HatManager::requireBald(items.world);
    };
    if (!GetParam().missing) {
        EXPECT_NO_THROW(check());
        return;
    }
    try {
        check();
        FAIL() << "accepted";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().missing), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(content.root().string()), std::string::npos)
            << e.what();
    }
}

const char* kUnarmed = "Weapons/Definitions/Weapons/Unarmed.txt";
const char* kKatana = "Weapons/Definitions/Weapons/Katana.txt";
const char* kBald = "Hats/Definitions/Bald.txt";

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultItems,
    ::testing::Values(
        Catalogue{
            "both", {{kUnarmed, "Index: 0\r\nName: Unarmed\r\n"}, {kBald, "Name: Bald"}}, nullptr},
        Catalogue{"no weapon files at all",
                  {{kBald, "Name: Bald"}},
                  "Weapons/Definitions/Weapons: no weapon \"Unarmed\""},
        Catalogue{"other weapons only",
                  {{kKatana, "Name: Katana"}, {kBald, "Name: Bald"}},
                  "no weapon \"Unarmed\""},
        // The name line counts, not the file's name, and the last name line wins.
        Catalogue{"a file called Unarmed naming another",
                  {{kUnarmed, "Name: Unarmed\nName: Fists\n"}, {kBald, "Name: Bald"}},
                  "no weapon \"Unarmed\""},
        Catalogue{"no hats", {{kUnarmed, "Name: Unarmed"}}, "Hats/Definitions: no hat \"Bald\""},
        Catalogue{"a hat without its name line",
                  {{kUnarmed, "Name: Unarmed"}, {kBald, "Price: 0\n"}},
                  "no hat \"Bald\" (a file with the line \"Name: Bald\")"}));

}  // namespace
