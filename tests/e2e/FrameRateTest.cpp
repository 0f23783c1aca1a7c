#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "e2e/GameSession.h"
#include "economy/EconomyManager.h"
#include "support/Sanitizers.h"

namespace {

using e2e::Device;
using e2e::GameSession;

// Where the recorded player strikes: well inside what a dash reaches with the fist (about 24),
// since a tap can only land on a frame, and at 30 frames a second a frame is an enemy's stride.
constexpr float kStrikeDistance = 12;
// The rates phones run at, a slow one's first.
constexpr int kRates[] = {30, 60, 90, 120, 144};

struct Tap {
    double seconds;  // game time since the run began
    engine::Key key;
};

struct Outcome {
    int kills = 0;
    int score = 0;
    std::int64_t soulsCollected = 0;
    std::int64_t souls = 0;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << o.kills << " kills, score " << o.score << ", " << o.soulsCollected
               << " souls collected, " << o.souls << " held";
}

Outcome outcome(GameSession& s) {
    return {s.game().minionsKilled, s.game().currentScore, s.game().soulsCollected,
            EconomyManager::instance->souls};
}

// A run at 60 frames a second by a player who strikes whenever an enemy has come within reach,
// for `seconds` of play; then the player stops, and the next enemy ends the run.
std::vector<Tap> recordTaps(double seconds) {
    Device phone;
    GameSession s(phone);
    std::vector<Tap> taps;
    if (!s.startRun()) return taps;
    for (int frame = 0; frame < std::lround(seconds * 60); ++frame) {
        CharacterController* p = s.player();
        if (!p || s.game().state() != GameState::Playing) break;
        const PlayerState now = p->playerState();
        const bool ready =
            (now == PlayerState::Standing || now == PlayerState::RecoveringAfterHit) &&
            p->actionQueue.empty();
        const float left = s.nearest(-1), right = s.nearest(1);
        if (ready && std::min(left, right) < kStrikeDistance) {
            const engine::Key key = left < right ? engine::Key::Right : engine::Key::Left;
            taps.push_back({frame / 60.0, key});
            s.input().queueKey(key);
        }
        s.frames(1);
    }
    return taps;
}

// Plays `taps` at `hz` frames a second, each in the frame nearest its game time, until the run
// has ended; what the game-over screen then shows.
Outcome replay(const std::vector<Tap>& taps, int hz) {
    Device phone;
    GameSession s(phone, 1, SIDESTRIKE_SOURCE_CONTENT, {}, 1280, 720, 1.0 / hz);
    if (!s.startRun()) return {};
    std::size_t next = 0;
    for (long frame = 0; frame < 600L * hz; ++frame) {
        if (s.game().state() != GameState::Playing) break;
        while (next < taps.size() && std::lround(taps[next].seconds * hz) <= frame)
            s.input().queueKey(taps[next++].key);
        s.frames(1);
    }
    EXPECT_EQ(next, taps.size()) << hz << " Hz: the run ended before the script did";
    s.until([&] { return s.screen() == "GameOverScreen"; }, 10 * hz);
    EXPECT_EQ(s.screen(), "GameOverScreen") << hz << " Hz";
    return outcome(s);
}

TEST(FrameRate, TapsAtTheSameGameTimesPlayTheSameRunAtEveryRate) {
    const std::vector<Tap> taps = recordTaps(25);
    ASSERT_GE(taps.size(), 10u) << "the recorded player found enemies to strike";
    const Outcome at60 = replay(taps, 60);
    EXPECT_GE(at60.kills, 10);
    for (const int hz : kRates) {
        EXPECT_EQ(replay(taps, hz), at60) << hz << " Hz";
    }
}

// The bot's runs at one rate: the kills of each of `runs` runs.
std::vector<int> botKills(int hz, int runs) {
    Device phone;
    GameSession s(phone, 7, SIDESTRIKE_SOURCE_CONTENT, {}, 1280, 720, 1.0 / hz);
    s.bot.emplace(7);
    std::vector<int> kills;
    const int start = GameManager::finishedRuns;
    bool playing = false;
    int last = 0;
    for (long frame = 0; GameManager::finishedRuns - start < runs && frame < 2000L * runs * hz;
         ++frame) {
        s.frames(1);
        if (s.game().state() == GameState::Playing) last = s.game().minionsKilled;
        if (playing && s.game().state() != GameState::Playing) kills.push_back(last);
        playing = s.game().state() == GameState::Playing;
    }
    return kills;
}

double mean(const std::vector<int>& v) {
    double sum = 0;
    for (const int x : v)
        sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

// The bot errs at a rate per second of play, so a slow phone does not make it a better player.
// A run's kills scatter about as widely as their mean: 100 runs pin the mean to within about a
// tenth, and the slow builds, which play 30, to within about a fifth. Erring once a frame made
// the 30 Hz bot kill twice as many as at 60 Hz, and the 120 Hz one half as many.
TEST(FrameRate, TheBotKillsAsManyAtEveryRate) {
    // A question of play, not of memory: the optimised build answers it in a fraction of the
    // time the sanitised one takes, and the soak keeps the sanitisers on the bot's runs.
    if (testsupport::kUnderAddressSanitizer) GTEST_SKIP() << "played in the optimised build";
#ifdef NDEBUG
    constexpr int kRuns = 100;
    constexpr double kTolerance = 0.35;
#else
    constexpr int kRuns = 30;
    constexpr double kTolerance = 0.5;
#endif
    const double at60 = mean(botKills(60, kRuns));
    ASSERT_GT(at60, 5);
    for (const int hz : {30, 120}) {
        const std::vector<int> kills = botKills(hz, kRuns);
        ASSERT_EQ(kills.size(), static_cast<std::size_t>(kRuns)) << hz << " Hz";
        EXPECT_NEAR(mean(kills), at60, kTolerance * at60)
            << hz << " Hz against " << at60 << " at 60 Hz";
        std::printf("%d Hz: %.2f kills a run, %.2f at 60 Hz\n", hz, mean(kills), at60);
    }
}

}  // namespace
