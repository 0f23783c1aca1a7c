#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "economy/GameServer.h"

namespace engine {
class Prefs;
}

// The reports of finished runs that the game server has not yet settled, kept in the save under
// storedkeys::kScoreQueue so that they outlive an offline spell and a killed game. A damaged
// stored queue reads as empty (the reports in it are lost; nothing else is).
inline constexpr std::size_t kMostQueuedReports = 200;  // past this, the oldest gives way

std::vector<QueuedReport> loadScoreQueue(const engine::Prefs& prefs);
// Writes the queue (the newest kMostQueuedReports of it); false when the save refused it.
bool saveScoreQueue(engine::Prefs& prefs, const std::vector<QueuedReport>& queue);
// A new report key: 32 lowercase hex digits from the system's random source, never the game's
// own seeded one (drawing from that would change the runs that follow).
std::string newReportKey();
