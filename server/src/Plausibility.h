#pragma once

#include <optional>
#include <string>

#include "RunReport.h"

namespace server {

// Why the game's own rules could not have produced `run`, or nothing when they could:
//   - the difficulty climbs 0.0225 a kill from 3.0 to 6.0 in 32-bit floats, so the kills fix the
//     final difficulty;
//   - a kill is worth trunc(d^3 / 10) - 1 at the difficulty d when it is scored, which is at least
//     the difficulty after that kill and at most the one after the kills of the same berserk
//     chain (no more than a wave holds) have been counted first;
//   - the game over comes 3 seconds after the killing blow, and a wave (at most 14 enemies) comes
//     only once the last has fallen, walking in from at least 112.5 units away.
std::optional<std::string> implausibility(const RunReport& run);

// The shortest span of game time a wave can be cleared in, and the most enemies a wave holds.
inline constexpr double kShortestWaveSeconds = 0.5;
inline constexpr int kLargestWave = 14;
inline constexpr double kGameOverDelaySeconds = 3.0;

}  // namespace server
