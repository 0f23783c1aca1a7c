/*
 * Checks the resource loader against a small folder tree written to disk before the test body runs
 * and deleted after it. The tests load text files by path without extension, singly or by folder,
 * and follow one shared pointer through caching, release and a second load from the changed file.
 * They also ask for paths outside the loader's root, which must give null or an empty list, and
 * for a type with no registered kind, which must end the process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/resources/Resources.h"

namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
protected:
    // The random number in the folder name keeps runs that share the temp directory out of each
    // other's files.
    fs::path root =
        fs::temp_directory_path() / ("sidestrike-res-" + std::to_string(std::random_device{}()));
    void SetUp() override {
        write("Hats/Definitions/Bald.txt", "Name: Bald");
        write("Hats/Definitions/Crown.txt", "Name: Crown");
        write("Hats/Definitions/Old/Cap.txt", "Name: Cap");
        write("Hats/Definitions/notes.bin", "ignored: not a text kind");
        write("secret.txt", "outside");
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the loader reads a complete file.
        std::ofstream(root / path) << text;
    }
};

TEST_F(ResourcesTest, LoadsOneOrEveryResourceUnderAFolderWithNames) {
    engine::Resources r(root);
    auto bald = r.load<engine::TextAsset>("Hats/Definitions/Bald");
    ASSERT_TRUE(bald);
    EXPECT_EQ(bald->name, "Bald");
    EXPECT_EQ(bald->path, "Hats/Definitions/Bald");
    EXPECT_EQ(bald->text, "Name: Bald");
    EXPECT_EQ(r.load<engine::TextAsset>("Hats/Definitions/Bald"), bald) << "loaded once";

    auto all = r.loadAll<engine::TextAsset>("Hats/Definitions/");
    // Three of the four files under the folder count, since notes.bin is skipped. Cap comes last
    // although its name sorts before Crown, so the order is not by name.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name, "Bald");
    EXPECT_EQ(all[1]->name, "Crown");
    EXPECT_EQ(all[2]->name, "Cap");
    EXPECT_EQ(all[2]->path, "Hats/Definitions/Old/Cap");
    EXPECT_FALSE(r.load<engine::TextAsset>("Hats/Definitions/Missing"));
}

TEST_F(ResourcesTest, PathsNeverLeaveTheContentFolder) {
    engine::Resources r(root / "Hats");
    // secret.txt does exist one level above this loader's root, so a null result comes from
    // refusing the path and not from a missing file.
    EXPECT_FALSE(r.load<engine::TextAsset>("../secret"));
    EXPECT_FALSE(r.load<engine::TextAsset>((root / "secret").string()));
    EXPECT_TRUE(r.loadAll<engine::TextAsset>("../").empty());
}

TEST_F(ResourcesTest, ReleaseDropsOnlyTheLoadersReference) {
    engine::Resources r(root);
    auto held = r.load<engine::TextAsset>("Hats/Definitions/Crown");
    std::weak_ptr<engine::TextAsset> watch = held;
    r.release(*held);
    EXPECT_FALSE(watch.expired()) << "still shown elsewhere";
    held.reset();
    EXPECT_TRUE(watch.expired());
    // New text on disk tells a fresh read from a cached one: a loader still holding the old asset
    // would return "Name: Crown".
    write("Hats/Definitions/Crown.txt", "Name: Crown II");
    EXPECT_EQ(r.load<engine::TextAsset>("Hats/Definitions/Crown")->text, "Name: Crown II");
}

}  // namespace

namespace {

struct Unregistered : engine::Resource {};

TEST_F(ResourcesTest, AKindNobodyRegisteredIsAnErrorNamingTheKindAndThePath) {
    engine::Resources r(root);
    // The expected message is a regular expression, hence the escaped brackets, and the ".*"
    // allows for a qualified type name.
    EXPECT_DEATH(r.load<Unregistered>("Hats/Definitions/Bald"),
                 "no resource kind .*Unregistered is registered \\(asked for "
                 "\"Hats/Definitions/Bald\"\\)");
    EXPECT_DEATH(r.loadAll<Unregistered>("Hats"), "Unregistered .*\"Hats\"");
}

}  // namespace
