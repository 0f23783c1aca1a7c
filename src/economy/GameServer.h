#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The game server's side of the exchange beyond the setup record: a finished run's report and
// the global boards. The server is the one the setup record comes from (HTTPManager's base
// address); with none, nothing here is ever asked.

// What the server checks a run's figures against (the game's own rules).
struct RunSummary {
    double duration = 0;   // seconds of game time from the start of the run to its game over
    float difficulty = 0;  // the run's difficulty at its end
    std::string weapon;    // the selected weapon's name
};

// One report, as it waits in the save until the server has it.
struct QueuedReport {
    std::string key;  // drawn once for the run, so the server keeps it once however often sent
    std::int64_t score = 0;
    std::int64_t kills = 0;
    RunSummary summary;
};

// POST address of the reports, and the body of one report from this installation.
std::string runReportAddress(std::string_view base);
std::string runReportBody(const QueuedReport& report, std::string_view installation);

// Whether the server's answer settles the report for good: taken (2xx, a repeat included) or
// refused as it stands (4xx but for 408 and 429, which a later try may get past). No answer and
// every other status keep it waiting.
bool reportSettled(long httpStatus);

// One global board as the server answers it, or nothing when the reply is not of its shape.
struct GlobalRow {
    std::int64_t rank = 0;
    std::string player;  // the six-letter tag the server shows for an installation
    std::int64_t value = 0;
    bool you = false;  // this installation's own row
};
struct GlobalBoard {
    std::vector<GlobalRow> rows;
    std::optional<GlobalRow> you;  // this installation's best and rank, when it has one
};
// The server's board named after the game's identifier of it: `scoreBoard` for the scores,
// anything else for the kills.
std::string globalBoardAddress(std::string_view base, bool scoreBoard,
                               std::string_view installation, int count);
std::optional<GlobalBoard> readGlobalBoard(std::string_view body);
