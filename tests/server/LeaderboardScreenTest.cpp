// The leaderboards of the real game, in this process, against the real sidestrike-server: they
// say which boards they show, the world's with the player's own rank when the server answers and
// the device's when it does not.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestDatabase.h"
#include "e2e/GameSession.h"
#include "economy/HTTPManager.h"
#include "economy/LeaderboardScreen.h"
#include "platform/core/GameObject.h"
#include "support/ServerProcess.h"

namespace {

class LeaderboardScreenTest : public testing::TestWithParam<std::string> {
protected:
    void TearDown() override { address_.end(); }
    std::unique_ptr<e2e::GameSession> launch(const std::string& base) {
        address_ = HTTPManager::baseAddressAsked.connect([base](std::string& a) { a = base; });
        return std::make_unique<e2e::GameSession>(device_, 2);
    }
    // Frames a millisecond of wall time apart until nothing is asked of the network any more.
    static void settle(e2e::GameSession& game) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            game.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < end && game.world().http().pending() > 0);
        game.frames(30);
    }
    static LeaderboardScreen& screen(e2e::GameSession& game) {
        return *game.world().find("LeaderboardScreen")->getComponent<LeaderboardScreen>();
    }
    static LeaderboardTable& scores(e2e::GameSession& game) {
        return *screen(game).tables.front().get();
    }

    e2e::Device device_;
    engine::Subscription address_;
};

TEST_P(LeaderboardScreenTest, TheBoardsSayWhetherTheyAreTheWorldsOrTheDevices) {
    servertest::TestDatabase db(GetParam());
    SKIP_WITHOUT_STORE(db);
    {
        testsupport::ServerProcess server(SERVER_EXE, db.serverArgs());
        ASSERT_FALSE(server.url().empty());
        auto game = launch(server.url());
        settle(*game);
        ASSERT_TRUE(game->startRun());
        ASSERT_TRUE(game->until([&] { return game->game().state() == GameState::UI; }, 60 * 120));
        settle(*game);  // the run's report goes
        game->world().services().showLeaderboards();
        EXPECT_EQ(screen(*game).sourceLine(), LeaderboardScreen::kAskingText);
        settle(*game);
        EXPECT_EQ(screen(*game).sourceLine(), LeaderboardScreen::kGlobalText);
        EXPECT_EQ(scores(*game).rankLine(),
                  "YOUR RANK: 1 (" + std::to_string(game->game().currentScore) + ")");
    }
    // The server has gone: the device's boards, and the screen says so.
    auto game = launch("http://127.0.0.1:1");
    settle(*game);
    game->world().services().showLeaderboards();
    settle(*game);
    EXPECT_EQ(screen(*game).sourceLine(), LeaderboardScreen::kNoAnswerText);
    EXPECT_EQ(scores(*game).rankLine(), "");
}

TEST(LeaderboardScreenWithoutServer, TheBoardsAreTheDevicesAndAskNobody) {
    e2e::Device device;
    e2e::GameSession game(device, 2);
    game.frames(30);
    game.world().services().showLeaderboards();
    game.frames(30);
    EXPECT_EQ(game.world().http().pending(), 0u);
    EXPECT_EQ(
        game.world().find("LeaderboardScreen")->getComponent<LeaderboardScreen>()->sourceLine(),
        LeaderboardScreen::kDeviceText);
}

INSTANTIATE_TEST_SUITE_P(Stores, LeaderboardScreenTest, testing::ValuesIn(servertest::kStoreKinds),
                         [](const auto& kind) { return kind.param; });

}  // namespace
