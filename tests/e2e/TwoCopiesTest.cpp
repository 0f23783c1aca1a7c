#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class TwoCopies : public ::testing::Test {
protected:
    fs::path dir =
        fs::temp_directory_path() / ("sidestrike-copies-" + std::to_string(std::random_device{}()));
    fs::path save = dir / "prefs.sqlite";
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    testsupport::GameRun run(const std::string& args, const fs::path& prefs,
                             const std::string& env = "") const {
        return testsupport::runGame(SIDESTRIKE_EXE, args + " --prefs " + prefs.string(), env);
    }
    std::string saved(const fs::path& prefs) const { return run("--print-prefs", prefs).output; }
};

constexpr const char* kPlay = "--headless --bot --runs 20 --seed 1";

// The second copy on a save, by hand or by a script, says so in one line and exits 1 before it
// has written anything: the save ends as the first copy alone leaves it. A look at the saves
// meanwhile shows what the first has saved so far.
TEST_F(TwoCopies, TheSecondOnASaveSaysSoAndLeavesItToTheFirst) {
    const fs::path alone = dir / "alone.sqlite";
    ASSERT_EQ(run(kPlay, alone).status, 0);

    const std::string command =
        std::string(SIDESTRIKE_EXE) + " " + kPlay + " --prefs " + save.string() + " 2>&1";
    FILE* first = popen(command.c_str(), "r");
    ASSERT_NE(first, nullptr);
    // The log's index appears once the first has the save's lock and has read the save.
    for (int i = 0; i < 1000 && !fs::exists(save.string() + "-shm"); ++i)
        std::this_thread::sleep_for(5ms);

    const struct {
        const char* name;
        std::string args;
        std::string env;
    } seconds[] = {
        {"headless", "--headless --bot --runs 10 --seed 2", ""},
        // No display to show its message box on: the line is all it can say.
        {"at a window", "--frames 30 --seed 2", "env -u DISPLAY -u WAYLAND_DISPLAY "},
    };
    for (const auto& second : seconds) {
        SCOPED_TRACE(second.name);
        const auto r = run(second.args, save, second.env);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_EQ(r.output, "sidestrike: Preferences file '" + save.string() +
                                "' is in use by another copy of the game; close that one before "
                                "starting it again.\n");
    }
    const auto look = run("--print-prefs", save);
    EXPECT_EQ(look.status, 0);
    EXPECT_NE(look.output.find("in use by another copy of the game"), std::string::npos)
        << look.output;

    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, first))
        output += buffer;
    EXPECT_EQ(pclose(first), 0) << output;
    EXPECT_EQ(saved(save), saved(alone));
}

}  // namespace
