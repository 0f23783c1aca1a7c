#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "e2e/GameSession.h"
#include "interface/Cloak.h"
#include "platform/render/LineRenderer.h"

namespace {

using e2e::Device;
using e2e::GameSession;

// The distances between neighbouring pieces of the player's cape, neck first.
std::vector<float> links(const Cloak& cape) {
    std::vector<float> out;
    for (std::size_t i = 1; i < cape.pieces.size(); ++i) {
        const engine::Vec3 a = cape.pieces[i - 1]->position(), b = cape.pieces[i]->position();
        out.push_back((b.xy() - a.xy()).length());
    }
    return out;
}

const Cloak& playerCape(GameSession& s) {
    const Cloak* cape = s.player()->gameObject().getComponentInChildren<Cloak>();
    EXPECT_NE(cape, nullptr);
    return *cape;
}

// Checks that every link is about as long as it was authored; false at the first frame that
// breaks one. A dash that starts or stops at once whips the chain, which the hinges pull back
// within a few frames: a third of a link is more than that ever stretches it, and less than a
// neck left behind by a jump does.
bool joined(GameSession& s, const std::vector<float>& authored, int frame) {
    const Cloak& cape = playerCape(s);
    const std::vector<float> now = links(cape);
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (std::abs(now[i] - authored[i]) > 0.3f * authored[i]) {
            ADD_FAILURE() << "link " << i << " is " << now[i] << " long at frame " << frame
                          << ", authored " << authored[i];
            return false;
        }
    }
    return true;
}

TEST(Cape, ItsLinksStayJoinedThroughLongDashingAndAPause) {
    Device phone;
    GameSession s(phone, 5);
    ASSERT_TRUE(s.startRun());
    s.frames(1);
    const std::vector<float> authored = links(playerCape(s));
    ASSERT_FALSE(authored.empty());
    for (float l : authored)
        ASSERT_GT(l, 0.5f);

    // Strikes both ways as fast as the fighter takes them, a new run after every death.
    int runs = 1;
    for (int frame = 0; frame < 10000; ++frame) {
        s.frames(1);
        if (s.game().state() == GameState::Playing && s.player()) {
            ASSERT_TRUE(joined(s, authored, frame));
            if (frame % 9 == 0)
                s.input().queueKey(frame % 18 == 0 ? engine::Key::Left : engine::Key::Right);
        }
        if (s.screen() == "GameOverScreen") {
            ASSERT_TRUE(s.startRun());
            ++runs;
        }
    }
    EXPECT_GT(runs, 1) << "the dashing went on over several runs";

    if (s.game().state() != GameState::Playing) {
        ASSERT_TRUE(s.startRun());
    }
    s.ui().pause();
    ASSERT_FLOAT_EQ(s.world().clock().timeScale(), 0.0001f);
    for (int frame = 0; frame < 600; ++frame) {
        s.frames(1);
        ASSERT_TRUE(joined(s, authored, frame));
    }
    const Cloak& cape = playerCape(s);
    const auto* line = cape.gameObject().getComponent<engine::LineRenderer>();
    ASSERT_EQ(line->points.size(), cape.pieces.size());
    for (std::size_t i = 0; i < cape.pieces.size(); ++i)
        EXPECT_EQ(line->points[i], cape.pieces[i]->position())
            << "the line runs through piece " << i;
}

// The hem's sideways place behind the neck, in world units: negative when it hangs to the left.
float hemBehind(GameSession& s) {
    const Cloak& cape = playerCape(s);
    return cape.pieces.back()->position().x - cape.pieces.front()->position().x;
}

// Where the hem goes over the next `frames` frames: the least and the most of hemBehind().
std::pair<float, float> hemSwing(GameSession& s, int frames) {
    float least = 1e9f, most = -1e9f;
    for (int frame = 0; frame < frames; ++frame) {
        s.frames(1);
        least = std::min(least, hemBehind(s));
        most = std::max(most, hemBehind(s));
    }
    return {least, most};
}

// Cloth follows its wearer: a dash to the right throws the hem out to the left, and standing
// still lets it come back and hang, the swing dying down within two seconds.
TEST(Cape, ADashThrowsTheHemBackAndStandingLetsItHang) {
    Device phone;
    GameSession s(phone, 5);
    ASSERT_TRUE(s.startRun());
    s.frames(90);
    const auto [restLeast, restMost] = hemSwing(s, 60);
    s.input().queueKey(engine::Key::Right);
    const float thrown = hemSwing(s, 20).first;
    EXPECT_LT(thrown, restLeast - 0.5f) << "the dash throws the hem out behind";
    s.frames(120);
    const auto [settledLeast, settledMost] = hemSwing(s, 60);
    EXPECT_GT(settledLeast, thrown + 0.5f) << "and it comes back to hang";
    EXPECT_LT(settledMost - settledLeast, 0.3f * (restMost - thrown))
        << "two seconds after the dash the swing has died down";
}

}  // namespace
