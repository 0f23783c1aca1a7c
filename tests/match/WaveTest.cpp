/*
 * Checks how a wave string becomes two lines of enemies, how the difficulty picks a group of
 * strings, and when the director draws and sends a wave by itself. Where a test calls sendWave,
 * nobody is made yet: the spawners add enemies as frames pass, so frames must be stepped before
 * the lines are read.
 */
#include <gtest/gtest.h>

#include <set>

#include "match/MatchWorld.h"

namespace {

using matchtest::MatchWorld;

struct WaveCase {
    const char* wave;
    bool swapped;
    std::vector<float> left;   // distances of the left line, nearest first
    std::vector<float> right;  // of the right line, nearest first
};

class WaveGeometry : public testing::TestWithParam<WaveCase> {};

TEST_P(WaveGeometry, LinesStandWhereTheStringDrawsThem) {
    const WaveCase& c = GetParam();
    MatchWorld m;
    m.director->waveString = c.wave;
    m.director->sendWave(c.swapped);
    EXPECT_TRUE(m.left->ongoingBatch());
    // More than enough frames: the longest line here has three enemies, made one a frame.
    m.frames(8);
    EXPECT_FALSE(m.left->ongoingBatch());
    EXPECT_FALSE(m.right->ongoingBatch());

    std::vector<float> left;
    for (float x : m.offsets(*m.left))
        left.push_back(-x);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(m.offsets(*m.right), c.right);
    EXPECT_EQ(m.left->count(), static_cast<int>(c.left.size()));
    EXPECT_EQ(m.right->count(), static_cast<int>(c.right.size()));
    for (const auto& e : m.right->npcs()) {
        EXPECT_EQ(e->side, -1) << "right enemies face left";
        EXPECT_EQ(e->gameObject().name, "npc");
        EXPECT_EQ(e->gameObject().parent(), m.game->mainObject.get());
    }
    if (!m.right->npcs().empty()) {
        EXPECT_FLOAT_EQ(m.right->npcs().front()->gameObject().position().z, 5.0f)
            << "the right line stands deeper";
    }
}

// Each number is a gap in units of 12.5, added up from 100 outward from the dash, so the left half
// is read backwards. In "2,2,1-4,1" the left gaps are 1, 2, 2, giving 112.5, 137.5, 162.5, and the
// right ones 4, 1, giving 150, 162.5. Swapped, the halves change places without being mirrored, as
// if the string were "4,1-2,2,1".
INSTANTIATE_TEST_SUITE_P(
    Waves, WaveGeometry,
    testing::Values(WaveCase{"3-1,1,2", false, {137.5f}, {112.5f, 125, 150}},
                    WaveCase{"2,2,1-4,1", false, {112.5f, 137.5f, 162.5f}, {150, 162.5f}},
                    WaveCase{"2,2,1-4,1", true, {112.5f, 162.5f}, {125, 150, 162.5f}},
                    WaveCase{"1.5-1.5", false, {118.75f}, {118.75f}}));

TEST(Waves, OneEnemyPerSidePerFrame) {
    MatchWorld m;
    m.director->waveString = "1,1,1-1,1";
    m.director->sendWave(false);
    EXPECT_EQ(m.left->count(), 0) << "the first enemy comes on the next frame";
    m.frames(1);
    EXPECT_EQ(m.left->count(), 1);
    EXPECT_EQ(m.right->count(), 1);
    m.frames(1);
    EXPECT_EQ(m.right->count(), 2);
    EXPECT_FALSE(m.right->ongoingBatch());
    EXPECT_TRUE(m.left->ongoingBatch());
}

TEST(Waves, ALineWhoseCountFallsToZeroStartsAgainNearThePlayer) {
    MatchWorld m;
    m.director->waveString = "2,1-1";
    m.director->sendWave(false);
    m.frames(1);
    ASSERT_EQ(m.left->npcs().size(), 1u);
    // Its gap was 1, so it stood at 112.5. Had the line carried on from there, the next enemy,
    // with a gap of 2, would stand at 137.5.
    m.left->npcs().front()->killed(false);  // the first enemy of the line dies
    ASSERT_EQ(m.left->count(), 0);
    m.frames(1);
    ASSERT_EQ(m.left->npcs().size(), 1u);
    EXPECT_FLOAT_EQ(m.offsets(*m.left)[0], -125.0f) << "led again from 100 + 12.5 x 2";
    EXPECT_TRUE(m.left->npcs()[0]->enemyRole().facingPlayer());
}

TEST(Waves, GroupsFollowTheDifficulty) {
    // The values lie close on either side of each step from one group to the next.
    const std::pair<float, int> cases[] = {
        {3.0f, 0},
        {3.6775f, 0},
        {3.7f, 1},
        {4.3975f, 1},
        {4.4f, 2},
        // 5.1 is compared in double precision, and the float 5.1 lies just below it.
        {5.1f, 2},
        {5.115f, 3},
        {5.7975f, 3},
        {5.8f, 4},
        {6.0f, 4}};
    for (const auto& [d, group] : cases)
        EXPECT_EQ(MasterGenerator::groupOf(d), group) << d;
    const auto table = MasterGenerator::initialWaveStrings();
    EXPECT_EQ(table[0].front(), "1,2,1-2,2");
    EXPECT_EQ(table[4].size(), 8u);
}

TEST(Waves, TheDirectorNeverSendsTheSameStringTwiceInARow) {
    MatchWorld m;
    std::string last;
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        m.director->newString();
        EXPECT_NE(m.director->waveString, last);
        last = m.director->waveString;
        seen.insert(last);
    }
    // Two strings taking turns would pass the check in the loop, but not this one.
    EXPECT_GT(seen.size(), 5u) << "draws spread over the group";
}

TEST(Waves, WavesComeWhenBothSidesAreClearAndNeverInBossMode) {
    MatchWorld boss(true);
    boss.frames(5);
    EXPECT_EQ(boss.left->count() + boss.right->count(), 0);

    MatchWorld m(false);
    m.frames(20);
    const int made = m.left->count() + m.right->count();
    EXPECT_GE(made, 4) << "the first wave comes on the director's first frame";
    EXPECT_LE(made, 5) << "a group 0 wave has 4 or 5 enemies";
    const std::string first = m.director->waveString;
    // Since newString does not give the same string twice in a row, an unchanged string shows that
    // none was drawn in these frames.
    m.frames(20);
    EXPECT_EQ(m.director->waveString, first) << "no new wave while enemies live";
}

}  // namespace
