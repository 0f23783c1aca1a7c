#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "TempDir.h"
#include "platform/prefs/Prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::uintmax_t sizeOf(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

// The frame thread never checkpoints here, yet the log's pages reach the database.
TEST(PrefsLog, BackgroundThreadCopiesTheLogBack) {
    test::TempDir dir;
    const auto file = dir / "prefs.sqlite";
    std::string message;
    auto prefs = Prefs::open(file, message);
    const std::uintmax_t emptySize = sizeOf(file);
    // Enough to pass the checkpoint threshold (a write adds a page or two to the log), far
    // short of the bound where a write would wait.
    const std::string value(200, 'v');
    constexpr int kWrites = 600;
    for (int i = 0; i < kWrites; ++i) {
        ASSERT_TRUE(prefs->setString("key" + std::to_string(i), value)) << prefs->lastError();
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (sizeOf(file) <= emptySize && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(sizeOf(file), emptySize) << "no checkpoint after " << kWrites << " writes";
}

// Writes back to back leave the background checkpoint no quiet moment in which the log could
// start over; without a bound this run would leave a log of some 50 MB.
TEST(PrefsLog, StaysBoundedUnderContinuousWrites) {
    test::TempDir dir;
    const auto file = dir / "prefs.sqlite";
    const fs::path wal = file.string() + "-wal";
    std::string message;
    auto prefs = Prefs::open(file, message);
    std::uintmax_t largest = 0;
    constexpr int kWrites = 12000;
    for (int i = 0; i < kWrites; ++i) {
        ASSERT_TRUE(prefs->setInt("key" + std::to_string(i % 300), i)) << prefs->lastError();
        if (i % 25 == 0) largest = std::max(largest, sizeOf(wal));
    }
    largest = std::max(largest, sizeOf(wal));
    EXPECT_LE(largest, Prefs::kMaxWalBytes);
    EXPECT_GT(largest, 0u);
    for (int i = kWrites - 300; i < kWrites; ++i) {
        EXPECT_EQ(prefs->getInt("key" + std::to_string(i % 300), -1), i);
    }

    ASSERT_TRUE(prefs->checkpoint()) << prefs->lastError();
    EXPECT_EQ(sizeOf(wal), 0u);
    prefs.reset();
    prefs = Prefs::open(file, message);
    EXPECT_EQ(prefs->getInt("key0", -1), kWrites - 300);
}

}  // namespace
}  // namespace engine
