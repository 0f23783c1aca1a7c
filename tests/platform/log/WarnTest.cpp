/*
 * Checks that a warning is printed once for each pair of place and message, and that a capture
 * diverts warnings from stderr and keeps its own record of what was seen. Captures nest, with the
 * innermost one alive taking the warnings.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/log/Warn.h"

namespace engine {
namespace {

TEST(Warn, EachPlaceAndMessageIsPrintedOnceAfterThePrefix) {
    setWarningPrefix("game: ");
    testing::internal::CaptureStderr();
    warn("Printer", "the printed warning");
    warn("Printer", "the printed warning");
    warn("Elsewhere", "the printed warning");
    warn("Printer", "another printed warning");
    const std::string printed = testing::internal::GetCapturedStderr();
    // The prefix outlives the test, so it is put back for those that follow.
    setWarningPrefix("");
    EXPECT_EQ(printed,
              "game: the printed warning\n"
              "game: the printed warning\n"
              "game: another printed warning\n")
        << "the same message from another place is another warning";
}

TEST(Warn, ACaptureTakesTheWarningsAndCountsOnceAfresh) {
    warn("Capture", "seen before any capture");
    testing::internal::CaptureStderr();
    {
        WarningCapture outer;
        warn("Capture", "seen before any capture");
        warn("Capture", "seen before any capture");
        {
            WarningCapture inner;
            warn("Capture", "only the inner one sees this");
            ASSERT_EQ(inner.warnings().size(), 1u);
            EXPECT_EQ(inner.warnings()[0].where, "Capture");
        }
        warn("Capture", "the outer one again");
        // The repeated message counts once although it was printed before the capture, and the
        // inner capture's message is absent.
        ASSERT_EQ(outer.warnings().size(), 2u);
        EXPECT_EQ(outer.warnings()[0].message, "seen before any capture");
        EXPECT_EQ(outer.count("again"), 1);
        EXPECT_EQ(outer.count("inner"), 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "captured warnings are not printed";
}

}  // namespace
}  // namespace engine
