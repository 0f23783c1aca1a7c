#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Child.h"
#include "OnDisk.h"
#include "TempDir.h"
#include "platform/log/Warn.h"
#include "platform/prefs/Prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::inChild;
using test::listing;
using test::onDisk;
using test::Rows;
using test::TempDir;

// A player's progress, as the game leaves it.
void writeProgress(Prefs& prefs) {
    Prefs::Batch batch(prefs);
    prefs.setString("souls", "1200");
    prefs.setInt("deaths", 7);
    prefs.setString("selectedHat", "Cap");
}

// What the game writes while the file cannot take it, and what the file holds once it can.
// Returns 0, or the number of the check that failed.
int playWhileUnwritable(Prefs& prefs) {
    const WarningCapture told;
    if (prefs.setInt("deaths", 8)) return 30;
    {
        Prefs::Batch batch(prefs);
        prefs.setString("souls", "1300");
        prefs.deleteKey("selectedHat");
        if (batch.commit()) return 31;
    }
    if (prefs.checkpoint()) return 32;
    if (prefs.getInt("deaths", 0) != 8 || prefs.getString("souls", "") != "1300" ||
        prefs.hasKey("selectedHat"))
        return 33;
    // Told once already, when the store opened.
    if (!told.warnings().empty()) return 34;
    return 0;
}
const Rows kSavedAtLast{{"deaths", "8"}, {"minionKills", "3"}, {"souls", "1300"}};

int writeOnceWritable(Prefs& prefs) {
    const WarningCapture told;
    if (!prefs.setInt("minionKills", 3)) return 40;
    if (prefs.saving() != Prefs::Saving::kToFile) return 41;
    if (told.count("can be written again") != 1) return 42;
    if (!prefs.takeNotice().empty()) return 43;
    return 0;
}

int checkOpened(Prefs& prefs, const std::string& message, const std::string& why) {
    if (prefs.saving() != Prefs::Saving::kWhenWritable) return 20;
    if (message.find("(" + why + ")") == std::string::npos) return 21;
    if (prefs.getString("souls", "") != "1200" || prefs.getInt("deaths", 0) != 7 ||
        prefs.getString("selectedHat", "") != "Cap")
        return 22;
    if (prefs.takeNotice() != "Progress cannot be saved: " + why + ".") return 23;
    if (!prefs.takeNotice().empty()) return 24;
    return 0;
}

// A full disk stands in as a file size limit (no privileges needed, and it holds for root): a
// store opened under it cannot even make the index of its log. Its progress is read all the
// same, from the database alone or, after a kill left commits in the log, from both; every save
// point then fails, and the first one after the limit goes puts in everything.
TEST(PrefsUnwritable, AFullDiskAtLaunchPlaysTheProgressAndSavesItAllOnceThereIsRoom) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed with commits in its log" : "closed");
        TempDir dir;
        const fs::path file = dir / "prefs.sqlite";
        if (killed) {
            ASSERT_EQ(inChild([&] {
                          std::string message;
                          writeProgress(*Prefs::open(file, message).release());
                          return 0;
                      }),
                      0);
            // Without its index, as after the machine restarted.
            fs::remove(file.string() + "-shm");
            ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
        } else {
            std::string message;
            writeProgress(*Prefs::open(file, message));
        }

        const int failed = inChild([&] {
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlimit tight{1024, limit.rlim_max};
            if (setrlimit(RLIMIT_FSIZE, &tight) != 0) return 10;
            std::string message;
            auto prefs = Prefs::open(file, message);
            if (const int f = checkOpened(*prefs, message, "the disk is full")) return f;
            if (const int f = playWhileUnwritable(*prefs)) return f;
            setrlimit(RLIMIT_FSIZE, &limit);
            return writeOnceWritable(*prefs);
        });
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(onDisk(file), kSavedAtLast);
    }
}

// Root writes whatever the modes say, so as root the child takes an ordinary user's identity.
constexpr uid_t kNobody = 65534;
constexpr int kNoOtherUser = 99;

void handOver(const fs::path& dir) {
    if (geteuid() != 0) return;
    chown(dir.c_str(), kNobody, kNobody);
    for (const fs::path& name : listing(dir))
        chown(name.c_str(), kNobody, kNobody);
}

bool becomeOrdinary() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
           setresuid(kNobody, kNobody, kNobody) == 0;
}

// A read-only file, or a file in a read-only folder: read without a byte written beside it
// (SQLite would leave its log and index there, read-only themselves), and written in full as
// soon as it may be.
TEST(PrefsUnwritable, AReadOnlySavePlaysTheProgressAndSavesItAllOnceWritable) {
    const struct {
        const char* name;
        const char* why;
        bool folder;  // the folder is made read-only, not the file
    } cases[] = {
        {"read-only file", "the save file is read-only", false},
        {"read-only folder", "the save's folder may not be written", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "prefs.sqlite";
        {
            std::string message;
            writeProgress(*Prefs::open(file, message));
        }
        handOver(dir.path());
        const fs::path locked = c.folder ? dir.path() : file;
        const mode_t writable = c.folder ? 0755 : 0644;

        const int failed = inChild([&] {
            if (!becomeOrdinary()) return kNoOtherUser;
            if (chmod(locked.c_str(), writable & 0555) != 0) return 11;
            const auto before = listing(dir.path());
            std::string message;
            auto prefs = Prefs::open(file, message);
            if (const int f = checkOpened(*prefs, message, c.why)) return f;
            if (const int f = playWhileUnwritable(*prefs)) return f;
            if (listing(dir.path()) != before) return 12;
            if (chmod(locked.c_str(), writable) != 0) return 13;
            return writeOnceWritable(*prefs);
        });
        if (failed == kNoOtherUser) GTEST_SKIP() << "cannot take an ordinary user's identity";
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(onDisk(file), kSavedAtLast);
    }
}

// A file whose progress cannot be read is never written over: the game would save a new game's
// figures on it.
TEST(PrefsUnwritable, ASaveThatCanNeitherBeWrittenNorReadIsLeftAlone) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    {
        std::string message;
        writeProgress(*Prefs::open(file, message));
    }
    handOver(dir.path());
    const std::string bytes = test::readBytes(file);
    const int failed = inChild([&] {
        if (!becomeOrdinary()) return kNoOtherUser;
        if (chmod(file.c_str(), 0) != 0) return 11;
        std::string message;
        auto prefs = Prefs::open(file, message);
        if (prefs->saving() != Prefs::Saving::kNever) return 12;
        if (prefs->takeNotice().find("Progress cannot be saved: ") != 0) return 13;
        const WarningCapture quiet;
        prefs->setInt("deaths", 1);
        chmod(file.c_str(), 0644);
        prefs->setInt("deaths", 2);
        return 0;
    });
    if (failed == kNoOtherUser) GTEST_SKIP() << "cannot take an ordinary user's identity";
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(test::readBytes(file), bytes);
}

}  // namespace
}  // namespace engine
