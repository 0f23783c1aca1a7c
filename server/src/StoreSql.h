#pragma once

#include <string>

namespace server::sql {

// The statements both stores run, written once with "?" for each parameter (PostgreSQL's
// store numbers them). Values never reach the text: every one is bound.
inline constexpr const char* kInsertRun =
    "INSERT INTO runs (player, report_key, score, kills, duration, difficulty, weapon, day) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (player, report_key) DO NOTHING RETURNING id";
inline constexpr const char* kRaiseBest =
    "INSERT INTO best (board, player, value, run, day) VALUES (?, ?, ?, ?, ?) "
    "ON CONFLICT (board, player) DO UPDATE SET value = excluded.value, run = excluded.run, "
    "day = excluded.day WHERE excluded.value > best.value";
inline constexpr const char* kTop =
    "SELECT player, value, day FROM best WHERE board = ? ORDER BY value DESC, run LIMIT ?";
inline constexpr const char* kOwn =
    "SELECT value, run, day FROM best WHERE board = ? AND player = ?";
// A rank is 1 + the rows above: two ranges of the board's index, counted without the table.
inline constexpr const char* kAbove = "SELECT count(*) FROM best WHERE board = ? AND value > ?";
inline constexpr const char* kTiedBefore =
    "SELECT count(*) FROM best WHERE board = ? AND value = ? AND run < ?";
inline constexpr const char* kRunCount = "SELECT count(*) FROM runs";

// "?" becomes "$1", "$2", ... in order; the statements above hold no "?" of their own.
inline std::string numbered(const char* text) {
    std::string out;
    int n = 0;
    for (const char* c = text; *c; ++c) {
        if (*c == '?')
            out += "$" + std::to_string(++n);
        else
            out.push_back(*c);
    }
    return out;
}

}  // namespace server::sql
