/*
 * Plays a real session for each side and distance, putting one enemy at a measured spot, striking
 * towards it and reading the outcome after half a second of game time. The kill counter, the
 * player's state and the texts of the first floating-text slot must then agree on whether the
 * strike landed. A new device and session for each case keep the kill count starting from zero.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/GameSession.h"
#include "interface/FloatingText.h"

namespace {

using e2e::Device;
using e2e::GameSession;

std::vector<std::string> slotTexts(GameSession& s) {
    const FloatingText* f = s.ui().floatingText.at(0).get();
    return f ? std::vector<std::string>(f->recentTexts.begin(), f->recentTexts.end())
             : std::vector<std::string>{};
}

// A strike with the fist at an enemy standing `distance` units away, on the real fighters: the
// dash covers its 20 units in 12 physics steps, and the reach box carries the kill further.
struct Case {
    float distance;
    bool kills;
    const char* what;
};

TEST(DashEnd, AKillNearTheEndOfTheDashIsNeverAMiss) {
    for (const int side : {1, -1}) {
        for (const Case c : {Case{24, true, "a kill halfway"},
                             Case{29, true, "a kill in the step before the body meets the stopper"},
                             Case{31, true, "a kill in the step in which it meets the stopper"},
                             Case{34, false, "nothing within reach"}}) {
            SCOPED_TRACE(std::string(c.what) + (side > 0 ? ", to the left" : ", to the right"));
            Device phone;
            GameSession s(phone, 3);
            ASSERT_TRUE(s.startRun());
            ASSERT_TRUE(s.until([&] { return !s.enemies(side).empty(); }));
            engine::GameObject& enemy = s.enemies(side).front()->gameObject();
            const engine::Vec3 at = enemy.position();
            // Side 1 at distance 24 puts the enemy at the player's x minus 24, on the left; side
            // -1 puts it 24 to the right. The key below follows the same sign.
            enemy.setPosition(
                {s.player()->gameObject().position().x - static_cast<float>(side) * c.distance,
                 at.y, at.z});
            s.input().queueKey(side > 0 ? engine::Key::Left : engine::Key::Right);
            s.frames(30);

            const std::vector<std::string> texts = slotTexts(s);
            const bool missed = std::find(texts.begin(), texts.end(), "MISSED!") != texts.end();
            EXPECT_EQ(s.game().minionsKilled, c.kills ? 1 : 0);
            // Exactly one of the two must hold: a kill without the text, or the text without a
            // kill.
            EXPECT_NE(missed, c.kills);
            if (c.kills) {
                EXPECT_NE(s.player()->playerState(), PlayerState::RecoveringAfterMiss);
            }
        }
    }
}

}  // namespace
