/*
 * Checks that a device identifier is 32 lower-case hex digits, stored in a file named after the
 * saves, and stable across calls. Asking again with the same path stands in for a later launch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device/DeviceId.h"
#include "support/TempContent.h"

namespace {

bool isHex32(const std::string& s) {
    return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(DeviceId, MadeOnceBesideTheSavesAndKeptThere) {
    testsupport::TempContent folder;
    const auto saves = folder.root() / "prefs.sqlite";
    EXPECT_EQ(engine::deviceIdentifierFile(saves), folder.root() / "prefs.device");

    const std::string id = engine::deviceUniqueIdentifier(saves);
    EXPECT_TRUE(isHex32(id)) << id;
    EXPECT_EQ(engine::deviceUniqueIdentifier(saves), id) << "the next launch keeps it";

    const auto other = folder.root() / "other" / "prefs.sqlite";
    // The folder has to exist, or this would get the run's identifier instead of a stored one.
    std::filesystem::create_directories(other.parent_path());
    EXPECT_NE(engine::deviceUniqueIdentifier(other), id) << "another installation, another one";
}

TEST(DeviceId, AFileThatHoldsNoIdentifierIsReplacedAndAnUnwritableFolderStillGivesOne) {
    testsupport::TempContent folder;
    const auto saves = folder.root() / "p.sqlite";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next call reads it.
    std::ofstream(engine::deviceIdentifierFile(saves)) << "not an identifier\n";
    const std::string id = engine::deviceUniqueIdentifier(saves);
    EXPECT_TRUE(isHex32(id)) << id;
    EXPECT_EQ(engine::deviceUniqueIdentifier(saves), id);

    // This folder is never created, so repeated answers can't come from a file there.
    const auto nowhere = folder.root() / "missing" / "p.sqlite";
    const std::string runId = engine::deviceUniqueIdentifier(nowhere);
    EXPECT_TRUE(isHex32(runId));
    EXPECT_EQ(engine::deviceUniqueIdentifier(nowhere), runId) << "steady for this run";
    EXPECT_EQ(engine::deviceUniqueIdentifier(static_cast<const engine::Prefs*>(nullptr)), runId)
        << "saves in memory share the run's identifier";
}

}  // namespace
