#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "TempDir.h"
#include "platform/device/DeviceId.h"
#include "platform/log/Warn.h"
#include "platform/prefs/PersistSaves.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/ScoreStore.h"

namespace engine {
namespace {

// How many times the saves were to be copied to lasting storage while `body` ran. In the
// browser each of these is a copy of the files to the page's storage: one missed is progress
// that a closed tab loses.
template <class Body>
std::uint64_t persistsDuring(Body&& body) {
    const std::uint64_t before = persistSavesCalls();
    body();
    return persistSavesCalls() - before;
}

TEST(PersistSaves, EverySavePointAsksOnceAndNothingElseDoes) {
    test::TempDir dir;
    std::string message;
    auto prefs = Prefs::open(dir / "prefs.sqlite", message);
    ASSERT_TRUE(prefs->persistent()) << message;

    EXPECT_EQ(persistsDuring([&] { prefs->setInt("deaths", 1); }), 1u);
    EXPECT_EQ(persistsDuring([&] {
                  Prefs::Batch batch(*prefs);
                  prefs->setInt("deaths", 2);
                  prefs->setString("souls", "60");
                  prefs->setString("soulsCollected", "60");
              }),
              1u)
        << "a batch is one save point";
    EXPECT_EQ(persistsDuring([&] { prefs->getInt("deaths", 0); }), 0u);

    bool diskFull = true;
    prefs->setStatementHookForTests([&] { return !diskFull; });
    {
        const WarningCapture told;
        EXPECT_EQ(persistsDuring([&] { prefs->setInt("deaths", 3); }), 0u) << "nothing was saved";
    }
    diskFull = false;
    EXPECT_EQ(persistsDuring([&] { prefs->setInt("minionKills", 4); }), 1u);

    auto memory = Prefs::inMemory();
    EXPECT_EQ(persistsDuring([&] { memory->setInt("deaths", 1); }), 0u);

    std::string error;
    auto scores = ScoreStore::open(dir / "scores.sqlite", error);
    ASSERT_TRUE(scores) << error;
    EXPECT_EQ(persistsDuring([&] {
                  scores->add("board", {"player", 12, "2026-01-01"}, error);
              }),
              1u);

    const auto saves = dir / "prefs.sqlite";
    EXPECT_EQ(persistsDuring([&] { deviceUniqueIdentifier(saves); }), 1u) << "made and kept";
    EXPECT_EQ(persistsDuring([&] { deviceUniqueIdentifier(saves); }), 0u) << "only read";
}

}  // namespace
}  // namespace engine
