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
