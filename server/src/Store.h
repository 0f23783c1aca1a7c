#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// The two boards a run goes on.
enum class Board : unsigned char { Score, Kills };
std::string_view boardName(Board board);  // "score", "kills"
std::optional<Board> boardNamed(std::string_view name);

// A run as the store keeps it: the player is already a pseudonym (Pseudonyms::player).
struct StoredRun {
    std::string player;
    std::string key;
    std::int64_t score = 0;
    std::int64_t kills = 0;
    double duration = 0;
    double difficulty = 0;
    std::string weapon;
    std::string day;  // "YYYY-MM-DD", UTC, the day it was received
};

struct BoardRow {
    std::int64_t rank = 0;  // from 1
    std::string player;     // the player's key
    std::int64_t value = 0;
    std::string day;
};

// Where the runs and the boards are kept: one SQLite file, or a PostgreSQL database shared by
// any number of server processes. Every call is safe from any thread; each takes one connection
// of the store's own for as long as it lasts. Every outside value goes in as a bound parameter.
// A failure of the database throws StoreError.
class Store {
public:
    virtual ~Store() = default;

    // Keeps `run` and puts its figures on both boards where they beat the player's best. False
    // when the player already reported a run with that key: nothing changes then.
    virtual bool addRun(const StoredRun& run) = 0;
    // The best `count` rows of `board`, best first; equal values in the order they were reached.
    virtual std::vector<BoardRow> top(Board board, int count) = 0;
    // The player's own row with its rank, or nothing when the player has none on the board.
    virtual std::optional<BoardRow> playerRow(Board board, std::string_view player) = 0;
    // Throws unless the database answers: the health check.
    virtual void ping() = 0;
    // The number of runs kept (a count of every row: for tests and tools, not for requests).
    virtual std::int64_t runCount() = 0;
    // The schema version the store stands at after its migrations.
    virtual int schemaVersion() = 0;
};

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A SQLite file (created with its schema when missing), or the PostgreSQL database that
// `postgres` names (a libpq connection string) when it is not empty. Migrations bring either to
// the tree's latest schema. `connections` bounds the connections held at once. Throws StoreError.
std::unique_ptr<Store> openStore(const std::string& sqliteFile, const std::string& postgres,
                                 int connections);

}  // namespace server
