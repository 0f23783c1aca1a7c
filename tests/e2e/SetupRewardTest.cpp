#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "GameSession.h"
#include "economy/DailyReward.h"
#include "economy/HTTPManager.h"
#include "support/LocalHttpServer.h"

namespace {

using testsupport::HttpAnswer;
using testsupport::LocalHttpServer;

TEST(SetupReward, Probe) {
    LocalHttpServer server([](const std::string&) {
        return HttpAnswer::json(R"({"time": "2026-03-02 10:00:00", "souls": 50})");
    });
    e2e::Device device;
    HTTPManager::commandLineAddress = server.base();
    e2e::GameSession game(device);
    for (int i = 0; i < 200 && server.targets().empty(); ++i) {
        game.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < 200; ++i) {
        game.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(server.targets().size(), 1u);
    EXPECT_TRUE(HTTPManager::instance);
    EXPECT_FALSE(HTTPManager::instance->isSequenceRunning("MakeHTTPGET"));
    EXPECT_EQ(game.world().http().pending(), 0u);
    EXPECT_TRUE(DailyReward::instance);
    EXPECT_TRUE(EconomyManager::instance);
    if (EconomyManager::instance) {
        EXPECT_EQ(EconomyManager::instance->souls, 50);
    }
    EXPECT_EQ(game.prefs->getString("souls", "none"), "50");
    EXPECT_EQ(game.prefs->getInt("dailyRewardCount", 0), 1);
    HTTPManager::commandLineAddress.reset();
}

}  // namespace
