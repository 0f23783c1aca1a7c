/*
 * Checks the queue of hint toasts: their order and delays, closing them early, and how the
 * tutorial switch and a pause affect them. Most tests queue toasts, run half a second so that the
 * first is open, act, and then let watch() record what appears. Times are game time, so they
 * depend on the clock's time scale.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/PresentationWorld.h"
#include "platform/ui/Label.h"

namespace {

using presentationtest::PresentationWorld;

// The game time at which each text was first seen open, frame by frame for `seconds`.
struct Shown {
    std::string text;
    double opened;
    // Stays -1 while the text is open, also when watching ends before it closes.
    double closed = -1;
};

std::vector<Shown> watch(PresentationWorld& w, double seconds) {
    std::vector<Shown> seen;
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
        w.run(1.0 / 60);
        const std::optional<std::string> open = w.toasts().shownText();
        const double now = w.world().clock().time();
        // A new entry starts once the last one has closed. A text that replaced another with no
        // empty frame between would therefore not be recorded.
        if (open && (seen.empty() || seen.back().closed >= 0)) seen.push_back({*open, now});
        if (!open && !seen.empty() && seen.back().closed < 0) seen.back().closed = now;
    }
    return seen;
}

TEST(Toasts, QueuedHintsShowOneAfterAnotherEachAfterItsDelay) {
    PresentationWorld w;
    const double start = w.world().clock().time();
    w.toasts().newToast("first", 1, 0);
    w.toasts().newToast("second", 1, 1);
    w.toasts().newToast("third", 0.5, 0.5);
    const std::vector<Shown> seen = watch(w, 6);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].text, "first");
    EXPECT_EQ(seen[1].text, "second");
    EXPECT_EQ(seen[2].text, "third");
    // Each opens with a 0.3 s clip and closes with one; the next waits for its own delay after.
    EXPECT_NEAR(seen[0].opened - start, 0.3, 0.05);
    // The gap is the second toast's own delay of 1 s plus its 0.3 s opening clip; for the third it
    // is 0.5 + 0.3 = 0.8 s.
    EXPECT_NEAR(seen[1].opened - seen[0].closed, 1.0 + 0.3, 0.1);
    EXPECT_NEAR(seen[2].opened - seen[1].closed, 0.5 + 0.3, 0.1);
    for (const Shown& s : seen)
        EXPECT_GT(s.closed, s.opened);
}

TEST(Toasts, CloseFalseLetsTheQueueFollowAndCloseTrueDropsIt) {
    for (const bool clear : {false, true}) {
        PresentationWorld w;
        w.toasts().newToast("first", 10, 0);
        w.toasts().newToast("second", 1, 0);
        w.run(0.5);
        ASSERT_EQ(w.toasts().shownText(), "first");
        w.toasts().close(clear);
        const std::vector<Shown> seen = watch(w, 2);
        ASSERT_FALSE(seen.empty());
        // Watching lasts 2 s, so this demands a close within roughly the first 0.5 s, long before
        // the toast's 10 s could run out.
        EXPECT_LT(seen.front().closed, w.world().clock().time() - 1.5) << "closed at once";
        EXPECT_EQ(seen.size(), clear ? 1u : 2u) << clear;
    }
}

TEST(Toasts, TheTutorialSwitchedOffClosesTheToastAndKeepsNothing) {
    PresentationWorld w;
    w.toasts().newToast("first", 10, 0);
    w.toasts().newToast("second", 1, 0);
    w.run(0.5);
    ASSERT_TRUE(w.toasts().shownText());
    w.tutorial().toggle();
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(w.store->getInt("tutorialOn", -1), 0);
    w.toasts().newToast("dropped", 1, 0);
    EXPECT_TRUE(w.toasts().queue->empty());
    w.run(1);
    EXPECT_FALSE(w.toasts().shownText());

    w.tutorial().toggle();
    EXPECT_EQ(w.store->getInt("tutorialOn", -1), 1);
    EXPECT_TRUE(watch(w, 2).empty()) << "back on, nothing shows until a hint is queued";
}

TEST(Toasts, AStoredSwitchOffKeepsHintsAwayFromTheStart) {
    // The stored value is 2, so being non-zero is not enough to switch the tutorial on.
    PresentationWorld w([](engine::Prefs& p) { p.setInt("tutorialOn", 2); });
    EXPECT_FALSE(w.tutorial().tutorialOn);
    w.toasts().newToast("dropped", 1, 0);
    EXPECT_TRUE(watch(w, 1).empty());
}

TEST(Toasts, APausedGameKeepsTheToastOpen) {
    PresentationWorld w;
    w.toasts().newToast("first", 1, 0);
    w.run(0.5);
    w.world().clock().setTimeScale(0.0001f);
    // At this scale 5 s of frames add about 0.0005 s of game time, so the toast's 1 s does not run
    // out.
    w.run(5);
    EXPECT_EQ(w.toasts().shownText(), "first");
}

TEST(Toasts, TheItemScreenHintReplacesWhatWasShowing) {
    PresentationWorld w;
    w.toasts().newToast("first", 10, 0);
    w.toasts().newToast("second", 10, 0);
    w.run(0.5);
    w.tutorial().itemMenu();
    // The first toast is still reported while it closes, which is why it comes before the new hint
    // in the record.
    const std::vector<Shown> seen = watch(w, 2);
    ASSERT_EQ(seen.size(), 2u) << "the open one closes, the queued one never shows";
    EXPECT_EQ(seen[0].text, "first");
    EXPECT_EQ(seen[1].text, "Click on <Weapons> to open Hats list");
}

}  // namespace
