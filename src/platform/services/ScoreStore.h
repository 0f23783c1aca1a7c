#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One report kept on a board.
struct ScoreRecord {
    std::string player;
    std::int64_t score = 0;
    std::string date;  // the day it was reported, UTC, "YYYY-MM-DD"
    bool operator==(const ScoreRecord&) const = default;
};

// The local boards in a SQLite file of their own: every report is a row of its board. Each
// change is one transaction, so a kill of the process leaves a report wholly kept or not at all.
// Board and player names are any text and always go in as bound values. One thread only.
class ScoreStore {
public:
    // Each board keeps this many of its best reports; worse ones go with the report that pushes
    // them out.
    static constexpr int kKeptPerBoard = 100;

    // Opens or creates the store in `file` (in memory when empty). Null, with `error` saying why
    // in one line naming the file, when it cannot be used; the file is then left as it was.
    static std::unique_ptr<ScoreStore> open(const std::filesystem::path& file, std::string& error);
    ~ScoreStore();
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    bool add(std::string_view board, const ScoreRecord& record, std::string& error);
    // The best `count` of `board`, best first; equal scores in the order they were reported.
    std::vector<ScoreRecord> top(std::string_view board, int count) const;

private:
    explicit ScoreStore(sqlite3* db) : db_(db) {}
    bool exec(const char* sql, std::string& error);
    bool prepare(std::string& error);

    sqlite3* db_;
    // Made once: a run end reports twice, and preparing is most of a small write's cost.
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* trim_ = nullptr;
    sqlite3_stmt* top_ = nullptr;
};

}  // namespace engine
