/*
 * Connects handlers to signals, raises them, and checks who is called and in what order. A
 * connection lives as long as the Subscription that connect returns: ending or destroying it stops
 * the calls, and moving it hands the connection on. The later tests change subscriptions, or
 * destroy the signal itself, from inside a handler.
 */
#include "platform/core/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using engine::Signal;
using engine::Subscription;

namespace {

// Holding its own subscription ties the connection to the object's life. Members are destroyed in
// reverse order, so the subscription ends before heard goes.
struct Listener {
    std::vector<int> heard;
    Subscription subscription;
    void hear(int value) { heard.push_back(value); }
};

}  // namespace

TEST(Signal, HandlersRunInConnectionOrderUntilTheirHolderGoes) {
    Signal<int> signal;
    std::vector<std::string> calls;
    Subscription first =
        signal.connect([&](int v) { calls.push_back("first " + std::to_string(v)); });
    auto listener = std::make_unique<Listener>();
    listener->subscription = signal.connect(*listener, &Listener::hear);
    Subscription last =
        signal.connect([&](int v) { calls.push_back("last " + std::to_string(v)); });

    signal.raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "last 1"}));
    EXPECT_EQ(listener->heard, std::vector<int>{1});

    listener.reset();  // the subscriber goes, and its subscription with it
    first.end();
    signal.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "last 1", "last 2"}));
    last.end();
    EXPECT_TRUE(signal.empty());
}

// The signal's argument type is itself a reference, so a handler writes to the caller's variable;
// with none connected it stays empty.
TEST(Signal, AReferenceArgumentCarriesTheAnswerBack) {
    Signal<std::optional<std::string>&> asked;
    std::optional<std::string> unanswered;
    asked.raise(unanswered);
    EXPECT_FALSE(unanswered);

    Subscription answer = asked.connect([](std::optional<std::string>& a) { a = "there"; });
    std::optional<std::string> answered;
    asked.raise(answered);
    EXPECT_EQ(answered, "there");
}

TEST(Signal, HandlersMayChangeTheSubscriptionsWhileItRaises) {
    Signal<> signal;
    std::vector<std::string> calls;
    Subscription added;
    Subscription second;
    Subscription first = signal.connect([&] {
        calls.push_back("first");
        second.end();  // not called again, even in this raise
        // The new handler waits for the next raise, hence "first" alone after the first one. The
        // active() test keeps later raises from connecting it again.
        if (!added.active()) added = signal.connect([&] { calls.push_back("added"); });
    });
    second = signal.connect([&] { calls.push_back("second"); });

    signal.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    signal.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "added"}));
}

TEST(Signal, ASubscriptionOutlivesItsSignalAndMovesWithItsHolder) {
    Subscription kept;
    int calls = 0;
    {
        Signal<> signal;
        Subscription made = signal.connect([&] { ++calls; });
        // The moved-from subscription becomes inactive, so its destruction at the end of the block
        // does not concern the connection.
        kept = std::move(made);
        EXPECT_FALSE(made.active());
        signal.raise();
        EXPECT_TRUE(kept.active());
    }
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(kept.active());
    kept.end();  // ending after the signal went is nothing
}

TEST(Signal, AHandlerMayDestroyTheSignalsOwner) {
    struct Owner {
        Signal<> gone;
    };
    auto owner = std::make_unique<Owner>();
    bool after = false;
    // The first handler destroys the signal in mid-raise, yet the second still has to run, so
    // raise cannot depend on the Signal object surviving its handlers.
    Subscription a = owner->gone.connect([&] { owner.reset(); });
    Subscription b = owner->gone.connect([&] { after = true; });
    owner->gone.raise();
    EXPECT_FALSE(owner);
    EXPECT_TRUE(after);
}
