/*
 * Checks the client against a small server on this machine: good replies, broken ones, redirects
 * and abandoned requests. A call to get() hands back a shared request that stays unsettled until
 * poll() moves it along, so the tests poll in a loop and then read its status and body. The
 * server's handler picks each answer from the requested path.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/HttpClient.h"
#include "support/LocalHttpServer.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using testsupport::HttpAnswer;
using testsupport::LocalHttpServer;

// Polls as the engine's frames do, a millisecond apart, until the request settles or `limit`
// of wall time passed; returns the number of polls.
int settle(HttpClient& client, const std::shared_ptr<const HttpRequest>& request,
           std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int polls = 0;
    // Running out of time is not reported here; the caller's check of the status then fails.
    while (!request->done() && std::chrono::steady_clock::now() < end) {
        client.poll();
        ++polls;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return polls;
}

TEST(HttpClient, AnOkReplyHandsOverItsBody) {
    LocalHttpServer server([](const std::string&) { return HttpAnswer::json("{\"souls\": 5}"); });
    HttpClient client;
    const auto request = client.get(server.base() + "/setup?x=1");
    EXPECT_FALSE(request->done()) << "nothing happens before a poll";
    settle(client, request);
    ASSERT_EQ(request->status(), HttpRequest::Status::Succeeded);
    EXPECT_EQ(request->body(), "{\"souls\": 5}");
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/setup?x=1"});
    EXPECT_EQ(client.pending(), 0u);
}

}  // namespace

namespace {

// Every way a request may go wrong ends in a failure with no body, and none takes the client
// longer than its limits.
TEST(HttpClient, EveryBrokenReplyIsAFailure) {
    // Ten mebibytes of blanks, a body the client must refuse for its size.
    const std::string big(10 * 1024 * 1024, ' ');
    LocalHttpServer server([&](const std::string& target) {
        if (target == "/missing") return HttpAnswer::status_(404);
        if (target == "/error") return HttpAnswer::status_(500);
        if (target == "/silent") return HttpAnswer::silent();
        if (target == "/endless") return HttpAnswer::endless();
        if (target == "/hang-up") return HttpAnswer::hangUp();
        if (target == "/big") return HttpAnswer::json(big);
        // Each hop leads to the next number, /hop0 to /hop1 and on, so this chain never ends.
        if (target.rfind("/hop", 0) == 0) {
            const int n = std::stoi(target.substr(4));
            return HttpAnswer::redirect("/hop" + std::to_string(n + 1));
        }
        return HttpAnswer::json("{}");
    });
    engine::HttpLimits limits;
    // Keeps the silent and the endless answers from holding up the test.
    limits.totalSeconds = 2;
    HttpClient client(limits);
    // A port that was free a moment ago: nothing listens there now.
    const std::string closed = [] {
        // The server is gone once the lambda returns, and the copied address is left pointing at a
        // closed port.
        LocalHttpServer gone([](const std::string&) { return HttpAnswer::json("{}"); });
        return gone.base();
    }();
    const std::vector<std::string> urls = {
        server.base() + "/missing", server.base() + "/error",   server.base() + "/silent",
        server.base() + "/endless", server.base() + "/hang-up", server.base() + "/big",
        server.base() + "/hop0",    closed + "/setup",          "",
        "file:///etc/hostname",     "ftp://127.0.0.1/x",        "http://"};
    std::vector<std::shared_ptr<const HttpRequest>> requests;
    // All are started before the first poll, and a poll serves the whole client, so the slow ones
    // run out their time together rather than one after another.
    for (const std::string& url : urls)
        requests.push_back(client.get(url));
    for (std::size_t i = 0; i < urls.size(); ++i) {
        settle(client, requests[i]);
        EXPECT_EQ(requests[i]->status(), HttpRequest::Status::Failed) << urls[i];
        EXPECT_EQ(requests[i]->body(), "") << urls[i];
    }
    EXPECT_EQ(client.pending(), 0u);
}

TEST(HttpClient, RedirectsAreFollowedFiveTimesAndNoMore) {
    LocalHttpServer server([](const std::string& target) {
        // Drops the "/hop" and reads the number, which here counts down. From /hop5 it takes five
        // redirects to reach /hop0, from /hop6 it takes six.
        const int n = std::stoi(target.substr(4));
        return n == 0 ? HttpAnswer::json("\"arrived\"")
                      : HttpAnswer::redirect("/hop" + std::to_string(n - 1));
    });
    HttpClient client;
    const auto five = client.get(server.base() + "/hop5");
    const auto six = client.get(server.base() + "/hop6");
    settle(client, five);
    settle(client, six);
    EXPECT_EQ(five->status(), HttpRequest::Status::Succeeded);
    EXPECT_EQ(five->body(), "\"arrived\"");
    EXPECT_EQ(six->status(), HttpRequest::Status::Failed);
}

TEST(HttpClient, ARequestNobodyHoldsIsAbandonedAndPollsNeverWait) {
    LocalHttpServer server([](const std::string&) { return HttpAnswer::silent(); });
    HttpClient client;
    auto request = client.get(server.base() + "/silent");
    for (int i = 0; i < 50; ++i)
        client.poll();
    EXPECT_FALSE(request->done()) << "a silent server keeps it waiting, not the poll";
    EXPECT_EQ(client.pending(), 1u);
    // The test held the request through this pointer. With it gone, the next poll drops the
    // request even though the server never answered.
    request.reset();
    client.poll();
    EXPECT_EQ(client.pending(), 0u);
}

}  // namespace
