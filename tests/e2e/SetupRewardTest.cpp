/*
 * Launches the whole game against a local HTTP server and checks what the setup reply does to the
 * stored souls, the day counter, the reward slots and the screen shown. The fixture fixes the
 * process time zone and points the setup request at the test's server. A test typically fills the
 * store, launches, lets frames pass until the request is over, then reads the prefs and the live
 * singletons. Launches within one test share one device directory, so it is emptied between cases
 * unless the carried-over state is the point. A gated server holds its reply back until the game
 * has reached a chosen state.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "GameSession.h"
#include "economy/DailyReward.h"
#include "economy/DailyRewardButton.h"
#include "economy/HTTPManager.h"
#include "interface/Rotate.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "support/LocalHttpServer.h"

namespace {

using testsupport::HttpAnswer;
using testsupport::LocalHttpServer;

// Passed as the default when reading a string key, so getting it back means the key was never
// written, which a stored "0" would not show.
constexpr const char* kNoSouls = "none";

// Launches of the real game against a setup server of the test's own, in a zone the test sets.
class SetupReward : public ::testing::Test {
protected:
    // TZ belongs to the whole process, so the value found here is kept for TearDown. An empty
    // optional means that the variable was not set at all, which is different from being set to
    // empty text.
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) oldZone_ = tz;
        setZone("UTC");
    }
    void TearDown() override {
        // The hook is a static of HTTPManager and outlives the test, so the redirection has to be
        // ended here.
        address_.end();
        if (oldZone_)
            setenv("TZ", oldZone_->c_str(), 1);
        else
            unsetenv("TZ");
    }
    static void setZone(const char* zone) { setenv("TZ", zone, 1); }
    engine::Subscription address_;

    // A launch whose setup request goes to `base`; `stored` fills the store first.
    std::unique_ptr<e2e::GameSession> launch(const std::string& base,
                                             const std::function<void(engine::Prefs&)>& stored) {
        // Connected before the session exists, so that the address is in place whenever the launch
        // asks for it. The handler keeps its own copy of `base`, since it is called after this
        // argument may be gone.
        address_ = HTTPManager::baseAddressAsked.connect([base](std::string& a) { a = base; });
        return std::make_unique<e2e::GameSession>(device, 1, SIDESTRIKE_SOURCE_CONTENT, stored);
    }
    // Frames, a millisecond of wall time apart, until the setup request is over and its
    // popup, if any, had time to open.
    static void settle(e2e::GameSession& game) {
        // The limit keeps an answer that never ends from hanging the test. Reaching it fails
        // nothing here; the caller's own expectations have to notice.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Both conditions are needed: the transfer can be over while the sequence that handles its
        // reply is still running. The manager is checked for null before it is asked.
        while (
            std::chrono::steady_clock::now() < end &&
            (game.world().http().pending() > 0 ||
             (HTTPManager::instance && HTTPManager::instance->isSequenceRunning("MakeHTTPGET")))) {
            game.frames(1);
            // Frames run much faster than real time, so without the pause thousands could pass
            // before the server's answer arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        game.frames(60);
    }
    // One launch answered with `body`, after `stored`.
    std::unique_ptr<e2e::GameSession> launchWith(
        const std::string& body, const std::function<void(engine::Prefs&)>& stored = {}) {
        // The server lives only until this function returns, while the game lives on. That works
        // because settle() waits for the request first, but a caller cannot expect a later request
        // from the same game to be answered.
        LocalHttpServer server([&](const std::string&) { return HttpAnswer::json(body); });
        auto game = launch(server.base(), stored);
        settle(*game);
        return game;
    }

    static std::string dayText() { return DailyReward::instance->dayText->text; }
    static DailyRewardButton& slot(int day) {
        // A missing day throws instead of returning null, so the test fails with the day's number
        // in the message.
        for (auto& s : DailyReward::instance->dailyRewardSlots)
            if (s->day == day) return *s;
        throw std::runtime_error("no slot for day " + std::to_string(day));
    }
    static bool lit(const DailyRewardButton& s) {
        return s.glowImage->activeSelf() && s.canvasGroup->alpha == 1;
    }
    // Both of the slot's decorations are Rotates, switched on.
    static bool spinning(const DailyRewardButton& s) {
        // The casts give null for an empty reference as well as for a component of another type,
        // so either one makes the slot count as not spinning.
        const auto* one = dynamic_cast<const Rotate*>(s.rotater.get());
        const auto* two = dynamic_cast<const Rotate*>(s.rotater2.get());
        return one && two && one->enabled() && two->enabled();
    }
    static bool shownClaimed(const DailyRewardButton& s) {
        return s.claimed->activeSelf() && !s.claim->activeSelf();
    }
    // Makes the store of an earlier launch: the day of the year last counted, how many days were
    // counted, and the balance as text. The balance is written even when it is 0, so after this
    // the "souls" key is never absent.
    static std::function<void(engine::Prefs&)> days(int lastShown, int count, int souls = 0) {
        return [=](engine::Prefs& p) {
            p.setInt("dailyRewardLastShown", lastShown);
            p.setInt("dailyRewardCount", count);
            p.setString("souls", std::to_string(souls));
        };
    }

    // gtest builds a new fixture for each test, so saved progress passes between the launches of
    // one test but not between tests.
    e2e::Device device;
    std::optional<std::string> oldZone_;
};

// 2026-03-02 is day 61 of its year.
constexpr const char* kMarch2 = R"({"time": "2026-03-02 10:00:00", "souls": 50})";

TEST_F(SetupReward, TheFirstLaunchEverCountsDayOneAndPaysOnlyTheRecord) {
    LocalHttpServer server([](const std::string&) { return HttpAnswer::json(kMarch2); });
    auto game = launch(server.base(), {});
    settle(*game);
    EXPECT_EQ(game->prefs->getInt("dailyRewardCount", 0), 1);
    EXPECT_EQ(game->prefs->getInt("dailyRewardLastShown", -1), 61);
    EXPECT_EQ(dayText(), "DAY 1");
    // The balance is the record's 50 alone: the first day is counted, but the thousand of a
    // counted day is not paid.
    EXPECT_EQ(game->prefs->getString("souls", kNoSouls), "50");
    EXPECT_EQ(game->screen(), "MainScreen") << "no popup on the first day";
    // The request names the device by the identifier the menu shows.
    ASSERT_EQ(server.targets().size(), 1u);
    EXPECT_EQ(server.targets()[0], "/brakk/ws/setup.php?deviceid=" + game->ui().deviceIdText->text);
}

TEST_F(SetupReward, TheSecondCountedDayPaysAThousandAndItsSlotAndOpensThePopup) {
    // Day 60 is stored and the reply falls on day 61, so the count goes from 1 to 2.
    auto game = launchWith(kMarch2, days(60, 1, 100));
    EXPECT_EQ(game->prefs->getInt("dailyRewardCount", 0), 2);
    EXPECT_EQ(dayText(), "DAY 2");
    EXPECT_TRUE(lit(*DailyReward::instance->secondDay));
    EXPECT_TRUE(lit(slot(2)));
    EXPECT_TRUE(spinning(slot(2)));
    EXPECT_FALSE(lit(slot(3)));
    EXPECT_FALSE(spinning(slot(3)));
    EXPECT_FALSE(shownClaimed(slot(3)));
    // 100 were stored, 50 come from the record, 1000 from the counted day and 500 from slot 2,
    // which makes 1650. The payout line below shows 1,500 because it leaves out the record.
    EXPECT_EQ(game->prefs->getString("souls", kNoSouls), std::to_string(100 + 50 + 1000 + 500));
    EXPECT_EQ(DailyReward::instance->payoutText->text, "+1,500") << "one line of what was paid";
    EXPECT_EQ(game->screen(), "DailyRewardPopup");
    EXPECT_TRUE(game->ui().currentScreen->isOpen);
    // Taken only when the variable names a folder. Drawing is switched on for a single frame, so
    // that there is something to save, and then off again for the rest of the test.
    if (const char* folder = std::getenv("SIDESTRIKE_PICTURES"); folder && *folder) {
        game->engine->setDrawing(true);
        game->frames(1);
        std::string error;
        EXPECT_TRUE(game->engine->render().saveScreenshot(
            std::filesystem::path(folder) / "daily-reward.png", error))
            << error;
        game->engine->setDrawing(false);
    }
    EXPECT_TRUE(game->press("pressedNo")) << "OK closes it";
    game->frames(60);
    EXPECT_EQ(game->screen(), "MainScreen");
}

// The reply has no souls and the store starts at 0, so the balance is the day's pay alone. A count
// of 2 becomes 3 and pays 1000 for the day plus 1000 for slot 3; a count of 4 becomes 5 and lights
// its slot but pays just the 1000; a count of 9 becomes 10, which has no slot to light.
TEST_F(SetupReward, LaterSlotsLightUpButOnlyTheFirstTwoPay) {
    struct Case {
        int countBefore;
        int litDay;  // 0: none lit
        std::int64_t souls;
    };
    for (const Case c : {Case{2, 3, 1000 + 1000}, Case{4, 5, 1000}, Case{9, 0, 1000}}) {
        {
            auto game = launchWith(R"({"time": "2026-03-02 10:00:00"})", days(60, c.countBefore));
            EXPECT_EQ(dayText(), "DAY " + std::to_string(c.countBefore + 1));
            EXPECT_EQ(game->prefs->getString("souls", kNoSouls), std::to_string(c.souls))
                << c.countBefore;
            EXPECT_EQ(DailyReward::instance->payoutText->text,
                      c.souls == 2000 ? "+2,000" : "+1,000");
            for (const auto& s : DailyReward::instance->dailyRewardSlots) {
                EXPECT_EQ(lit(*s), s->day == c.litDay) << "day " << s->day;
                // Only the days before today's are shown as claimed: with a count of 2 before the
                // launch, slots 1 and 2 are claimed while slot 3 is lit and still unclaimed.
                EXPECT_EQ(shownClaimed(*s), s->day <= c.countBefore) << "day " << s->day;
            }
        }
        // The inner braces have already destroyed the session, so its files are no longer in use
        // when the directory is emptied for the next case.
        std::filesystem::remove_all(device.dir);
        std::filesystem::create_directories(device.dir);
    }
}

TEST_F(SetupReward, ADayCountsWhenItsDayOfTheYearDiffers) {
    struct Case {
        const char* time;
        int lastShown;
        bool counts;
    };
    // The test is for a different day number, not a later one: 1 January is day 1, below the
    // stored 365, and still counts. The year plays no part, so 2 March 2027 is day 61 again and
    // does not.
    const Case cases[] = {
        {"2026-03-02 23:59:59", 61, false},  // the same day, later
        {"2027-03-02 10:00:00", 61, false},  // a year later, the same day of the year
        {"2027-01-01 00:00:01", 365, true},  // 31 December, then 1 January
        {"2026-03-03 00:00:00", 61, true},
    };
    for (const Case& c : cases) {
        {
            const std::string body = std::string(R"({"souls": 0, "time": ")") + c.time + "\"}";
            auto game = launchWith(body, days(c.lastShown, 3));
            EXPECT_EQ(game->prefs->getInt("dailyRewardCount", 0), c.counts ? 4 : 3) << c.time;
            // A counted day takes the count from 3 to 4 and pays the plain 1000, as day 4 has no
            // slot bonus; the record adds 0.
            EXPECT_EQ(game->prefs->getString("souls", kNoSouls), c.counts ? "1000" : "0") << c.time;
            EXPECT_EQ(game->screen(), c.counts ? "DailyRewardPopup" : "MainScreen") << c.time;
        }
        std::filesystem::remove_all(device.dir);
        std::filesystem::create_directories(device.dir);
    }
}

TEST_F(SetupReward, TwoLaunchesOnOneDayCountItOnce) {
    // The first session is destroyed at once, so that the second opens the store it left behind.
    // The second launch is given no store of its own to fill in, or it would overwrite that
    // progress.
    launchWith(kMarch2, days(60, 1)).reset();
    auto second = launchWith(kMarch2);
    EXPECT_EQ(second->prefs->getInt("dailyRewardCount", 0), 2);
    // The first launch leaves 50 + 1500 = 1550. The second adds the record's 50 again but nothing
    // for the day, giving 1600.
    EXPECT_EQ(second->prefs->getString("souls", kNoSouls), std::to_string(50 + 1500 + 50));
    EXPECT_EQ(second->screen(), "MainScreen");
}

TEST_F(SetupReward, TheDayIsTheDevicesByItsStandardOffset) {
    setZone("UTC-2");  // POSIX: two hours east
    {
        auto game = launchWith(R"({"time": "2026-03-02 23:30:00"})");
        EXPECT_EQ(game->prefs->getInt("dailyRewardLastShown", -1), 62) << "01:30 the next day";
    }
    std::filesystem::remove_all(device.dir);
    std::filesystem::create_directories(device.dir);
    // In summer this zone runs at +3, which would make 21:30 UTC the next day; the reward
    // counts by the zone's standard +2.
    setZone("EET-2EEST,M3.5.0/3,M10.5.0/4");
    auto game = launchWith(R"({"time": "2026-07-01 21:30:00"})");
    // With +2 the local time is 23:30 on 1 July, and the six months before have 181 days, so the
    // day is 182. With +3 it would be 00:30 on 2 July, day 183.
    EXPECT_EQ(game->prefs->getInt("dailyRewardLastShown", -1), 182);
}

TEST_F(SetupReward, ARecordOfNoSoulsStillWritesTheBalance) {
    auto game = launchWith(R"({"souls": 0})");
    // Reading "0" and not the fallback shows that the key was written although the credit was
    // nothing.
    EXPECT_EQ(game->prefs->getString("souls", kNoSouls), "0");
    EXPECT_EQ(game->prefs->getInt("dailyRewardCount", 0), 0) << "no time, no day";
}

// A server that answers once the test lets it.
class GatedServer {
public:
    // The handler waits in a loop for either flag, while the test's thread goes on running frames.
    explicit GatedServer(std::string body)
        : body_(std::move(body)), server_([this](const std::string&) {
              while (!open_ && !closing_)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              return HttpAnswer::json(body_);
          }) {}
    // Lets a handler that is still waiting leave its loop, for a test that ends without opening
    // the gate.
    ~GatedServer() { closing_ = true; }
    void open() { open_ = true; }
    std::string base() const { return server_.base(); }
    std::vector<std::string> targets() { return server_.targets(); }

private:
    std::string body_;
    // Atomic because the test's thread sets them while the handler reads them.
    std::atomic<bool> open_{false}, closing_{false};
    // Declared last, so that it is built after the body and the flags its handler reads, and
    // destroyed before them.
    LocalHttpServer server_;
};

TEST_F(SetupReward, AReplyDuringARunPaysTheRecordButNotTheDay) {
    GatedServer server(kMarch2);
    auto game = launch(server.base(), days(60, 1, 10));
    ASSERT_TRUE(game->startRun());
    server.open();
    settle(*game);
    EXPECT_EQ(game->game().state(), GameState::Playing);
    // The stored 10 plus the record's 50. The day would have counted, 61 against 60, but the count
    // stays at 1 during a run.
    EXPECT_EQ(game->prefs->getString("souls", kNoSouls), "60");
    EXPECT_EQ(game->prefs->getInt("dailyRewardCount", 0), 1);
    EXPECT_EQ(game->screen(), "GameScreen");
}

// A reply in the middle of a run that has earned souls stores the credit alone: killed before
// its game over, the store holds no soul that its statistics do not explain. The game over
// still saves the run's souls on top.
TEST_F(SetupReward, AReplyDuringARunSavesTheCreditButNotTheRunsSouls) {
    // The first round destroys the session in the middle of the run and then reads the file; the
    // second plays on to the game over.
    for (const bool killed : {true, false}) {
        {
            GatedServer server(kMarch2);
            auto game = launch(server.base(), days(60, 1, 10));
            game->bot.emplace(1);
            ASSERT_TRUE(game->startRun());
            ASSERT_TRUE(game->until([&] { return game->game().minionsKilled >= 1; }));
            const std::int64_t earned = game->game().soulsCollected;
            ASSERT_GT(earned, 0);
            server.open();
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // settle() would add sixty frames in which the bot goes on fighting, so this loop
            // stops at the first frame that shows the credit. `earned` is only the amount from
            // before the reply; the check below reads the run's souls afresh, since more may have
            // come in.
            while (std::chrono::steady_clock::now() < end &&
                   EconomyManager::instance->souls < 10 + 50 + earned) {
                game->frames(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_EQ(game->game().state(), GameState::Playing) << "the reply came too late";
            EXPECT_EQ(EconomyManager::instance->souls, 10 + 50 + game->game().soulsCollected)
                << "the balance shown holds the run's souls";
            EXPECT_EQ(game->prefs->getString("souls", kNoSouls), "60");
            if (!killed) {
                ASSERT_TRUE(
                    game->until([&] { return game->game().state() == GameState::UI; }, 60 * 300));
                const std::int64_t collected = game->game().soulsCollected;
                EXPECT_EQ(game->prefs->getString("soulsCollected", kNoSouls),
                          std::to_string(collected));
                // The game over adds the run's souls to the stored 60: a run that collected 7
                // would leave "67".
                EXPECT_EQ(game->prefs->getString("souls", kNoSouls),
                          std::to_string(60 + collected));
            }
        }
        if (killed) {
            std::string message;
            // Opens the file itself once the session is gone, so that what is checked is what
            // reached the disk and not a value held in memory.
            auto store = engine::Prefs::open(device.prefsFile(), message);
            ASSERT_TRUE(store) << message;
            EXPECT_EQ(store->getString("souls", kNoSouls), "60")
                << "the old balance and the credit";
            EXPECT_EQ(store->getString("soulsCollected", kNoSouls), kNoSouls);
            EXPECT_EQ(store->getInt("deaths", 0), 0);
        }
        std::filesystem::remove_all(device.dir);
        std::filesystem::create_directories(device.dir);
    }
}

TEST_F(SetupReward, AReplyDuringLoadingOpensThePopupOverTheGameAndTheRunStillStarts) {
    GatedServer server(kMarch2);
    auto game = launch(server.base(), days(60, 1));
    // The menu has to be fully open before its button is pressed. The gate stays shut until the
    // state is Loading, which is the moment under test.
    ASSERT_TRUE(game->until([&] { return game->ui().currentScreen->isOpen; }));
    ASSERT_TRUE(game->press("loadGame"));
    ASSERT_EQ(game->game().state(), GameState::Loading);
    server.open();
    settle(*game);
    EXPECT_EQ(game->prefs->getInt("dailyRewardCount", 0), 2);
    EXPECT_EQ(game->screen(), "DailyRewardPopup");
    EXPECT_EQ(game->ui().currentScreen->previousScreen->gameObject().name, "GameScreen");
    // The popup is never answered here, so this also shows that it does not hold up the start of
    // the run.
    EXPECT_TRUE(game->until([&] { return game->game().state() == GameState::Playing; }));
}

TEST_F(SetupReward, AReplyForAMenuThatWasReloadedIsDropped) {
    GatedServer server(R"({"souls": 50})");
    auto game = launch(server.base(), {});
    game->world().loadScene(0);  // the interface is rebuilt, and asks again
    // Gives the rebuilt interface time to send its own request before either reply is let out.
    game->frames(3);
    server.open();
    settle(*game);
    EXPECT_EQ(server.targets().size(), 2u);
    EXPECT_EQ(game->prefs->getString("souls", kNoSouls), "50") << "one reply credited, not two";
}

// Whatever goes wrong, the game plays on; what it credits depends on how far the reply got.
TEST_F(SetupReward, ABrokenReplyCreditsNothingOrOnlyTheRecord) {
    // Balanced brackets make this well-formed JSON, so its depth is the only unusual thing about
    // it.
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    struct Case {
        const char* what;
        HttpAnswer answer;
        const char* souls;  // the stored balance afterwards
    };
    // The two cases with bad souls carry a good time, yet the day is not counted either. With a
    // bad time the souls are still credited and just the day is dropped.
    const Case cases[] = {
        {"404", HttpAnswer::status_(404), kNoSouls},
        {"hung up", HttpAnswer::hangUp(), kNoSouls},
        {"endless", HttpAnswer::endless(), kNoSouls},
        {"10 MB", HttpAnswer::json(std::string(10 << 20, ' ')), kNoSouls},
        {"null", HttpAnswer::json("null"), kNoSouls},
        {"not JSON", HttpAnswer::json("<html>hello</html>"), kNoSouls},
        {"nested", HttpAnswer::json(deep), kNoSouls},
        {"souls text", HttpAnswer::json(R"({"souls": "50", "time": "2026-03-02 10:00:00"})"),
         kNoSouls},
        {"souls 1.5", HttpAnswer::json(R"({"souls": 1.5, "time": "2026-03-02 10:00:00"})"),
         kNoSouls},
        {"bad time", HttpAnswer::json(R"({"souls": 50, "time": "02/03/2026 10:00"})"), "50"},
    };
    for (const Case& c : cases) {
        {
            LocalHttpServer server([&](const std::string&) { return c.answer; });
            auto game = launch(server.base(), {});
            settle(*game);
            EXPECT_EQ(game->prefs->getString("souls", kNoSouls), std::string(c.souls)) << c.what;
            EXPECT_EQ(game->prefs->getInt("dailyRewardLastShown", -1), -1) << c.what;
            EXPECT_EQ(game->screen(), "MainScreen") << c.what;
        }
        std::filesystem::remove_all(device.dir);
        std::filesystem::create_directories(device.dir);
    }
}

TEST_F(SetupReward, NoServerOrASilentOneLeavesTheGamePlaying) {
    // The server is destroyed before its address is returned, so nothing listens there any more
    // when the game connects.
    const std::string closed = [] {
        LocalHttpServer gone([](const std::string&) { return HttpAnswer::json("{}"); });
        return gone.base();
    }();
    {
        auto game = launch(closed, {});
        settle(*game);
        EXPECT_TRUE(game->startRun());
    }
    {
        auto game = launch("", {});  // the scene's own address: none
        EXPECT_TRUE(game->startRun());
    }
    // This launch is not settled, because the request would keep settle() waiting up to its limit.
    // The pending count of 1 below proves that the run started while the request was still open.
    LocalHttpServer silent([](const std::string&) { return HttpAnswer::silent(); });
    auto game = launch(silent.base(), {});
    EXPECT_TRUE(game->startRun()) << "a run starts while the request waits";
    EXPECT_EQ(game->world().http().pending(), 1u);
    EXPECT_EQ(game->prefs->getString("souls", kNoSouls), kNoSouls);
}

}  // namespace
