#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "e2e/GameSession.h"
#include "platform/log/Warn.h"
#include "platform/ui/Label.h"

namespace {

using e2e::Device;
using e2e::GameSession;

// A launch on a full disk (a file size limit stands in for one) plays the player's 5000 souls,
// says on the main screen that progress cannot be saved and why, and once there is room again
// the game over of its run saves that run together with everything before it. In a child, for
// the limit's sake; 0, or the number of the check that failed.
int playOnAFullDisk(const Device& phone) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit tight{1024, limit.rlim_max};
    if (setrlimit(RLIMIT_FSIZE, &tight) != 0) return 10;
    const engine::WarningCapture quiet;
    GameSession s(phone);
    const engine::Label* notice = s.ui().saveNotice.get();
    if (!notice || notice->text != "Progress cannot be saved: the disk is full.") return 11;
    if (EconomyManager::instance->souls != 5000) return 12;
    s.bot.emplace(1);
    if (!s.startRun()) return 13;
    if (!s.until([&] { return s.game().minionsKilled >= 1; })) return 14;
    setrlimit(RLIMIT_FSIZE, &limit);
    if (!s.until([&] { return s.game().state() == GameState::UI; })) return 15;
    return 0;
}

TEST(UnsavedProgress, AFullDiskAtLaunchPlaysTheProgressSaysSoAndSavesItAllOnceThereIsRoom) {
    Device phone;
    {
        std::string message;
        engine::Prefs::open(phone.prefsFile(), message)->setString("souls", "5000");
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(playOnAFullDisk(phone));
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    std::string message;
    auto prefs = engine::Prefs::open(phone.prefsFile(), message);
    EXPECT_EQ(message, "");
    EXPECT_EQ(prefs->getInt("deaths", 0), 1);
    EXPECT_GT(std::stoll(prefs->getString("souls", "0")), 5000);
    EXPECT_EQ(prefs->getString("selectedWeapon", ""), "Unarmed");
}

// On a save that works the main screen keeps its tagline.
TEST(UnsavedProgress, ASaveThatWorksLeavesTheTagline) {
    Device phone;
    GameSession s(phone);
    EXPECT_EQ(s.ui().saveNotice->text, "Strike left. Strike right. Never miss.");
}

}  // namespace
