/*
 * Exercises the preference store through its public calls. The parameterized tests run the same
 * steps on a store in memory and on one in a file, with reopen() between writing and reading so
 * that the file variant reads through a newly opened store. The remaining tests are about where a
 * store lives: folders still to be made, places that cannot hold one, a file locked by another
 * connection, and the default path taken from the environment.
 */
#include "platform/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::listing;
using test::TempDir;

enum class Backend { kMemory, kFile };

// Googletest builds a new fixture for each test and backend, so dir_ and the store in it are not
// carried from one test to the next.
class PrefsTest : public ::testing::TestWithParam<Backend> {
protected:
    fs::path file() const { return dir_ / "prefs.sqlite"; }

    std::unique_ptr<Prefs> make() {
        if (GetParam() == Backend::kMemory) return Prefs::inMemory();
        std::string message;
        auto prefs = Prefs::open(file(), message);
        EXPECT_EQ(message, "");
        // Prefs::open() hands back a working store in memory when it cannot use the file; without
        // this check the file variant could end up testing memory twice.
        EXPECT_TRUE(prefs->persistent());
        return prefs;
    }

    // A file store is closed and opened again, so what follows reads what reached the disk.
    void reopen(std::unique_ptr<Prefs>& prefs) {
        // A memory store has nothing to load again, so it is kept as it is and the same test body
        // serves both backends.
        if (GetParam() == Backend::kMemory) return;
        // The old store must be closed first: assigning the result of make() directly would open
        // the second while the first still held the file.
        prefs.reset();
        prefs = make();
    }

    TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(Backends, PrefsTest, ::testing::Values(Backend::kMemory, Backend::kFile),
                         [](const auto& instance) {
                             // Becomes the end of the test's name, as in
                             // Backends/PrefsTest.ValuesOfBothKindsRoundTrip/File, so it must be
                             // unique and made of letters, digits or underscores.
                             return instance.param == Backend::kMemory ? "Memory" : "File";
                         });

TEST_P(PrefsTest, ValuesOfBothKindsRoundTrip) {
    const std::int32_t ints[] = {std::numeric_limits<std::int32_t>::min(), -1, 0, 1,
                                 std::numeric_limits<std::int32_t>::max()};
    // The explicit length of 10 keeps the bytes behind the nul, where a plain literal would end
    // after "nul". The string of 100000 bytes is larger than SQLite's largest page, 65536 bytes,
    // so it has to be spread over several.
    const std::string strings[] = {"",
                                   "plain",
                                   "two\nlines",
                                   std::string("nul\0inside", 10),
                                   "ünïcödé 日本語 🎮",
                                   std::string(100000, 'x')};
    auto prefs = make();
    for (std::size_t i = 0; i < std::size(ints); ++i) {
        ASSERT_TRUE(prefs->setInt("int" + std::to_string(i), ints[i])) << prefs->lastError();
    }
    for (std::size_t i = 0; i < std::size(strings); ++i) {
        ASSERT_TRUE(prefs->setString("str" + std::to_string(i), strings[i])) << prefs->lastError();
    }
    reopen(prefs);
    for (std::size_t i = 0; i < std::size(ints); ++i) {
        // The default 12345 is not among the stored values, so a lost key cannot pass for a kept
        // one.
        EXPECT_EQ(prefs->getInt("int" + std::to_string(i), 12345), ints[i]) << i;
    }
    for (std::size_t i = 0; i < std::size(strings); ++i) {
        EXPECT_EQ(prefs->getString("str" + std::to_string(i), "default"), strings[i]) << i;
    }
    EXPECT_EQ(prefs->lastError(), "");
}

TEST_P(PrefsTest, AKeyHoldsOneKindAndOtherReadsGetTheDefault) {
    auto prefs = make();
    EXPECT_FALSE(prefs->hasKey("k"));
    EXPECT_EQ(prefs->getInt("k", 7), 7);
    EXPECT_EQ(prefs->getString("k", "none"), "none");

    // Text that looks like a number: a store that converted between kinds would give 42 to
    // getInt() below instead of the default.
    ASSERT_TRUE(prefs->setString("k", "42"));
    reopen(prefs);
    EXPECT_TRUE(prefs->hasKey("k"));
    EXPECT_EQ(prefs->getInt("k", -1), -1);
    EXPECT_EQ(prefs->getString("k", "none"), "42");

    ASSERT_TRUE(prefs->setInt("k", 5));
    reopen(prefs);
    EXPECT_EQ(prefs->getInt("k", -1), 5);
    EXPECT_EQ(prefs->getString("k", "none"), "none");
    // One entry, not two: the int took the string's place under the same key.
    EXPECT_EQ(prefs->entries(), (std::vector<Prefs::Entry>{{"k", "5"}}));

    ASSERT_TRUE(prefs->deleteKey("k"));
    // Deleting a key that does not exist counts as success.
    ASSERT_TRUE(prefs->deleteKey("never there"));
    reopen(prefs);
    EXPECT_FALSE(prefs->hasKey("k"));
    EXPECT_EQ(prefs->getInt("k", 9), 9);
    EXPECT_TRUE(prefs->entries().empty());
}

// Keys are data, never SQL: each comes back byte for byte, and entries() lists them in byte order
// with ints as decimal text.
TEST_P(PrefsTest, KeysAreStoredLiterallyAndListedInByteOrder) {
    // A key's position decides its kind below: even ones hold ints, odd ones strings. The length 3
    // keeps the nul inside "a\0b", which must stay apart from the key "a".
    const std::string keys[] = {"it's",
                                "say \"hi\"",
                                "a;b",
                                "'); DROP TABLE prefs; --",
                                "\"; DELETE FROM prefs WHERE 1; --",
                                "%",
                                "_",
                                "?1",
                                "\\",
                                "",
                                " spaced ",
                                "a",
                                std::string("a\0b", 3),
                                "B",
                                "ü",
                                "日本語",
                                "🎮"};
    auto prefs = make();
    std::map<std::string, std::string> expected;
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        // Runs from -5 for the first key to 11 for the last, so negative numbers are listed as
        // text too.
        const auto value = static_cast<std::int32_t>(i) - 5;
        if (i % 2 == 0) {
            ASSERT_TRUE(prefs->setInt(keys[i], value)) << prefs->lastError();
            expected[keys[i]] = std::to_string(value);
        } else {
            // Each string key holds itself as its value, so values swapped between two keys would
            // show.
            ASSERT_TRUE(prefs->setString(keys[i], keys[i])) << prefs->lastError();
            expected[keys[i]] = keys[i];
        }
    }
    reopen(prefs);
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_TRUE(prefs->hasKey(keys[i])) << keys[i];
        if (i % 2 == 0) {
            EXPECT_EQ(prefs->getInt(keys[i], 999), static_cast<std::int32_t>(i) - 5) << keys[i];
        } else {
            EXPECT_EQ(prefs->getString(keys[i], "?"), keys[i]);
        }
    }
    std::vector<Prefs::Entry> sorted;
    // std::map orders std::string by unsigned bytes, the order entries() must give: "B" before
    // "a", "a" before "a\0b", and "ü" after all the ASCII keys.
    for (const auto& [key, value] : expected)
        sorted.push_back({key, value});
    EXPECT_EQ(prefs->entries(), sorted);
}

TEST(PrefsFile, OpeningMakesMissingFolders) {
    TempDir dir;
    const fs::path file = dir / "a" / "b" / "prefs.sqlite";
    std::string message;
    {
        // The inner scope closes this store before the file is opened a second time.
        auto prefs = Prefs::open(file, message);
        EXPECT_EQ(message, "");
        ASSERT_TRUE(prefs->setInt("x", 1));
    }
    EXPECT_TRUE(fs::is_regular_file(file));
    auto prefs = Prefs::open(file, message);
    EXPECT_EQ(prefs->getInt("x", 0), 1);
}

