/*
 * Plays a run in which one enemy attack lands two killing blows and checks that the run is still
 * counted once. The clips are rewritten in a copy of the content before the session opens it, so
 * the second blow comes from data alone. The player first earns some souls, because a total of
 * zero would look the same counted once or twice.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "e2e/GameSession.h"
#include "economy/StatManager.h"

namespace {

using e2e::Device;
using e2e::GameSession;

// The real content, with every strike clip of the fighter raising its "Hit" event twice, a
// tenth of a second apart: each raise of an attacker's clip is a killing blow of its own.
struct ContentWithDoubleBlows : e2e::ContentCopy {
    // Guards the test: with no clip changed, no second blow would come and the counts below would
    // prove nothing.
    int clipsChanged = 0;
    ContentWithDoubleBlows() {
        const std::regex hit(
            R"re(\{"time": ([0-9.]+), "component": "RigCommands", "operation": "Hit"\})re");
        for (const auto& entry : e2e::fs::directory_iterator(root / "Animations/Fighter")) {
            std::stringstream text;
            text << std::ifstream(entry.path()).rdbuf();
            const std::string clip = text.str();
            std::smatch m;
            if (!std::regex_search(clip, m, hit)) continue;
            // Only the first match in a file is doubled: a time of 0.3 gives a second event at
            // 0.400000.
            const std::string again = R"({"time": )" + std::to_string(std::stod(m[1]) + 0.1) +
                                      R"(, "component": "RigCommands", "operation": "Hit"})";
            // Truncating is possible here because the whole text is already in `clip`, which the
            // match still points into.
            std::ofstream(entry.path(), std::ios::trunc)
                << m.prefix() << m[0] << ",\n    " << again << m.suffix();
            ++clipsChanged;
        }
    }
};

TEST(RunEnd, TwoKillingBlowsEndOneRun) {
    ContentWithDoubleBlows content;
    ASSERT_GT(content.clipsChanged, 0) << "the strike clips name their events as expected";
    Device phone;
    GameSession s(phone, 1, content.root);
    // The counter belongs to the class, not to the session, so only its change is compared.
    const int runsBefore = GameManager::finishedRuns;
    ASSERT_TRUE(s.startRun());

    constexpr float kStrikeDistance = 24;
    ASSERT_TRUE(
        s.until([&] { return s.nearest(-1) < kStrikeDistance || s.nearest(1) < kStrikeDistance; }));
    s.input().queueKey(s.nearest(-1) < s.nearest(1) ? engine::Key::Right : engine::Key::Left);
    ASSERT_TRUE(s.until([&] { return s.game().minionsKilled == 1; }, 60));
    const std::int32_t runSouls = s.game().soulsCollected;
    ASSERT_GT(runSouls, 0);

    ASSERT_TRUE(s.until([&] { return s.player()->playerState() == PlayerState::Dying; }));
    ASSERT_TRUE(s.until([&] { return s.game().state() == GameState::UI; }, 400));
    s.frames(120);  // past the game over that the second blow asked for

    EXPECT_EQ(GameManager::finishedRuns - runsBefore, 1);
    EXPECT_EQ(StatManager::instance->deaths, 1);
    EXPECT_EQ(s.prefs->getInt("deaths", 0), 1);
    EXPECT_EQ(StatManager::instance->soulsCollected, runSouls) << "the run's souls count once";
    EXPECT_EQ(s.prefs->getString("soulsCollected", ""), std::to_string(runSouls));
    EXPECT_EQ(s.screen(), "GameOverScreen");
}

}  // namespace
