/*
 * Checks the pacer's deadline arithmetic and its choice between leaving the wait to vsync and
 * pacing by itself. Times are passed in as plain values, so nothing sleeps and results don't
 * depend on the machine's speed.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/engine/FramePacer.h"

using engine::FramePacer;
using namespace std::chrono_literals;

namespace {
// An hour past the clock's epoch, because a default time point as the due time stands for no
// deadline yet.
const FramePacer::Clock::time_point t0 = FramePacer::Clock::time_point{} + 1h;
}

TEST(FramePacer, DeadlinesFollowAPeriodApartUnlessAFrameRanFarLate) {
    const auto period = std::chrono::duration_cast<FramePacer::Clock::duration>(16ms);
    struct Case {
        FramePacer::Clock::time_point due, now, expected;
        const char* what;
    };
    // With a deadline at t0 the next is t0 + 16 ms. A frame 4 ms past that keeps it, so the
    // lateness doesn't add up; one 24 ms past it restarts from now.
    const Case cases[] = {
        {{}, t0, t0, "the first frame starts at once"},
        {t0, t0 + 5ms, t0 + 16ms, "a quick frame waits for the next deadline"},
        {t0, t0 + 20ms, t0 + 16ms, "a little late: no wait, and the rate holds"},
        {t0, t0 + 40ms, t0 + 40ms, "far late: the count starts afresh, no rush to catch up"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramePacer::nextDue(c.due, c.now, period), c.expected) << c.what;
}

TEST(FramePacer, UnrefusedVsyncIsTrustedUntilPresentsKeepComingBackFast) {
    FramePacer refused(60, false);
    EXPECT_TRUE(refused.paces(t0));

    FramePacer trusted(60, true);
    auto at = t0;
    for (int i = 0; i < 120; ++i, at += 16ms)
        ASSERT_FALSE(trusted.paces(at)) << "presents held to 60 Hz, frame " << i;
    // One quick present now and then is no reason to take over.
    for (int i = 0; i < 120; ++i, at += i % 10 ? 16ms : 1ms)
        ASSERT_FALSE(trusted.paces(at)) << "frame " << i;
    // The loop above ended by adding 1 ms, so the first gap here is 2 ms and the rest are 1 ms.
    // The bound of 100 ends the loop if the pacer never takes over.
    int fast = 0;
    do {
        at += 1ms;
        ++fast;
    } while (!trusted.paces(at) && fast < 100);
    EXPECT_EQ(fast, 30) << "half a second's worth of presents far above the display's rate";
    EXPECT_TRUE(trusted.paces(at + 16ms)) << "and it keeps pacing";
}

TEST(FramePacer, AnUnknownRateIsSixtyHertz) {
    EXPECT_EQ(FramePacer(0, false).period(), FramePacer(60, false).period());
    EXPECT_LT(FramePacer(120, false).period(), FramePacer(60, false).period());
}

// A frame left unpresented returns at once, vsync or not: the pacer alone holds a still screen
// to the display's rate, so it always waits.
TEST(FramePacer, AnUnpresentedFrameAlwaysWaitsForItsDeadline) {
    const auto period = std::chrono::duration_cast<FramePacer::Clock::duration>(16ms);
    struct Case {
        FramePacer::Clock::time_point due, now, expected;
        const char* what;
    };
    // A deadline still ahead is kept; otherwise it is now plus 16 ms, as in 20 + 16 = 36.
    const Case cases[] = {
        {{}, t0, t0 + 16ms, "after presented frames the driver held: a whole period"},
        {t0, t0 + 5ms, t0 + 16ms, "a quick frame waits for the next deadline"},
        {t0, t0 + 20ms, t0 + 36ms, "a late one still waits a period, never spins"},
        {t0, t0 + 40ms, t0 + 56ms, "far late: the count starts afresh, a period on"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramePacer::nextUnpresentedDue(c.due, c.now, period), c.expected) << c.what;
}
