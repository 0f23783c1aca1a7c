#include "Plausibility.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace server {

namespace {

constexpr float kStartingDifficulty = 3.0f;
constexpr float kMaxDifficulty = 6.0f;
constexpr float kDifficultyPerKill = 0.0225f;

// The game's own arithmetic: 32-bit floats, truncated toward zero.
std::int64_t pointsAt(float d) {
    return static_cast<std::int64_t>(std::trunc(d * d * d / 10.0f)) - 1;
}

// The difficulty after each kill, from 0 kills, as far as it still changes; beyond the end of
// the list it stays at the last value.
const std::vector<float>& climb() {
    static const std::vector<float> steps = [] {
        std::vector<float> d{kStartingDifficulty};
        while (d.back() < kMaxDifficulty)
            d.push_back(std::min(d.back() + kDifficultyPerKill, kMaxDifficulty));
        return d;
    }();
    return steps;
}

float difficultyAfter(std::int64_t kills) {
    const std::vector<float>& d = climb();
    return d[static_cast<std::size_t>(
        std::min<std::int64_t>(kills, static_cast<std::int64_t>(d.size()) - 1))];
}

// The sum of pointsAt(difficultyAfter(min(i + ahead, kills))) for i from 1 to kills: only the
// climb's short head is summed kill by kill, the capped rest at once.
std::int64_t pointsOver(std::int64_t kills, std::int64_t ahead) {
    const auto head = static_cast<std::int64_t>(climb().size()) + ahead;
    std::int64_t total = 0;
    for (std::int64_t i = 1; i <= std::min(kills, head); ++i)
        total += pointsAt(difficultyAfter(std::min(i + ahead, kills)));
    if (kills > head) total += (kills - head) * pointsAt(kMaxDifficulty);
    return total;
}

}  // namespace

std::optional<std::string> implausibility(const RunReport& run) {
    const float expected = difficultyAfter(run.kills);
    if (std::abs(run.difficulty - static_cast<double>(expected)) > 1e-4)
        return "the final difficulty does not follow from the kills";
    if (run.score < pointsOver(run.kills, 0)) return "the score is below what the kills earn";
    if (run.score > pointsOver(run.kills, kLargestWave))
        return "the score is above what the kills can earn";
    if (run.duration < kGameOverDelaySeconds) return "the run ended before its game over";
    const double waves =
        1 + std::floor((run.duration - kGameOverDelaySeconds) / kShortestWaveSeconds);
    if (static_cast<double>(run.kills) > waves * kLargestWave)
        return "too many kills for the run's length";
    return std::nullopt;
}

}  // namespace server
