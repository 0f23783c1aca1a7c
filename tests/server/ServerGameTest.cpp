// The whole game, headless with fixed seeds, against the real sidestrike-server: the day counted
// by the server's clock, the runs on the global board, and the queue of reports kept through an
// offline spell and through kills of the game, with no report lost or doubled.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "TestDatabase.h"
#include "support/GameProcess.h"
#include "support/ServerProcess.h"

extern char** environ;

namespace {

using nlohmann::json;

class Game {
public:
    explicit Game(const servertest::TestDatabase& db)
        : prefs_((db.folder() / "p.sqlite").string()) {}

    testsupport::GameRun run(const std::string& server, const std::string& args) const {
        return testsupport::runGame(
            SIDESTRIKE_EXE, "--headless --prefs " + prefs_ + " --setup-url " + server + " " + args);
    }
    std::map<std::string, std::string> saved() const {
        std::map<std::string, std::string> values;
        const std::string out =
            testsupport::runGame(SIDESTRIKE_EXE, "--print-prefs --prefs " + prefs_).output;
        std::size_t at = 0;
        while (at < out.size()) {
            const std::size_t end = out.find('\n', at);
            const std::string line = out.substr(at, end - at);
            if (const std::size_t eq = line.find('='); eq != std::string::npos)
                values[line.substr(0, eq)] = line.substr(eq + 1);
            at = end == std::string::npos ? out.size() : end + 1;
        }
        return values;
    }
    std::size_t queued() const { return json::parse(saved()["scoreQueue"]).size(); }
    std::string installation() const {
        std::ifstream in(prefs_.substr(0, prefs_.size() - 7) + ".device");
        std::string id;
        in >> id;
        return id;
    }
    // Starts the bot and kills it (SIGKILL) after `ms` milliseconds.
    void killAfter(const std::string& server, int ms, int seed) const {
        std::vector<std::string> args{
            SIDESTRIKE_EXE,       "--headless", "--bot", "--runs",      "50",  "--seed",
            std::to_string(seed), "--prefs",    prefs_,  "--setup-url", server};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, SIDESTRIKE_EXE, &quiet, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&quiet);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

private:
    std::string prefs_;
};

json board(const testsupport::ServerProcess& s, const std::string& name, const std::string& id) {
    httplib::Client c("127.0.0.1", s.port());
    const auto res = c.Get("/v1/boards/" + name + "?count=100&installation=" + id);
    return res && res->status == 200 ? json::parse(res->body) : json();
}

class ServerGameTest : public testing::TestWithParam<std::string> {};

TEST_P(ServerGameTest, TheServersClockCountsTheSecondDayAndTheRunsReachTheGlobalBoard) {
    servertest::TestDatabase db(GetParam());
    SKIP_WITHOUT_STORE(db);
    std::vector<std::string> args = db.serverArgs();
    args.insert(args.end(), {"--souls", "50", "--day-step", "--time", "2027-01-04 10:00:00"});
    testsupport::ServerProcess server(SERVER_EXE, args);
    ASSERT_FALSE(server.url().empty());
    const Game game(db);

    ASSERT_EQ(game.run(server.url(), "--bot --runs 2 --seed 1").status, 0);
    auto first = game.saved();
    EXPECT_EQ(first["dailyRewardCount"], "1");
    const std::int64_t before = std::stoll(first["souls"]);

    // The next launch is the next day by the server's clock: 1000 souls and the day's slot,
    // beside the record's 50; the run left queued when the first launch quit is sent now.
    ASSERT_EQ(game.run(server.url(), "--frames 240").status, 0);
    auto second = game.saved();
    EXPECT_EQ(second["dailyRewardCount"], "2");
    EXPECT_EQ(second["dailyRewardLastShown"], "5");
    EXPECT_GE(std::stoll(second["souls"]) - before, 1050);
    EXPECT_EQ(game.queued(), 0u);

    const json scores = board(server, "score", game.installation());
    ASSERT_TRUE(scores.is_object());
    ASSERT_EQ(scores["rows"].size(), 1u);  // one installation, one row: its best
    EXPECT_EQ(scores["rows"][0]["you"], true);
    EXPECT_EQ(scores["you"]["rank"], 1);
    EXPECT_EQ(db.open()->runCount(), 2);  // both runs, once each
}

TEST_P(ServerGameTest, ReportsWaitThroughAnOfflineSpellAndKillsAndReachTheServerOnce) {
    servertest::TestDatabase db(GetParam());
    SKIP_WITHOUT_STORE(db);
    const Game game(db);
    std::string offline;
    {
        testsupport::ServerProcess gone(SERVER_EXE, db.serverArgs());
        offline = gone.url();
    }
    // Offline: nobody listens at the address any more.
    ASSERT_EQ(game.run(offline, "--bot --runs 3 --seed 5").status, 0);
    EXPECT_EQ(game.queued(), 3u);

    // The headless bot ends runs far faster than a player: the installation's rate is lifted.
    std::vector<std::string> args = db.serverArgs();
    args.insert(args.end(), {"--rate-installation", "0"});
    testsupport::ServerProcess server(SERVER_EXE, args);
    ASSERT_FALSE(server.url().empty());
    // Killed at moments spread over start-up, runs, game overs and sends.
    const int waits[] = {150, 420, 700, 990, 1300, 260, 1800, 560};
    int seed = 11;
    for (const int ms : waits)
        game.killAfter(server.url(), ms, seed++);
    ASSERT_EQ(game.run(server.url(), "--frames 240").status, 0);

    const auto saved = game.saved();
    EXPECT_EQ(game.queued(), 0u);
    // Every finished run was queued with its death: each is on the server once.
    EXPECT_EQ(db.open()->runCount(), std::stoll(saved.at("deaths")));
    EXPECT_GE(std::stoll(saved.at("deaths")), 3);
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerGameTest, testing::ValuesIn(servertest::kStoreKinds),
                         [](const auto& kind) { return kind.param; });

}  // namespace
