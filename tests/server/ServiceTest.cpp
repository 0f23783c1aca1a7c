/*
 * Drives the HTTP service over a real socket and checks status codes, JSON answers and what ends
 * up in the store. Each test opens its own database, starts a Running on it and sends requests
 * through a client; the store is then read directly, to prove that refused requests left nothing
 * behind. The service tests run once for each kind of store. The last test needs no server: it
 * hands the rate limiter made-up times.
 */
#include "Service.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "TestDatabase.h"

namespace {

using nlohmann::json;

// Identifiers are 32 lower-case hex digits; the same digits in upper case are refused as a bad
// request below.
constexpr const char* kPlayerA = "0123456789abcdef0123456789abcdef";
constexpr const char* kPlayerB = "fedcba9876543210fedcba9876543210";

// The service on a free port of 127.0.0.1 in this process, stopped when the test ends.
class Running {
public:
    // Settings come by value, so a test's own copy is left alone when quiet is forced on.
    Running(servertest::TestDatabase& db, server::Settings settings = {}) {
        settings.quiet = true;
        service_ = std::make_unique<server::Service>(settings, db.open(), "a salt of the test's");
        service_->install(http_);
        // Binding happens before the thread starts, so port_ is already set when the constructor
        // returns and client() can use it.
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        // listen_after_bind blocks in its own thread, so wait here until the server reports that
        // it runs; otherwise a first request, or a stop() from a very short test, could come
        // before the loop has begun.
        while (!http_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes listen_after_bind return, and only then can join() finish. Without the join,
    // destroying a thread that is still joinable would end the whole test program.
    ~Running() {
        http_.stop();
        thread_.join();
    }
    httplib::Client client() const { return httplib::Client("127.0.0.1", port_); }
    server::Store& store() { return service_->store(); }

private:
    // Members are destroyed in reverse order, so service_ goes before the http_ it was installed
    // on. That order relies on the destructor having joined the listening thread first, so no
    // handler is still running.
    httplib::Server http_;
    std::unique_ptr<server::Service> service_;
    int port_ = 0;
    std::thread thread_;
};

// Builds the body of a report with the full set of members the service takes; tests spoil one
// member of it to get a bad request.
json report(const char* installation, const std::string& key, std::int64_t score,
            std::int64_t kills, double duration, double difficulty) {
    return {{"installation", installation},
            {"key", key},
            {"score", score},
            {"kills", kills},
            {"duration", duration},
            {"difficulty", difficulty},
            {"weapon", "Katana"}};
}

// A run the game could have played: 24 kills from the start give 50 points.
json goodRun(const char* installation, const std::string& key) {
    return report(installation, key, 50, 24, 29.45, 3.5400009155273438);
}

// Pads n with zeros to 32 hex digits, the form of a report's key: key(10) is 31 zeros and an "a".
// The buffer's 33rd byte holds the terminator.
std::string key(int n) {
    char text[33];
    std::snprintf(text, sizeof text, "%032x", n);
    return text;
}

class ServiceTest : public testing::TestWithParam<std::string> {};

TEST_P(ServiceTest, TheSetupRecordCarriesTheSoulsAndStepsADayAnAnswer) {
    servertest::TestDatabase db(GetParam());
    SKIP_WITHOUT_STORE(db);
    server::Settings s;
    s.souls = 50;
    // The clock starts half an hour before the new year, so the one-day step after the first
    // answer must also carry over the month and the year.
    s.fixedTime = server::ServerClock::parse("2026-12-31 23:30:00");
    s.dayStep = true;
    Running r(db, s);
    auto c = r.client();
    const auto first = c.Get(std::string("/brakk/ws/setup.php?deviceid=") + kPlayerA);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(json::parse(first->body), json({{"time", "2026-12-31 23:30:00"}, {"souls", 50}}));
    const auto second = c.Get(std::string("/brakk/ws/setup.php?deviceid=") + kPlayerA);
    EXPECT_EQ(json::parse(second->body)["time"], "2027-01-01 23:30:00");
}

TEST_P(ServiceTest, ReportsFillBothBoardsOnceAndTellThePlayerItsRank) {
    servertest::TestDatabase db(GetParam());
    SKIP_WITHOUT_STORE(db);
    Running r(db);
    auto c = r.client();
    const auto post = [&](const json& body) {
        return c.Post("/v1/runs", body.dump(), "application/json");
    };
    // The same installation and key sent twice: the repeat is still answered with JSON, but "kept"
    // is false, so a client may resend a report without doubling it.
    EXPECT_EQ(json::parse(post(goodRun(kPlayerA, key(1)))->body)["kept"], true);
    EXPECT_EQ(json::parse(post(goodRun(kPlayerA, key(1)))->body)["kept"], false);
    // A key counts only within its installation: player B reuses key(1) and is stored as a second
    // run.
    EXPECT_EQ(post(report(kPlayerB, key(1), 296, 70, 65.18, 4.575002670288086))->status, 200);
    EXPECT_EQ(r.store().runCount(), 2);

    const auto board = c.Get(std::string("/v1/boards/score?count=5&installation=") + kPlayerA);
    ASSERT_EQ(board->status, 200);
    // Rows come best first: B's 296, then A's 50, which makes A second both in the rows and in
    // "you".
    const json b = json::parse(board->body);
    ASSERT_EQ(b["rows"].size(), 2u);
    EXPECT_EQ(b["rows"][0]["value"], 296);
    EXPECT_EQ(b["rows"][0]["you"], false);
    EXPECT_EQ(b["rows"][1]["you"], true);
    EXPECT_EQ(b["you"]["rank"], 2);
    // Neither identifier is shown: a tag of six hex digits stands for each installation.
    EXPECT_EQ(board->body.find(kPlayerA), std::string::npos);
    EXPECT_EQ(b["rows"][1]["player"].get<std::string>().size(), 6u);
    // This request names no installation, so "you" has nobody to describe and is null.
    const json kills = json::parse(c.Get("/v1/boards/kills")->body);
    EXPECT_EQ(kills["rows"][0]["value"], 70);
    EXPECT_TRUE(kills["you"].is_null());
}

TEST_P(ServiceTest, ImplausibleRunsAreRefusedAndNothingIsKept) {
    servertest::TestDatabase db(GetParam());
    SKIP_WITHOUT_STORE(db);
    Running r(db);
    auto c = r.client();
    // The keys differ, so none of these could be passed over as a repeat of another.
    const json refused[] = {
        report(kPlayerA, key(1), 5000, 24, 29.45, 3.5400009155273438),  // too many points
        report(kPlayerA, key(2), 50, 24, 29.45, 6.0),                   // a difficulty too high
        report(kPlayerA, key(3), 1020, 126, 4.0, 5.835004806518555),    // too quick
    };
    for (const json& body : refused) {
        const auto res = c.Post("/v1/runs", body.dump(), "application/json");
        EXPECT_EQ(res->status, 422) << body.dump();
    }
    EXPECT_EQ(r.store().runCount(), 0);
}

TEST_P(ServiceTest, BadRequestsAreAnswered4xxAndChangeNothing) {
    servertest::TestDatabase db(GetParam());
    SKIP_WITHOUT_STORE(db);
    Running r(db);
    auto c = r.client();
    // Each body starts as the good run and has one member spoiled, so the expected 400 can come
    // only from that member.
    json wrongType = goodRun(kPlayerA, key(1));
    wrongType["score"] = "50";
    json fraction = goodRun(kPlayerA, key(1));
    fraction["kills"] = 24.5;
    json extra = goodRun(kPlayerA, key(1));
    extra["admin"] = true;
    json nested = goodRun(kPlayerA, key(1));
    nested["weapon"] = json::array({"Katana"});
    json badId = goodRun("0123456789ABCDEF0123456789ABCDEF", key(1));
    json negative = goodRun(kPlayerA, key(1));
    negative["score"] = -1;
    json huge = goodRun(kPlayerA, key(1));
    huge["score"] = 1e300;
    json longName = goodRun(kPlayerA, key(1));
    longName["weapon"] = std::string(40, 'a');
    // Size is judged before content: 10000 brackets are over the limit and get 413, while 800
    // brackets are under it and get 400 for what they hold.
    const struct {
        const char* what;
        std::string body;
        int status;
    } posts[] = {
        {"empty", "", 400},
        {"junk", "\x01\xff not json", 400},
        {"an array", "[1,2,3]", 400},
        {"deep", std::string(5000, '[') + std::string(5000, ']'), 413},
        {"deep within the size", std::string(400, '[') + std::string(400, ']'), 400},
        {"too big", "{\"a\":\"" + std::string(2000, 'x') + "\"}", 413},
        {"a text for a number", wrongType.dump(), 400},
        {"a fraction of a kill", fraction.dump(), 400},
        {"an unknown member", extra.dump(), 400},
        {"a nested member", nested.dump(), 400},
        {"an identifier not the game's", badId.dump(), 400},
        {"a negative score", negative.dump(), 400},
        {"a score past 32 bits", huge.dump(), 400},
        {"a long weapon name", longName.dump(), 400},
    };
    for (const auto& p : posts) {
        const auto res = c.Post("/v1/runs", p.body, "application/json");
        // Without an answer res is empty and reading its status would be invalid, so the test
        // stops here and names the case.
        ASSERT_TRUE(res) << p.what;
        EXPECT_EQ(res->status, p.status) << p.what;
    }
    // The row count is refused at 0 and at 101, just outside the range 1 to 100. The quoted
    // identifier decodes to x';-- before the service sees it.
    const struct {
        const char* what;
        std::string path;
        int status;
    } gets[] = {
        {"no identifier", "/brakk/ws/setup.php", 400},
        {"two identifiers",
         std::string("/brakk/ws/setup.php?deviceid=") + kPlayerA + "&deviceid=" + kPlayerB, 400},
        {"an identifier with a quote", "/brakk/ws/setup.php?deviceid=x%27%3B--", 400},
        {"an unknown board", "/v1/boards/souls", 404},
        {"no rows asked", "/v1/boards/score?count=0", 400},
        {"too many rows asked", "/v1/boards/score?count=101", 400},
        {"rows as text", "/v1/boards/score?count=ten", 400},
        {"a long address", "/v1/boards/score?x=" + std::string(9000, 'a'), 414},
        {"an unknown path", "/v1/admin", 404},
    };
    for (const auto& g : gets) {
        const auto res = c.Get(g.path);
        ASSERT_TRUE(res) << g.what;
        EXPECT_EQ(res->status, g.status) << g.what;
    }
    EXPECT_EQ(c.Get("/v1/runs")->status, 404);  // reports are posted
    EXPECT_EQ(r.store().runCount(), 0);
    // After all the bad requests the service must still answer a good one.
    EXPECT_EQ(c.Get("/health")->status, 200);
}

TEST_P(ServiceTest, EachInstallationAndEachAddressHasItsRate) {
    servertest::TestDatabase db(GetParam());
    SKIP_WITHOUT_STORE(db);
    server::Settings s;
    // Refused requests use up the address's allowance as well: A's four setups, A's report and B's
    // three setups make 8, so the ninth request, /health, gets 429.
    s.perInstallationPerMinute = 3;
    s.perAddressPerMinute = 8;
    Running r(db, s);
    auto c = r.client();
    const auto setup = [&](const char* id) {
        return c.Get(std::string("/brakk/ws/setup.php?deviceid=") + id)->status;
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(setup(kPlayerA), 200);
    EXPECT_EQ(setup(kPlayerA), 429);  // this installation is done for the minute
    // Reports and setup requests draw on the same allowance of an installation, so this otherwise
    // good run is turned away and not stored.
    const auto refused = c.Post("/v1/runs", goodRun(kPlayerA, key(9)).dump(), "application/json");
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(r.store().runCount(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(setup(kPlayerB), 200);       // another installation is not
    EXPECT_EQ(c.Get("/health")->status, 429);  // but the address has had its 8
}

// Runs every TEST_P of the suite once per store kind and ends the test's name with that kind.
INSTANTIATE_TEST_SUITE_P(Stores, ServiceTest, testing::ValuesIn(servertest::kStoreKinds),
                         [](const auto& kind) { return kind.param; });

TEST(RateLimiter, ABucketRefillsOverTheMinuteAndTheTableStaysBounded) {
    // Two requests a minute for each key, and room for two keys. Times are passed in, so the test
    // never sleeps.
    server::RateLimiter limiter(2, 2);
    const auto t0 = server::RateLimiter::Clock::now();
    EXPECT_TRUE(limiter.allow("a", t0));
    EXPECT_TRUE(limiter.allow("a", t0));
    EXPECT_FALSE(limiter.allow("a", t0));
    // At two a minute, half a minute gives back one request.
    EXPECT_TRUE(limiter.allow("a", t0 + std::chrono::seconds(30)));
    EXPECT_TRUE(limiter.allow("b", t0));
    EXPECT_FALSE(limiter.allow("c", t0));  // full, and neither bucket has refilled
    // Two minutes on, the buckets of "a" and "b" are full again, so one can be dropped to make
    // room for "c".
    EXPECT_TRUE(limiter.allow("c", t0 + std::chrono::minutes(2)));
}

}  // namespace
