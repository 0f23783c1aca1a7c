#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// One finished run as the game reports it. Both boards take their figure from it: the score
// board its score, the kills board its kills.
struct RunReport {
    std::string installation;  // the game's identifier: 32 lowercase hex digits
    std::string key;           // drawn by the game for this run: 32 lowercase hex digits
    std::int64_t score = 0;
    std::int64_t kills = 0;
    double duration = 0;    // seconds of game time from the start of the run to its game over
    double difficulty = 0;  // the run's difficulty at its end
    std::string weapon;     // the name of the weapon it was fought with
};

// The report in `body`, or nothing with `error` saying what is wrong: not a JSON object of
// exactly these members and types, nested, or values out of their ranges.
std::optional<RunReport> readRunReport(std::string_view body, std::string& error);

// 32 lowercase hex digits, the form of the game's identifiers and report keys.
bool isHexKey(std::string_view text);

}  // namespace server
