/*
 * Checks that opening a preference store over a file it cannot use moves that file aside with its
 * bytes intact and starts an empty store in its place. Each table entry builds one kind of bad
 * file; the parameterised test photographs the folder, opens the store, then compares the moved
 * files with the photograph. The snapshot has to come before the open, which renames the files. A
 * last test repeats the damage under one path to show that earlier moved files are not
 * overwritten.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>

#include "TempDir.h"
#include "platform/prefs/Prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// The fixed seed makes the bytes the same on every run, so a failure can be repeated.
std::string garbage(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// ASSERT_EQ needs a function returning void, and its failure leaves this helper only, not the test
// that called it.
void sql(const fs::path& file, const char* statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A store of ours with enough in it to span many pages, closed cleanly.
void realStore(const fs::path& file) {
    std::string message;
    auto prefs = Prefs::open(file, message);
    for (int i = 0; i < 400; ++i) {
        prefs->setString("key" + std::to_string(i),
                         std::string(300, static_cast<char>('a' + i % 26)));
    }
}

// Every file and folder under `dir` whose name starts with `prefix`, by the rest of its path.
std::map<std::string, std::string> snapshot(const fs::path& dir, const std::string& prefix) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string relative = fs::relative(entry.path(), dir).string();
        if (relative.rfind(prefix, 0) != 0) continue;
        // The file itself gets the key "" and its log "-wal", so snapshots taken under the old and
        // the new name can be compared key by key.
        files[relative.substr(prefix.size())] =
            entry.is_directory() ? "<folder>" : readBytes(entry);
    }
    return files;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    // GoogleTest finds this by argument-dependent lookup and prints the name instead of the
    // object's raw bytes.
    friend void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.name; }
};

class PrefsBadFile : public ::testing::TestWithParam<BadFile> {};

const BadFile kBadFiles[] = {
    {"Garbage",
     [](const fs::path& file) {
         writeBytes(file, garbage(10000, 1));
         writeBytes(fs::path(file.string() + "-wal"), garbage(5000, 2));
     }},
    {"Truncated",
     [](const fs::path& file) {
         realStore(file);
         // The values alone take 400 * 300 = 120,000 bytes, so the cut keeps the header but loses
         // pages that it still counts.
         fs::resize_file(file, fs::file_size(file) / 3);
     }},
    {"HeaderOnly",
     [](const fs::path& file) {
         realStore(file);
         // An SQLite header is 100 bytes long, so this keeps it and nothing of the first page's
         // content.
         fs::resize_file(file, 100);
     }},
    {"OtherProgramsDatabase",
     [](const fs::path& file) {
         // A sound database, moved aside because its tables are not those of a store.
         sql(file,
             "CREATE TABLE settings(name TEXT, value TEXT); "
             "INSERT INTO settings VALUES('volume', '11')");
     }},
    {"PrefsTableOfAnotherLayout",
     [](const fs::path& file) {
         sql(file, "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('a', 'b')");
     }},
    {"StoreWithAnExtraColumn",
     [](const fs::path& file) {
         realStore(file);
         sql(file, "ALTER TABLE prefs ADD COLUMN note TEXT");
     }},
    {"StoreWithAnExtraTable",
     [](const fs::path& file) {
         realStore(file);
         sql(file, "CREATE TABLE extra(x)");
     }},
    {"StoreOfALaterLayout",
     [](const fs::path& file) {
         realStore(file);
         // Only the version number changes here; the table and its rows stay readable.
         sql(file, "PRAGMA user_version = 2");
     }},
    {"LogWithoutDatabase",
     [](const fs::path& file) {
         writeBytes(file, "");
         writeBytes(fs::path(file.string() + "-wal"), garbage(5000, 3));
     }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, PrefsBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& instance) { return instance.param.name; });

// The bad file and its companions move aside unchanged, the message says where, and a working
// store takes the file's place.
TEST_P(PrefsBadFile, IsMovedAsideAndReplacedByAnEmptyStore) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    GetParam().make(file);
    auto before = snapshot(dir.path(), "prefs.sqlite");
    // The lock belongs to the save's name, not to its bytes: it stays where it is.
    before.erase(".lock");
    ASSERT_FALSE(before.empty());

    std::string message;
    {
        // The inner scope closes this store before the folder is examined and the file opened
        // again.
        auto prefs = Prefs::open(file, message);
        EXPECT_TRUE(prefs->persistent()) << message;
        EXPECT_TRUE(prefs->entries().empty());
        // Leaves a value for the reopening at the end to find, which shows that the new store
        // reached the disk.
        ASSERT_TRUE(prefs->setInt("after", 1)) << prefs->lastError();
    }

    std::string moved;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        // The moved log and index share the prefix, so they are passed over to leave just the main
        // file's new name.
        if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            EXPECT_EQ(moved, "") << "moved twice";
            moved = name;
        }
    }
    ASSERT_NE(moved, "") << message;
    EXPECT_NE(message.find("'" + file.string()), std::string::npos) << message;
    EXPECT_NE(message.find((dir / moved).string()), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // Looking into a file in WAL mode brings an empty log and an index (rebuilt from the log by
    // whoever opens it next) into being; neither holds anything of the file's.
    auto after = snapshot(dir.path(), moved);
    after.erase("-shm");
    // Indexing adds an empty "-wal" entry if there was none, and the erase takes it out again; a
    // log with content stays and is reported below.
    if (!before.contains("-wal") && after["-wal"].empty()) after.erase("-wal");
    for (const auto& [suffix, bytes] : before) {
        if (suffix == "-shm") continue;
        EXPECT_TRUE(after.contains(suffix) && after[suffix] == bytes) << "changed: " << suffix;
        // Matched entries are taken out, so whatever remains afterwards was not there before the
        // move.
        after.erase(suffix);
    }
    for (const auto& extra : after)
        ADD_FAILURE() << "new beside the moved file: " << extra.first;

    // The message still holds the first opening's text, so finding it empty also shows that a good
    // opening clears it.
    auto prefs = Prefs::open(file, message);
    EXPECT_EQ(message, "");
    EXPECT_EQ(prefs->getInt("after", 0), 1);
}

TEST(PrefsBadFiles, EachOneIsKeptUnderItsOwnName) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    for (int i = 0; i < 3; ++i) {
        // The seed is the same each round, so the files differ in their digit alone.
        writeBytes(file, "not a database " + std::to_string(i) + garbage(600, 4));
        std::string message;
        // The temporary store closes at the end of this statement, before the next round
        // overwrites the file.
        Prefs::open(file, message)->setInt("n", i);
        EXPECT_NE(message, "");
    }
    std::map<std::string, int> kept;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string bytes = readBytes(entry.path());
        // The text is 15 characters long, so 16 take in the round's digit; a lost file would be
        // missing from the map and a duplicate would count 2.
        if (bytes.rfind("not a database ", 0) == 0) ++kept[bytes.substr(0, 16)];
    }
    EXPECT_EQ(kept,
              (std::map<std::string, int>{
                  {"not a database 0", 1}, {"not a database 1", 1}, {"not a database 2", 1}}));
}

}  // namespace
}  // namespace engine
