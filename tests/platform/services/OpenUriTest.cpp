/*
 * Runs a table of addresses through the conversion for this system and through openUri, then reads
 * the recorded list. A market details address becomes a web address even when its id is empty,
 * while web addresses and market searches pass unchanged.
 */
#include <gtest/gtest.h>

#include "platform/services/OpenUri.h"

namespace {

TEST(OpenUri, MarketPagesBecomeTheStoresWebPageAndNothingReachesTheSystemInTests) {
    struct Case {
        const char* asked;
        const char* given;
    };
    const Case cases[] = {
        {"market://details?id=com.example.game",
         "https://play.google.com/store/apps/details?id=com.example.game"},
        {"market://details?id=", "https://play.google.com/store/apps/details?id="},
        {"https://example.org/a?b=c", "https://example.org/a?b=c"},
        {"market://search?q=x", "market://search?q=x"},
    };
    // The record outlives single calls, so it is emptied first; otherwise its size could not be
    // compared with the number of cases.
    engine::clearOpenedUris();
    for (const Case& c : cases) {
        EXPECT_EQ(engine::uriForThisSystem(c.asked), c.given);
        engine::openUri(c.asked);
    }
    ASSERT_EQ(engine::openedUris().size(), std::size(cases));
    EXPECT_EQ(engine::openedUris().front(), cases[0].given);
    engine::clearOpenedUris();
    EXPECT_TRUE(engine::openedUris().empty());
}

}  // namespace