// Nothing there may be moved or written; the game still gets a store that works.
TEST(PrefsFile, UnusableLocationFallsBackToMemory) {
    // Each case prepares an empty folder with `make`, then opens `file`, a path relative to that
    // folder.
    const struct {
        const char* name;
        void (*make)(const fs::path& dir);
        const char* file;
    } cases[] = {
        {"folder is a file", [](const fs::path& dir) { test::writeBytes(dir / "plain", "x"); },
         "plain/prefs.sqlite"},
        // A folder at the path is somebody's folder (a mistyped --prefs ~): never moved.
        {"file is a folder",
         [](const fs::path& dir) {
             fs::create_directory(dir / "home");
             // Something inside the folder, so that the listing would show it if the folder were
             // moved or emptied.
             test::writeBytes(dir / "home" / "inside.txt", "keep me");
         },
         "home"},
        {"file is a pipe",
         [](const fs::path& dir) { ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0); }, "pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir.path());
        // Taken before the store is opened and compared after it has been used, so any path added,
        // moved or removed fails the test.
        const auto before = listing(dir.path());
        std::string message;
        auto prefs = Prefs::open(dir / c.file, message);
        EXPECT_NE(message.find("'" + (dir / c.file).string() + "'"), std::string::npos) << message;
        EXPECT_FALSE(prefs->persistent());
        ASSERT_TRUE(prefs->setString("still", "works"));
        EXPECT_EQ(prefs->getString("still", ""), "works");
        EXPECT_EQ(listing(dir.path()), before);
    }
}

// Another program holding the file is no sign of damage: the file must stay where it is.
TEST(PrefsFile, StoreLockedByAnotherConnectionIsLeftAlone) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    std::string message;
    // The store is a temporary that closes at the end of this statement, before the other
    // connection takes its lock.
    Prefs::open(file, message)->setInt("kept", 3);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // With a write-ahead log, BEGIN EXCLUSIVE alone still lets others read; the exclusive locking
    // mode shuts them out as well.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    {
        auto prefs = Prefs::open(file, message);
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_FALSE(prefs->persistent());
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode the lock outlasts the COMMIT, so only closing the connection frees
    // the file for the open below.
    sqlite3_close(other);

    // A database set aside as damaged would appear here under another name. SQLite removes its
    // -wal and -shm files when the last connection closes cleanly.
    EXPECT_EQ(listing(dir.path()),
              (std::vector<fs::path>{file, fs::path(file.string() + ".lock")}));
    auto prefs = Prefs::open(file, message);
    EXPECT_EQ(message, "");
    EXPECT_EQ(prefs->getInt("kept", 0), 3);
}

// Sets a variable, or unsets it when given no value, and puts the former state back when the scope
// ends. An empty string is a value of its own, distinct from unset. The name is kept as a pointer
// and must outlive the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string at once, because changing the variable may invalidate what getenv
        // returned.
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Only an absolute XDG_DATA_HOME is followed; when it is empty, unset or relative, the path falls
// back to .local/share under HOME.
TEST(PrefsFile, DefaultFileFollowsXdgDataHome) {
    const struct {
        std::optional<std::string> xdg;
        const char* expected;
    } cases[] = {
        {"/xdg/data", "/xdg/data/a-game/prefs.sqlite"},
        {"", "/home/player/.local/share/a-game/prefs.sqlite"},
        {std::nullopt, "/home/player/.local/share/a-game/prefs.sqlite"},
        {"relative/data", "/home/player/.local/share/a-game/prefs.sqlite"},
    };
    // Pins HOME so that the expected paths do not depend on the machine.
    ScopedEnv home("HOME", "/home/player");
    for (const auto& c : cases) {
        // Made anew for each case, so the variable is restored before the next one sets it.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(Prefs::defaultFile("a-game"), fs::path(c.expected)) << c.xdg.value_or("(unset)");
    }
}

}  // namespace
}  // namespace engine
