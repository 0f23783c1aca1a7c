/*
 * Builds the addresses and the JSON body sent to the game server, sorts its answers to a report
 * into settled or not, and turns a board reply into a GlobalBoard. Nothing here opens a connection
 * or keeps state between calls: callers send the text and hand back the status or the body. A
 * board reply is taken whole or not at all.
 */
#include "economy/GameServer.h"

#include "platform/net/JsonText.h"
#include "platform/net/PercentEncode.h"

namespace {

using nlohmann::json;

// Checks all the required members before the first assignment, so a refused row leaves `row` as it
// was.
bool readRow(const json& o, GlobalRow& row) {
    if (!o.is_object()) return false;
    const auto rank = o.find("rank");
    const auto player = o.find("player");
    const auto value = o.find("value");
    if (rank == o.end() || !rank->is_number_integer() || player == o.end() ||
        !player->is_string() || value == o.end() || !value->is_number_integer())
        return false;
    row.rank = rank->get<std::int64_t>();
    // A tag longer than 16 bytes is cut, not refused.
    row.player = player->get<std::string>().substr(0, 16);
    row.value = value->get<std::int64_t>();
    const auto you = o.find("you");
    // A missing or non-boolean "you" counts as false and does not refuse the row.
    row.you = you != o.end() && you->is_boolean() && you->get<bool>();
    return true;
}

}  // namespace

std::string runReportAddress(std::string_view base) {
    return std::string(base) + "/v1/runs";
}

std::string runReportBody(const QueuedReport& report, std::string_view installation) {
    const json body{{"installation", installation},
                    {"key", report.key},
                    {"score", report.score},
                    {"kills", report.kills},
                    {"duration", report.summary.duration},
                    {"difficulty", report.summary.difficulty},
                    {"weapon", report.summary.weapon}};
    return body.dump();
}

bool reportSettled(long httpStatus) {
    if (httpStatus >= 200 && httpStatus < 300) return true;
    return httpStatus >= 400 && httpStatus < 500 && httpStatus != 408 && httpStatus != 429;
}

std::string globalBoardAddress(std::string_view base, bool scoreBoard,
                               std::string_view installation, int count) {
    // The paths begin with "/", so `base` must come without a trailing one. The identifier is
    // encoded so that a character such as "&" in it cannot end the parameter early.
    return std::string(base) + (scoreBoard ? "/v1/boards/score" : "/v1/boards/kills") +
           "?installation=" + engine::percentEncode(installation) +
           "&count=" + std::to_string(count);
}

std::optional<GlobalBoard> readGlobalBoard(std::string_view body) {
    const std::optional<json> parsed = engine::parseJsonText(body, 4);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const auto rows = parsed->find("rows");
    if (rows == parsed->end() || !rows->is_array()) return std::nullopt;
    GlobalBoard board;
    for (const json& r : *rows) {
        GlobalRow row;
        if (!readRow(r, row)) return std::nullopt;
        board.rows.push_back(std::move(row));
    }
    const auto you = parsed->find("you");
    // Absent and null both mean no own row; a malformed one refuses the whole board.
    if (you != parsed->end() && !you->is_null()) {
        GlobalRow row;
        if (!readRow(*you, row)) return std::nullopt;
        // The place in the reply already says whose row it is, so the flag is set whatever the row
        // itself carries.
        row.you = true;
        board.you = std::move(row);
    }
    return board;
}
