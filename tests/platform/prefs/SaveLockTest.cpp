/*
 * Checks that one store at a time may write a preferences file, and that this right passes on when
 * its holder ends. The first test keeps two stores open in a single process and then closes both;
 * the second puts the holder in a forked child and kills it. Both finish by opening the file once
 * more, which must give a store that saves and that finds the last value written.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "OnDisk.h"
#include "TempDir.h"
#include "platform/log/Warn.h"
#include "platform/prefs/Prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::onDisk;
using test::Rows;
using test::TempDir;

// Two stores on one save are two copies of the game: the later one reads what the first has
// saved, and writes nothing, not even when it closes.
TEST(PrefsLock, ASecondStoreOnTheSaveReadsItAndWritesNothing) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    std::string message;
    auto first = Prefs::open(file, message);
    ASSERT_EQ(first->saving(), Prefs::Saving::kToFile) << message;
    ASSERT_TRUE(first->setInt("deaths", 3));

    auto second = Prefs::open(file, message);
    EXPECT_EQ(second->saving(), Prefs::Saving::kOtherCopy);
    EXPECT_EQ(message,
              "Preferences file '" + file.string() + "' is in use by another copy of the game.");
    EXPECT_EQ(second->getInt("deaths", 0), 3);
    EXPECT_EQ(second->takeNotice(),
              "Progress cannot be saved: another copy of the game is using it.");
    {
        const WarningCapture quiet;
        EXPECT_FALSE(second->setInt("deaths", 99));
        EXPECT_FALSE(second->setInt("souls", 99));
        EXPECT_NE(second->lastError().find("another copy"), std::string::npos);
        // Closed before the rows are read below, so a write made on closing would show there as 99
        // or as an extra row.
        second.reset();
    }
    EXPECT_EQ(onDisk(file), (Rows{{"deaths", "3"}}));

    // Closing the second store must not have cost the first its hold on the file.
    ASSERT_TRUE(first->setInt("deaths", 4));
    first.reset();
    auto third = Prefs::open(file, message);
    // The string still held the second store's refusal, so this also shows that a successful open
    // clears it.
    EXPECT_EQ(message, "");
    EXPECT_EQ(third->saving(), Prefs::Saving::kToFile);
    EXPECT_EQ(third->getInt("deaths", 0), 4);
}

// However the copy that has the save ends, the save is free for the next one.
TEST(PrefsLock, ACopyKilledWithTheSaveLetsItGo) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string message;
        auto prefs = Prefs::open(file, message);
        prefs->setInt("deaths", 5);
        const char byte = 1;
        // Tells the parent that the save is now held; without it the parent might open the file
        // first.
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    std::string message;
    EXPECT_EQ(Prefs::open(file, message)->saving(), Prefs::Saving::kOtherCopy);
    // SIGKILL cannot be caught, so the child's store gets no chance to close itself.
    kill(child, SIGKILL);
    // Waits until the child is really gone, or the next open could still find the save held.
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    auto prefs = Prefs::open(file, message);
    EXPECT_EQ(prefs->saving(), Prefs::Saving::kToFile) << message;
    EXPECT_EQ(prefs->getInt("deaths", 0), 5);
}

}  // namespace
}  // namespace engine
