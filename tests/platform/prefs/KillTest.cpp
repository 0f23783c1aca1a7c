#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/prefs/Prefs.h"

namespace engine {
namespace {

constexpr int kKeys = 1000;
constexpr std::uint32_t kWriterFailed = 0xffffffff;

std::string key(int i) {
    return "key" + std::to_string(i);
}
std::int32_t value(int round, int i) {
    return round * 100000 + i;
}

// The child: writes every key for this round and reports the count of writes that have returned
// after each one, then waits to be killed. Never returns into the test framework.
[[noreturn]] void writer(const std::filesystem::path& file, int round, int reportFd) {
    std::string message;
    auto prefs = Prefs::open(file, message);
    std::uint32_t report = kWriterFailed;
    for (int i = 0; i < kKeys && message.empty(); ++i) {
        if (!prefs->setInt(key(i), value(round, i))) break;
        report = static_cast<std::uint32_t>(i + 1);
        if (write(reportFd, &report, sizeof report) != sizeof report) _exit(2);
    }
    if (report != static_cast<std::uint32_t>(kKeys)) {
        report = kWriterFailed;
        [[maybe_unused]] auto ignored = write(reportFd, &report, sizeof report);
    }
    for (;;)
        pause();
}

// The next report from the child, or nothing if it stopped reporting.
std::optional<std::uint32_t> nextReport(int fd) {
    std::uint32_t report = 0;
    auto* bytes = reinterpret_cast<char*>(&report);
    std::size_t have = 0;
    while (have < sizeof report) {
        pollfd ready{fd, POLLIN, 0};
        // Generous: a loaded machine may starve the child for a long while.
        const int polled = poll(&ready, 1, 120000);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return std::nullopt;
        const ssize_t got = read(fd, bytes + have, sizeof report - have);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        have += static_cast<std::size_t>(got);
    }
    return report;
}

// A writer killed at a random moment loses nothing it was told was written, and leaves a store
// that opens cleanly. Each round rewrites every key over the last round's store.
TEST(PrefsKill, EveryReportedWriteSurvivesSigkill) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    test::TempDir dir;
    const auto file = dir / "prefs.sqlite";
    std::map<int, std::int32_t> known;  // what the store held after the previous round

    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto killAfter = std::uniform_int_distribution<std::uint32_t>(1, kKeys)(random);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writer(file, round, fds[1]);
        }
        close(fds[1]);
        std::uint32_t reported = 0;
        while (reported < killAfter) {
            const auto report = nextReport(fds[0]);
            if (!report || *report == kWriterFailed) break;
            reported = *report;
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(fds[0]);
        ASSERT_GE(reported, killAfter) << "the writer stopped or failed";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        std::string message;
        auto prefs = Prefs::open(file, message);
        ASSERT_EQ(message, "");
        ASSERT_TRUE(prefs->persistent());
        for (int i = 0; i < kKeys; ++i) {
            const std::int32_t missing = -1;
            const std::int32_t got = prefs->getInt(key(i), missing);
            if (static_cast<std::uint32_t>(i) < reported) {
                ASSERT_EQ(got, value(round, i)) << "key " << i << " of " << reported << " reported";
            } else {
                const std::int32_t before = known.contains(i) ? known[i] : missing;
                ASSERT_TRUE(got == before || got == value(round, i))
                    << "key " << i << " holds " << got;
            }
            if (got != missing) known[i] = got;
        }
        EXPECT_EQ(prefs->entries().size(), known.size());
    }
}

}  // namespace
}  // namespace engine
